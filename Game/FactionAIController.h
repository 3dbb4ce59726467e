#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/TileSpatialIndex.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

// The computer player of one faction. It sees the map only through the tiles and acts only by
// starting and stopping their operations, as the player does. Every 1.2 ± 0.3 s (defaults) it
// starts a decision cycle: a routine that may skip by chance, reinforces threatened tiles, then
// attacks the weakest foreign tiles nearby, and writes a report. Cycles overlap.
class FactionAIController final : public Component {
public:
    // One executed attack plan, as the cycle report lists it.
    struct AttackDetail {
        std::string targetName;
        float feasibility = 0.0f;
        int committedForces = 0;
        std::string operationType;  // "Stable" or "Blitz"
        float requiredConfidence = 0.0f;
        float actualFeasibility = 0.0f;
    };

    // The content of one cycle's report. Copies share the list of attack plans.
    struct DecisionCycleInfo {
        std::string factionName;
        float timestamp = 0.0f;
        int controlledRegions = 0;
        int totalTroops = 0;
        int defenseActions = 0;
        std::shared_ptr<std::vector<AttackDetail>> attackPlans =
            std::make_shared<std::vector<AttackDetail>>();
        std::string strategicStatus = "Active";
        float currentSafety = 0.0f;
        std::string safetyMode;
    };

    // One planned attack: up to three own tiles against one foreign tile.
    struct AttackPlan {
        Ref<HexTile> target;
        std::vector<Ref<HexTile>> attackers;  // most troops first
        float feasibility = 0.0f;
        int requiredPower = 0;
        bool isStableMode = false;
    };

    // What the controller has done so far (headless summaries, tests).
    struct Stats {
        int cycles = 0;
        int skippedCycles = 0;
        int defenceTransfers = 0;  // transfers opened by the defence
        int attacks = 0;           // attacks opened by the offence
        int captures = 0;          // targets seen taken by this faction while attacked
    };

    // Designer settings.
    Ref<FactionConfig> factionConfig;
    int detectionRange = 300;
    float defenseDetectionMulti = 2.0f;
    float transportLayerMulti = 1.5f;  // kept for designers; nothing reads it
    int detectionTransportLayers = 3;  // kept for designers; nothing reads it
    float stableOperationChance = 0.7f;
    float unstableCommitRatio = 0.6f;
    float globalOperationChance = 0.85f;
    float perTargetSkipChance = 0.15f;
    float passiveThreshold = 0.3f;
    int minReserveTroops = 10;
    float defenseThreshold = 0.65f;
    float attackSafetyFactor = 0.6f;
    bool dynamicSafetyEnabled = false;
    float minDynamicSafety = 0.4f;
    float maxDynamicSafety = 0.7f;
    int maxConcurrentAttacks = 3;
    float minAttackConfidence = 0.4f;
    float decisionInterval = 1.2f;
    float decisionVariance = 0.3f;
    float enemyProximityRadius = 1.2f;
    int safeReserveMin = 8;
    float threatReserveRatio = 0.45f;
    bool enableLogging = true;

    static void Describe(FieldTable<FactionAIController>& t);

    // Save hooks.
    std::vector<Vector3> GetCachedEnemyPositions() const;
    std::vector<Vector3> GetActiveTargetPositions() const;
    // Either list may be absent (null).
    void RestoreState(const std::vector<HexTile*>* cachedEnemies,
                      const std::vector<HexTile*>* activeTargets);

    // The rules of a cycle. Public so that tests and tools can ask them directly.
    void RefreshControlledTiles();
    void UpdateEnemyCache();
    bool ShouldSkipEntireCycle();
    float GetGlobalForceRatio() const;
    float GetActualSafetyFactor() const;
    float GetDecisionInterval();
    float GetOperationInterval(float multiplier);
    bool RegisterOperation(HexTile* tile);
    void LogDecisionCycle(const DecisionCycleInfo& info) const;
    static std::string DecisionReport(const DecisionCycleInfo& info);

    int DefenseThreshold(const HexTile& tile) const;
    float GetNearestEnemyDistance(const HexTile& tile) const;
    float CalculateThreatLevel(float distance) const;
    int CalculateDynamicReserve(const HexTile& tile) const;
    bool CanTransfer(const HexTile& from, const HexTile& to, int reserve) const;
    std::vector<HexTile*> FindDefenseSuppliers(const HexTile& target) const;

    std::vector<HexTile*> FindAttackCandidates() const;
    HexTile* GetClosestBase(const Vector3& position) const;
    float AttackPriority(const HexTile& tile) const;
    AttackPlan CreateAttackPlan(HexTile* target);
    std::vector<HexTile*> FindAvailableAttackers(const HexTile& target) const;
    float CalculateFeasibility(const HexTile& target, const std::vector<HexTile*>& attackers) const;
    int CalculateRequiredPower(const HexTile& target, bool isStableMode) const;

    // Holds back the offence of every cycle for this many seconds of game time from now (the
    // defence goes on); the tutorial gives a newcomer time to learn the controls so.
    void HoldAttacks(float seconds);
    void ReleaseAttacks() { _attacksHeldUntil = 0.0f; }
    bool AttacksHeld() const;

    // State, read-only.
    const std::vector<Ref<HexTile>>& ControlledTiles() const { return _controlledTiles; }
    const std::vector<Ref<HexTile>>& CachedEnemyTiles() const { return _cachedEnemyTiles; }
    size_t ActiveOperationCount() const { return _activeOperations.size(); }
    bool IsRegistered(int32_t tileID) const { return _activeOperations.count(tileID) > 0; }
    float NextDecisionTime() const { return _nextDecisionTime; }
    const Stats& GetStats() const { return _stats; }
    // The grid search gives the same answers as a scan of the lists; off only to compare them.
    void SetSpatialIndexEnabled(bool enabled) { _useSpatialIndex = enabled; }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    Routine DecisionCycle();
    Routine ExecuteEmergencyDefense();
    Routine ExecuteHexTileBasedDefense(std::vector<int32_t> supplierIDs, int32_t targetID);
    Routine ExecuteStrategicOffensive(DecisionCycleInfo cycleInfo);
    Routine ExecuteHexTileBasedAttack(AttackPlan plan);
    Routine MonitorAttackProgress(int32_t attackerID, int32_t targetID);

    bool HasSide() const;
    bool IsOwn(const HexTile& tile) const;
    bool MayAttackTile(const HexTile& tile) const;
    AttackDetail MakeDetail(const AttackPlan& plan) const;
    void RebuildEnemyIndex();
    void RebuildOwnIndex();
    static HexTile* Present(const Ref<HexTile>& ref);
    static float Now();

    std::vector<Ref<HexTile>> _controlledTiles;
    std::unordered_set<int32_t> _activeOperations;
    float _nextDecisionTime = 0.0f;
    std::vector<Ref<HexTile>> _cachedEnemyTiles;
    float _cacheRefreshInterval = 5.0f;
    float _lastCacheRefresh = 0.0f;
    std::vector<int32_t> _activeTargets;

    TileSpatialIndex _ownIndex;
    TileSpatialIndex _enemyIndex;
    bool _useSpatialIndex = true;
    bool _reportedNoSide = false;
    float _attacksHeldUntil = 0.0f;
    Stats _stats;
};

}  // namespace zarvel
