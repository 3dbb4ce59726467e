#pragma once

#include "Platform/Math/Vector2.h"

namespace zarvel {

class Collider2D;

namespace Physics2D {
// Every layer.
constexpr int ALL_LAYERS = -1;
// The first collider (in creation order) that contains the point, is enabled, sits on an active
// object and on a layer of the mask; null when none does.
Collider2D* OverlapPoint(const Vector2& worldPoint, int layerMask = ALL_LAYERS);
}  // namespace Physics2D

}  // namespace zarvel
