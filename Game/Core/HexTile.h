#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Game/FactionConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/SmallVector.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/MaterialPropertyBlock.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

class FactionMarkLabel;
class MeshRenderer;
class TextLabel;

// One hexagonal map cell: owner, troops, growth, colour, label, and the attacks and transfers it
// sends and receives. Tiles find each other by instance ID through the registry of enabled
// tiles, never by stored pointers.
class HexTile final : public Component {
public:
    enum class OperationType : int32_t { Attack = 0, Transfer = 1, Invalid = 2 };

    // One packet of troops in flight, fixed at launch.
    struct TransferSnapshot {
        TransferSnapshot(int amount, const HexTile& source, const HexTile& target,
                         OperationType type);
        int amount;
        int32_t sourceInstanceID;
        int32_t targetInstanceID;
        Ref<FactionConfig> initialSourceFaction;
        Ref<FactionConfig> initialTargetFaction;
        OperationType originalType;
    };

    // Growth counts as due once the pending amount reaches 1 - GROWTH_THRESHOLD.
    static constexpr float GROWTH_THRESHOLD = 0.0001f;
    // Bound of the troops one step moves (attack, transfer, capture bonus): the sums the game and
    // its AI make of them stay far inside 32 bits.
    static constexpr int MAX_TROOP_STEP = 1000000;

    // Designer settings.
    Ref<FactionConfig> factionConfig;
    bool enableAutoGrowth = true;
    int startTroops = 10;
    int maxNaturalGrowth = 50;
    int baseGrowth = 1;
    float growthInterval = 1.0f;
    int baseAttack = 3;
    float attackInterval = 0.3f;
    int transferPerStep = 5;
    float transferInterval = 0.2f;
    float defenseMultiplier = 1.0f;
    float delayTime = 0.0f;  // seconds of flight per world unit
    bool IsInitialized = false;
    Ref<TextLabel> troopsText;
    Vector3 textOffset{0.0f, 0.2f, 0.0f};
    float selectionScale = 1.1f;
    float scaleSpeed = 8.0f;
    float numberAnimDuration = 0.5f;
    bool enableOperationLogging = true;

    ~HexTile() override;

    static void Describe(FieldTable<HexTile>& t);

    // Registry of enabled tiles.
    static HexTile* GetHexTileByID(int32_t instanceID);
    // The enabled tiles in creation order, with null entries where a tile left since (skip
    // them). Valid until the next tile is enabled or disabled: copy what a loop changes.
    static std::span<HexTile* const> ActiveTiles();

    int CurrentTroops() const { return _currentTroops; }
    int DisplayedTroops() const { return _displayedTroops; }
    int BaseAttack() const { return baseAttack; }
    // The troops the next step of an operation of that type would take from this tile now.
    int StepTroops(OperationType type) const;
    FactionConfig* Faction() const { return factionConfig.Get(); }
    bool IsSelected() const { return _isSelected; }
    int FactionChangeBonus() const { return _factionChangeBonus; }
    // True from the first valid attack on for the rest of the tile's life.
    bool IsUnderAttack() const { return !_activeAttackers.empty(); }

    void SetSelected(bool selected);
    // The only way troops change in play. External changes (operations, damage, refunds,
    // capture) have no upper cap; natural ones (growth) stop at maxNaturalGrowth.
    void ModifyTroops(int amount, bool isExternal);
    // Restoring a saved game: owner first, then troops, without game rules.
    void SetFactionDirect(FactionConfig* newFaction);
    void SetTroopsDirect(int amount);
    // A saved game's troops exactly (negatives read as 0): transfers may have put them above
    // the growth cap, which SetTroopsDirect would cut.
    void RestoreTroops(int amount);

    // Operations this tile sends.
    void StartOperation(HexTile* target, OperationType type);
    bool ValidateOperation(const HexTile* target, OperationType type) const;
    void StopOperation(int32_t targetID);
    void CancelLastOperation();
    void CancelAllOperations();
    void CleanupAllOperations();
    std::vector<std::pair<OperationType, HexTile*>> GetActiveOperations() const;
    HexTile* GetLastOperationTarget() const;
    // An attack packet of rawDamage troops from attacker arrives.
    void ProcessAttack(int rawDamage, HexTile* attacker);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

public:
    // The engine's enabled tiles and running label counts (a service, HexTile.cpp).
    struct TileRegistry;
    // Paints the tile again in the current palette (after the player switched it).
    void RefreshPalette() { UpdateFactionColor(); }
    // The faction manager's answers may have changed: tiles that sleep on their damage records
    // look at them again.
    static void RelationsChanged();

private:
    friend class FactionMarkLabel;

    struct ActiveOperation {
        int32_t targetID;
        RoutineHandle routine;
        OperationType type;
    };

