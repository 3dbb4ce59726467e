#pragma once

#include <string>

#include "Game/RandomMap/RandomMapSettings.h"
#include "Game/Save/GameSaveData.h"
#include "Platform/Core/Result.h"

namespace zarvel {

// The random-map battle's own save file, beside the level battle's and never mixed with it:
// the choices and map seed the map is made from, and the battle in the save format.
//
//   {"randomMap": {"size": "medium", "factions": 3, "difficulty": "normal", "mapSeed": 42},
//    "battle": { ... as game_save.json ... }}
namespace RandomMapSave {
constexpr const char* FILE_NAME = "random_map_save";

// <data directory>/random_map_save.json
std::string Path();
bool Exists();
// Removes the file; the reason when it could not.
Result<void> Delete();
Result<void> Write(const RandomMapSettings& settings, const GameSaveData& battle);

// What the file holds.
struct Contents {
    RandomMapSettings settings;
    GameSaveData battle;
};
// A failure with a message naming the file and the member when the file is missing or broken.
Result<Contents> Read();
// The same, from text (sourceName names it in messages).
Result<Contents> Parse(const std::string& text, const std::string& sourceName);
}  // namespace RandomMapSave

}  // namespace zarvel
