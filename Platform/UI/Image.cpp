/*
 * Describes an image's fields, including those inherited from Graphic, and yields a fill amount
 * limited to the range that can be drawn.
 */
#include "Platform/UI/Image.h"

#include <cmath>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

void Image::Describe(FieldTable<Image>& t) {
    t.Field<Ref<Texture2D>>("sprite", &Image::sprite);
    t.Field<Color>("color", &Image::color);
    t.Field("cornerRadius", &Image::cornerRadius).Min(0).Tooltip("Corner radius in canvas units");
    t.Field("fillAmount", &Image::fillAmount).Range(0, 1).Tooltip("Part drawn, from the left");
    t.Field<bool>("raycastTarget", &Image::raycastTarget).Tooltip("Catches touches");
}

float Image::ClampedFill() const {
    // Handled first because NaN would fail both comparisons below and be returned as it is; it
    // gives 0, as negative infinity does.
    if (!std::isfinite(fillAmount)) return fillAmount > 0 ? 1.0f : 0.0f;
    return fillAmount < 0 ? 0.0f : (fillAmount > 1 ? 1.0f : fillAmount);
}

}  // namespace zarvel
