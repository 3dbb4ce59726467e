#pragma once

#include "Platform/Math/Vector3.h"

namespace zarvel {

// A world position as the save file keeps it: the three floats, copied bit for bit both ways.
struct SerializableVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr SerializableVector3() = default;
    constexpr SerializableVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Implicit both ways, as positions pass through it unchanged.
    constexpr SerializableVector3(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT
    constexpr operator Vector3() const { return {x, y, z}; }                     // NOLINT
    constexpr bool operator==(const SerializableVector3& o) const = default;
};

}  // namespace zarvel
