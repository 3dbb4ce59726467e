#include "Game/Core/HexTile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Game/Core/FactionManager.h"
#include "Game/Core/FactionMarkLabel.h"
#include "Game/Core/PathManager.h"
#include "Game/Over/BattleHistory.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/Routines/RoutineScheduler.h"
#include "Platform/Text/Format.h"

namespace zarvel {

// The running engine's enabled tiles, and the tiles whose label is counting. Instance IDs count
// from 1 in each engine, so lookups index a flat table instead of hashing. The tiles are also
// kept in creation (instance ID) order, for the callers whose results must not depend on the
// order of enabling: a leaving tile leaves a null entry, and the list closes its gaps once they
// are half of it, so a scene's unload stays linear.
struct HexTile::TileRegistry {
    std::vector<HexTile*> byID;
    std::vector<HexTile*> ordered;    // null where a tile left
    std::vector<int32_t> orderedIDs;  // the instance ID of each entry, kept for the gaps too
    size_t live = 0;                  // entries of ordered that are not null
    std::vector<HexTile*> counting;   // null where a count ended meanwhile
    Engine* engine;
    RoutineScheduler* scheduler;
    // Counts the changes that may make a damage record invalid: a tile changed owner or left.
    uint64_t tileVersion = 1;
    // Tiles out of the Update pass while their records stay valid (null where one woke
    // meanwhile), and what the faction manager's answers depended on at the last look.
    std::vector<HexTile*> recordSleepers;
    size_t recordSleeperCount = 0;
    struct PurgeKey {
        int32_t managerID = 0;
        bool quiet = false;
        uint64_t relationVersion = 0;
        bool operator==(const PurgeKey&) const = default;
    };
    PurgeKey purgeKey;

    TileRegistry() : engine(&Engine::Current()), scheduler(&engine->Routines()) {
        scheduler->AddFramePass(&TileRegistry::StepCounts, this);
        engine->AddUpdatePrologue(&TileRegistry::PollRelations, this);
    }
    ~TileRegistry() {
        scheduler->RemoveFramePass(this);
        engine->RemoveUpdatePrologue(this);
    }
    TileRegistry(const TileRegistry&) = delete;
    TileRegistry& operator=(const TileRegistry&) = delete;

    void BumpTileVersion() {
        ++tileVersion;
        WakeRecordSleepers();
    }
    void AddRecordSleeper(HexTile* tile) {
        // Individual wakes leave gaps; close them before they are most of the list.
        if (recordSleepers.size() > 2 * recordSleeperCount + 64) {
            size_t kept = 0;
            for (HexTile* t : recordSleepers)
                if (t) {
                    t->_sleepSlot = static_cast<int32_t>(kept);
                    recordSleepers[kept++] = t;
                }
            recordSleepers.resize(kept);
        }
        tile->_sleepSlot = static_cast<int32_t>(recordSleepers.size());
        recordSleepers.push_back(tile);
        ++recordSleeperCount;
    }
    void RemoveRecordSleeper(HexTile* tile) {
        if (tile->_sleepSlot < 0) return;
        recordSleepers[static_cast<size_t>(tile->_sleepSlot)] = nullptr;
        tile->_sleepSlot = -1;
        --recordSleeperCount;
    }
    void WakeRecordSleepers() {
        // Moved out first: a tile woken here may sleep again before the walk ends.
        std::vector<HexTile*> sleepers;
        sleepers.swap(recordSleepers);
        recordSleeperCount = 0;
        for (HexTile* tile : sleepers)
            if (tile) {
                tile->_sleepSlot = -1;
                tile->WakeUpdate();
            }
        sleepers.clear();
        if (recordSleepers.empty()) recordSleepers.swap(sleepers);  // keeps the capacity
    }
    // Before every Update pass: the manager, its log level and its relationship configuration
    // are fields anyone may set between frames, so they are looked at, not told.
    static void PollRelations(void* self) {
        auto& registry = *static_cast<TileRegistry*>(self);
        PurgeKey now;
        if (FactionManager* manager = FactionManager::Instance.Get())
            now = {manager->GetInstanceID(), manager->AnswersAreQuiet(),
                   manager->RelationVersion()};
        if (now == registry.purgeKey) return;
        registry.purgeKey = now;
        registry.WakeRecordSleepers();
    }

