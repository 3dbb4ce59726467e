#include "Platform/UI/LayoutRebuilder.h"

#include "Platform/Core/GameObject.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/RectTransform.h"

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) Rebuild(rect->gameObject());
}

void LayoutRebuilder::Rebuild(GameObject* root) {
    if (!root || !root->activeSelf() || root->IsDestroyRequested()) return;
    for (const auto& owned : root->Components())
        if (auto* group = dynamic_cast<LayoutGroup*>(owned.get()); group && group->enabled())
            group->SetLayout();
    for (GameObject* child : root->GetChildren())
        Rebuild(child);
}