    void InitializeComponents();
    void InitializeMaterial();
    void UpdateFactionColor();
    void StartConditionalGrowth();
    bool ShouldAutoGrow() const;
    Routine ConditionalGrowthProcess();
    void StartDisplayUpdate();
    void SmoothDisplayStep(float dt);
    void ResumeCount(int64_t frame, float dt);
    void CatchUpCount();
    void StopCount();
    void UpdateTroopsDisplay();
    // True when the tile is unselected and its scale at rest, which every later step keeps.
    bool UpdateSelectionAnimation();
    // A tile at rest, whose damage records (if any) a purge would keep, leaves the Update pass
    // until something may change that: a selection, an attack on a tile without records, a
    // tile changing owner or leaving, the relations, or the tile's own disabling.
    void SleepIfIdle();
    void WakeUpdate();
    void LogOperation(const std::string& message) const;

    Routine OperationProcess(int32_t targetID, OperationType type);
    void ExecuteOperationStep(HexTile& target, OperationType type);
    Routine TransferProcess(TransferSnapshot snapshot, float flightSeconds);
    static bool IsTransferValid(const TransferSnapshot& snapshot, const HexTile* source,
                                const HexTile* target);
    static OperationType DetermineFinalOperationType(const TransferSnapshot& snapshot,
                                                     const HexTile& target);
    static void ExecuteFinalOperation(const TransferSnapshot& snapshot, HexTile* source,
                                      HexTile& target, OperationType finalType);
    static void RefundTroops(const TransferSnapshot& snapshot, HexTile* source);
    bool ValidateAttacker(const HexTile* attacker);
    void ApplyDamageWithValidation(int damage, HexTile* attacker);
    void ChangeFaction(const HexTile& newOwner);
    void CleanupInvalidDamageAccumulators();
    void RemoveDamageRecord(int32_t attackerID);
    void StopRunningOperations();
    ActiveOperation* FindOperation(int32_t targetID);
    int ClampToCap(int value) const;
    bool PurgeWouldKeepAll();

    int _factionChangeBonus = 5;

    // The label's counting animation. It steps once a frame in the routine pass, as a routine
    // started at `order` would, but from a flat list of the tile registry: no coroutine frame
    // and no scheduling per tile. Code that restarts or stops it while routines run first
    // catches up on this frame's step if its turn has come.
    struct LabelCount {
        float progress = 0.0f;
        int start = 0;
        int target = 0;
        int32_t slot = -1;  // in the registry's list of counts; -1: not counting
        uint64_t order = 0;
        int64_t lastFrame = 0;  // the frame of its latest step
        bool increasing = false;
        // The component is disabled: its deactivation would not be told, so the pass looks.
        bool watchObject = false;
    };
    // What the last purge saw: while no tile changed owner or left the registry, this tile kept
    // its faction and the faction manager its relations, every record is still valid and a
    // purge would change nothing, so it is skipped.
    struct PurgeMemo {
        uint64_t tileVersion = 0;  // 0: none
        uint64_t relationVersion = 0;
        int32_t managerID = 0;
        const FactionConfig* faction = nullptr;
    };

    // What every frame reads (selection, label count, purge) sits together, after the settings
    // it uses: with 100,000 tiles a frame is bound by the memory it touches.
    int _currentTroops = 0;
    int _displayedTroops = 0;
    LabelCount _count;
    bool _isSelected = false;
    bool _updateAsleep = false;
    int32_t _sleepSlot = -1;  // in the registry's list of tiles asleep on their records
    Vector3 _originalScale = Vector3::One();
    // Frame in which a purge of damage records was asked for; it runs one frame later. Frame 0
    // (before the first step) is a real frame, so "none" needs its own value.
    static constexpr int64_t NO_PURGE = -1;
    int64_t _purgeRequestedFrame = NO_PURGE;
    TileRegistry* _registry = nullptr;  // set when first enabled; lives as long as the engine
    PurgeMemo _purgeMemo;
    // Attacker ID -> remainder. Read every frame while under attack: kept inside the tile.
    SmallVector<std::pair<int32_t, float>, 2> _damageAccumulator;

    Ref<MeshRenderer> _meshRenderer;
    std::unique_ptr<MaterialPropertyBlock> _propBlock;
    RoutineHandle _growthRoutine;
    float _pendingGrowth = 0.0f;

    std::vector<ActiveOperation> _activeOperations;  // in order of starting
    std::vector<int32_t> _operationHistory;          // a stack, most recent last
    std::unordered_set<int32_t> _activeAttackers;
    // The enabled marks showing this tile's owner (linked through the marks), told of a capture.
    FactionMarkLabel* _firstMark = nullptr;
};

}  // namespace zarvel