    void Add(int32_t id, HexTile* tile) {
        AddInOrder(id, tile);
        // Room for every tile's count: frames then never grow the list.
        if (counting.capacity() < live) counting.reserve(2 * live);
        if (id <= 0) return;
        if (static_cast<size_t>(id) >= byID.size()) byID.resize(static_cast<size_t>(id) + 1);
        byID[static_cast<size_t>(id)] = tile;
    }
    void Remove(int32_t id, const HexTile* tile) {
        auto [first, last] = std::equal_range(orderedIDs.begin(), orderedIDs.end(), id);
        for (auto it = first; it != last; ++it) {
            HexTile*& entry = ordered[static_cast<size_t>(it - orderedIDs.begin())];
            if (entry != tile) continue;
            entry = nullptr;
            --live;
            BumpTileVersion();
            if (id > 0 && static_cast<size_t>(id) < byID.size())
                byID[static_cast<size_t>(id)] = nullptr;
            if (2 * live < ordered.size()) CloseGaps();
            return;
        }
    }

    // Tiles are mostly enabled in creation order, so an entry goes at the end; one enabled again
    // goes back into its own place.
    void AddInOrder(int32_t id, HexTile* tile) {
        if (orderedIDs.empty() || orderedIDs.back() < id) {
            ordered.push_back(tile);
            orderedIDs.push_back(id);
            ++live;
            return;
        }
        auto [first, last] = std::equal_range(orderedIDs.begin(), orderedIDs.end(), id);
        HexTile** gap = nullptr;
        for (auto it = first; it != last; ++it) {
            HexTile*& entry = ordered[static_cast<size_t>(it - orderedIDs.begin())];
            if (entry == tile) return;  // already listed
            if (!entry && !gap) gap = &entry;
        }
        if (gap) {
            *gap = tile;
        } else {
            const auto at = last - orderedIDs.begin();
            ordered.insert(ordered.begin() + at, tile);
            orderedIDs.insert(last, id);
        }
        ++live;
    }
    void CloseGaps() {
        size_t kept = 0;
        for (size_t i = 0; i < ordered.size(); ++i) {
            if (!ordered[i]) continue;
            ordered[kept] = ordered[i];
            orderedIDs[kept++] = orderedIDs[i];
        }
        ordered.resize(kept);
        orderedIDs.resize(kept);
    }

    // After the routines of the frame: every count that has not stepped yet steps now.
    static void StepCounts(void* self) {
        auto& registry = *static_cast<TileRegistry*>(self);
        std::vector<HexTile*>& list = registry.counting;
        const int64_t frame = registry.scheduler->Frame();
        const float dt = Time::deltaTime();
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            HexTile* tile = list[i];
            if (!tile) continue;
            // A count stops for good with its object's deactivation, as a routine does: an
            // enabled tile hears of it (OnDisable), a disabled one is looked at here.
            if (tile->_count.lastFrame < frame) {
                if (!tile->_count.watchObject || tile->gameObject()->activeInHierarchy())
                    tile->ResumeCount(frame, dt);
                else
                    tile->_count.slot = -1;
            }
            if (tile->_count.slot < 0) continue;
            tile->_count.slot = static_cast<int32_t>(kept);
            list[kept++] = tile;
        }
        list.resize(kept);
    }
};

namespace {
HexTile::TileRegistry& Registry() {
    return Engine::Current().Service<HexTile::TileRegistry>();
}
// Looking up makes no registry: with no engine or no tile yet, there is no tile.
HexTile::TileRegistry* ExistingRegistry() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindService<HexTile::TileRegistry>() : nullptr;
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// Without a faction manager nobody is allied and nobody may attack.
bool Allied(const FactionConfig* a, const FactionConfig* b) {
    FactionManager* manager = FactionManager::Instance.Get();
    return manager && manager->IsAlly(a, b);
}
bool MayAttack(const FactionConfig* attacker, const FactionConfig* defender) {
    FactionManager* manager = FactionManager::Instance.Get();
    return manager && manager->CanAttack(attacker, defender);
}

int SaturateToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// std::floor without its library call (the build targets plain x86-64, which has no rounding
// instruction), for the counts' values: sums of two troop numbers, far inside int64's range,
// where truncation is exact. NaN gives the lowest value, as the conversion of floor(NaN) did.
int64_t FloorToInt64(float value) {
    if (std::isnan(value)) return INT64_MIN;
    const auto truncated = static_cast<int64_t>(value);
    return static_cast<float>(truncated) > value ? truncated - 1 : truncated;
}
}  // namespace

HexTile::TransferSnapshot::TransferSnapshot(int amount_, const HexTile& source,
                                            const HexTile& target, OperationType type)
    : amount(amount_),
      sourceInstanceID(source.GetInstanceID()),
      targetInstanceID(target.GetInstanceID()),
      initialSourceFaction(source.factionConfig),
      initialTargetFaction(target.factionConfig),
      originalType(type) {}

