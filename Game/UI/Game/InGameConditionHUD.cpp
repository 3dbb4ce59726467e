#include "Game/UI/Game/InGameConditionHUD.h"

#include <cmath>
#include <vector>

#include "Game/FactionConfig.h"
#include "Game/UI/Game/ConditionEntry.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Text/Format.h"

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
    return std::to_string(static_cast<int>(type));
}

// The level's name of a tag; a tag the level leaves unnamed is never shown as it is.
std::string TagWord(const std::string& tag, const char* unnamed) {
    const AdvancedVictoryManager* manager = AdvancedVictoryManager::Instance.Get();
    std::string name = manager ? manager->TagDisplayName(tag) : std::string();
    return name.empty() ? std::string(unnamed) : name;
}

std::string WithAmount(const char* before, int amount, const char* after) {
    return before + std::to_string(amount) + after;
}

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
    InitializeConditions();
    // Bound to this component: a list destroyed with its scene is never called again.
    _listenerId = manager->OnConditionProgress.AddListener(
        [this](const VictoryCondition* c, float p) { UpdateCondition(c, p); }, this);
}

void InGameConditionHUD::OnDestroy() {
    if (AdvancedVictoryManager* manager = _manager.Get())
        manager->OnConditionProgress.RemoveListener(_listenerId);
}

void InGameConditionHUD::InitializeConditions() {
    if (GameObject* container = conditionContainer.Get()) {
        const std::vector<GameObject*> children = container->GetChildren();
        for (GameObject* child : children) {
            // Destroying is deferred to the end of the frame: take the rows out of the list now,
            // so the new rows are the only ones it shows and lays out.
            child->SetActive(false);
            child->SetParent(nullptr);
            Object::Destroy(child);
        }
    }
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
    row->SetName("Condition " + std::to_string(_entries.size() + 1));
    row->SetActive(true);  // the template itself stays hidden
    const float progress = manager->GetConditionProgress(condition);
    entry->Initialize(GetConditionText(condition), GetConditionGroupDisplayName(condition));
    entry->UpdateProgress(progress);
    ShowState(*entry, progress);
    _entries[condition] = entry;
}

void InGameConditionHUD::UpdateCondition(const VictoryCondition* condition, float progress) {
    if (condition) {
        auto it = _entries.find(condition);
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
    Log::Warning("忽略未知或空条件: " + TypeName(condition->conditionType));
}

void InGameConditionHUD::ShowState(ConditionEntry& entry, float progress) {
    entry.SetStateColor(progress >= 1.0f ? activeColor : inactiveColor);
}

ConditionEntry* InGameConditionHUD::EntryFor(const VictoryCondition* condition) const {
    auto it = _entries.find(condition);
    return it == _entries.end() ? nullptr : it->second.Get();
}

std::string InGameConditionHUD::GetConditionText(const VictoryCondition* condition) {
    if (!condition) return "无效条件";
    const VictoryCondition& c = *condition;
    if (!c.description.empty()) return c.description;
    switch (c.conditionType) {
        case CT::TotalConquest:
            return WithAmount("占领目标区域 (", c.requiredAmount, "个)");
        case CT::SpecificHex:
            return "控制 " + TagWord(c.hexTag, "目标区域");
        case CT::SurvivalTime:
            return WithAmount("生存时间: ", c.requiredAmount, "秒");
        case CT::DestroyFaction: {
            const FactionConfig* target = c.targetFaction.Get();
            return "消灭 " + (target ? target->factionName : std::string("未知")) + " 阵营";
        }
        case CT::PlayerEliminated:
            return "玩家阵营被消灭";
        case CT::TimeExpired:
            return WithAmount("时间耗尽: ", c.requiredAmount, "秒内未完成目标");
        case CT::KeyHexLost: {
            const std::string name = TagWord(c.hexTag, "");
            return name.empty() ? std::string("关键区域失守") : "关键区域 " + name + " 失守";
        }
        case CT::SpecialHexWithRequirements: {
            const auto& r = c.hexRequirement;
            const std::string where = TagWord(c.hexTag, "要地");
            const std::string seconds =
                Format("{0}", static_cast<int>(std::ceil(r.requiredDuration)));
            if (r.requirementType == AdvancedVictoryManager::RequirementType::FailureCondition)
                return "别让敌方守住 " + where + " " + seconds + " 秒";
            return "守住 " + where + " " + seconds + " 秒，兵力不少于 " +
                   std::to_string(r.requiredTroops);
        }
        default:
            return TypeName(c.conditionType);
    }
}

std::string InGameConditionHUD::GetConditionGroupDisplayName(
    const VictoryCondition* condition) const {
    const AdvancedVictoryManager* manager = _manager.Get();
    if (!condition || !manager) return "未知分组";
    std::string name;
    if (Contains(manager->victoryConditionGroups, condition, name))
        return FormatGroupName(name, true);
    if (Contains(manager->failureConditionGroups, condition, name))
        return FormatGroupName(name, false);
    return "未知分组";
}

std::string InGameConditionHUD::FormatGroupName(const std::string& rawName, bool isVictory) {
    static const std::string VICTORY = "<color=green>★胜利条件★</color>";
    static const std::string FAILURE = "<color=red>⚠失败条件⚠</color>";
    if (rawName.empty()) return isVictory ? VICTORY : FAILURE;
    if (rawName == "Victory") return VICTORY;
    if (rawName == "Failure") return FAILURE;
    return (isVictory ? "<color=green>" : "<color=red>") + rawName + "</color>";
}
