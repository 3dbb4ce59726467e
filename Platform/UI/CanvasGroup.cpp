/*
 * Describes a canvas group's fields for scene files and yields an opacity fit for multiplying,
 * whatever value was stored.
 */
#include "Platform/UI/CanvasGroup.h"

#include <cmath>

#include "Platform/Assets/FieldTable.h"

namespace zarvel {

void CanvasGroup::Describe(FieldTable<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha).Range(0, 1).Tooltip("Opacity of everything under it");
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts).Tooltip("Catches touches");
}

float CanvasGroup::ClampedAlpha() const {
    // NaN fails both comparisons below and would pass through unclamped. Here positive infinity
    // gives 1, negative infinity and NaN 0.
    if (!std::isfinite(alpha)) return alpha > 0 ? 1.0f : 0.0f;
    return alpha < 0 ? 0.0f : (alpha > 1 ? 1.0f : alpha);
}

}  // namespace zarvel
