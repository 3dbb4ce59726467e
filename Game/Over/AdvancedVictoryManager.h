#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Game/FactionConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Event.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

class HexTile;

// Decides when a level is won or lost. Designers give it victory groups and failure groups of
// conditions; it checks them every checkInterval of game time (failures first), tracks who holds
// every tile every frame, reports each condition's progress and announces the end of the game.
// It belongs to its level scene: the next level's manager takes over when this one goes.
class AdvancedVictoryManager final : public Component {
public:
    // One condition of a group, as designers edit it.
    struct VictoryCondition {
        enum class ConditionType : int32_t {
            TotalConquest = 0,
            SpecificHex = 1,
            SurvivalTime = 2,
            DestroyFaction = 3,
            PlayerEliminated = 4,
            TimeExpired = 5,
            KeyHexLost = 6,
            SpecialHexWithRequirements = 7,
        };
        enum class LogicType : int32_t { MustAll = 0, AnyOne = 1 };
        enum class RequirementType : int32_t { VictoryCondition = 0, FailureCondition = 1 };

        // What a special tile must show: held this long, with this many troops, by whom.
        struct HexRequirement {
            float requiredDuration = 300.0f;  // seconds of game time
            int requiredTroops = 100;
            RequirementType requirementType = RequirementType::VictoryCondition;

            static void Describe(FieldTable<HexRequirement>& t);
        };

        ConditionType conditionType = ConditionType::TotalConquest;
        // How the tiles of the tag combine for SpecialHexWithRequirements; nothing else reads it.
        LogicType groupLogic = LogicType::MustAll;
        // Tiles for TotalConquest; seconds of game time for SurvivalTime and TimeExpired.
        int requiredAmount = 1;
        Ref<FactionConfig> targetFaction;
        std::string hexTag;
        HexRequirement hexRequirement;
        // What the player must do, in the player's words ("守住 十字路口 120 秒，兵力不少于 40");
        // the condition list shows it. Empty: a text made from the fields.
        std::string description;

        static void Describe(FieldTable<VictoryCondition>& t);
    };
    using ConditionType = VictoryCondition::ConditionType;
    using LogicType = VictoryCondition::LogicType;
    using RequirementType = VictoryCondition::RequirementType;

    // The name a level gives a tile tag, so the player never reads the tag itself.
    struct TagName {
        std::string tag;
        std::string name;

        static void Describe(FieldTable<TagName>& t);
    };

    struct ConditionGroup {
        std::string groupName;  // shown by the condition list only
        std::vector<VictoryCondition> conditions;
        LogicType groupRelation = LogicType::MustAll;

        static void Describe(FieldTable<ConditionGroup>& t);
    };

    // Who holds a tile, since when and with how many troops, as the last poll saw it.
    struct HexOccupationStatus {
        Ref<FactionConfig> occupier;
        float occupationStartTime = 0.0f;  // game clock seconds
        int currentTroops = 0;
    };

    enum class Outcome { Undecided, Victory, Defeat };

    static Ref<AdvancedVictoryManager> Instance;

    // Raised synchronously, in subscription order. Handlers bound to an owner are dropped once
    // that owner is destroyed.
    Event<HexTile*, FactionConfig*> OnHexControlChanged;
    // The condition may be null (a troop change of a tile no special condition watches).
    Event<const VictoryCondition*, float> OnConditionProgress;
    Event<bool> OnGameEnd;  // true: victory

    // Designer settings. The condition records are read once at creation; events and
    // AllConditions hand out pointers to these very records.
    std::vector<ConditionGroup> victoryConditionGroups;
    std::vector<ConditionGroup> failureConditionGroups;
    std::vector<TagName> tagNames;
    float checkInterval = 1.0f;
    bool enableDebugLog = true;

    static void Describe(FieldTable<AdvancedVictoryManager>& t);

    // Victory groups' conditions first, then failure groups', each in list order.
    std::vector<const VictoryCondition*> AllConditions() const;
    float SurvivalTime() const { return static_cast<float>(_survivalTimer); }
    // Progress 0..1 without raising any event (the first display of a condition).
    float GetConditionProgress(const VictoryCondition* condition) const;
    // Every non-empty hexTag of any condition, in the order set-up met them.
    const std::vector<std::string>& GetAllMonitoredHexTags() const { return _monitoredTags; }

