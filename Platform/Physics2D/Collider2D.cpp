#include "Platform/Physics2D/Collider2D.h"

#include <cmath>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Layers.h"

bool Collider2D::OverlapPoint(const Vector2& worldPoint) const {
    const GameObject* go = gameObject();
    Vector3 pos = go->GetPosition();
    float scale = std::fmax(std::fabs(go->localScale.x), std::fabs(go->localScale.y));
    float r = radius * scale;
    float dx = std::fabs(worldPoint.x - (pos.x + offset.x * scale));
    float dy = std::fabs(worldPoint.y - (pos.y + offset.y * scale));
    if (shape == Shape::Circle) return dx * dx + dy * dy <= r * r;
    // Pointy-top hexagon: corners at top and bottom, flat sides left and right.
    const float halfSqrt3 = std::sqrt(3.0f) / 2.0f;
    if (dx > r * halfSqrt3 || dy > r) return false;
    return dx * 0.5f + dy * halfSqrt3 <= r * halfSqrt3;  // the slanted edges
}

namespace Physics2D {
Collider2D* OverlapPoint(const Vector2& worldPoint, int layerMask) {
    for (Collider2D* c : Engine::Current().FindObjectsOfType<Collider2D>()) {
        if (!c->enabled() || !(Layers::Mask(c->gameObject()->layer) & layerMask)) continue;
        if (c->OverlapPoint(worldPoint)) return c;
    }
    return nullptr;
}
}  // namespace Physics2D
