#pragma once

#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;

// Shows and hides the condition list; a button in the level calls TogglePanel.
class ConditionPanelCtr final : public Component {
public:
    Ref<GameObject> panel;

    static void Describe(FieldTable<ConditionPanelCtr>& t);

    void TogglePanel();
};

}  // namespace zarvel
