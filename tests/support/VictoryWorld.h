#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Game/Over/AdvancedVictoryManager.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

// A GameWorld with a victory manager: conditions and groups in one line each, and a record of
// every event the manager raises.
class VictoryWorld : public GameWorld {
public:
    using Manager = AdvancedVictoryManager;
    using Condition = AdvancedVictoryManager::VictoryCondition;
    using Group = AdvancedVictoryManager::ConditionGroup;
    using Type = Condition::ConditionType;
    using Logic = Condition::LogicType;

    struct Progress {
        const Condition* condition;
        float progress;
    };

    VictoryWorld() = default;
    explicit VictoryWorld(Options options) : GameWorld(options) {}

    static Condition Make(Type type, int requiredAmount = 1, std::string hexTag = std::string(),
                          FactionConfig* target = nullptr) {
        Condition c;
        c.conditionType = type;
        c.requiredAmount = requiredAmount;
        c.hexTag = std::move(hexTag);
        c.targetFaction = target;
        return c;
    }
    static Condition Special(
        std::string hexTag, float duration, int troops, Logic tiles = Logic::MustAll,
        Condition::RequirementType side = Condition::RequirementType::VictoryCondition) {
        Condition c = Make(Type::SpecialHexWithRequirements, 1, std::move(hexTag));
        c.groupLogic = tiles;
        c.hexRequirement.requiredDuration = duration;
        c.hexRequirement.requiredTroops = troops;
        c.hexRequirement.requirementType = side;
        return c;
    }
    static Group MakeGroup(std::vector<Condition> conditions, Logic relation = Logic::MustAll,
                           std::string name = std::string()) {
        Group g;
        g.groupName = std::move(name);
        g.conditions = std::move(conditions);
        g.groupRelation = relation;
        return g;
    }

    // A tile that keeps its troops (no growth), with a scene tag.
    HexTile& Held(FactionConfig* faction, int troops = 10, std::string tag = "Untagged") {
        TileOptions o;
        o.faction = faction;
        o.startTroops = troops;
        o.maxNaturalGrowth = std::max(troops, 50);
        o.enableAutoGrowth = false;
        HexTile& tile = Tile(o);
        tile.gameObject()->tag = std::move(tag);
        return tile;
    }

    // The manager on its own object, set up as a scene load does (fields first, Awake after);
    // its first check runs at the next step.
    Manager& Victory(std::vector<Group> victory, std::vector<Group> failure = {},
                     float checkInterval = 1.0f) {
        engine().BeginBuild();
        auto* m = Create("VictoryManager")->AddComponent<Manager>();
        m->victoryConditionGroups = std::move(victory);
        m->failureConditionGroups = std::move(failure);
        m->checkInterval = checkInterval;
        engine().CommitBuild();
        m->OnConditionProgress.AddListener([this](const Condition* c, float p) {
            progress.push_back({c, p});
        });
        m->OnGameEnd.AddListener([this](bool v) { ends.push_back(v); });
        m->OnHexControlChanged.AddListener(
            [this](HexTile* t, FactionConfig*) { controlChanges.push_back(t); });
        return *m;
    }

    // Progress values reported for one condition, in order.
    std::vector<float> ProgressOf(const Condition& c) const {
        std::vector<float> out;
        for (const Progress& p : progress)
            if (p.condition == &c) out.push_back(p.progress);
        return out;
    }

    std::vector<Progress> progress;
    std::vector<bool> ends;
    std::vector<HexTile*> controlChanges;
};

}  // namespace zarvel
