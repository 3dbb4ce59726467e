/*
 * Plays clips through an SDL device that is opened at the first sound. PlayOneShot loads the clip,
 * converted to the device's format and cached, and adds a voice; SDL then calls Mix on its audio
 * thread to sum the voices. The voices and the master volume are shared with that thread, so they
 * are changed under the device lock. The sound cache is not touched by Mix and needs no lock.
 */
#include "Platform/Backend/Sdl/SdlAudio.h"

#include <algorithm>
#include <cstring>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Log.h"

namespace zarvel {

// The device goes first: once it is closed Mix no longer runs, so the members it reads can be
// destroyed.
SdlAudio::~SdlAudio() {
    if (_device) SDL_CloseAudioDevice(_device);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A failure is remembered, so later sounds neither retry nor repeat the warning.
bool SdlAudio::EnsureOpen() {
    if (_device) return true;
    if (_failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _failed = true;
        Log::Warning(std::string("No audio device (") + SDL_GetError() + "): the game is silent");
        return false;
    }
    // Set before the device is opened, so the destructor shuts the subsystem down even if opening
    // fails.
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Mix;
    want.userdata = this;
    // With no changes allowed, SDL converts for the hardware itself and Mix can count on stereo
    // floats.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &_deviceFormat, 0);
    if (!_device) {
        _failed = true;
        Log::Warning(std::string("No audio device (") + SDL_GetError() + "): the game is silent");
        return false;
    }
    // SDL opens devices paused, so this call is what starts playback. It also applies a pause that
    // was set before the device existed.
    SDL_PauseAudioDevice(_device, _paused ? 1 : 0);
    return true;
}

std::shared_ptr<const SdlAudio::Sound> SdlAudio::Load(const std::string& file) {
    // Failures are cached too, as null, so a bad file is read and warned about once. The key is
    // the name as the clip gives it, not the full path.
    if (auto it = _sounds.find(file); it != _sounds.end()) return it->second;
    const std::string path = !file.empty() && file[0] == '/' ? file : _assetsDir + "/" + file;
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    std::shared_ptr<Sound> sound;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length)) {
        Log::Warning("Sound " + path + " cannot be played: " + SDL_GetError());
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
                              _deviceFormat.format, _deviceFormat.channels,
                              _deviceFormat.freq) >= 0) {
            // SDL converts in place, so the buffer must have room for the largest intermediate
            // size, not just for the input.
            std::vector<Uint8> work(static_cast<size_t>(length) *
                                    static_cast<size_t>(cvt.len_mult));
            std::memcpy(work.data(), buffer, length);
            cvt.buf = work.data();
            cvt.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&cvt) == 0) {
                sound = std::make_shared<Sound>();
                // 1000 bytes of 16-bit mono at 48000 Hz become 4000 bytes of stereo float, which
                // is 1000 samples.
                sound->samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
                std::memcpy(sound->samples.data(), work.data(),
                            sound->samples.size() * sizeof(float));
            }
        }
        if (!sound) Log::Warning("Sound " + path + " cannot be converted: " + SDL_GetError());
        SDL_FreeWAV(buffer);
    }
    _sounds[file] = sound;
    return sound;
}

void SdlAudio::PlayOneShot(const AudioClip& clip, float volume) {
    if (!EnsureOpen()) return;
    std::shared_ptr<const Sound> sound = Load(clip.file);
    if (!sound || sound->samples.empty()) return;
    // Taken only after loading, so reading a file does not hold up the audio thread. The voice
    // shares ownership of the sound.
    SDL_LockAudioDevice(_device);
    _voices.push_back(Voice{std::move(sound), 0, volume});
    SDL_UnlockAudioDevice(_device);
}

void SdlAudio::SetPaused(bool paused) {
    _paused = paused;
    if (_device) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void SdlAudio::SetMasterVolume(float volume) {
    if (_device) SDL_LockAudioDevice(_device);
    _masterVolume = volume;
    if (_device) SDL_UnlockAudioDevice(_device);
}

void SdlAudio::Mix(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t count = static_cast<size_t>(length) / sizeof(float);
    // The voices are added to the buffer, so it has to start as silence.
    std::fill(out, out + count, 0.0f);
    for (Voice& v : audio->_voices) {
        const std::vector<float>& s = v.sound->samples;
        // Cannot wrap below zero, because finished voices are erased at the end of each call. A
        // sound with 1500 samples left in a buffer of 2048 fills 1500, and the rest stays silent.
        const size_t n = std::min(count, s.size() - v.position);
        for (size_t i = 0; i < n; ++i)
            out[i] += s[v.position + i] * v.volume * audio->_masterVolume;
        v.position += n;
    }
    std::erase_if(audio->_voices,
                  [](const Voice& v) { return v.position >= v.sound->samples.size(); });
    // Clamped after summing, since voices can add up beyond the range: 0.8 + 0.7 becomes 1.
    for (size_t i = 0; i < count; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace zarvel
