#pragma once

#include <string>
#include <vector>

#include "Game/RandomMap/RandomMapSettings.h"

namespace zarvel {

// One tile of a random map, on the grid of the level tools: row 0 at the bottom, odd rows
// shifted right by half a tile.
struct RandomMapTile {
    static constexpr int NEUTRAL = -1;
    int row = 0;
    int col = 0;
    int side = NEUTRAL;  // NEUTRAL, 0 for the player, 1 to 5 for the computer factions
    int troops = 0;
};

// How fair the starts are: for each side, the mean number of steps from its start to the
// neutral tiles, and how many neutral tiles lie within two steps of it.
struct RandomMapFairness {
    std::vector<double> meanDistance;
    std::vector<int> nearNeutrals;
    int closestStarts = 0;  // the fewest steps between two starts
};

struct RandomMap {
    RandomMapSettings settings;
    std::vector<RandomMapTile> tiles;
    std::vector<int> starts;  // the start tile of each side (an index into tiles), player first
};

namespace RandomMapGenerator {
// The fairness the generator keeps to: the sides' mean distances to the neutral tiles differ
// by at most this share of their mean; their neutral tiles within two steps by at most
// NEAR_TOLERANCE; no two starts closer than the square root of the tiles per side, kept
// within MIN_START_STEPS and MAX_START_STEPS.
constexpr double DISTANCE_TOLERANCE = 0.08;
constexpr int NEAR_TOLERANCE = 2;
constexpr int MIN_START_STEPS = 2;
constexpr int MAX_START_STEPS = 5;
// Every side's home: its troops and its defence (a lone home emptied by its first attack
// would fall to the first neighbour that strikes).
constexpr int START_TROOPS = 30;
constexpr float HOME_DEFENSE = 1.5f;
constexpr int MIN_NEUTRAL_TROOPS = 5;
constexpr int MAX_NEUTRAL_TROOPS = 15;
// World units between neighbours and between rows, as the level tools place tiles.
constexpr float COLUMN_WIDTH = 100.0f;
constexpr double ROW_HEIGHT = 86.6;

// The map of these settings: the same settings always give the same map.
RandomMap Generate(const RandomMapSettings& settings);

// Empty when the map keeps every rule (tile count, one tile per cell, connected, one start per
// side, fair); else the first broken rule.
std::string Check(const RandomMap& map);
RandomMapFairness FairnessOf(const RandomMap& map);

// World position of a tile, as the scene places it.
float WorldX(const RandomMapTile& tile);
float WorldY(const RandomMapTile& tile);
// "Factions/EnemyRed" for side 1, and so on; "Factions/Player" for 0, "Factions/Neutral".
std::string FactionOf(int side);

// The whole level scene of the map: the tiles, the computer factions with the difficulty's
// settings, the camera, the input, the conditions (conquest; lost on elimination), the
// standard interface and the random-map battle object that keeps the choices.
std::string SceneText(const RandomMap& map);
}  // namespace RandomMapGenerator

}  // namespace zarvel
