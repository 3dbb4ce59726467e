#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Game/Save/GameSaveData.h"
#include "Platform/Core/Result.h"
#include "Platform/Storage/JsonFile.h"

namespace zarvel {

// The JSON form of the battle save: two-space indent, LF line ends, members in record order,
// enums as integers, nulls as null, floats in the shortest form that reads back to the same
// float (a whole number as 2.0).
//
// A save file is untrusted input: every fault gives a message naming the source and the member
// ("hexTiles[3].position: missing \"z\"") and no value; nothing throws.
class SaveJson {
public:
    // How vector objects are read. The save system's converter needs all of "x", "y" and "z";
    // plain field reading (the general-purpose file operations) takes 0 for a missing one.
    // selectedTilePosition is always read the plain way.
    enum class Vectors { Converter, PublicFields };

    // Nesting deeper than this is refused while parsing, as in every data file; a real save is
    // six levels deep.
    static constexpr int MAX_DEPTH = JsonFile::MAX_DEPTH;

    static Result<std::string> Write(const GameSaveData& data);
    // No record (and no error) for a text that holds no value (empty, only blanks, or null).
    static Result<std::optional<GameSaveData>> Read(std::string_view text,
                                                    const std::string& sourceName, Vectors vectors);
};

}  // namespace zarvel