void HexTile::Describe(FieldTable<HexTile>& t) {
    t.Group("基础配置");
    t.Field("factionConfig", &HexTile::factionConfig);
    t.Group("增长设置");
    t.Field("enableAutoGrowth", &HexTile::enableAutoGrowth).Tooltip("启用自动增长（地块控制）");
    t.Group("兵力设置");
    t.Field("startTroops", &HexTile::startTroops).Min(0).Tooltip("初始兵力值");
    t.Field("maxNaturalGrowth", &HexTile::maxNaturalGrowth).Tooltip("最大自然增长上限");
    t.Field("baseGrowth", &HexTile::baseGrowth).Tooltip("基础增长值");
    t.Field("growthInterval", &HexTile::growthInterval).Min(0.1).Tooltip("增长间隔（秒）");
    t.Group("作战设置");
    t.Field("baseAttack", &HexTile::baseAttack)
        .Range(1, MAX_TROOP_STEP)
        .Tooltip("单次基础攻击兵力");
    t.Field("attackInterval", &HexTile::attackInterval).Min(0.1).Tooltip("攻击间隔时间");
    t.Field("transferPerStep", &HexTile::transferPerStep)
        .Range(1, MAX_TROOP_STEP)
        .Tooltip("单次运输兵力");
    t.Field("transferInterval", &HexTile::transferInterval).Min(0.1).Tooltip("运输间隔时间");
    t.Field("defenseMultiplier", &HexTile::defenseMultiplier)
        .Range(0.5, 2.0)
        .Tooltip("基础防御系数");
    t.Field("delayTime", &HexTile::delayTime).Tooltip("延迟到达");
    t.Group("阵营变更设置");
    t.Field("_factionChangeBonus", &HexTile::_factionChangeBonus)
        .Range(0, MAX_TROOP_STEP)
        .Tooltip("变更阵营时增加的额外兵力");
    t.Group("状态监控");
    t.Field("IsInitialized", &HexTile::IsInitialized);
    t.Group("可视化设置");
    t.Field("troopsText", &HexTile::troopsText);
    t.Field("textOffset", &HexTile::textOffset);
    t.Field("selectionScale", &HexTile::selectionScale);
    t.Field("scaleSpeed", &HexTile::scaleSpeed);
    t.Field("numberAnimDuration", &HexTile::numberAnimDuration);
    t.Group("调试设置");
    t.Field("enableOperationLogging", &HexTile::enableOperationLogging);
}

// ---- Registry -----------------------------------------------------------------------------

HexTile* HexTile::GetHexTileByID(int32_t instanceID) {
    const TileRegistry* registry = ExistingRegistry();
    if (!registry || instanceID <= 0 || static_cast<size_t>(instanceID) >= registry->byID.size())
        return nullptr;
    return registry->byID[static_cast<size_t>(instanceID)];
}

std::span<HexTile* const> HexTile::ActiveTiles() {
    const TileRegistry* registry = ExistingRegistry();
    if (!registry) return {};
    return registry->ordered;
}

// ---- Lifecycle ----------------------------------------------------------------------------

void HexTile::Awake() {
    InitializeComponents();
    InitializeMaterial();
}

void HexTile::OnEnable() {
    WakeUpdate();
    _count.watchObject = false;
    _registry = &Registry();
    _registry->Add(GetInstanceID(), this);
}

void HexTile::OnDisable() {
    WakeUpdate();
    Registry().Remove(GetInstanceID(), this);
    // Deactivation stops the tile's routines for good, and its label count with them, after
    // the step this frame may already have given it. Disabled, the tile's count goes on, and
    // the pass watches for the object's deactivation, which no hook reports.
    if (!gameObject()->activeInHierarchy()) {
        CatchUpCount();
        StopCount();
    } else {
        _count.watchObject = true;
    }
    // Deactivation ends the operation routines for good; drop their entries and lines too, or
    // the tile would report operations that no longer run and refuse to restart them. The
    // history stays: a later cancel just consumes the stale entries.
    StopRunningOperations();
}

void HexTile::Start() {
    IsInitialized = true;
    _currentTroops = _displayedTroops = ClampToCap(startTroops);
    UpdateTroopsDisplay();
    StartConditionalGrowth();
}

void HexTile::Update() {
    const bool scaleAtRest = UpdateSelectionAnimation();
    // The purge of damage records runs one frame after it was asked for. A flag instead of a
    // routine per frame keeps tiles without records free of any per-frame cost.
    const int64_t frame = _registry->scheduler->Frame();
    if (_purgeRequestedFrame != NO_PURGE && _purgeRequestedFrame < frame) {
        _purgeRequestedFrame = NO_PURGE;
        CleanupInvalidDamageAccumulators();
    }
    if (!_damageAccumulator.empty()) _purgeRequestedFrame = frame;
    if (scaleAtRest) SleepIfIdle();
}

