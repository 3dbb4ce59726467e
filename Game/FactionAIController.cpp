/*
 * Plays one faction on the hex map: it reinforces its own tiles under attack, then picks foreign
 * tiles worth attacking and runs those attacks. Update refreshes the cache of foreign tiles and
 * starts a DecisionCycle at random intervals; the cycle is a coroutine that refreshes the own
 * tiles, may skip its turn, and awaits the defence before the offence. Each of the two tile lists
 * has a spatial index that matches it by position, so list and index are rebuilt together. Tiles
 * can be destroyed or change hands while a coroutine waits, so they are looked up and checked
 * again after a wait.
 */
#include "Game/FactionAIController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "Game/Core/FactionManager.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Random.h"
#include "Platform/Core/Time.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Text/Format.h"

namespace zarvel {

namespace {
constexpr float NO_ENEMY_DISTANCE = std::numeric_limits<float>::max();
constexpr int MAX_ATTACKERS = 3;
constexpr int MAX_SUPPLIERS = 3;
// Multiplies detectionRange: at 300, foreign tiles up to 900 away from an own tile are considered
// as targets.
constexpr float CANDIDATE_RANGE_FACTOR = 3.0f;
constexpr float STABLE_COMMIT_RATIO = 1.2f;
constexpr size_t REPORT_NAME_WIDTH = 15;

// Converting NaN or a value beyond the int range is undefined in C++, so NaN becomes 0 and the
// rest is clamped first. Both int32 limits are exact in a double, so the clamped value always
// fits.
int SaturateToInt(double value) {
    if (!(value == value)) return 0;
    return static_cast<int>(
        std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Characters, not bytes: tile names may be Chinese.
size_t CharacterCount(const std::string& text) {
    // In UTF-8 every byte after a character's first has the form 10xxxxxx. Counting only the other
    // bytes counts characters: a Chinese character of three bytes adds 1.
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Pads by characters so that the report's columns get the same number of them: a name of three
// Chinese characters takes nine bytes but gets 12 spaces at width 15. Longer names are kept whole,
// never cut.
std::string PadRight(const std::string& text, size_t width) {
    const size_t n = CharacterCount(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}

// True if source has an operation of exactly this type on this target. Callers ask before and
// after StartOperation to tell a new operation from one that was already running or did not start.
bool Runs(const HexTile& source, const HexTile* target, HexTile::OperationType type) {
    for (const auto& [t, to] : source.GetActiveOperations())
        if (to == target && t == type) return true;
    return false;
}

const std::string& NameOf(const HexTile& tile) {
    return tile.gameObject()->GetName();
}

Vector3 PositionOf(const HexTile& tile) {
    return tile.gameObject()->GetPosition();
}
}  // namespace

// Registers the tunable fields with their groups, limits and tooltips. The calculations below do
// not lean on these limits: CalculateThreatLevel copes with a radius of zero, and
// GetActualSafetyFactor with a minimum above the maximum.
void FactionAIController::Describe(FieldTable<FactionAIController>& t) {
    using C = FactionAIController;
    t.Group("派系身份配置");
    t.Field("factionConfig", &C::factionConfig).Tooltip("本AI控制的阵营");
    t.Group("战场感知设置");
    t.Field("detectionRange", &C::detectionRange).Range(200, 500).Tooltip("基础探测距离");
    t.Field("defenseDetectionMulti", &C::defenseDetectionMulti)
        .Range(1.5, 3.0)
        .Tooltip("防御支援距离倍数");
    t.Field("transportLayerMulti", &C::transportLayerMulti)
        .Range(1.2, 2.0)
        .Tooltip("运输层距离倍数");
    t.Field("detectionTransportLayers", &C::detectionTransportLayers)
        .Range(2, 5)
        .Tooltip("探测运输层数");
    t.Group("战略模式参数");
    t.Field("stableOperationChance", &C::stableOperationChance)
        .Range(0.0, 1.0)
        .Tooltip("稳定模式概率");
    t.Field("unstableCommitRatio", &C::unstableCommitRatio)
        .Range(0.2, 0.9)
        .Tooltip("非稳定模式投入比例");
    t.Group("概率控制参数");
    t.Field("globalOperationChance", &C::globalOperationChance)
        .Range(0.0, 1.0)
        .Tooltip("每轮行动概率");
    t.Field("perTargetSkipChance", &C::perTargetSkipChance)
        .Range(0.0, 1.0)
        .Tooltip("单个目标跳过概率");
    t.Field("passiveThreshold", &C::passiveThreshold)
        .Range(0.0, 1.0)
        .Tooltip("兵力不足时的消极概率");
    t.Group("兵力管理参数");
    t.Field("minReserveTroops", &C::minReserveTroops).Range(5, 30).Tooltip("进攻地块保留兵力");
    t.Field("defenseThreshold", &C::defenseThreshold)
        .Range(0.5, 0.8)
        .Tooltip("低于上限此比例时请求增援");
    t.Group("攻击决策参数");
    t.Field("attackSafetyFactor", &C::attackSafetyFactor).Range(0.4, 0.7).Tooltip("固定安全系数");
    t.Field("dynamicSafetyEnabled", &C::dynamicSafetyEnabled).Tooltip("启用安全系数动态调整");
    t.Field("minDynamicSafety", &C::minDynamicSafety)
        .Range(0.3, 0.6)
        .Tooltip("最小安全系数（兵力充足时）");
    t.Field("maxDynamicSafety", &C::maxDynamicSafety)
        .Range(0.5, 0.8)
        .Tooltip("最大安全系数（兵力不足时）");
    t.Field("maxConcurrentAttacks", &C::maxConcurrentAttacks).Range(1, 5).Tooltip("最大并发攻击数");
    t.Field("minAttackConfidence", &C::minAttackConfidence)
        .Range(0.1, 0.9)
        .Tooltip("执行攻击所需的最低可行性");
    t.Group("决策节奏控制");
    t.Field("decisionInterval", &C::decisionInterval).Range(0.5, 2.0).Tooltip("决策间隔（秒）");
    t.Field("decisionVariance", &C::decisionVariance)
        .Range(0.0, 0.5)
        .Tooltip("决策间隔随机偏差（秒）");
    t.Group("动态防御配置");
    t.Field("enemyProximityRadius", &C::enemyProximityRadius)
        .Range(0.5, 2.0)
        .Tooltip("威胁距离倍数");
    t.Field("safeReserveMin", &C::safeReserveMin).Range(5, 15).Tooltip("无威胁时的保留兵力");
    t.Field("threatReserveRatio", &C::threatReserveRatio)
        .Range(0.3, 0.7)
        .Tooltip("受威胁时保留上限的比例");
    t.Group("调试选项");
    t.Field("enableLogging", &C::enableLogging).Tooltip("输出决策报告");
}

// ---- Helpers ------------------------------------------------------------------------------

HexTile* FactionAIController::Present(const Ref<HexTile>& ref) {
    HexTile* tile = ref.Get();
    // Destroyed tiles read null; disabled or deactivated ones have left the registry of active
    // tiles, which is what being enabled and active means (and much cheaper to ask).
    return tile && tile->isActiveAndEnabled() ? tile : nullptr;
}

float FactionAIController::Now() {
    return static_cast<float>(Time::time());
}

// Replaces any earlier hold, so a later call with fewer seconds also shortens it. Zero or a
// negative value ends the hold at once, because AttacksHeld compares strictly.
void FactionAIController::HoldAttacks(float seconds) {
    _attacksHeldUntil = Now() + std::max(seconds, 0.0f);
}

bool FactionAIController::AttacksHeld() const {
    return Now() < _attacksHeldUntil;
}

bool FactionAIController::HasSide() const {
    return factionConfig.Get() != nullptr;
}

bool FactionAIController::IsOwn(const HexTile& tile) const {
    const FactionConfig* own = factionConfig.Get();
    return own && tile.Faction() == own;
}

// Without a manager or a side the answer is no for every tile, which leaves the offence without
// targets. An ally is refused even where CanAttack would allow the attack.
bool FactionAIController::MayAttackTile(const HexTile& tile) const {
    FactionManager* manager = FactionManager::Instance.Get();
    const FactionConfig* own = factionConfig.Get();
    if (!manager || !own || tile.Faction() == own) return false;
    return !manager->IsAlly(own, tile.Faction()) && manager->CanAttack(own, tile.Faction());
}

// A tile that is gone still gets an entry, at the origin, because entry i of the index must stand
// for _controlledTiles[i]. Searches pass a filter through Present, so these placeholders are never
// returned.
void FactionAIController::RebuildOwnIndex() {
    std::vector<Vector3> positions;
    positions.reserve(_controlledTiles.size());
    for (const Ref<HexTile>& ref : _controlledTiles)
        positions.push_back(ref ? PositionOf(*ref) : Vector3{});
    _ownIndex.Build(positions);
}

// Same rule as for the own tiles: one position per list entry, in list order, with placeholders
// for tiles that are gone.
void FactionAIController::RebuildEnemyIndex() {
    std::vector<Vector3> positions;
    positions.reserve(_cachedEnemyTiles.size());
    for (const Ref<HexTile>& ref : _cachedEnemyTiles)
        positions.push_back(ref ? PositionOf(*ref) : Vector3{});
    _enemyIndex.Build(positions);
}

// ---- Lifecycle ----------------------------------------------------------------------------

void FactionAIController::OnEnable() {
    RefreshControlledTiles();
}

void FactionAIController::Start() {
    // The flag keeps the message to one per component; Update does nothing for as long as no side
    // is set.
    if (!HasSide() && !_reportedNoSide) {
        _reportedNoSide = true;
        Log::Error("FactionAIController on '" + gameObject()->GetName() +
                   "': no factionConfig is set, so it has no side to play and stays idle");
    }
}

void FactionAIController::Update() {
    if (!HasSide()) return;
    // Refreshed before a cycle can start, so the cycle's first searches have a list and an index
    // to work with.
    UpdateEnemyCache();
    const float now = Now();
    if (now >= _nextDecisionTime) {
        StartRoutine(DecisionCycle());
        // Counted from the start of this cycle, not its end. A cycle spends seconds in its waits,
        // so the next one can begin while it is still under way, and code after a wait must expect
        // the lists to have been replaced.
        _nextDecisionTime = now + GetDecisionInterval();
    }
}

// ---- Lists and caches ---------------------------------------------------------------------

namespace {
// Every enabled tile in a fixed order (creation order), so a seeded run replays exactly.
std::vector<HexTile*> AllActiveTiles() {
    std::vector<HexTile*> tiles;
    tiles.reserve(HexTile::ActiveTiles().size());
    // Enabled alone is not enough: a tile under an inactive parent is left out as well.
    for (HexTile* tile : HexTile::ActiveTiles())
        if (tile && tile->gameObject()->activeInHierarchy()) tiles.push_back(tile);
    return tiles;
}
}  // namespace

// Collects the own tiles afresh, or none when no side is set. This runs on enabling and once per
// cycle, so between two runs the list can still name tiles that were lost; users that send troops
// check IsOwn again for that reason.
void FactionAIController::RefreshControlledTiles() {
    std::vector<Ref<HexTile>> own;
    if (HasSide())
        for (HexTile* tile : AllActiveTiles())
            if (IsOwn(*tile)) own.emplace_back(tile);
    _controlledTiles = std::move(own);
    RebuildOwnIndex();
}

// Refreshes at most once per _cacheRefreshInterval, since it walks every active tile. The list
// takes every tile that is not the faction's own, allied ones included; FindAttackCandidates does
// the filtering by relation.
void FactionAIController::UpdateEnemyCache() {
    const float now = Now();
    if (!(now - _lastCacheRefresh > _cacheRefreshInterval)) return;
    std::vector<Ref<HexTile>> foreign;
    if (HasSide())
        for (HexTile* tile : AllActiveTiles())
            if (!IsOwn(*tile)) foreign.emplace_back(tile);
    _cachedEnemyTiles = std::move(foreign);
    _lastCacheRefresh = now;
    RebuildEnemyIndex();
}

std::vector<Vector3> FactionAIController::GetCachedEnemyPositions() const {
    std::vector<Vector3> out;
    for (const Ref<HexTile>& ref : _cachedEnemyTiles)
        if (HexTile* tile = Present(ref)) out.push_back(PositionOf(*tile));
    return out;
}

std::vector<Vector3> FactionAIController::GetActiveTargetPositions() const {
    std::vector<Vector3> out;
    for (int32_t id : _activeTargets)
        if (HexTile* tile = HexTile::GetHexTileByID(id)) out.push_back(PositionOf(*tile));
    return out;
}

// Replaces the cache and the targets with the given ones; a null list counts as an empty one. Null
// entries in cachedEnemies stay in the list as empty references, which Present screens out later.
void FactionAIController::RestoreState(const std::vector<HexTile*>* cachedEnemies,
                                       const std::vector<HexTile*>* activeTargets) {
    std::vector<Ref<HexTile>> cache;
    if (cachedEnemies)
        for (HexTile* tile : *cachedEnemies)
            cache.emplace_back(tile);
    _cachedEnemyTiles = std::move(cache);
    RebuildEnemyIndex();

    std::vector<int32_t> targets;
    if (activeTargets)
        for (HexTile* tile : *activeTargets)
            if (tile && tile->GetInstanceID() != 0) targets.push_back(tile->GetInstanceID());
    // Only when no decision has been scheduled yet: the first cycle then comes after a full
    // interval instead of on the next Update.
    if (_nextDecisionTime <= 0.0f) _nextDecisionTime = Now() + GetDecisionInterval();
    std::erase_if(targets, [](int32_t id) {
        const HexTile* tile = HexTile::GetHexTileByID(id);
        return !tile || !tile->gameObject()->activeInHierarchy();
    });
    _activeTargets = std::move(targets);
}

// ---- Chance, forces, safety ---------------------------------------------------------------

float FactionAIController::GetDecisionInterval() {
    // With an interval of 1.0 and a variance of 0.3, decisions come 0.7 to 1.3 seconds apart.
    return decisionInterval + Random::Range(-decisionVariance, decisionVariance);
}

// The multiplier is the middle of the range in seconds: 1.5 gives a wait between 1.2 and 1.8.
float FactionAIController::GetOperationInterval(float multiplier) {
    return Random::Range(0.8f, 1.2f) * multiplier;
}

// Troops held against the total natural limit of the present tiles, summed in 64 bits so that many
// large tiles cannot overflow. The result can exceed 1 when tiles hold more than their limit, so
// callers clamp it.
float FactionAIController::GetGlobalForceRatio() const {
    int64_t troops = 0, capacity = 0;
    for (const Ref<HexTile>& ref : _controlledTiles) {
        if (HexTile* tile = Present(ref)) {
            troops += tile->CurrentTroops();
            capacity += tile->maxNaturalGrowth;
        }
    }
    // No capacity (no tiles, or limits that sum to zero): no forces to speak of.
    if (capacity <= 0) return 0.0f;
    return static_cast<float>(troops) / static_cast<float>(capacity);
}

bool FactionAIController::ShouldSkipEntireCycle() {
    // A faction whose tiles can hold nothing has nothing to plan with.
    int64_t capacity = 0;
    for (const Ref<HexTile>& ref : _controlledTiles)
        if (HexTile* tile = Present(ref)) capacity += tile->maxNaturalGrowth;
    if (!_controlledTiles.empty() && capacity <= 0) return true;

    // Two separate draws. With globalOperationChance 0.8, a first draw of 0.85 skips the cycle.
    // With passiveThreshold 0.4 and forces at a quarter of capacity, the second skips it when
    // below 0.4 * 0.75 = 0.3, so a weak faction sits out more often. The second value is drawn
    // only if the first let the cycle through, so reordering them changes a seeded run.
    const float a = Random::Value();
    if (a > globalOperationChance) return true;
    const float b = Random::Value();
    return b < passiveThreshold * Mathf::Clamp01(1.0f - GetGlobalForceRatio());
}

// Slides from maxDynamicSafety with no forces to minDynamicSafety at full strength: with 0.7 and
// 0.4, half strength gives 0.55. CalculateFeasibility weighs the target's defence with it, so a
// strong faction accepts harder targets.
float FactionAIController::GetActualSafetyFactor() const {
    if (!dynamicSafetyEnabled) return attackSafetyFactor;
    const float r = Mathf::Clamp01(GetGlobalForceRatio());
    const float s = maxDynamicSafety + (minDynamicSafety - maxDynamicSafety) * r;
    // std::clamp requires its lower bound not to exceed the upper, hence the ordering of the two
    // settings here.
    return std::clamp(s, std::min(minDynamicSafety, maxDynamicSafety),
                      std::max(minDynamicSafety, maxDynamicSafety));
}

// Claims a tile for an attack; false if it is already claimed or null. Claims last until a
// DecisionCycle clears the set.
bool FactionAIController::RegisterOperation(HexTile* tile) {
    if (!tile) return false;
    return _activeOperations.insert(tile->GetInstanceID()).second;
}

// ---- The report ---------------------------------------------------------------------------

std::string FactionAIController::DecisionReport(const DecisionCycleInfo& info) {
    // Builds the text only, from info alone, so it needs no tiles and can be used apart from
    // logging.
    std::string text = Format("[{0:F1}] {1}决策报告\n", info.timestamp, info.factionName);
    text += Format("控制区域: {0}\n", info.controlledRegions);
    text += Format("总兵力: {0}\n", info.totalTroops);
    text += Format("安全系数: {0:F2}({1})\n", info.currentSafety, info.safetyMode);
    text += Format("防御行动: {0}\n", info.defenseActions);
    text += "攻击计划:\n";
    // A null list of plans reads the same as an empty one.
    if (!info.attackPlans || info.attackPlans->empty()) {
        text += "无有效攻击计划";
        return text;
    }
    bool first = true;
    for (const AttackDetail& d : *info.attackPlans) {
        // The line break goes before every entry but the first, so the report ends without one.
        if (!first) text += "\n";
        first = false;
        text += "→ " + PadRight(d.targetName, REPORT_NAME_WIDTH) + " " +
                Format("需:{0:F2} 实:{1:F2} ", d.requiredConfidence, d.actualFeasibility) + "(" +
                d.operationType + ")";
    }
    return text;
}

void FactionAIController::LogDecisionCycle(const DecisionCycleInfo& info) const {
    if (!enableLogging) return;
    Log::Info(DecisionReport(info));
}

// ---- The cycle ----------------------------------------------------------------------------

Routine FactionAIController::DecisionCycle() {
    // A random wait up front spreads the work of several AI factions over time, even if their
    // cycles start in the same frame.
    co_await WaitForSeconds(GetOperationInterval(1.5f));

    DecisionCycleInfo info;
    const FactionConfig* faction = factionConfig.Get();
    info.factionName = faction && !faction->factionName.empty() ? faction->factionName : "Unnamed";
    info.timestamp = Now();
    info.controlledRegions = static_cast<int>(_controlledTiles.size());
    int64_t troops = 0;
    for (const Ref<HexTile>& ref : _controlledTiles)
        if (HexTile* tile = Present(ref)) troops += tile->CurrentTroops();
    info.totalTroops = SaturateToInt(static_cast<double>(troops));
    info.strategicStatus = "Active";
    info.currentSafety = GetActualSafetyFactor();
    info.safetyMode = dynamicSafetyEnabled ? "动态" : "静态";
    info.defenseActions = 0;

    // Ownership may have changed during the wait. The skip test, the defence and the offence all
    // work from the list built here.
    RefreshControlledTiles();
    ++_stats.cycles;
    if (ShouldSkipEntireCycle()) {
        info.strategicStatus = "Skipped";
        ++_stats.skippedCycles;
        LogDecisionCycle(info);
        co_return;
    }

    // Awaited to its end, including the transfers it starts, so the offence sees troop counts
    // after the reinforcements have left their suppliers.
    co_await StartRoutine(ExecuteEmergencyDefense());
    co_await WaitForSeconds(GetOperationInterval(1.2f));
    info.defenseActions = static_cast<int>(_activeOperations.size());
    // The hold is looked at once, here. A hold that begins later does not stop an offence already
    // under way, and defence is never held.
    if (AttacksHeld())
        info.strategicStatus = "Holding";
    else
        co_await StartRoutine(ExecuteStrategicOffensive(info));
    co_await WaitForSeconds(GetOperationInterval(0.8f));
    LogDecisionCycle(info);
    // Releases the claims, so the same tiles can attack again in a later cycle.
    _activeOperations.clear();
}

// ---- Defence ------------------------------------------------------------------------------

int FactionAIController::DefenseThreshold(const HexTile& tile) const {
    // Rounded down: a limit of 75 at 0.5 gives 37, and a tile with 37 troops asks for no help.
    return SaturateToInt(std::floor(
        static_cast<double>(defenseThreshold * static_cast<float>(tile.maxNaturalGrowth))));
}

// Distance to the closest foreign tile still present, or NO_ENEMY_DISTANCE if there is none. Both
// branches give the same answer; the index only avoids walking the whole cache for each tile.
float FactionAIController::GetNearestEnemyDistance(const HexTile& tile) const {
    const Vector3 position = PositionOf(tile);
    if (_useSpatialIndex) {
        const auto nearest = _enemyIndex.FindNearest(
            position, [this](size_t i) { return Present(_cachedEnemyTiles[i]) != nullptr; });
        return nearest.index < 0 ? NO_ENEMY_DISTANCE : nearest.distance;
    }
    float best = NO_ENEMY_DISTANCE;
    for (const Ref<HexTile>& ref : _cachedEnemyTiles)
        if (HexTile* other = Present(ref))
            best = std::min(best, Vector3::Distance(position, PositionOf(*other)));
    return best;
}

// Falls in a straight line from 1 at distance 0 to 0 at the radius and beyond. With a detection
// range of 300 and a factor of 1, an enemy 75 away gives 0.75. NO_ENEMY_DISTANCE is far past any
// such radius and gives 0.
float FactionAIController::CalculateThreatLevel(float distance) const {
    const float radius = enemyProximityRadius * static_cast<float>(detectionRange);
    // A zero or negative radius would divide by zero: only an enemy on the spot threatens.
    if (!(radius > 0.0f)) return distance <= 0.0f ? 1.0f : 0.0f;
    const float d = distance / radius;
    if (d < 0.0f) return 1.0f;
    return 1.0f - std::min(d, 1.0f);
}

int FactionAIController::CalculateDynamicReserve(const HexTile& tile) const {
    const float t = Mathf::Clamp01(CalculateThreatLevel(GetNearestEnemyDistance(tile)));
    const int high =
        Mathf::RoundToInt(threatReserveRatio * static_cast<float>(tile.maxNaturalGrowth));
    return Mathf::RoundToInt(static_cast<float>(safeReserveMin) +
                             static_cast<float>(high - safeReserveMin) * t);
}

// The comparison is strict, so one step always leaves more than the reserve: with a reserve of 30
// and steps of 5, 35 troops are not enough and 36 are. The sum is taken in 64 bits so that large
// settings cannot wrap around.
bool FactionAIController::CanTransfer(const HexTile& from, const HexTile& to, int reserve) const {
    const float range = defenseDetectionMulti * static_cast<float>(detectionRange);
    if (!(Vector3::Distance(PositionOf(from), PositionOf(to)) <= range)) return false;
    return int64_t{from.CurrentTroops()} > int64_t{reserve} + from.transferPerStep;
}

std::vector<HexTile*> FactionAIController::FindDefenseSuppliers(const HexTile& target) const {
    const float range = defenseDetectionMulti * static_cast<float>(detectionRange);
    const Vector3 at = PositionOf(target);
    std::vector<std::pair<float, HexTile*>> eligible;
    for (const Ref<HexTile>& ref : _controlledTiles) {
        HexTile* tile = Present(ref);
        // A tile captured since the last refresh is no longer ours to send.
        if (!tile || tile == &target || !IsOwn(*tile)) continue;
        const float distance = Vector3::Distance(PositionOf(*tile), at);
        if (!(distance <= range)) continue;  // the cheap half of CanTransfer first
        if (!CanTransfer(*tile, target, CalculateDynamicReserve(*tile))) continue;
        eligible.emplace_back(distance, tile);
    }
    // Nearest first, and at most MAX_SUPPLIERS are taken. The stable sort keeps list order between
    // equal distances, which a repeatable seeded run depends on.
    std::stable_sort(eligible.begin(), eligible.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HexTile*> out;
    for (size_t i = 0; i < eligible.size() && i < MAX_SUPPLIERS; ++i)
        out.push_back(eligible[i].second);
    return out;
}

Routine FactionAIController::ExecuteEmergencyDefense() {
    // Fixed here: most troops for their limit first. Tiles without a positive limit have no
    // meaningful ratio (and no threshold to fall below) and are left out.
    std::vector<std::pair<float, int32_t>> threatened;
    for (const Ref<HexTile>& ref : _controlledTiles) {
        HexTile* tile = Present(ref);
        if (!tile || !tile->IsUnderAttack() || tile->maxNaturalGrowth <= 0) continue;
        // Instance IDs rather than pointers: the loop below waits between tiles, and a tile may be
        // destroyed by the time its turn comes. The copy also keeps the loop off _controlledTiles,
        // which another cycle may replace during a wait.
        threatened.emplace_back(
            static_cast<float>(tile->CurrentTroops()) / static_cast<float>(tile->maxNaturalGrowth),
            tile->GetInstanceID());
    }
    std::stable_sort(threatened.begin(), threatened.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    for (const auto& [ratio, id] : threatened) {
        HexTile* tile = HexTile::GetHexTileByID(id);
        if (!tile || !IsOwn(*tile)) continue;  // gone or lost meanwhile
        // Judged at the tile's turn, not when the list was made: earlier transfers took time, and
        // the tile may have recovered.
        if (tile->CurrentTroops() >= DefenseThreshold(*tile)) continue;
        std::vector<int32_t> suppliers;
        for (HexTile* s : FindDefenseSuppliers(*tile))
            suppliers.push_back(s->GetInstanceID());
        if (suppliers.empty()) continue;
        // One tile at a time, so the next tile's suppliers are chosen from the troops that remain.
        co_await StartRoutine(ExecuteHexTileBasedDefense(std::move(suppliers), id));
    }
}

// Takes the IDs by value, because the coroutine outlives the call and must own what it reads after
// a wait. Suppliers send one after another until the need is covered, and each is checked again at
// its turn.
Routine FactionAIController::ExecuteHexTileBasedDefense(std::vector<int32_t> supplierIDs,
                                                        int32_t targetID) {
    HexTile* target = HexTile::GetHexTileByID(targetID);
    if (!target) co_return;
    // Zero or negative if the target is already at its threshold, and the loop then ends before
    // any supplier is used.
    int remainingNeed = DefenseThreshold(*target) - target->CurrentTroops();
    for (int32_t supplierID : supplierIDs) {
        if (remainingNeed <= 0) co_return;
        target = HexTile::GetHexTileByID(targetID);
        if (!target) co_return;
        HexTile* supplier = HexTile::GetHexTileByID(supplierID);
        if (!supplier || !IsOwn(*supplier)) continue;
        const int reserve = CalculateDynamicReserve(*supplier);
        if (!CanTransfer(*supplier, *target, reserve)) continue;
        const int perStep = supplier->transferPerStep;
        if (perStep <= 0) continue;  // moves nothing; the step count would divide by zero
        // Whole steps the supplier can spare, against the steps the target needs. With 60 troops,
        // a reserve of 40, steps of 5 and a need of 23, it can spare 4 and the target needs 5, so
        // 4 steps run and a need of 3 passes to the next supplier.
        const double spare = std::floor(static_cast<double>(supplier->CurrentTroops() - reserve) /
                                        static_cast<double>(perStep));
        const double needed =
            std::ceil(static_cast<double>(remainingNeed) / static_cast<double>(perStep));
        const int transferSteps = SaturateToInt(std::min(spare, needed));
        if (transferSteps < 1) continue;

        const bool running = Runs(*supplier, target, HexTile::OperationType::Transfer);
        supplier->StartOperation(target, HexTile::OperationType::Transfer);
        // Counts transfers that really began: one already running, or one that did not start, adds
        // nothing.
        if (!running && Runs(*supplier, target, HexTile::OperationType::Transfer))
            ++_stats.defenceTransfers;
        // The tile sends on its own timer, so waiting for that many intervals is what limits the
        // amount; the operation is then stopped from here.
        co_await WaitForSeconds(supplier->transferInterval * static_cast<float>(transferSteps));
        // Closed whatever became of the target; a supplier lost meanwhile is not ours to stop.
        supplier = HexTile::GetHexTileByID(supplierID);
        if (supplier && IsOwn(*supplier)) supplier->StopOperation(targetID);
        // Reduced by the planned amount, not by a fresh troop count, so fighting at the target
        // during the wait does not change how much is still sent.
        remainingNeed = static_cast<int>(
            std::max<int64_t>(0, int64_t{remainingNeed} - int64_t{transferSteps} * perStep));
    }
}

// ---- Offence ------------------------------------------------------------------------------

HexTile* FactionAIController::GetClosestBase(const Vector3& position) const {
    // Null when no own tile is present. The filter makes the index pass over entries whose tile is
    // gone, and a negative index means that nothing was left.
    if (_useSpatialIndex) {
        const auto nearest = _ownIndex.FindNearest(
            position, [this](size_t i) { return Present(_controlledTiles[i]) != nullptr; });
        return nearest.index < 0 ? nullptr : Present(_controlledTiles[nearest.index]);
    }
    HexTile* best = nullptr;
    float bestDistance = NO_ENEMY_DISTANCE;
    for (const Ref<HexTile>& ref : _controlledTiles) {
        HexTile* tile = Present(ref);
        if (!tile) continue;
        const float d = Vector3::Distance(position, PositionOf(*tile));
        // Strictly less, so the earlier tile in the list wins a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = tile;
        }
    }
    return best;
}

// Gathers targets for ranking. The range is wider than the one attackers need: at a detection
// range of 300, a tile 500 away is a candidate, yet FindAvailableAttackers finds nobody for it and
// its plan gets a feasibility of 0.
std::vector<HexTile*> FactionAIController::FindAttackCandidates() const {
    const float range = CANDIDATE_RANGE_FACTOR * static_cast<float>(detectionRange);
    std::vector<HexTile*> out;
    for (const Ref<HexTile>& ref : _cachedEnemyTiles) {
        HexTile* tile = Present(ref);
        // Only tiles this faction may attack: allied and protected tiles would fill the plan
        // slots with attacks every tile refuses (or, where allowed, feed an ally).
        if (!tile || !MayAttackTile(*tile)) continue;
        const Vector3 at = PositionOf(*tile);
        // The closest base lies within range exactly when any base does.
        if (_useSpatialIndex) {
            if (_ownIndex.AnyWithin(at, range, [this](size_t i) {
                    return Present(_controlledTiles[i]) != nullptr;
                }))
                out.push_back(tile);
            continue;
        }
        HexTile* base = GetClosestBase(at);
        if (base && Vector3::Distance(at, PositionOf(*base)) <= range) out.push_back(tile);
    }
    return out;
}

// Weakly held tiles come first: 20 troops at a multiplier of 1.5 give 1 / 30.1, about 0.03. The
// added 0.1 keeps an empty tile finite, at 10.
float FactionAIController::AttackPriority(const HexTile& tile) const {
    const float denominator =
        tile.defenseMultiplier * static_cast<float>(tile.CurrentTroops()) + 0.1f;
    return denominator > 0.0f ? 1.0f / denominator : 0.0f;
}

// Own tiles within one detection range that hold more than minReserveTroops, so each one adds
// something to the strength in CalculateFeasibility.
std::vector<HexTile*> FactionAIController::FindAvailableAttackers(const HexTile& target) const {
    const Vector3 at = PositionOf(target);
    const float range = static_cast<float>(detectionRange);
    std::vector<HexTile*> eligible;
    for (const Ref<HexTile>& ref : _controlledTiles) {
        HexTile* tile = Present(ref);
        if (!tile || tile == &target || !IsOwn(*tile)) continue;
        // A tile without attack strength would attack forever without effect.
        if (tile->baseAttack <= 0) continue;
        if (tile->CurrentTroops() <= minReserveTroops) continue;
        if (!(Vector3::Distance(PositionOf(*tile), at) <= range)) continue;
        eligible.push_back(tile);
    }
    // Most troops first, so cutting the list to MAX_ATTACKERS keeps the strongest.
    std::stable_sort(eligible.begin(), eligible.end(), [](const HexTile* a, const HexTile* b) {
        return a->CurrentTroops() > b->CurrentTroops();
    });
    if (eligible.size() > MAX_ATTACKERS) eligible.resize(MAX_ATTACKERS);
    return eligible;
}

// Compares what the attackers can spend with what the target holds, from 0 to 1. Attackers of 110
// and 60 troops with a reserve of 10, a factor of 0.5 and a ratio of 1 bring 50 + 25 = 75. A
// target of 100 troops at a multiplier of 1.5 and a current safety of 0.6 counts as 90, which
// gives about 0.83. With dynamic safety off, the same factor stands on both sides and cancels out.
float FactionAIController::CalculateFeasibility(const HexTile& target,
                                                const std::vector<HexTile*>& attackers) const {
    float strength = 0.0f;
    for (const HexTile* a : attackers) {
        if (!a) continue;
        const FactionConfig* faction = a->Faction();
        const float ratio = faction ? faction->attackRatio : 1.0f;
        strength += ratio * (attackSafetyFactor *
                             static_cast<float>(int64_t{a->CurrentTroops()} - minReserveTroops));
    }
    const float defence = target.defenseMultiplier * static_cast<float>(target.CurrentTroops()) *
                          GetActualSafetyFactor();
    // An undefended target would divide by zero: any strength at all is then enough, and none is
    // still 0.
    if (!(defence > 0.0f)) return strength > 0.0f ? 1.0f : 0.0f;
    const float f = strength / defence;
    // Only NaN differs from itself; it counts as not feasible.
    return f == f ? Mathf::Clamp01(f) : 0.0f;
}

// Rounded up. In the unstable mode with a ratio of 0.5, a target of 100 troops, a multiplier of
// 1.5 and a factor of 0.5 need 0.5 * 75 = 37.5, so 38.
int FactionAIController::CalculateRequiredPower(const HexTile& target, bool isStableMode) const {
    const float m = isStableMode ? STABLE_COMMIT_RATIO : unstableCommitRatio;
    return Mathf::CeilToInt(m * (target.defenseMultiplier *
                                 static_cast<float>(target.CurrentTroops()) * attackSafetyFactor));
}

// Keeps tiles as references, since a plan may wait for its turn while others run. Each call draws
// one random value for the mode, even for a null target, so the number of calls affects a seeded
// run.
FactionAIController::AttackPlan FactionAIController::CreateAttackPlan(HexTile* target) {
    AttackPlan plan;
    plan.target = target;
    std::vector<HexTile*> attackers;
    if (target) attackers = FindAvailableAttackers(*target);
    for (HexTile* a : attackers)
        plan.attackers.emplace_back(a);
    plan.isStableMode = Random::Value() < stableOperationChance;
    if (target) {
        plan.feasibility = CalculateFeasibility(*target, attackers);
        plan.requiredPower = CalculateRequiredPower(*target, plan.isStableMode);
    }
    return plan;
}

// Must run before the plan is moved into its attack, because it reads the target and the attackers
// from it. Attackers destroyed since planning add nothing to the committed forces.
FactionAIController::AttackDetail FactionAIController::MakeDetail(const AttackPlan& plan) const {
    AttackDetail d;
    if (HexTile* target = plan.target.Get()) d.targetName = NameOf(*target);
    d.feasibility = plan.feasibility;
    // In 64 bits: a tile's attack is bounded, but a sum of three need not fit on the way.
    int64_t committed = 0;
    for (const Ref<HexTile>& ref : plan.attackers) {
        if (HexTile* a = ref.Get()) {
            const FactionConfig* faction = a->Faction();
            const float ratio = faction ? faction->attackRatio : 1.0f;
            committed += Mathf::RoundToInt(ratio * static_cast<float>(a->baseAttack));
        }
    }
    d.committedForces = static_cast<int>(std::clamp<int64_t>(
        committed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    d.operationType = plan.isStableMode ? "Stable" : "Blitz";
    d.requiredConfidence = minAttackConfidence;
    d.actualFeasibility = plan.feasibility;
    return d;
}

// Narrows the candidates in stages: random skips, the cap by priority, then the feasibility limit.
// The plans that remain run best first. Everything up to the plan list happens without a wait, so
// plain pointers are enough until then.
Routine FactionAIController::ExecuteStrategicOffensive(DecisionCycleInfo cycleInfo) {
    std::vector<HexTile*> kept;
    // One draw per candidate: with a skip chance of 0.2, a draw of 0.15 drops the tile and 0.5
    // keeps it.
    for (HexTile* candidate : FindAttackCandidates())
        if (Random::Value() > perTargetSkipChance) kept.push_back(candidate);
    std::vector<std::pair<float, HexTile*>> ranked;
    ranked.reserve(kept.size());
    for (HexTile* tile : kept)
        ranked.emplace_back(AttackPriority(*tile), tile);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Twice the setting, so some targets can fail the feasibility limit: 3 lets 6 through. A
    // negative setting gives 0; cast directly to size_t it would become a huge cap.
    const size_t cap = static_cast<size_t>(std::max(0, 2 * maxConcurrentAttacks));
    if (ranked.size() > cap) ranked.resize(cap);

    // The preview builds its own plans, and each draws a random value. Seeded runs can therefore
    // be compared only under the same logging setting, and a previewed mode may differ from the
    // one used.
    if (enableLogging) {
        Log::Info(Format("候选目标分析（总数:{0}）:", ranked.size()));
        for (const auto& [priority, tile] : ranked) {
            const AttackPlan plan = CreateAttackPlan(tile);
            Log::Info("[预审] 目标:" + NameOf(*tile) + " " +
                      Format("需求可行性:{0:F2} ", minAttackConfidence) +
                      Format("实际可行性:{0:F2} ", plan.feasibility) +
                      Format("是否通过:{0}", plan.feasibility >= minAttackConfidence));
        }
    }

    std::vector<AttackPlan> plans;
    for (const auto& [priority, tile] : ranked) {
        AttackPlan plan = CreateAttackPlan(tile);
        // A target without attackers scores 0, so any positive minimum drops it here.
        if (plan.feasibility >= minAttackConfidence) plans.push_back(std::move(plan));
    }
    std::stable_sort(plans.begin(), plans.end(), [](const AttackPlan& a, const AttackPlan& b) {
        return a.feasibility > b.feasibility;
    });

    for (AttackPlan& plan : plans) {
        // Checked again at its turn: the target may be gone, taken, or allied by now.
        HexTile* target = Present(plan.target);
        if (!target || !MayAttackTile(*target)) continue;
        // Only plans that get their turn are entered, so the report lists attacks tried, not
        // attacks considered. The list must exist here, although DecisionReport accepts a null
        // one.
        cycleInfo.attackPlans->push_back(MakeDetail(plan));
        if (enableLogging) {
            std::string attackers;
            for (const Ref<HexTile>& ref : plan.attackers) {
                HexTile* a = ref.Get();
                if (!a) continue;
                if (!attackers.empty()) attackers += ", ";
                attackers += Format("{0}({1})", NameOf(*a), a->CurrentTroops());
            }
            Log::Info("[攻击计划] 目标:" + NameOf(*target) + "\n攻击者:" + attackers + "\n" +
                      Format("需求可行性:{0:F2} ", minAttackConfidence) +
                      Format("实际可行性:{0:F2} ", plan.feasibility) +
                      Format("安全系数:{0:F2}", GetActualSafetyFactor()));
        }
        // Waits for the whole attack before the next plan begins. The plan is moved out, so
        // nothing after this line may read it.
        co_await StartRoutine(ExecuteHexTileBasedAttack(std::move(plan)));
    }
}

// Starts every attacker of the plan with a monitor of its own, then waits for all the monitors.
// The plan is taken by value, since the coroutine needs it after its caller's copy has been moved
// from.
Routine FactionAIController::ExecuteHexTileBasedAttack(AttackPlan plan) {
    std::vector<RoutineHandle> monitors;
    const int32_t targetID = plan.target ? plan.target->GetInstanceID() : 0;
    for (const Ref<HexTile>& ref : plan.attackers) {
        HexTile* attacker = Present(ref);
        if (!attacker || !IsOwn(*attacker)) continue;
        // A tile can be in several plans. The first to run claims it, and later plans go on
        // without it.
        if (!RegisterOperation(attacker)) continue;
        HexTile* target = Present(plan.target);
        const bool running = target && Runs(*attacker, target, HexTile::OperationType::Attack);
        attacker->StartOperation(target, HexTile::OperationType::Attack);
        if (target && !running && Runs(*attacker, target, HexTile::OperationType::Attack))
            ++_stats.attacks;
        monitors.push_back(
            StartRoutine(MonitorAttackProgress(attacker->GetInstanceID(), targetID)));
    }
    // The monitors run side by side and are only awaited in turn, so the total wait is that of the
    // longest one.
    for (const RoutineHandle& monitor : monitors)
        co_await monitor;
    const HexTile* target = HexTile::GetHexTileByID(targetID);
    // Looked up anew, because the tile may be gone by now. A capture counts once per plan however
    // many tiles attacked, and only if at least one did.
    if (!monitors.empty() && target && IsOwn(*target)) ++_stats.captures;
}

// Ends one tile's attack when the estimated time is over, the target is gone or captured, or the
// attacker would dip into its reserve. It works with IDs and looks both tiles up each frame, as
// either can vanish in between.
Routine FactionAIController::MonitorAttackProgress(int32_t attackerID, int32_t targetID) {
    HexTile* attacker = HexTile::GetHexTileByID(attackerID);
    HexTile* target = HexTile::GetHexTileByID(targetID);
    if (!attacker || !target) co_return;

    // Without attack strength the estimate is meaningless: stop at once.
    float estimatedDuration = 0.0f;
    if (attacker->baseAttack > 0) {
        // Steps needed to wear the target down, times the interval. With 21 troops at 1.5 the
        // defence is 31.5, rounded up to 32; an attack of 10 needs 4 steps, and at 0.5 seconds
        // each that makes 2 seconds. The figure is fixed at the start, so later reinforcements do
        // not prolong the attack.
        const float defence =
            std::ceil(target->defenseMultiplier * static_cast<float>(target->CurrentTroops()));
        estimatedDuration = std::ceil(defence / static_cast<float>(attacker->baseAttack)) *
                            attacker->attackInterval;
    }
    const float start = Now();
    while (true) {
        attacker = HexTile::GetHexTileByID(attackerID);
        target = HexTile::GetHexTileByID(targetID);
        // An estimate of 0 fails this test in the first pass, so a tile without attack strength
        // stops before any frame is waited.
        if (!(Now() - start < estimatedDuration) || !target || IsOwn(*target)) break;
        // An attacking tile keeps its reserve: the attack ends before a step would take the
        // tile below it (the first step, at the start, is the plan's).
        if (!attacker ||
            attacker->CurrentTroops() - attacker->StepTroops(HexTile::OperationType::Attack) <
                minReserveTroops)
            break;
        co_await NextFrame();
    }
    attacker = HexTile::GetHexTileByID(attackerID);
    // Every way out of the loop comes here, so the attack is closed even when time runs out with
    // the target still standing. An attacker lost meanwhile belongs to another side and is left
    // alone.
    if (attacker && IsOwn(*attacker)) attacker->StopOperation(targetID);
}

}  // namespace zarvel
