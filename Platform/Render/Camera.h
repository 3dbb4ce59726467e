#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector3.h"

namespace zarvel {

template <class T>
class FieldTable;

// An orthographic camera looking along +z from its object's position, which is the centre of the
// view. Screen points are in pixels with the origin at the bottom left of the screen; a screen
// point's z is the depth in front of the camera (world z = camera z + depth).
class Camera : public Component {
public:
    Camera() : Component(ComponentKind::Camera) {}
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // Half the view's height in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor{27 / 255.0f, 36 / 255.0f, 48 / 255.0f, 1.0f};  // #1B2430, the map's
    // The screen the camera draws to; the backend keeps it in step with the window.
    int pixelWidth = 1280;
    int pixelHeight = 720;

    static void Describe(FieldTable<Camera>& t);

    // Width over height of the screen (1 for a degenerate screen).
    float aspect() const;
    void SetScreenSize(int width, int height);

    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    // The first enabled camera on an active object tagged "MainCamera", in creation order; null
    // when there is none.
    static Camera* main();
};

}  // namespace zarvel
