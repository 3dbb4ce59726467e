#pragma once

#include "Platform/Math/Vector2.h"

namespace zarvel {

// An axis-aligned rectangle by its lower-left and upper-right corners (y grows upwards, as on
// the screen of touches).
struct Rect {
    Vector2 min;
    Vector2 max;

    constexpr Rect() = default;
    constexpr Rect(Vector2 min_, Vector2 max_) : min(min_), max(max_) {}

    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Vector2 size() const { return {width(), height()}; }
    constexpr Vector2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    // Edges included, so a touch on the border of a button still hits it.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    constexpr Rect Scaled(float s) const { return {min * s, max * s}; }
    constexpr bool operator==(const Rect& o) const = default;
};

}  // namespace zarvel
