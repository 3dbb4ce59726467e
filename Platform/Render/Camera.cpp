#include "Platform/Render/Camera.h"

#include <algorithm>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"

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
Vector3 CentreOf(const Camera& camera) {
    return camera.gameObject() ? camera.gameObject()->GetPosition() : Vector3::Zero();
}
}  // namespace

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Vector3 centre = CentreOf(*this);
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    float w = static_cast<float>(std::max(pixelWidth, 1));
    float h = static_cast<float>(std::max(pixelHeight, 1));
    return {centre.x + (screen.x / w * 2.0f - 1.0f) * halfWidth,
            centre.y + (screen.y / h * 2.0f - 1.0f) * halfHeight, centre.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 centre = CentreOf(*this);
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    float w = static_cast<float>(std::max(pixelWidth, 1));
    float h = static_cast<float>(std::max(pixelHeight, 1));
    // A zero-sized view maps everything to the screen centre rather than dividing by zero.
    float sx = halfWidth != 0.0f ? ((world.x - centre.x) / halfWidth + 1.0f) * 0.5f * w : w * 0.5f;
    float sy =
        halfHeight != 0.0f ? ((world.y - centre.y) / halfHeight + 1.0f) * 0.5f * h : h * 0.5f;
    return {sx, sy, world.z - centre.z};
}

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (Camera* c : engine->FindObjectsOfType<Camera>())
        if (c->enabled() && c->gameObject()->tag == MAIN_CAMERA_TAG) return c;
    return nullptr;
}
