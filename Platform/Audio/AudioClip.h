#pragma once

#include <string>

#include "Platform/Core/Object.h"

namespace zarvel {

template <class T>
class FieldTable;

// A sound: a WAV file, read by the audio backend the first time it plays. An asset.
class AudioClip : public Object {
public:
    // A path relative to the assets directory, or absolute.
    std::string file;

    static void Describe(FieldTable<AudioClip>& t);
};

}  // namespace zarvel
