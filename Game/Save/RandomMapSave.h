#pragma once

#include <string>

#include "Game/RandomMap/RandomMapSettings.h"
#include "Game/Save/GameSaveData.h"
#include "Platform/Storage/FileResult.h"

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
FileResult Delete();
FileResult Write(const RandomMapSettings& settings, const GameSaveData& battle);
// False with a message naming the file and the member when the file is missing or broken;
// nothing is changed then.
bool Read(RandomMapSettings& settings, GameSaveData& battle, std::string& error);
// The same, from text (sourceName names it in messages).
bool Parse(const std::string& text, const std::string& sourceName, RandomMapSettings& settings,
           GameSaveData& battle, std::string& error);
}  // namespace RandomMapSave
