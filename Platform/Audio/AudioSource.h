#pragma once

#include "Platform/Audio/AudioClip.h"
#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;

// Plays sounds from its object.
class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    float volume = 1.0f;

    static void Describe(FieldTable<AudioSource>& t);

    // Plays a clip once, over whatever is already playing; null plays nothing.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
    // Plays the source's own clip once.
    void Play() { PlayOneShot(clip.Get()); }
};

}  // namespace zarvel
