/*
 * Checks that the audio layer passes plays, pauses and master volume to whichever output is
 * installed, and that a newly installed output is told the current state at once. A recording
 * output notes each call in a Played that the test owns, so order and values can be compared
 * afterwards.
 */
#include "Platform/Audio/AudioOutput.h"

#include <gtest/gtest.h>

#include <limits>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioSource.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// Kept apart from the output because Install takes ownership of that, while the test still has to
// read the calls.
struct Played {
    std::vector<std::pair<std::string, float>> clips;
    std::vector<bool> pauses;
    std::vector<float> masters;
};
class RecordingOutput final : public AudioOutput {
public:
    explicit RecordingOutput(Played& played) : _played(played) {}
    void PlayOneShot(const AudioClip& clip, float volume) override {
        _played.clips.emplace_back(clip.file, volume);
    }
    void SetPaused(bool paused) override { _played.pauses.push_back(paused); }
    void SetMasterVolume(float volume) override { _played.masters.push_back(volume); }

private:
    Played& _played;
};
}  // namespace

TEST(Audio, SourcesPlayThroughTheInstalledOutputAndThePauseCarriesOver) {
    TestWorld world;
    auto* clip = world.engine().CreateAsset<AudioClip>("Click");
    clip->file = "Audio/click.wav";
    auto* source = world.Create("Speaker")->AddComponent<AudioSource>();
    source->volume = 0.5f;
    source->PlayOneShot(clip);  // the silent output: nothing happens, nothing fails
    Audio::SetPaused(true);
    EXPECT_TRUE(Audio::IsPaused());

    Played played;
    Audio::Install(std::make_unique<RecordingOutput>(played));
    EXPECT_EQ(played.pauses, std::vector<bool>{true});  // a new output starts paused
    // The source's 0.5 times 4.0 would be 2.0, so the output is given 1.0.
    source->PlayOneShot(clip, 4.0f);
    source->PlayOneShot(nullptr);
    source->clip = clip;
    source->Play();
    Audio::SetPaused(false);
    // Two, not three: the null clip never reached the output. Play arrives as a one-shot at the
    // source's own volume, 0.5.
    ASSERT_EQ(played.clips.size(), 2u);
    EXPECT_EQ(played.clips[0], std::make_pair(std::string("Audio/click.wav"), 1.0f));  // capped
    EXPECT_EQ(played.clips[1].second, 0.5f);
    EXPECT_EQ(played.pauses, (std::vector<bool>{true, false}));
}

TEST(Audio, TheMasterVolumeIsClampedAndCarriesOverToANewOutput) {
    TestWorld world;
    Audio::SetMasterVolume(0.25f);
    Played played;
    Audio::Install(std::make_unique<RecordingOutput>(played));
    ASSERT_EQ(played.masters, std::vector<float>{0.25f});  // the new output hears it at once
    Audio::SetMasterVolume(7.0f);
    Audio::SetMasterVolume(-1.0f);
    Audio::SetMasterVolume(std::numeric_limits<float>::quiet_NaN());
    // After the 0.25 heard on installing, 7 is cut to 1, -1 is raised to 0, and NaN, which no
    // ordinary comparison would catch, becomes full volume.
    EXPECT_EQ(played.masters, (std::vector<float>{0.25f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Audio::MasterVolume(), 1.0f);
}

}  // namespace zarvel
