/*
 * Decides the end of a level by checking groups of victory and failure conditions against the
 * owners and troops of the map's tiles. Awake builds caches from the scene's tiles and the
 * designer's groups, and the checks rely on them from then on. Two paths then share this state:
 * Update polls the tiles each frame, keeps who holds them since when, and advances the survival
 * clock, while the GameLoop routine wakes at intervals, evaluates the conditions and ends the
 * game. Progress and control changes go out as events along the way. Once the game has ended, both
 * paths stop.
 */
#include "Game/Over/AdvancedVictoryManager.h"

#include <cmath>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Over/Attributes/VisibleWhenAttribute.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Math/Mathf.h"

namespace zarvel {

// Set by the first manager to wake and emptied again by that same manager in OnDestroy, so it can
// be null between levels.
Ref<AdvancedVictoryManager> AdvancedVictoryManager::Instance;

namespace {
using VC = AdvancedVictoryManager::VictoryCondition;
using CT = VC::ConditionType;

// Indexed by the numeric value of ConditionType, so the order must follow the enum: SpecificHex is
// 1 and takes the second name. A new type needs its name at the matching position, since both the
// field table and the log texts read this list.
const std::vector<std::string> CONDITION_TYPE_NAMES = {
    "TotalConquest",    "SpecificHex", "SurvivalTime", "DestroyFaction",
    "PlayerEliminated", "TimeExpired", "KeyHexLost",   "SpecialHexWithRequirements"};

std::string TypeName(CT type) {
    // The value comes from level data and may lie outside the enum. A value of 9 is then printed
    // as "9" instead of reading past the end of the list.
    const int v = static_cast<int>(type);
    if (v >= 0 && v < static_cast<int>(CONDITION_TYPE_NAMES.size())) return CONDITION_TYPE_NAMES[v];
    return std::to_string(v);
}

// The types whose check reads hexTag. ValidateConditions demands a tag with tiles for these and
// ignores the tag of the others.
bool IsTagBased(CT type) {
    return type == CT::SpecificHex || type == CT::KeyHexLost ||
           type == CT::SpecialHexWithRequirements;
}

// count / required, clamped; a requirement of 0 or less is met at once.
float Ratio(double count, int required) {
    // Returning early also keeps the division below away from zero. Otherwise 30 of 40 gives 0.75,
    // and 50 of 40 is clamped to 1.
    if (required <= 0) return 1.0f;
    return Mathf::Clamp01(static_cast<float>(count) / static_cast<float>(required));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Field tables

void VC::HexRequirement::Describe(FieldTable<HexRequirement>& t) {
    t.Field("requiredDuration", &HexRequirement::requiredDuration).Tooltip("最小维持时间（秒）");
    t.Field("requiredTroops", &HexRequirement::requiredTroops).Tooltip("最小兵力数量");
    // The names follow the values of RequirementType, 0 then 1. The choice also decides whose hold
    // on the tile counts, see CheckHexRequirements.
    t.Field("requirementType", &HexRequirement::requirementType)
        .Names({"VictoryCondition", "FailureCondition"})
        .Tooltip("条件类型");
}

void VC::Describe(FieldTable<VictoryCondition>& t) {
    t.Group("基本设置");
    t.Field("conditionType", &VC::conditionType).Names(CONDITION_TYPE_NAMES);
    t.Field("groupLogic", &VC::groupLogic).Names({"MustAll", "AnyOne"});
    t.Group("通用参数");
    // These three types are the ones whose check reads requiredAmount. The type lists in this
    // table should stay in step with the switch in CheckSingleCondition, or a designer could not
    // see a field that matters.
    VisibleWhenAttribute("conditionType", {CT::TotalConquest, CT::SurvivalTime, CT::TimeExpired})
        .ApplyTo(t.Field("requiredAmount", &VC::requiredAmount));
    t.Group("阵营参数");
    VisibleWhenAttribute("conditionType", {CT::DestroyFaction})
        .ApplyTo(t.Field("targetFaction", &VC::targetFaction));
    t.Group("地块参数");
    VisibleWhenAttribute("conditionType",
                         {CT::SpecificHex, CT::KeyHexLost, CT::SpecialHexWithRequirements})
        .ApplyTo(t.Field("hexTag", &VC::hexTag));
    t.Group("特殊占领需求");
    VisibleWhenAttribute("conditionType", {CT::SpecialHexWithRequirements})
        .ApplyTo(t.Field("hexRequirement", &VC::hexRequirement));
    t.Group("显示");
    t.Field("description", &VC::description).Shown().Tooltip("条件列表中显示的说明：玩家要做什么");
}

void AdvancedVictoryManager::TagName::Describe(FieldTable<TagName>& t) {
    t.Field("tag", &TagName::tag).Tooltip("地块标签");
    t.Field("name", &TagName::name).Shown().Tooltip("玩家看到的名字");
}

void AdvancedVictoryManager::ConditionGroup::Describe(FieldTable<ConditionGroup>& t) {
    t.Field("groupName", &ConditionGroup::groupName).Shown();
    t.Field("conditions", &ConditionGroup::conditions);
    t.Field("groupRelation", &ConditionGroup::groupRelation).Names({"MustAll", "AnyOne"});
}

void AdvancedVictoryManager::Describe(FieldTable<AdvancedVictoryManager>& t) {
    t.Group("胜利条件");
    t.Field("victoryConditionGroups", &AdvancedVictoryManager::victoryConditionGroups);
    t.Group("失败条件");
    t.Field("failureConditionGroups", &AdvancedVictoryManager::failureConditionGroups);
    t.Group("显示");
    t.Field("tagNames", &AdvancedVictoryManager::tagNames).Tooltip("标签在界面上显示的名字");
    t.Group("调试设置");
    t.Field("checkInterval", &AdvancedVictoryManager::checkInterval)
        .Range(0.1, 5.0)
        .Tooltip("检测间隔（秒）");
    t.Field("enableDebugLog", &AdvancedVictoryManager::enableDebugLog);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void AdvancedVictoryManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // A second manager in the same scene gives way. Levels do not meet here: the previous
        // level's manager is destroyed with its scene before this one is created.
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    // Marks the manager that won the slot. A duplicate leaves Awake with this still false, so its
    // Start, Update and OnDestroy do nothing and cannot disturb the real manager's state.
    _isInstance = true;
    InitializeSystem();
}

void AdvancedVictoryManager::Start() {
    if (!_isInstance) return;
    StartRoutine(GameLoop());
}

void AdvancedVictoryManager::Update() {
    // After the end the survival clock and the tile records stand still, so later readers see the
    // values of the final moment.
    if (!_isInstance || _gameEnded) return;
    UpdateHexStatus();
    _survivalTimer += Time::deltaTime();
}

void AdvancedVictoryManager::OnDestroy() {
    if (!_isInstance) return;
    // Only the manager that ran InitializeSystem holds a listener ID to give back; the test above
    // keeps a duplicate from removing one it never got.
    OnHexControlChanged.RemoveListener(_selfListenerId);
    if (Instance.Get() == this) Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void AdvancedVictoryManager::InitializeSystem() {
    // The order matters. The tile list feeds every later step, the tag lists must exist before
    // ValidateConditions looks tags up, and the status and related-condition arrays take their
    // size and indexes from the tile list. The listener comes last, so no control change is
    // handled before the set-up is complete.
    CacheAllHexTiles();
    FindPlayerFaction();
    PrecacheTaggedHexes();
    ValidateConditions();
    InitializeAllHexStatus();
    LinkRelatedConditions();
    _selfListenerId = OnHexControlChanged.AddListener(
        [this](HexTile* hex, FactionConfig* faction) { HandleHexControlChange(hex, faction); },
        this);
}

// Takes the tiles that exist at this moment. A tile created later is not tracked or counted, and
// one destroyed later stays in the list as an empty reference, which is why the loops over it test
// Get() first.
void AdvancedVictoryManager::CacheAllHexTiles() {
    _allHexes.clear();
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>())
        if (tile) _allHexes.emplace_back(tile);
}

void AdvancedVictoryManager::FindPlayerFaction() {
    _playerFaction = nullptr;
    for (const Ref<HexTile>& ref : _allHexes) {
        HexTile* tile = ref.Get();
        if (!tile) continue;
        FactionConfig* owner = tile->Faction();
        // The first owned tile that belongs to a player faction settles it, so the player must
        // hold a tile at set-up. If none does, the reference stays null: no tile counts as the
        // player's side, and PlayerEliminated holds from the first check.
        if (owner && owner->isPlayerFaction) {
            _playerFaction = owner;
            return;
        }
    }
    Log::Error("未找到玩家阵营地块！请检查至少一个地块的FactionConfig启用了isPlayerFaction");
}

void AdvancedVictoryManager::PrecacheTaggedHexes() {
    _cachedHexes.clear();
    _monitoredTags.clear();
    for (const VictoryCondition* c : AllConditions()) {
        // Two conditions that name the same tag share one list, and the tag appears once in
        // _monitoredTags.
        if (c->hexTag.empty() || _cachedHexes.count(c->hexTag)) continue;
        // Creates the entry even when no tile bears the tag. Such a tag then has an empty list,
        // whereas a tag that was never cached has none, and ValidateConditions treats both as a
        // problem.
        std::vector<Ref<HexTile>>& list = _cachedHexes[c->hexTag];
        _monitoredTags.push_back(c->hexTag);
        for (const Ref<HexTile>& ref : _allHexes)
            if (HexTile* tile = ref.Get(); tile && tile->gameObject()->tag == c->hexTag)
                list.push_back(ref);
    }
}

// A slip in a level file must not decide the game at the first check: a tag that no tile bears
// would make SpecificHex held and KeyHexLost lost at once, and DestroyFaction without a target
// would hold on any map whose tiles all have owners. Such a condition is never met.
void AdvancedVictoryManager::ValidateConditions() {
    _brokenConditions.clear();
    for (const VictoryCondition* c : AllConditions()) {
        std::string problem;
        if (IsTagBased(c->conditionType)) {
            if (c->hexTag.empty())
                problem = "没有设置 hexTag";
            else if (const auto* list = TagList(c->hexTag); !list || list->empty())
                problem = "未找到标签为 '" + c->hexTag + "' 的地块";
        } else if (c->conditionType == CT::DestroyFaction && !c->targetFaction) {
            problem = "没有设置 targetFaction";
        }
        if (problem.empty()) continue;
        // Conditions are recognised by their address inside the group lists. Adding or removing
        // groups or conditions after set-up could move the records and leave this set and
        // _relatedOfTile pointing at the wrong place.
        _brokenConditions.insert(c);
        Log::Warning(DescribeCondition(*c) + ": " + problem + "，该条件不会达成");
    }
}

// Only special-tile conditions watch troops: a key-tile or held-tile row that showed troops
// between checks would flicker between the troop ratio and its met/not met value. A tile's
// troops go to the first special condition, in AllConditions order, that names its tag.
void AdvancedVictoryManager::LinkRelatedConditions() {
    // emplace leaves an existing key alone, which is what makes the first condition naming a tag
    // keep it.
    std::unordered_map<std::string, const VictoryCondition*> firstByTag;
    for (const VictoryCondition* c : AllConditions())
        if (c->conditionType == CT::SpecialHexWithRequirements && !c->hexTag.empty())
            firstByTag.emplace(c->hexTag, c);
    // Uses the same index as _allHexes and _statuses. A null entry means that troop changes of
    // this tile are reported without a condition and with progress 0.
    _relatedOfTile.assign(_allHexes.size(), nullptr);
    for (size_t i = 0; i < _allHexes.size(); ++i) {
        const HexTile* tile = _allHexes[i].Get();
        if (!tile) continue;
        auto it = firstByTag.find(tile->gameObject()->tag);
        if (it != firstByTag.end()) _relatedOfTile[i] = it->second;
    }
}

std::vector<const AdvancedVictoryManager::VictoryCondition*> AdvancedVictoryManager::AllConditions()
    const {
    std::vector<const VictoryCondition*> all;
    for (const auto* groups : {&victoryConditionGroups, &failureConditionGroups})
        for (const ConditionGroup& g : *groups)
            for (const VictoryCondition& c : g.conditions)
                all.push_back(&c);
    return all;
}

// The pointer leads into the cache itself, and null means that the tag was not cached at set-up.
const std::vector<Ref<HexTile>>* AdvancedVictoryManager::TagList(const std::string& tag) const {
    auto it = _cachedHexes.find(tag);
    return it == _cachedHexes.end() ? nullptr : &it->second;
}

// Builds a position a designer can find in the level data. The second condition of an unnamed
// first victory group of type TotalConquest becomes "胜利条件 #1 第 2 条 (TotalConquest)".
std::string AdvancedVictoryManager::DescribeCondition(const VictoryCondition& condition) const {
    for (const auto* groups : {&victoryConditionGroups, &failureConditionGroups}) {
        const char* list = groups == &victoryConditionGroups ? "胜利条件" : "失败条件";
        for (size_t g = 0; g < groups->size(); ++g) {
            const ConditionGroup& group = (*groups)[g];
            for (size_t i = 0; i < group.conditions.size(); ++i) {
                // Compares addresses and not contents, so two conditions with equal fields still
                // get their own positions.
                if (&group.conditions[i] != &condition) continue;
                std::string name = group.groupName.empty() ? "#" + std::to_string(g + 1)
                                                           : "'" + group.groupName + "'";
                return std::string(list) + " " + name + " 第 " + std::to_string(i + 1) + " 条 (" +
                       TypeName(condition.conditionType) + ")";
            }
        }
    }
    // Reached for a condition that is not one of the records in the groups, such as a copy.
    return TypeName(condition.conditionType);
}

// ---------------------------------------------------------------------------------------------
// Checks

Routine AdvancedVictoryManager::GameLoop() {
    // Read once when the routine starts, so a change of checkInterval during play does not affect
    // the running loop.
    const float interval = checkInterval;
    while (!_gameEnded) {
        // Failure is tested first and leaves the routine, so a check in which both sides hold ends
        // in defeat and the victory conditions are not evaluated.
        if (CheckFailureConditions()) {
            HandleDefeat();
            co_return;
        }
        // HandleVictory sets _gameEnded, so the loop condition ends the routine after one more
        // wait and no second result can follow.
        if (CheckVictoryConditions()) HandleVictory();
        co_await WaitForSeconds(interval);
    }
}

bool AdvancedVictoryManager::CheckFailureConditions() {
    return CheckConditions(failureConditionGroups);
}

bool AdvancedVictoryManager::CheckVictoryConditions() {
    return CheckConditions(victoryConditionGroups);
}

bool AdvancedVictoryManager::CheckConditions(const std::vector<ConditionGroup>& groups) {
    for (const ConditionGroup& group : groups) {
        // The starting value leaves the first condition's result unchanged: true for MustAll,
        // false for AnyOne. It is also the result of a group that has no conditions.
        bool result = group.groupRelation == LogicType::MustAll;
        // Every condition is evaluated, decided or not, so that each one reports its progress.
        for (const VictoryCondition& condition : group.conditions)
            result =
                UpdateGroupResult(result, CheckSingleCondition(condition), group.groupRelation);
        // One met group is enough, whatever the others say. Groups after it are not evaluated in
        // this pass and so report no progress.
        if (result) return true;
    }
    return false;
}

// One step of a running AND or OR. Results true, false, true give false under MustAll and true
// under AnyOne. The caller works out conditionMet before the call, so nothing is skipped here. It
// combines the conditions of a group as well as the tiles of one special condition.
bool AdvancedVictoryManager::UpdateGroupResult(bool current, bool conditionMet, LogicType logic) {
    return logic == LogicType::MustAll ? current && conditionMet : current || conditionMet;
}

bool AdvancedVictoryManager::IsBroken(const VictoryCondition& condition) const {
    return _brokenConditions.count(&condition) != 0;
}

void AdvancedVictoryManager::Report(const VictoryCondition& condition, float progress) {
    OnConditionProgress.Invoke(&condition, progress);
}

bool AdvancedVictoryManager::CheckSingleCondition(const VictoryCondition& c) {
    // Must come before the switch: the checks below would otherwise judge a condition whose tag or
    // target is missing.
    if (IsBroken(c)) {
        Report(c, 0.0f);
        return false;
    }
    bool met = false;
    switch (c.conditionType) {
        case CT::TotalConquest: {
            // Allied tiles count towards conquest.
            const int count = CountControlledHexes(true);
            met = count >= c.requiredAmount;
            const float progress = Ratio(count, c.requiredAmount);
            // Reports only a changed ratio: going from 7 to 8 of 10 tiles moves it from 0.7 to 0.8
            // and is sent. The stored value starts at -1, at least 1 away from any real ratio, so
            // the first check always reports.
            if (std::fabs(progress - _lastTotalConquestProgress) > 0.001f) {
                _lastTotalConquestProgress = progress;
                Report(c, progress);
            }
            return met;
        }
        case CT::SpecificHex:
            met = CheckHexControl(c.hexTag, true);
            break;
        // Both types test the same clock. Whether reaching the time wins or loses depends only on
        // the list the condition stands in. At 90 of 120 seconds the report is 0.75.
        case CT::SurvivalTime:
        case CT::TimeExpired:
            met = _survivalTimer >= c.requiredAmount;
            Report(c, Ratio(_survivalTimer, c.requiredAmount));
            return met;
        case CT::DestroyFaction:
            // Met once no existing tile belongs to the target. Its troops play no part.
            met = !IsOwnedByAnyTile(c.targetFaction.Get());
            break;
        case CT::PlayerEliminated:
            // Looks at the player's own tiles only; allies that still hold tiles do not keep the
            // player in the game.
            met = !_playerFaction || !IsOwnedByAnyTile(_playerFaction.Get());
            break;
        case CT::KeyHexLost:
            met = CheckHexLost(c.hexTag);
            break;
        case CT::SpecialHexWithRequirements:
            met = CheckSpecialHexRequirement(c);
            break;
        default:
            return false;  // a value outside the list: never met, nothing to report
    }
    // The yes-or-no types meet here and report 1 or 0. The types with a ratio have already
    // reported and returned above.
    Report(c, met ? 1.0f : 0.0f);
    return met;
}

float AdvancedVictoryManager::GetConditionProgress(const VictoryCondition* condition) const {
    if (!condition || IsBroken(*condition)) return 0.0f;
    const VictoryCondition& c = *condition;
    switch (c.conditionType) {
        case CT::TotalConquest:
            // Leaves _lastTotalConquestProgress alone, so a display that asks for the value does
            // not suppress the report of the next check.
            return Ratio(CountControlledHexes(true), c.requiredAmount);
        case CT::SpecificHex:
            return CheckHexControl(c.hexTag, true) ? 1.0f : 0.0f;
        case CT::SurvivalTime:
            return Ratio(_survivalTimer, c.requiredAmount);
        case CT::DestroyFaction:
            return IsOwnedByAnyTile(c.targetFaction.Get()) ? 0.0f : 1.0f;
        default:
            return 0.0f;
    }
}

bool AdvancedVictoryManager::IsFactionOrAlly(const FactionConfig* faction,
                                             bool includeAllies) const {
    // A tile without an owner is on nobody's side, also when the player's faction is unknown.
    const FactionConfig* player = _playerFaction.Get();
    if (!faction || !player) return false;
    if (faction == player) return true;
    if (!includeAllies) return false;
    FactionManager* manager = FactionManager::Instance.Get();
    // Without a FactionManager nobody counts as an ally, and only the player's own faction passes.
    return manager && manager->IsAlly(player, faction);
}

int AdvancedVictoryManager::CountControlledHexes(bool includeAllies) const {
    int count = 0;
    for (const Ref<HexTile>& ref : _allHexes)
        if (const HexTile* tile = ref.Get();
            tile && IsFactionOrAlly(tile->Faction(), includeAllies))
            ++count;
    return count;
}

// Compares plain pointers, so null would match a tile without an owner. PlayerEliminated therefore
// makes sure that the player is known before it asks.
bool AdvancedVictoryManager::IsOwnedByAnyTile(const FactionConfig* faction) const {
    for (const Ref<HexTile>& ref : _allHexes)
        if (const HexTile* tile = ref.Get(); tile && tile->Faction() == faction) return true;
    return false;
}

// Both tests read only tiles that still exist; a tag whose tiles are all gone is neither held
// nor lost.
bool AdvancedVictoryManager::CheckHexControl(const std::string& tag, bool includeAllies) const {
    const auto* list = TagList(tag);
    if (!list) return false;
    int live = 0;
    for (const Ref<HexTile>& ref : *list) {
        const HexTile* tile = ref.Get();
        if (!tile) continue;
        ++live;
        // One tile outside the player's side is enough to fail. With three tagged tiles, one
        // destroyed and two held, the tag counts as held.
        if (!IsFactionOrAlly(tile->Faction(), includeAllies)) return false;
    }
    return live > 0;
}

// The tag is lost only when the player holds none of its remaining tiles. With three tiles, two
// taken by a foe and one still the player's, it is not lost. A tile without an owner counts as
// lost.
bool AdvancedVictoryManager::CheckHexLost(const std::string& tag) const {
    const auto* list = TagList(tag);
    if (!list) return false;
    int live = 0;
    for (const Ref<HexTile>& ref : *list) {
        const HexTile* tile = ref.Get();
        if (!tile) continue;
        ++live;
        if (IsFactionOrAlly(tile->Faction(), false)) return false;  // an ally's tile is lost
    }
    return live > 0;
}

void AdvancedVictoryManager::HandleVictory() {
    EndGame(Outcome::Victory);
    Log::Info("<color=green>===== 游戏胜利! ====</color>");
}

void AdvancedVictoryManager::HandleDefeat() {
    EndGame(Outcome::Defeat);
    Log::Info("<color=red>===== 游戏失败! ====</color>");
}

void AdvancedVictoryManager::EndGame(Outcome outcome) {
    // Set before the event, so that listeners already see the game as ended.
    _gameEnded = true;
    _outcome = outcome;
    // The outcome and the time are also stored before the event, so a listener can read GetOutcome
    // and EndTime from within its handler.
    _endTime = Time::time();
    OnGameEnd.Invoke(outcome == Outcome::Victory);
}

const char* AdvancedVictoryManager::OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Victory:
            return "victory";
        case Outcome::Defeat:
            return "defeat";
        case Outcome::Undecided:
            break;
    }
    // Placed after the switch so that a value outside the enum also yields a valid text.
    return "undecided";
}

int AdvancedVictoryManager::AddGameEndListener(std::function<void(bool)> handler,
                                               const Object* owner) {
    // The first check runs before the first frame and may end the game before a listener that
    // starts later has subscribed; it hears the result at once.
    if (_gameEnded && handler) handler(_outcome == Outcome::Victory);
    // Subscribes in either case. The direct call above has to come first, because the handler is
    // moved from here and can no longer be relied on afterwards.
    return OnGameEnd.AddListener(std::move(handler), owner);
}

// ---------------------------------------------------------------------------------------------
// Occupation tracking

void AdvancedVictoryManager::InitializeAllHexStatus() {
    // The tile list is fixed from here on, and every tile in it exists: one record each.
    _statuses.assign(_allHexes.size(), HexOccupationStatus());
    _hexStatus.clear();
    for (size_t i = 0; i < _allHexes.size(); ++i) {
        if (const HexTile* tile = _allHexes[i].Get()) {
            InitializeHexStatus(*tile, _statuses[i]);
            // Stores the index and not a pointer. Only GetHexStatus needs this lookup; the
            // per-frame poll goes by position.
            _hexStatus[tile->GetInstanceID()] = i;
        }
    }
}

void AdvancedVictoryManager::InitializeHexStatus(const HexTile& hex, HexOccupationStatus& status) {
    status.occupier = hex.Faction();
    // A tile held from the beginning counts its time from set-up. If that happens at 2 s on the
    // game clock and 300 s are required, the duration is reached at 302 s. No control event is
    // raised for these first owners.
    status.occupationStartTime = static_cast<float>(Time::time());
    status.currentTroops = hex.CurrentTroops();
}

const AdvancedVictoryManager::HexOccupationStatus* AdvancedVictoryManager::GetHexStatus(
    int32_t instanceID) const {
    auto it = _hexStatus.find(instanceID);
    // Points at the live record, so its contents change with later polls.
    return it == _hexStatus.end() ? nullptr : &_statuses[it->second];
}

// Every frame: two comparisons per tile; events and log lines only on changes.
void AdvancedVictoryManager::UpdateHexStatus() {
    for (size_t i = 0; i < _allHexes.size(); ++i) {
        HexTile* tile = _allHexes[i].Get();
        if (!tile) continue;
        // Listeners run in the middle of this walk. Tiles further down the list still carry the
        // record of the previous poll at that moment, though their Faction() is already current.
        UpdateOccupationStatus(*tile, _statuses[i]);
        CheckTroopsChange(*tile, _statuses[i], _relatedOfTile[i]);
    }
}

void AdvancedVictoryManager::UpdateOccupationStatus(HexTile& hex, HexOccupationStatus& status) {
    FactionConfig* owner = hex.Faction();
    if (owner == status.occupier.Get()) return;
    // The record is updated before the event, so listeners that call GetHexStatus see the new
    // owner. Any change of owner restarts the clock, also between two foes: with a failure
    // requirement of 60 s, a tile held 40 s by one foe and then taken by another starts again at
    // 0.
    status.occupier = owner;
    status.occupationStartTime = static_cast<float>(Time::time());
    // The owner is null when the tile has become neutral, so listeners must expect that.
    OnHexControlChanged.Invoke(&hex, owner);
    if (enableDebugLog) {
        std::string line = "地块 " + hex.gameObject()->GetName() + " 控制权变更: ";
        if (owner) line += owner->factionName;
        Log::Info(line);
    }
}

void AdvancedVictoryManager::CheckTroopsChange(const HexTile& hex, HexOccupationStatus& status,
                                               const VictoryCondition* related) {
    const int troops = hex.CurrentTroops();
    if (troops == status.currentTroops) return;
    // Stored even when nobody listens, because CheckHexRequirements reads the troops from this
    // record. The listener count below only saves working out the progress.
    status.currentTroops = troops;
    if (OnConditionProgress.ListenerCount() > 0)
        OnConditionProgress.Invoke(related, GetTroopsProgress(hex, related));
}

void AdvancedVictoryManager::HandleHexControlChange(HexTile*, FactionConfig*) {
    // A value outside 0..1 makes the next conquest check report whatever the ratio is. The loop
    // then runs that check at once, so the display follows a capture without waiting for the next
    // interval. The returned result is ignored here: only GameLoop ends the game.
    _lastTotalConquestProgress = -1.0f;
    for (const ConditionGroup& group : victoryConditionGroups)
        for (const VictoryCondition& condition : group.conditions)
            if (condition.conditionType == CT::TotalConquest) CheckSingleCondition(condition);
}

float AdvancedVictoryManager::GetTroopsProgress(const HexTile& hex,
                                                const VictoryCondition* related) const {
    if (!related) return 0.0f;
    // A foe's troops on the player's target are no progress of the player's.
    const FactionConfig* owner = hex.Faction();
    const FactionConfig* player = _playerFaction.Get();
    const bool side = related->hexRequirement.requirementType == RequirementType::VictoryCondition
                          ? owner && owner == player
                          : owner && owner != player;
    if (!side) return 0.0f;
    // Covers troops only: 30 of 40 gives 0.75. A value of 1 does not mean that the condition is
    // met, since the required duration may still be running.
    return Ratio(hex.CurrentTroops(), related->hexRequirement.requiredTroops);
}

std::string AdvancedVictoryManager::TagDisplayName(const std::string& tag) const {
    for (const TagName& t : tagNames)
        if (t.tag == tag) return t.name;
    return {};
}

std::vector<std::string> AdvancedVictoryManager::WordingProblems() const {
    std::vector<std::string> problems;
    for (const VictoryCondition* c : AllConditions()) {
        if (c->description.empty())
            problems.push_back(DescribeCondition(*c) +
                               ": no description: the condition list shows a text made from "
                               "its fields; say what the player must do");
        const bool tagged = c->conditionType == CT::SpecificHex ||
                            c->conditionType == CT::KeyHexLost ||
                            c->conditionType == CT::SpecialHexWithRequirements;
        // An empty hexTag is left out here because ValidateConditions already reports it. Tags on
        // other condition types are ignored, as their checks do not read them.
        if (tagged && !c->hexTag.empty() && TagDisplayName(c->hexTag).empty())
            problems.push_back(DescribeCondition(*c) + ": tag '" + c->hexTag +
                               "' has no name in tagNames; the player would read it as it is");
    }
    return problems;
}

bool AdvancedVictoryManager::CheckSpecialHexRequirement(const VictoryCondition& condition) const {
    // A missing or empty tag list was reported once at set-up (the condition is never met).
    const auto* list = TagList(condition.hexTag);
    if (!list || list->empty()) return false;
    const bool isVictoryCondition =
        condition.hexRequirement.requirementType == RequirementType::VictoryCondition;
    bool result = condition.groupLogic == LogicType::MustAll;
    int live = 0;
    for (const Ref<HexTile>& ref : *list) {
        const HexTile* tile = ref.Get();
        if (!tile) continue;
        ++live;
        // Each tile has to meet the duration and the troop count by itself; nothing is added up
        // across tiles. Two tiles with 25 troops each do not satisfy a requirement of 40, under
        // MustAll or AnyOne.
        result =
            UpdateGroupResult(result, CheckHexRequirements(*tile, condition, isVictoryCondition),
                              condition.groupLogic);
    }
    // With no tile left, MustAll would still hold its starting value of true, so the count of
    // existing tiles has to be tested as well.
    return live > 0 && result;
}

bool AdvancedVictoryManager::CheckHexRequirements(const HexTile& hex,
                                                  const VictoryCondition& condition,
                                                  bool isVictoryCondition) const {
    // Judges the state of the last poll and not the tile itself, so the owner, the start time and
    // the troops belong to the same record.
    const HexOccupationStatus* status = GetHexStatus(hex.GetInstanceID());
    if (!status) return false;
    const FactionConfig* occupier = status->occupier.Get();
    const FactionConfig* player = _playerFaction.Get();
    // Victory: the player's own faction (an ally does not count). Failure: anyone else who holds
    // it, allies and neutrals included. A tile without an owner meets neither.
    const bool side =
        isVictoryCondition ? occupier && occupier == player : occupier && occupier != player;
    if (!side) return false;
    // A tile taken at 50 s on the game clock with a required duration of 120 s passes from 170 s
    // on, the exact moment included.
    const float held = static_cast<float>(Time::time()) - status->occupationStartTime;
    // The troops must suffice at the moment of the check, not during the whole hold. A temporary
    // drop does not restart the clock; only a change of owner does.
    return held >= condition.hexRequirement.requiredDuration &&
           status->currentTroops >= condition.hexRequirement.requiredTroops;
}

}  // namespace zarvel
