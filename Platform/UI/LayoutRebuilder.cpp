/*
 * Walks an object tree depth first and runs each enabled layout group it meets. An object's own
 * groups run before its children are visited, and the results merge into one changed flag.
 */
#include "Platform/UI/LayoutRebuilder.h"

#include "Platform/Core/GameObject.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/RectTransform.h"

namespace zarvel {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) Rebuild(rect->gameObject());
}

// An inactive or dying object ends the walk there, leaving its whole subtree as it was.
bool LayoutRebuilder::Rebuild(GameObject* root) {
    if (!root || !root->activeSelf() || root->IsDestroyRequested()) return false;
    bool changed = false;
    // SetLayout stands left of the || so that it still runs once changed is true; swapped, later
    // layouts would be skipped.
    for (const auto& owned : root->Components())
        if (owned->kind() == ComponentKind::LayoutGroup && owned->enabled())
            changed = static_cast<LayoutGroup*>(owned.get())->SetLayout() || changed;
    for (GameObject* child : root->GetChildren())
        changed = Rebuild(child) || changed;
    return changed;
}

}  // namespace zarvel