void HexTile::SleepIfIdle() {
    if (_damageAccumulator.empty()) {
        // What the next Update would do with a request left over: purge no record.
        _purgeRequestedFrame = NO_PURGE;
    } else {
        // The next purges would skip, until one of the changes the registry wakes it for.
        if (!PurgeWouldKeepAll()) return;
        _registry->AddRecordSleeper(this);
    }
    _updateAsleep = true;
    _registry->engine->SleepUpdates(this);
}

void HexTile::WakeUpdate() {
    if (!_updateAsleep) return;
    _updateAsleep = false;
    _registry->RemoveRecordSleeper(this);
    _registry->engine->WakeUpdates(this);
}

void HexTile::RelationsChanged() {
    if (TileRegistry* registry = ExistingRegistry()) registry->WakeRecordSleepers();
}

HexTile::~HexTile() {
    WakeUpdate();
    StopCount();
}

void HexTile::OnDestroy() {
    FactionMarkLabel::TileGone(*this);
    CatchUpCount();
    StopCount();
    CleanupAllOperations();
    if (PathManager* paths = PathManager::Instance.Get())
        paths->RemoveAllPathsByID(GetInstanceID());
}

void HexTile::InitializeComponents() {
    _meshRenderer = GetComponent<MeshRenderer>();
    _originalScale = gameObject()->localScale;
    if (TextLabel* label = troopsText.Get())
        label->gameObject()->SetPosition(gameObject()->GetPosition() + textOffset);
}

void HexTile::InitializeMaterial() {
    _propBlock = std::make_unique<MaterialPropertyBlock>();
    if (MeshRenderer* renderer = _meshRenderer.Get()) renderer->GetPropertyBlock(*_propBlock);
    UpdateFactionColor();
}

// ---- Display ------------------------------------------------------------------------------

void HexTile::SetSelected(bool selected) {
    WakeUpdate();
    _isSelected = selected;
    UpdateFactionColor();
}

void HexTile::UpdateFactionColor() {
    MeshRenderer* renderer = _meshRenderer.Get();
    if (!renderer || !_propBlock) return;
    Color color;
    if (const FactionConfig* faction = Faction())
        color = _isSelected ? faction->highlightColor : faction->DisplayColor();
    else
        color = _isSelected ? Color::White() : Color::Grey();
    _propBlock->SetColor("_Color", color);
    renderer->SetPropertyBlock(*_propBlock);
}

bool HexTile::UpdateSelectionAnimation() {
    GameObject* go = gameObject();
    const Vector3 target = _originalScale * (_isSelected ? selectionScale : 1.0f);
    const float t = std::clamp(Time::deltaTime() * scaleSpeed, 0.0f, 1.0f);
    const Vector3 before = go->localScale;
    go->localScale = Vector3::Lerp(before, target, t);
    // Equal to the bit (not -0 against 0, not infinite), the lerp of a scale to itself keeps it.
    return !_isSelected && SameBits(before, target) && SameBits(go->localScale, before);
}

void HexTile::UpdateTroopsDisplay() {
    TextLabel* label = troopsText.Get();
    if (!label) return;
    // Formatted in place: a label keeps its string, so showing a number allocates nothing, and
    // a number of the same length (most steps of a count) overwrites the digits.
    char digits[16];
    const auto length = static_cast<size_t>(
        std::to_chars(digits, digits + sizeof digits, _displayedTroops).ptr - digits);
    std::string& text = label->text;
    if (text.size() == length)
        std::copy(digits, digits + length, text.begin());
    else
        text.assign(digits, length);
}

void HexTile::StartDisplayUpdate() {
    // A count whose turn in this frame's routine pass has come has already stepped.
    CatchUpCount();
    // As a routine, a count starts only on an active object.
    if (!gameObject() || !gameObject()->activeInHierarchy()) {
        StopCount();
        return;
    }
    RoutineScheduler& scheduler = Engine::Current().Routines();
    _count.progress = 0.0f;
    _count.start = _displayedTroops;
    _count.target = _currentTroops;
    _count.increasing = _count.start < _count.target;
    _count.order = scheduler.StartNumber();
    // Its first step is now; the next comes in the next frame's routine pass.
    _count.lastFrame = scheduler.Frame();
    SmoothDisplayStep(Time::deltaTime());
    // A restart keeps its place in the list: it holds each tile once at most.
    if (_count.slot >= 0) return;
    if (!_registry) _registry = &Registry();  // a tile that was never enabled
    std::vector<HexTile*>& list = _registry->counting;
    _count.slot = static_cast<int32_t>(list.size());
    list.push_back(this);
}

