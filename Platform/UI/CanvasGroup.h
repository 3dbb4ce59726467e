#pragma once

#include "Platform/Core/Component.h"

namespace zarvel {

template <class T>
class FieldTable;

// Sets the opacity and touch handling of its object and everything under it: alpha multiplies
// into every colour drawn (nested groups multiply); with interactable off no button under it
// reacts; with blocksRaycasts off touches pass through to whatever lies below (the map, or UI
// of an earlier sibling).
class CanvasGroup : public Component {
public:
    CanvasGroup() : Component(ComponentKind::CanvasGroup) {}
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void Describe(FieldTable<CanvasGroup>& t);

    // alpha clamped to 0..1 (0 for a value that is not a number).
    float ClampedAlpha() const;
};

}  // namespace zarvel
