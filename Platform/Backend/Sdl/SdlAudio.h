#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Audio/AudioOutput.h"

namespace zarvel {

// Sounds through SDL audio, mixed in its callback. The device opens with the first sound, so
// runs that play none (and machines without a sound card) stay quiet; without a device the
// game is silent after one warning.
class SdlAudio final : public AudioOutput {
public:
    explicit SdlAudio(std::string assetsDir) : _assetsDir(std::move(assetsDir)) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(const AudioClip& clip, float volume) override;
    void SetPaused(bool paused) override;
    void SetMasterVolume(float volume) override;

private:
    struct Sound {
        std::vector<float> samples;  // interleaved in the device's channels and rate
    };
    struct Voice {
        std::shared_ptr<const Sound> sound;
        size_t position = 0;
        float volume = 1.0f;
    };
    bool EnsureOpen();
    std::shared_ptr<const Sound> Load(const std::string& file);
    static void Mix(void* self, Uint8* stream, int length);

    std::string _assetsDir;
    SDL_AudioDeviceID _device = 0;
    SDL_AudioSpec _deviceFormat{};
    bool _subsystem = false;
    bool _failed = false;
    bool _paused = false;
    float _masterVolume = 1.0f;  // read by the mixer: written only with the device locked
    std::unordered_map<std::string, std::shared_ptr<const Sound>> _sounds;  // null: unreadable
    std::vector<Voice> _voices;  // touched by the mixer: only with the device locked
};

}  // namespace zarvel
