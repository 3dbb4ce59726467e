#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"

// A 2D collider in its object's plane, for point queries. Hexagon: pointy-top regular hexagon
// of the given radius (centre to corner); Circle: that radius.
class Collider2D : public Component {
public:
    enum class Shape { Hexagon, Circle };
    Shape shape = Shape::Hexagon;
    float radius = 0.5f;
    Vector2 offset;

    // Whether a world point lies inside, scaled by the object's local scale.
    bool OverlapPoint(const Vector2& worldPoint) const;
};

namespace Physics2D {
// The first active collider (in creation order) on a layer of the mask that contains the point.
Collider2D* OverlapPoint(const Vector2& worldPoint, int layerMask);
}  // namespace Physics2D
