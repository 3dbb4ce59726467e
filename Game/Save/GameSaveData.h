#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Game/Save/HexTileOperation.h"
#include "Game/Save/SerializableVector3.h"

namespace zarvel {

// The records of the battle save, members in file order. A member missing from a file keeps
// the value given here.

struct FactionSummary {
    int totalTroops = 0;
    int controlledTiles = 0;
};

struct GlobalState {
    float gameTime = 0.0f;
    std::optional<std::string> sceneName;  // null until captured
    // Faction asset name -> totals, in the order the factions were first met.
    std::vector<std::pair<std::string, FactionSummary>> factions;
};

struct HexTileState {
    SerializableVector3 position;
    std::optional<std::string> factionName;  // null: the tile has no owner
    int troops = 0;
    std::vector<HexTileOperation> operations;
    bool isUnderAttack = false;
};

struct PlayerState {
    std::optional<SerializableVector3> selectedTilePosition;  // null: nothing selected
    std::vector<HexTileOperation> pendingOperations;
};

struct AIState {
    std::optional<std::string> factionName;
    std::vector<SerializableVector3> cachedEnemies;
    std::vector<SerializableVector3> activeTargets;
};

struct GameSaveData {
    static constexpr const char* VERSION = "1.2";

    std::string version = VERSION;
    // Empty only when a file says "global": null; such a save names no scene.
    std::optional<GlobalState> global = GlobalState{};
    std::vector<HexTileState> hexTiles;
    PlayerState player;
    std::vector<AIState> aiStates;
};

}  // namespace zarvel
