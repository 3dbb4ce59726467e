/*
 * Answers point queries by scanning the current engine's colliders one by one and stopping at the
 * first hit.
 */
#include "Platform/Physics2D/Physics2D.h"

#include "Platform/Core/Engine.h"
#include "Platform/Core/Layers.h"
#include "Platform/Physics2D/Collider2D.h"

namespace zarvel {

namespace Physics2D {
Collider2D* OverlapPoint(const Vector2& worldPoint, int layerMask) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Collider2D* c : engine->FindObjectsOfType<Collider2D>()) {
        // The default mask of -1 has all bits set, so any layer bit passes.
        if (!c->enabled() || !(Layers::Mask(c->gameObject()->layer) & layerMask)) continue;
        if (c->OverlapPoint(worldPoint)) return c;
    }
    return nullptr;
}
}  // namespace Physics2D

}  // namespace zarvel
