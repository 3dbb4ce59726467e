/*
 * Ties the "file" key of a clip's data to its member through the field table.
 */
#include "Platform/Audio/AudioClip.h"

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

void AudioClip::Describe(FieldTable<AudioClip>& t) {
    t.Field("file", &AudioClip::file).Tooltip("WAV file, relative to the assets directory").File();
}

}  // namespace zarvel