void HexTile::SmoothDisplayStep(float dt) {
    // A zero duration shows the new number at once.
    _count.progress += numberAnimDuration > 0.0f ? dt / numberAnimDuration : 1.0f;
    const float t = std::clamp(_count.progress, 0.0f, 1.0f);
    const float value =
        static_cast<float>(_count.start) + static_cast<float>(_count.target - _count.start) * t;
    int shown = SaturateToInt(FloorToInt64(value));
    shown = _count.increasing ? std::min(shown, _count.target) : std::max(shown, _count.target);
    // The text is rebuilt only when the number shown changes.
    if (shown != _displayedTroops) {
        _displayedTroops = shown;
        UpdateTroopsDisplay();
    }
}

void HexTile::ResumeCount(int64_t frame, float dt) {
    _count.lastFrame = frame;
    if (_count.progress < 1.0f) {
        SmoothDisplayStep(dt);
        return;
    }
    if (_displayedTroops != _count.target) {
        _displayedTroops = _count.target;
        UpdateTroopsDisplay();
    }
    StopCount();
}

void HexTile::CatchUpCount() {
    if (_count.slot < 0) return;
    const RoutineScheduler& scheduler = *_registry->scheduler;
    if (_count.lastFrame < scheduler.Frame() && scheduler.PhaseReached(_count.order))
        ResumeCount(scheduler.Frame(), Time::deltaTime());
}

void HexTile::StopCount() {
    if (_count.slot < 0) return;
    // The tile's own registry, whichever engine is current now.
    if (_registry && static_cast<size_t>(_count.slot) < _registry->counting.size())
        _registry->counting[static_cast<size_t>(_count.slot)] = nullptr;
    _count.slot = -1;
}

void HexTile::LogOperation(const std::string& message) const {
    if (!enableOperationLogging) return;
    Log::Info("[" + std::to_string(Time::frameCount()) + "] " + gameObject()->GetName() + ": " +
              message);
}

// ---- Troops and growth --------------------------------------------------------------------

int HexTile::ClampToCap(int value) const {
    // A negative cap would otherwise make troops negative.
    return std::max(0, std::min(value, maxNaturalGrowth));
}

void HexTile::ModifyTroops(int amount, bool isExternal) {
    const int old = _currentTroops;
    const int64_t sum = static_cast<int64_t>(old) + amount;
    if (isExternal)
        _currentTroops = SaturateToInt(std::max<int64_t>(sum, 0));
    else
        _currentTroops = sum < 0 ? 0 : ClampToCap(SaturateToInt(sum));
    if (enableOperationLogging)
        LogOperation("兵力变化: " + std::to_string(old) + " -> " + std::to_string(_currentTroops) +
                     " (操作类型:" + (isExternal ? "外部" : "自然") + ")");
    if (_currentTroops != old) StartDisplayUpdate();
}

bool HexTile::ShouldAutoGrow() const {
    const FactionConfig* faction = Faction();
    return enableAutoGrowth && faction && faction->enableGrowth;
}

void HexTile::StartConditionalGrowth() {
    // A direct set before the first frame may have started growth already; never run two.
    if (_growthRoutine.IsRunning()) return;
    if (ShouldAutoGrow()) _growthRoutine = StartRoutine(ConditionalGrowthProcess());
}

Routine HexTile::ConditionalGrowthProcess() {
    while (ShouldAutoGrow()) {
        co_await WaitForSeconds(growthInterval);
        if (_currentTroops >= maxNaturalGrowth) continue;  // nothing accumulates at the cap
        const FactionConfig* faction = Faction();
        const float multiplier = faction ? faction->growthMultiplier : 1.0f;
        _pendingGrowth += multiplier * static_cast<float>(baseGrowth);
        if (_pendingGrowth < 1.0f - GROWTH_THRESHOLD) continue;
        // Due growth counts 0.9999 as a whole troop (0.7 × 10 ticks sums to 0.9999997). The
        // conversion saturates: a huge designer value fills the tile instead of overflowing.
        int n = Mathf::FloorToInt(_pendingGrowth + GROWTH_THRESHOLD);
        const float rest = _pendingGrowth - static_cast<float>(n);
        _pendingGrowth = rest > 0.0f ? rest : 0.0f;
        // What the cap cuts off is dropped, not carried.
        n = std::min(n, maxNaturalGrowth - _currentTroops);
        if (n <= 0) continue;
        ModifyTroops(n, false);
        if (enableOperationLogging)
            Log::Info("[精确增长] " + gameObject()->GetName() + " 实际+" + std::to_string(n) + " " +
                      Format("(累积剩余: {0:F3})", _pendingGrowth));
    }
}

void HexTile::SetTroopsDirect(int amount) {
    RestoreTroops(ClampToCap(amount));
}

void HexTile::RestoreTroops(int amount) {
    _currentTroops = _displayedTroops = std::max(0, amount);
    // A count still running would end on the number from before the restore.
    StopCount();
    UpdateTroopsDisplay();
    if (ShouldAutoGrow() && !_growthRoutine.IsRunning())
        _growthRoutine = StartRoutine(ConditionalGrowthProcess());
}

