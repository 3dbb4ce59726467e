#include "Platform/Render/Camera.h"

#include <algorithm>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

void Camera::Describe(FieldTable<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize)
        .Min(0.001)
        .Tooltip("Half the view height in world units");
    t.Field("backgroundColor", &Camera::backgroundColor);
}

float Camera::aspect() const {
    if (pixelWidth <= 0 || pixelHeight <= 0) return 1.0f;
    return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
}

void Camera::SetScreenSize(int width, int height) {
    pixelWidth = std::max(width, 1);
    pixelHeight = std::max(height, 1);
}

namespace {
// What both conversions need: the view's centre and half extents, and the screen in pixels.
struct View {
    Vector3 centre;
    float halfWidth;
    float halfHeight;
    float w;
    float h;
    explicit View(const Camera& camera)
        : centre(camera.gameObject() ? camera.gameObject()->GetPosition() : Vector3::Zero()),
          halfWidth(camera.orthographicSize * camera.aspect()),
          halfHeight(camera.orthographicSize),
          w(static_cast<float>(std::max(camera.pixelWidth, 1))),
          h(static_cast<float>(std::max(camera.pixelHeight, 1))) {}
};
}  // namespace

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const View v(*this);
    return {v.centre.x + (screen.x / v.w * 2.0f - 1.0f) * v.halfWidth,
            v.centre.y + (screen.y / v.h * 2.0f - 1.0f) * v.halfHeight, v.centre.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const View v(*this);
    // A zero-sized view maps everything to the screen centre rather than dividing by zero.
    float sx = v.halfWidth != 0.0f ? ((world.x - v.centre.x) / v.halfWidth + 1.0f) * 0.5f * v.w
                                   : v.w * 0.5f;
    float sy = v.halfHeight != 0.0f ? ((world.y - v.centre.y) / v.halfHeight + 1.0f) * 0.5f * v.h
                                    : v.h * 0.5f;
    return {sx, sy, world.z - v.centre.z};
}

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    // The engine's camera list is in creation order, as a search of every component would be.
    for (Component* c : engine->ComponentsOfKind(ComponentKind::Camera))
        if (c && !c->IsDestroyRequested() && c->enabled() &&
            c->gameObject()->tag == MAIN_CAMERA_TAG && c->gameObject()->activeInHierarchy())
            return static_cast<Camera*>(c);
    return nullptr;
}

}  // namespace zarvel
