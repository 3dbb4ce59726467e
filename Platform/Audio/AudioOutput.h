#pragma once

#include <memory>

namespace zarvel {

class AudioClip;

// Where sounds go. The window's backend installs one that plays through the sound card;
// headless runs keep the silent one.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    // Pauses or resumes every sound at once; sounds started while paused wait for the resume.
    virtual void SetPaused(bool paused) = 0;
    // Scales every sound, those playing included, from 0 (silent) to 1 (as recorded).
    virtual void SetMasterVolume(float volume) = 0;
};

class SilentAudioOutput final : public AudioOutput {
public:
    void PlayOneShot(const AudioClip&, float) override {}
    void SetPaused(bool) override {}
    void SetMasterVolume(float) override {}
};

// The current engine's audio, as game code reaches it.
namespace Audio {
AudioOutput& Output();
void Install(std::unique_ptr<AudioOutput> output);
// The global pause of all audio.
bool IsPaused();
void SetPaused(bool paused);
// The master volume, 0 to 1 (clamped; NaN reads as 1), kept across a change of output.
float MasterVolume();
void SetMasterVolume(float volume);
}  // namespace Audio

}  // namespace zarvel
