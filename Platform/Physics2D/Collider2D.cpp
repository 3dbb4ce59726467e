#include "Platform/Physics2D/Collider2D.h"

#include <cmath>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/GameObject.h"

namespace zarvel {

void Collider2D::Describe(FieldTable<Collider2D>& t) {
    t.Field("shape", &Collider2D::shape).Names({"Hexagon", "Circle"});
    t.Field("radius", &Collider2D::radius).Min(0).Tooltip("Centre to corner of the hexagon");
    t.Field("offset", &Collider2D::offset);
}

bool Collider2D::OverlapPoint(const Vector2& worldPoint) const {
    const GameObject* go = gameObject();
    if (!go) return false;
    Vector3 pos = go->GetPosition();
    float sx = go->localScale.x;
    float sy = go->localScale.y;
    // A shape squashed flat covers nothing.
    if (sx == 0.0f || sy == 0.0f) return false;
    // Back into the shape's own frame, so a stretched object tests its stretched outline.
    float dx = std::fabs((worldPoint.x - pos.x) / sx - offset.x);
    float dy = std::fabs((worldPoint.y - pos.y) / sy - offset.y);
    float r = radius;
    if (shape == Shape::Circle) return dx * dx + dy * dy <= r * r;
    // Pointy-top hexagon: corners at top and bottom, flat sides left and right.
    const float halfSqrt3 = std::sqrt(3.0f) / 2.0f;
    if (dx > r * halfSqrt3 || dy > r) return false;
    return dx * 0.5f + dy * halfSqrt3 <= r * halfSqrt3;  // the slanted edges
}

}  // namespace zarvel
