#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/PathManager.h"
#include "Game/FactionConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector3.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

// A TestWorld that builds battles: factions registered under "Factions/<name>", a relationship
// asset, a faction manager, tiles. Settings left unset keep the component's own defaults.
class GameWorld : public TestWorld {
public:
    struct FactionOptions {
        std::optional<std::string> factionName{};
        std::optional<Color> factionColor{};
        std::optional<Color> highlightColor{};
        bool isPlayerFaction = false;
        bool isNeutral = false;
        std::optional<float> attackRatio{};
        std::optional<float> defenseRatio{};
        std::optional<bool> enableGrowth{};
        std::optional<float> growthMultiplier{};
    };
    struct ManagerOptions {
        bool withRelationships = true;  // false: no relationship asset at all
        bool defaultCanAttackUndeclared = false;
        FactionManager::LogLevel logLevel = FactionManager::LogLevel::Warning;
        bool enableIcons = true;
    };
    struct TileOptions {
        FactionConfig* faction = nullptr;
        std::optional<int> startTroops{};
        std::optional<int> maxNaturalGrowth{};
        std::optional<int> baseGrowth{};
        std::optional<float> growthInterval{};
        std::optional<int> baseAttack{};
        std::optional<float> attackInterval{};
        std::optional<int> transferPerStep{};
        std::optional<float> transferInterval{};
        std::optional<float> defenseMultiplier{};
        std::optional<float> delayTime{};
        std::optional<int> factionChangeBonus{};
        std::optional<bool> enableAutoGrowth{};
        bool enableOperationLogging = false;  // quiet unless a test reads the tile's lines
        Vector3 position{};
        std::string name{};  // default "Tile<n>"
        bool withLabel = true;
    };

    GameWorld() = default;
    explicit GameWorld(Options options) : TestWorld(options) {}

    // A faction asset named `name`, registered as "Factions/<name>".
    FactionConfig* Faction(const std::string& name, FactionOptions options);
    FactionConfig* Faction(const std::string& name) { return Faction(name, FactionOptions()); }

    // The relationship asset the manager gets (created on first use, before the manager).
    FactionRelationshipConfig& Relations();
    // One-sided declarations on the first faction's record.
    void Enemies(FactionConfig* attacker, std::initializer_list<FactionConfig*> targets);
    void Allies(FactionConfig* faction, std::initializer_list<FactionConfig*> allies);
    void MayAttackNeutrals(FactionConfig* attacker, std::initializer_list<FactionConfig*> neutrals);
    // Both declare each other as natural enemies.
    void Hostile(FactionConfig* a, FactionConfig* b);

    // The faction manager, created on first call (Tile() calls it with the defaults).
    FactionManager& Manager(ManagerOptions options);
    FactionManager& Manager() { return Manager(ManagerOptions()); }
    // A second manager object, as a later scene would bring.
    FactionManager* SpawnManager(FactionRelationshipConfig* relations);
    PathManager& Paths();

    HexTile& Tile(TileOptions options);
    HexTile& Tile() { return Tile(TileOptions()); }

private:
    FactionRelationshipConfig::DiplomaticSettings& RecordOf(FactionConfig* faction);

    FactionRelationshipConfig* _relations = nullptr;
    FactionManager* _manager = nullptr;
    int _tileCount = 0;
};

}  // namespace zarvel
