#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Game/Over/AdvancedVictoryManager.h"
#include "Platform/Core/Component.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Math/Color.h"

namespace zarvel {

template <class T>
class FieldTable;
class ConditionEntry;

// The list of the level's conditions: one row per condition, built before the first frame from
// the victory manager and kept up to date from its progress reports.
class InGameConditionHUD final : public Component {
public:
    using VictoryCondition = AdvancedVictoryManager::VictoryCondition;

    Ref<GameObject> conditionContainer;  // the rows go under it
    // The row template, copied once per condition. Keep it outside the container (a rebuild
    // empties the container) and inactive, so that it is not shown itself.
    Ref<ConditionEntry> conditionPrefab;
    Color activeColor{0.2f, 0.8f, 0.2f, 0.3f};
    Color inactiveColor{0.5f, 0.5f, 0.5f, 0.3f};

    static void Describe(FieldTable<InGameConditionHUD>& t);

    // Empties the container and makes one row per condition, victory conditions first.
    void InitializeConditions();
    void CreateConditionEntry(const VictoryCondition* condition);
    void UpdateCondition(const VictoryCondition* condition, float progress);

    static std::string GetConditionText(const VictoryCondition* condition);
    std::string GetConditionGroupDisplayName(const VictoryCondition* condition) const;
    static std::string FormatGroupName(const std::string& rawName, bool isVictory);
    // The same texts as the rows show them, in any language.
    static LocalText ConditionText(const VictoryCondition* condition);
    LocalText GroupTitle(const VictoryCondition* condition) const;
    static LocalText GroupTitle(const std::string& rawName, bool isVictory);

    // The row of a condition, or null.
    ConditionEntry* EntryFor(const VictoryCondition* condition) const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowState(ConditionEntry& entry, float progress);

    std::unordered_map<const VictoryCondition*, Ref<ConditionEntry>> _entries;
    Ref<AdvancedVictoryManager> _manager;
    int _listenerId = 0;
    // Reports for conditions the list has no row for are logged once per condition.
    std::unordered_set<const VictoryCondition*> _ignored;
};

}  // namespace zarvel
