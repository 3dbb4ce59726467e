/*
 * Flips the referenced panel between shown and hidden, reading the current state from the panel
 * itself so no separate flag can drift; an unset reference only logs a warning.
 */
#include "Game/UI/ConditionUI/ConditionPanelCtr.h"

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"

namespace zarvel {

void ConditionPanelCtr::Describe(FieldTable<ConditionPanelCtr>& t) {
    t.Field("panel", &ConditionPanelCtr::panel);
}

void ConditionPanelCtr::TogglePanel() {
    GameObject* target = panel.Get();
    if (!target) {
        Log::Warning("Panel reference is not set in ConditionPanelCtr script!");
        return;
    }
    target->SetActive(!target->activeSelf());
}

}  // namespace zarvel