void HexTile::SetFactionDirect(FactionConfig* newFaction) {
    if (Faction() && newFaction != Faction()) {
        CleanupAllOperations();
        _damageAccumulator.clear();
    }
    factionConfig = newFaction;
    Registry().BumpTileVersion();
    FactionMarkLabel::OwnerChanged(*this);
    UpdateFactionColor();
    if (_growthRoutine) {
        StopRoutine(_growthRoutine);
        _growthRoutine.Reset();
    }
    StartConditionalGrowth();
}

// ---- Operations ---------------------------------------------------------------------------

HexTile::ActiveOperation* HexTile::FindOperation(int32_t targetID) {
    for (ActiveOperation& op : _activeOperations)
        if (op.targetID == targetID) return &op;
    return nullptr;
}

bool HexTile::ValidateOperation(const HexTile* target, OperationType type) const {
    if (!target || target == this || _currentTroops < 1) return false;
    switch (type) {
        case OperationType::Transfer:
            return Allied(Faction(), target->Faction());
        case OperationType::Attack:
            return MayAttack(Faction(), target->Faction());
        default:
            return false;
    }
}

void HexTile::StartOperation(HexTile* target, OperationType type) {
    if (!target) return;
    const int32_t key = target->GetInstanceID();
    if (FindOperation(key) || !ValidateOperation(target, type)) return;
    if (_operationHistory.empty() || _operationHistory.back() != key)
        _operationHistory.push_back(key);
    // The first step runs inside this call: troops leave at once.
    RoutineHandle routine = StartRoutine(OperationProcess(key, type));
    if (!routine.IsRunning()) return;
    _activeOperations.push_back({key, routine, type});
    if (PathManager* paths = PathManager::Instance.Get())
        paths->AddPath(this, target, type, Faction());
}

Routine HexTile::OperationProcess(int32_t targetID, OperationType type) {
    // Read once: a running operation keeps its pace.
    const float interval = type == OperationType::Attack ? attackInterval : transferInterval;
    while (true) {
        HexTile* target = GetHexTileByID(targetID);
        if (!ValidateOperation(target, type)) {
            StopOperation(targetID);
            co_return;
        }
        ExecuteOperationStep(*target, type);
        co_await WaitForSeconds(interval);
    }
}

int HexTile::StepTroops(OperationType type) const {
    int amount;
    if (type == OperationType::Transfer) {
        amount = std::min(transferPerStep, _currentTroops);
    } else {
        const FactionConfig* faction = Faction();
        const float ratio = faction ? faction->attackRatio : 1.0f;
        // Saturating: a huge step takes all the source can give, never a 0-troop packet.
        amount =
            std::min(Mathf::RoundToInt(ratio * static_cast<float>(baseAttack)), _currentTroops);
    }
    return std::max(amount, 0);  // a packet never creates troops
}

void HexTile::ExecuteOperationStep(HexTile& target, OperationType type) {
    const int amount = StepTroops(type);
    ModifyTroops(-amount, true);
    PacketTally::Count(Faction());
    const float distance =
        Vector3::Distance(gameObject()->GetPosition(), target.gameObject()->GetPosition());
    if (PathManager* paths = PathManager::Instance.Get(); paths && amount > 0 && Faction())
        paths->ShowPacket(gameObject()->GetPosition(), target.gameObject()->GetPosition(),
                          Faction()->DisplayColor(), distance * delayTime);
    StartRoutine(
        TransferProcess(TransferSnapshot(amount, *this, target, type), distance * delayTime));
}

Routine HexTile::TransferProcess(TransferSnapshot snapshot, float flightSeconds) {
    co_await WaitForSeconds(flightSeconds);
    HexTile* source = GetHexTileByID(snapshot.sourceInstanceID);
    HexTile* target = GetHexTileByID(snapshot.targetInstanceID);
    if (!IsTransferValid(snapshot, source, target)) {
        RefundTroops(snapshot, source);
        co_return;
    }
    ExecuteFinalOperation(snapshot, source, *target,
                          DetermineFinalOperationType(snapshot, *target));
}

bool HexTile::IsTransferValid(const TransferSnapshot& snapshot, const HexTile* source,
                              const HexTile* target) {
    return source && target && source->Faction() == snapshot.initialSourceFaction.Get();
}

