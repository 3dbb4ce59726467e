#include "Platform/UI/Graphic.h"

Color Graphic::TintedColor() const {
    return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a};
}