    // The end of the game, for listeners that come late and for the run's summary.
    // The level's name for a tag, or empty when it gives none.
    std::string TagDisplayName(const std::string& tag) const;
    // Set-up gaps that leave the player reading generated texts: conditions without a
    // description, and tags the conditions name without a name from tagNames. One line each.
    std::vector<std::string> WordingProblems() const;
    bool IsGameEnded() const { return _gameEnded; }
    Outcome GetOutcome() const { return _outcome; }
    double EndTime() const { return _endTime; }       // game time of the deciding check
    static const char* OutcomeName(Outcome outcome);  // "victory", "defeat", "undecided"
    // Subscribes to OnGameEnd; when the game has already ended the handler hears it at once.
    int AddGameEndListener(std::function<void(bool)> handler, const Object* owner = nullptr);

    // The tracked record of a tile (by instance ID), or null.
    const HexOccupationStatus* GetHexStatus(int32_t instanceID) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Set-up.
    void InitializeSystem();
    void CacheAllHexTiles();
    void FindPlayerFaction();
    void PrecacheTaggedHexes();
    void ValidateConditions();
    void LinkRelatedConditions();

    // Checks.
    Routine GameLoop();
    bool CheckFailureConditions();
    bool CheckVictoryConditions();
    bool CheckConditions(const std::vector<ConditionGroup>& groups);
    bool CheckSingleCondition(const VictoryCondition& condition);
    int CountControlledHexes(bool includeAllies) const;
    bool IsOwnedByAnyTile(const FactionConfig* faction) const;
    bool CheckHexControl(const std::string& tag, bool includeAllies) const;
    bool CheckHexLost(const std::string& tag) const;
    bool IsFactionOrAlly(const FactionConfig* faction, bool includeAllies) const;
    static bool UpdateGroupResult(bool current, bool conditionMet, LogicType logic);
    bool IsBroken(const VictoryCondition& condition) const;
    void Report(const VictoryCondition& condition, float progress);
    void HandleVictory();
    void HandleDefeat();
    void EndGame(Outcome outcome);

    // Occupation tracking.
    void InitializeAllHexStatus();
    void InitializeHexStatus(const HexTile& hex, HexOccupationStatus& status);
    void UpdateHexStatus();
    void UpdateOccupationStatus(HexTile& hex, HexOccupationStatus& status);
    void CheckTroopsChange(const HexTile& hex, HexOccupationStatus& status,
                           const VictoryCondition* related);
    void HandleHexControlChange(HexTile* changedHex, FactionConfig* newFaction);
    // The tile's troops against the requirement, while the side the requirement counts holds it
    // (the player for a victory requirement, anyone else for a failure one); else 0.
    float GetTroopsProgress(const HexTile& hex, const VictoryCondition* related) const;
    bool CheckSpecialHexRequirement(const VictoryCondition& condition) const;
    bool CheckHexRequirements(const HexTile& hex, const VictoryCondition& condition,
                              bool isVictoryCondition) const;

    const std::vector<Ref<HexTile>>* TagList(const std::string& tag) const;
    std::string DescribeCondition(const VictoryCondition& condition) const;

    std::unordered_map<std::string, std::vector<Ref<HexTile>>> _cachedHexes;
    std::vector<std::string> _monitoredTags;
    std::vector<Ref<HexTile>> _allHexes;
    // Parallel to _allHexes, so that the per-frame poll walks memory in order and looks nothing
    // up: each tile's record and the special condition its troops are reported for.
    std::vector<HexOccupationStatus> _statuses;
    std::vector<const VictoryCondition*> _relatedOfTile;
    std::unordered_map<int32_t, size_t> _hexStatus;  // instance ID -> index into _statuses
    // Conditions whose set-up cannot work (a tag no tile bears, no target faction): never met.
    std::unordered_set<const VictoryCondition*> _brokenConditions;
    Ref<FactionConfig> _playerFaction;
    bool _gameEnded = false;
    Outcome _outcome = Outcome::Undecided;
    double _endTime = 0.0;
    // Kept in double: a float summing 1/60 s steps drifts by seconds over an hour.
    double _survivalTimer = 0.0;
    float _lastTotalConquestProgress = -1.0f;
    bool _isInstance = false;
    int _selfListenerId = 0;
};

}  // namespace zarvel