HexTile::OperationType HexTile::DetermineFinalOperationType(const TransferSnapshot& snapshot,
                                                            const HexTile& target) {
    // Without a faction manager nothing can be judged: a transfer goes back to its source
    // rather than arriving as an attack that no one may make.
    if (!FactionManager::Instance && snapshot.originalType == OperationType::Transfer)
        return OperationType::Invalid;
    const FactionConfig* sender = snapshot.initialSourceFaction.Get();
    const bool alliedAtLaunch = Allied(sender, snapshot.initialTargetFaction.Get());
    const bool alliedNow = Allied(sender, target.Faction());
    if (alliedNow) return OperationType::Transfer;
    return alliedAtLaunch ? OperationType::Invalid : OperationType::Attack;
}

void HexTile::ExecuteFinalOperation(const TransferSnapshot& snapshot, HexTile* source,
                                    HexTile& target, OperationType finalType) {
    switch (finalType) {
        case OperationType::Transfer:
            if (source && source->enableOperationLogging)
                source->LogOperation("转为增援: " + std::to_string(snapshot.amount));
            target.ModifyTroops(snapshot.amount, true);
            break;
        case OperationType::Attack:
            if (source && source->enableOperationLogging)
                source->LogOperation("执行延迟攻击: " + std::to_string(snapshot.amount));
            target.ProcessAttack(snapshot.amount, source);
            break;
        case OperationType::Invalid:
            RefundTroops(snapshot, source);
            break;
    }
}

void HexTile::RefundTroops(const TransferSnapshot& snapshot, HexTile* source) {
    if (!source) return;  // the sender is gone: the troops are lost
    source->ModifyTroops(snapshot.amount, true);
    if (source->enableOperationLogging)
        source->LogOperation("操作取消，已返还兵力: " + std::to_string(snapshot.amount));
}

void HexTile::StopOperation(int32_t targetID) {
    auto it = std::find_if(_activeOperations.begin(), _activeOperations.end(),
                           [&](const ActiveOperation& op) { return op.targetID == targetID; });
    if (it == _activeOperations.end()) return;
    const RoutineHandle routine = it->routine;
    _activeOperations.erase(it);
    StopRoutine(routine);
    CleanupInvalidDamageAccumulators();
    if (PathManager* paths = PathManager::Instance.Get())
        paths->RemovePath(GetInstanceID(), targetID);
}

void HexTile::CancelLastOperation() {
    if (_operationHistory.empty()) return;
    const int32_t id = _operationHistory.back();
    _operationHistory.pop_back();
    StopOperation(id);
    while (!_operationHistory.empty() && _operationHistory.back() == id)
        _operationHistory.pop_back();
}

void HexTile::StopRunningOperations() {
    // Over a copy: StopOperation changes the list.
    std::vector<int32_t> targets;
    targets.reserve(_activeOperations.size());
    for (const ActiveOperation& op : _activeOperations)
        targets.push_back(op.targetID);
    for (int32_t id : targets)
        StopOperation(id);
}

void HexTile::CleanupAllOperations() {
    StopRunningOperations();
    _operationHistory.clear();
}

void HexTile::CancelAllOperations() {
    CleanupAllOperations();
    if (PathManager* paths = PathManager::Instance.Get())
        paths->RemoveAllPathsByID(GetInstanceID());
}

std::vector<std::pair<HexTile::OperationType, HexTile*>> HexTile::GetActiveOperations() const {
    std::vector<std::pair<OperationType, HexTile*>> out;
    for (const ActiveOperation& op : _activeOperations)
        if (HexTile* target = GetHexTileByID(op.targetID)) out.emplace_back(op.type, target);
    return out;
}

HexTile* HexTile::GetLastOperationTarget() const {
    return _operationHistory.empty() ? nullptr : GetHexTileByID(_operationHistory.back());
}

// ---- Receiving attacks and capture --------------------------------------------------------

void HexTile::ProcessAttack(int rawDamage, HexTile* attacker) {
    if (!attacker) return;
    const int32_t key = attacker->GetInstanceID();
    // An attacker not yet recorded is validated (and, when refused, logged) twice: intended.
    if (!_activeAttackers.count(key) && ValidateAttacker(attacker)) _activeAttackers.insert(key);
    if (!ValidateAttacker(attacker)) return;

    const float defense = defenseMultiplier * std::max(Faction()->defenseRatio, 0.1f);
    auto record = std::find_if(_damageAccumulator.begin(), _damageAccumulator.end(),
                               [&](const auto& r) { return r.first == key; });
    if (record == _damageAccumulator.end())
        record = _damageAccumulator.insert(_damageAccumulator.end(), {key, 0.0f});
    // A defence of 0 (possible from code) makes 0 / 0 or n / 0. Non-finite damage never enters
    // a record, or that attacker could never hurt the tile again: no damage for 0 / 0, all the
    // tile has for n / 0.
    const float added = static_cast<float>(rawDamage) / defense;
    const float acc = record->second + (std::isnan(added) ? 0.0f : added);
    int damage = 0;
    if (std::isfinite(acc)) {
        damage = acc >= 1.0f ? Mathf::FloorToInt(acc) : 0;
        record->second = acc - static_cast<float>(damage);
    } else if (acc > 0.0f) {
        damage = INT_MAX;
    }
    if (damage > 0) ApplyDamageWithValidation(damage, attacker);  // may clear every record
    _purgeRequestedFrame = Time::frameCount();
    // A tile asleep without records has no purge memo to trust yet.
    if (_sleepSlot < 0) WakeUpdate();
}

