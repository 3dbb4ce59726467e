#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Vector2.h"

namespace zarvel {

template <class T>
class FieldTable;

// A 2D collider in its object's plane, for point queries. Hexagon: pointy-top regular hexagon
// of the given radius (centre to corner); Circle: that radius. The object's local scale
// stretches the shape along x and y.
class Collider2D : public Component {
public:
    enum class Shape { Hexagon, Circle };
    Shape shape = Shape::Hexagon;
    float radius = 0.5f;
    Vector2 offset;  // of the shape's centre from the object's position, before scaling

    static void Describe(FieldTable<Collider2D>& t);

    // Whether a world point lies inside (edges included).
    bool OverlapPoint(const Vector2& worldPoint) const;
};

}  // namespace zarvel

#include "Platform/Physics2D/Physics2D.h"

namespace zarvel {}  // namespace zarvel
