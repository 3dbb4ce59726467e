/*
 * Combines a graphic's own colour with the tint and lightening set on it from outside.
 */
#include "Platform/UI/Graphic.h"

namespace zarvel {

Color Graphic::TintedColor() const {
    const float l = _lighten;
    // With l at 0.22 a channel of 0.5 becomes 0.61; alpha is not lifted.
    auto lift = [l](float v) { return v + (1.0f - v) * l; };
    return {lift(color.r * _tint.r), lift(color.g * _tint.g), lift(color.b * _tint.b),
            color.a * _tint.a};
}

}  // namespace zarvel
