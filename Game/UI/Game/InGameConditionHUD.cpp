/*
 * Builds rows for the conditions the victory manager lists and keeps their progress and colour
 * current. Start stores the manager, creates the rows through InitializeConditions and then
 * subscribes UpdateCondition to the progress event; OnDestroy unsubscribes. _entries maps the
 * address of a condition to its row, and group titles are found by address as well, so conditions
 * must stay where they are in memory while the rows exist. The text functions build sentences as
 * LocalText, and their string counterparts return the Source of the same text.
 */
#include "Game/UI/Game/InGameConditionHUD.h"

#include <cmath>
#include <vector>

#include "Game/FactionConfig.h"
#include "Game/UI/Game/ConditionEntry.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Language/Localization.h"
#include "Platform/Text/Format.h"

namespace zarvel {

namespace {
using CT = AdvancedVictoryManager::ConditionType;

std::string TypeName(CT type) {
    switch (type) {
        case CT::TotalConquest:
            return "TotalConquest";
        case CT::SpecificHex:
            return "SpecificHex";
        case CT::SurvivalTime:
            return "SurvivalTime";
        case CT::DestroyFaction:
            return "DestroyFaction";
        case CT::PlayerEliminated:
            return "PlayerEliminated";
        case CT::TimeExpired:
            return "TimeExpired";
        case CT::KeyHexLost:
            return "KeyHexLost";
        case CT::SpecialHexWithRequirements:
            return "SpecialHexWithRequirements";
    }
    // Reached only by a value outside the named ones, which then reads as its number.
    return std::to_string(static_cast<int>(type));
}

// The level's name of a tag; a tag the level leaves unnamed is never shown as it is.
std::string TagWord(const std::string& tag, const char* unnamed) {
    // A missing manager and a tag without a name are treated alike: both give the caller's
    // fallback.
    const AdvancedVictoryManager* manager = AdvancedVictoryManager::Instance.Get();
    std::string name = manager ? manager->TagDisplayName(tag) : std::string();
    return name.empty() ? std::string(unnamed) : name;
}

// ConditionText fills the numbered places in the order of its arguments, so a reworded sentence
// must keep them: HOLD_FORMAT takes the place as {0}, the seconds as {1} and the troops as {2}.
const TextKey INVALID_CONDITION{"无效条件"};
const TextKey CONQUEST_FORMAT{"占领目标区域 ({0}个)"};
const TextKey CONTROL_FORMAT{"控制 {0}"};
const TextKey SURVIVAL_FORMAT{"生存时间: {0}秒"};
const TextKey DESTROY_FORMAT{"消灭 {0} 阵营"};
const TextKey PLAYER_ELIMINATED{"玩家阵营被消灭"};
const TextKey TIME_EXPIRED_FORMAT{"时间耗尽: {0}秒内未完成目标"};
const TextKey KEY_HEX_LOST{"关键区域失守"};
const TextKey KEY_HEX_LOST_FORMAT{"关键区域 {0} 失守"};
const TextKey DENY_HOLD_FORMAT{"别让敌方守住 {0} {1} 秒"};
const TextKey HOLD_FORMAT{"守住 {0} {1} 秒，兵力不少于 {2}"};
const TextKey UNKNOWN_GROUP{"未知分组"};
const TextKey VICTORY_TITLE{"<color=green>★胜利条件★</color>"};
const TextKey FAILURE_TITLE{"<color=red>⚠失败条件⚠</color>"};

// Finds the group that holds a condition by address, not by content, so a copy with equal fields
// does not match. The name is written only on a match.
bool Contains(const std::vector<AdvancedVictoryManager::ConditionGroup>& groups,
              const AdvancedVictoryManager::VictoryCondition* condition, std::string& name) {
    for (const auto& group : groups)
        for (const auto& c : group.conditions)
            if (&c == condition) {
                name = group.groupName;
                return true;
            }
    return false;
}
}  // namespace

void InGameConditionHUD::Describe(FieldTable<InGameConditionHUD>& t) {
    t.Group("UI References");
    t.Field("conditionContainer", &InGameConditionHUD::conditionContainer);
    t.Field("conditionPrefab", &InGameConditionHUD::conditionPrefab);
    t.Group("Display Settings");
    t.Field("activeColor", &InGameConditionHUD::activeColor);
    t.Field("inactiveColor", &InGameConditionHUD::inactiveColor);
}

void InGameConditionHUD::Start() {
    AdvancedVictoryManager* manager = AdvancedVictoryManager::Instance.Get();
    if (!manager) {
        Log::Error("AdvancedVictoryManager 未找到!");
        return;
    }
    _manager = manager;
    // Rows come first: each takes its starting progress from the manager, and a report arriving
    // after the subscription finds its row.
    InitializeConditions();
    // Bound to this component: a list destroyed with its scene is never called again.
    _listenerId = manager->OnConditionProgress.AddListener(
        [this](const VictoryCondition* c, float p) { UpdateCondition(c, p); }, this);
}

void InGameConditionHUD::OnDestroy() {
    // The reference is empty if Start found no manager, and then no listener was added.
    if (AdvancedVictoryManager* manager = _manager.Get())
        manager->OnConditionProgress.RemoveListener(_listenerId);
}

void InGameConditionHUD::InitializeConditions() {
    if (GameObject* container = conditionContainer.Get()) {
        // A copy of the list, as SetParent below takes children out of the container while the
        // loop runs.
        const std::vector<GameObject*> children = container->GetChildren();
        for (GameObject* child : children) {
            // Destroying is deferred to the end of the frame: take the rows out of the list now,
            // so the new rows are the only ones it shows and lays out.
            child->SetActive(false);
            child->SetParent(nullptr);
            Object::Destroy(child);
        }
    }
    // Cleared before the manager test, so no key outlives its removed row even when no new rows
    // follow.
    _entries.clear();
    AdvancedVictoryManager* manager = _manager.Get();
    if (!manager) return;
    for (const VictoryCondition* condition : manager->AllConditions())
        CreateConditionEntry(condition);
}

void InGameConditionHUD::CreateConditionEntry(const VictoryCondition* condition) {
    ConditionEntry* prefab = conditionPrefab.Get();
    GameObject* container = conditionContainer.Get();
    AdvancedVictoryManager* manager = _manager.Get();
    if (!condition || !prefab || !container || !manager) {
        Log::Warning("无法创建条件条目：关键组件缺失");
        return;
    }
    GameObject* row = Engine::Current().Instantiate(prefab->gameObject(), container);
    ConditionEntry* entry = row ? row->GetComponent<ConditionEntry>() : nullptr;
    if (!entry) {
        Log::Warning("无法创建条件条目：关键组件缺失");
        return;
    }
    // The entry is stored only at the end, so the size still counts the earlier rows and the first
    // one is "Condition 1".
    row->SetName("Condition " + std::to_string(_entries.size() + 1));
    row->SetActive(true);  // the template itself stays hidden
    const float progress = manager->GetConditionProgress(condition);
    // Initialize resets the bar and the label to 0%, so the real progress has to be applied after
    // it.
    entry->Initialize(ConditionText(condition), GroupTitle(condition));
    entry->UpdateProgress(progress);
    ShowState(*entry, progress);
    _entries[condition] = entry;
}

void InGameConditionHUD::UpdateCondition(const VictoryCondition* condition, float progress) {
    if (condition) {
        auto it = _entries.find(condition);
        // A known condition ends here even when its row is gone, so it does not reach the warning
        // for unknown ones.
        if (it != _entries.end()) {
            if (ConditionEntry* entry = it->second.Get()) {
                entry->UpdateProgress(progress);
                ShowState(*entry, progress);
            }
            return;
        }
    }
    // Every troop change of a tile that no special condition watches comes as an empty report,
    // from the first frame of every level on: that is the tracking's normal feed, not a fault.
    if (!condition) return;
    if (!_ignored.insert(condition).second) return;  // once per condition
    // This reads through the pointer, so a reporter has to pass a condition that still exists.
    Log::Warning("忽略未知或空条件: " + TypeName(condition->conditionType));
}

void InGameConditionHUD::ShowState(ConditionEntry& entry, float progress) {
    // Completion is judged on the value itself, not on the rounded label: 0.996 reads "100%" but
    // keeps inactiveColor.
    entry.SetStateColor(progress >= 1.0f ? activeColor : inactiveColor);
}

// Null both for a condition without an entry and for an entry whose reference is empty.
ConditionEntry* InGameConditionHUD::EntryFor(const VictoryCondition* condition) const {
    auto it = _entries.find(condition);
    return it == _entries.end() ? nullptr : it->second.Get();
}

std::string InGameConditionHUD::GetConditionText(const VictoryCondition* condition) {
    return ConditionText(condition).Source();
}

LocalText InGameConditionHUD::ConditionText(const VictoryCondition* condition) {
    if (!condition) return INVALID_CONDITION;
    const VictoryCondition& c = *condition;
    // Text written for the condition wins over the sentences built from its type.
    if (!c.description.empty()) return c.description;
    // The level's words (a tag's name, a faction's name) are translated on their own.
    switch (c.conditionType) {
        case CT::TotalConquest:
            return LocalText::Format(CONQUEST_FORMAT, c.requiredAmount);
        case CT::SpecificHex:
            return LocalText::Format(CONTROL_FORMAT, LocalText::Tr(TagWord(c.hexTag, "目标区域")));
        case CT::SurvivalTime:
            return LocalText::Format(SURVIVAL_FORMAT, c.requiredAmount);
        case CT::DestroyFaction: {
            const FactionConfig* target = c.targetFaction.Get();
            return LocalText::Format(DESTROY_FORMAT,
                                     LocalText::Tr(target ? target->factionName : "未知"));
        }
        case CT::PlayerEliminated:
            return PLAYER_ELIMINATED;
        case CT::TimeExpired:
            return LocalText::Format(TIME_EXPIRED_FORMAT, c.requiredAmount);
        case CT::KeyHexLost: {
            // The empty fallback makes an unnamed tag detectable, which selects the sentence that
            // has no place for a name.
            const std::string name = TagWord(c.hexTag, "");
            if (name.empty()) return KEY_HEX_LOST;
            return LocalText::Format(KEY_HEX_LOST_FORMAT, LocalText::Tr(name));
        }
        case CT::SpecialHexWithRequirements: {
            const auto& r = c.hexRequirement;
            const LocalText::Tr where(TagWord(c.hexTag, "要地"));
            // Rounded up so the text does not state a shorter hold than required: 12.2 gives 13.
            const int seconds = static_cast<int>(std::ceil(r.requiredDuration));
            // The same hold reads as a threat when it belongs to a failure condition, and the
            // required troops are then left out.
            if (r.requirementType == AdvancedVictoryManager::RequirementType::FailureCondition)
                return LocalText::Format(DENY_HOLD_FORMAT, where, seconds);
            return LocalText::Format(HOLD_FORMAT, where, seconds, r.requiredTroops);
        }
        default:
            return LocalText::Verbatim(TypeName(c.conditionType)).text;
    }
}

std::string InGameConditionHUD::GetConditionGroupDisplayName(
    const VictoryCondition* condition) const {
    return GroupTitle(condition).Source();
}

LocalText InGameConditionHUD::GroupTitle(const VictoryCondition* condition) const {
    const AdvancedVictoryManager* manager = _manager.Get();
    if (!condition || !manager) return UNKNOWN_GROUP;
    std::string name;
    // Victory groups are searched first, and the list that matches, not the group's name, supplies
    // the flag.
    if (Contains(manager->victoryConditionGroups, condition, name)) return GroupTitle(name, true);
    if (Contains(manager->failureConditionGroups, condition, name)) return GroupTitle(name, false);
    return UNKNOWN_GROUP;
}

std::string InGameConditionHUD::FormatGroupName(const std::string& rawName, bool isVictory) {
    return GroupTitle(rawName, isVictory).Source();
}

LocalText InGameConditionHUD::GroupTitle(const std::string& rawName, bool isVictory) {
    if (rawName.empty()) return isVictory ? VICTORY_TITLE : FAILURE_TITLE;
    // The two fixed names are matched without looking at the flag, so "Victory" gives the victory
    // title even for a failure group. Other names take their colour from the flag: "Bonus" turns
    // green in a victory group and red in a failure group.
    if (rawName == "Victory") return VICTORY_TITLE;
    if (rawName == "Failure") return FAILURE_TITLE;
    return LocalText::Format(isVictory ? "<color=green>{0}</color>" : "<color=red>{0}</color>",
                             LocalText::Tr(rawName));
}

}  // namespace zarvel