bool HexTile::ValidateAttacker(const HexTile* attacker) {
    if (!attacker) {
        LogOperation("攻击者对象已销毁");
        return false;
    }
    if (!Faction()) {
        LogOperation("本地块阵营配置丢失");
        return false;
    }
    if (MayAttack(attacker->Faction(), Faction())) return true;
    if (enableOperationLogging)
        LogOperation("攻击者 " + attacker->gameObject()->GetName() + " 已转为非敌对关系");
    RemoveDamageRecord(attacker->GetInstanceID());
    return false;
}

void HexTile::RemoveDamageRecord(int32_t attackerID) {
    _damageAccumulator.erase(std::remove_if(_damageAccumulator.begin(), _damageAccumulator.end(),
                                            [&](const auto& r) { return r.first == attackerID; }),
                             _damageAccumulator.end());
}

void HexTile::ApplyDamageWithValidation(int damage, HexTile* attacker) {
    if (!ValidateAttacker(attacker)) return;
    ModifyTroops(-std::min(damage, _currentTroops), true);
    if (_currentTroops > 0) return;
    _damageAccumulator.clear();
    ChangeFaction(*attacker);
}

void HexTile::ChangeFaction(const HexTile& newOwner) {
    if (_growthRoutine) {
        StopRoutine(_growthRoutine);
        _growthRoutine.Reset();
    }
    _isSelected = false;  // a captured tile is never left selected
    UpdateFactionColor();
    const int old = _currentTroops;
    factionConfig = newOwner.factionConfig;
    if (PathManager* paths = PathManager::Instance.Get(); paths && Faction()) {
        const MeshRenderer* mesh = _meshRenderer.Get();
        const float size = mesh ? mesh->size * std::fabs(gameObject()->localScale.x) : 50.0f;
        paths->FlashCapture(gameObject()->GetPosition(), size, Faction()->DisplayColor());
    }
    Registry().BumpTileVersion();
    FactionMarkLabel::OwnerChanged(*this);
    const int bonus = ClampToCap(SaturateToInt(std::abs(int64_t{old}) + _factionChangeBonus));
    ModifyTroops(bonus, true);
    CleanupAllOperations();
    UpdateFactionColor();  // again, after the operations stopped: intended
    StartConditionalGrowth();
    if (enableOperationLogging)
        Log::Info("[阵营变更] " + gameObject()->GetName() +
                  " 兵力: " + std::to_string(std::abs(old)) + " + " +
                  std::to_string(_factionChangeBonus) + " = " + std::to_string(bonus));
}

bool HexTile::PurgeWouldKeepAll() {
    FactionManager* manager = FactionManager::Instance.Get();
    // Asking writes lines at Info and above: then every purge asks.
    if (!manager || !manager->AnswersAreQuiet()) return false;
    const TileRegistry* registry = _registry;
    return registry && _purgeMemo.tileVersion == registry->tileVersion &&
           _purgeMemo.managerID == manager->GetInstanceID() &&
           _purgeMemo.relationVersion == manager->RelationVersion() &&
           _purgeMemo.faction == Faction();
}

void HexTile::CleanupInvalidDamageAccumulators() {
    if (_damageAccumulator.empty() || PurgeWouldKeepAll()) return;
    for (size_t i = 0; i < _damageAccumulator.size();) {
        const auto [attackerID, accumulated] = _damageAccumulator[i];
        const HexTile* attacker = GetHexTileByID(attackerID);
        if (attacker && MayAttack(attacker->Faction(), Faction())) {
            ++i;
            continue;
        }
        if (enableOperationLogging)
            LogOperation("清除无效攻击者ID：" + std::to_string(attackerID) + " 累积伤害 " +
                         Format("{0:F2}", accumulated));
        _damageAccumulator.erase(_damageAccumulator.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Every record left passed just now; new ones pass their attacker's check as they come.
    FactionManager* manager = FactionManager::Instance.Get();
    const TileRegistry* registry = _registry;
    if (manager && registry)
        _purgeMemo = {registry->tileVersion, manager->RelationVersion(), manager->GetInstanceID(),
                      Faction()};
    else
        _purgeMemo = {};
}

}  // namespace zarvel
