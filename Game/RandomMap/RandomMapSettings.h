#pragma once

#include <cstdint>
#include <string>

#include "Platform/Core/Result.h"

namespace zarvel {

// What the player chooses for a random-map battle. The same settings always make the same map.
enum class RandomMapSize { Small, Medium, Large };
enum class RandomMapDifficulty { Easy, Normal, Hard };

struct RandomMapSettings {
    static constexpr int MIN_FACTIONS = 1;
    static constexpr int MAX_FACTIONS = 5;

    RandomMapSize size = RandomMapSize::Medium;
    int factions = 2;  // computer factions, MIN_FACTIONS to MAX_FACTIONS
    RandomMapDifficulty difficulty = RandomMapDifficulty::Normal;
    uint32_t mapSeed = 1;

    bool operator==(const RandomMapSettings&) const = default;
};

namespace RandomMapNames {
// "small", "medium", "large"; "easy", "normal", "hard": the words of the command line and the
// save file.
const char* Of(RandomMapSize size);
const char* Of(RandomMapDifficulty difficulty);
bool Parse(const std::string& text, RandomMapSize& out);
bool Parse(const std::string& text, RandomMapDifficulty& out);
// The menu's words: "小", "中", "大"; "简单", "普通", "困难".
const char* Label(RandomMapSize size);
const char* Label(RandomMapDifficulty difficulty);
// Tiles a map of that size has.
int TileCount(RandomMapSize size);
// The prefab that holds the computer's settings for that difficulty ("ComputerNormal").
const char* PresetPrefab(RandomMapDifficulty difficulty);
}  // namespace RandomMapNames

// "size=medium,factions=3,difficulty=normal,map-seed=42": every key optional, each at most once.
// A failure with a message naming the key when a key or a value is wrong.
Result<RandomMapSettings> ParseRandomMapChoices(const std::string& text);
// The same text back, every key written.
std::string RandomMapChoicesText(const RandomMapSettings& settings);

}  // namespace zarvel
