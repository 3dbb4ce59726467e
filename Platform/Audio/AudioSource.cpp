/*
 * Describes the source's fields for data files and sends its sounds to the current engine's
 * output.
 */
#include "Platform/Audio/AudioSource.h"

#include <algorithm>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Audio/AudioOutput.h"

namespace zarvel {

void AudioSource::Describe(FieldTable<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume).Min(0).Max(1);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    // The product is limited, not the factors: volume 0.8 with scale 2 gives 1.6 and plays at 1.
    Audio::Output().PlayOneShot(*oneShot, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

}  // namespace zarvel
