#pragma once

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

class Camera;

// Pans the level's orthographic camera with a one-finger drag that starts off the tiles, zooms
// it with a two-finger pinch (and the mouse wheel), eases both, and keeps the view inside the
// designer's bounds. Still while a tile is selected or the pointer is over the UI.
class MobileCameraController final : public Component {
public:
    // Size ratio of one notch of the mouse wheel, as if the fingers had spread by this factor.
    static constexpr float WHEEL_ZOOM_STEP = 1.1f;
    // Below this many pixels a finger distance cannot be divided by.
    static constexpr float MIN_PINCH_DISTANCE = 1.0f;
    static constexpr float SMOOTH_TIME = 0.1f;

    // Designer settings.
    float dragSpeed = 0.1f;
    float zoomSensitivity = 1.0f;  // the size is divided by (distance ratio) ^ zoomSensitivity
    float minOrthoSize = 200.0f;
    float maxOrthoSize = 250.0f;
    Vector2 minBounds{-10.0f, -5.0f};
    Vector2 maxBounds{10.0f, 5.0f};
    bool showBounds = true;  // editor only
    Color boundaryColor{1.0f, 0.0f, 0.0f, 1.0f};

    static void Describe(FieldTable<MobileCameraController>& t);

    float TargetOrthoSize() const { return _targetOrthoSize; }
    const Vector3& TargetPosition() const { return _targetPosition; }
    bool IsDragging() const { return _isDragging; }
    // The size limits as they apply now: [min(minOrthoSize, largest), largest], where largest is
    // what the bounds allow at the camera's aspect.
    float MaxAllowedOrthoSize() const;
    float MinAllowedOrthoSize() const;
    // The size and goal limits, as every frame applies them; applying them twice changes
    // nothing.
    void UpdateCameraConstraints();
    void ClampCameraPosition();

protected:
    void Awake() override;
    void Update() override;

private:
    void ValidateBounds();
    bool ShouldHandleInput() const;
    void HandleTouchInput();
    void StartDrag(const Vector2& screenPos);
    void UpdateDrag(const Vector2& screenPos);
    void EndDrag();
    void Reanchor(const Vector2& screenPos);
    void HandlePinchZoom();
    void ZoomBy(float ratio);
    void ApplySmoothMovement();
    void ApplySmoothZoom();
    bool IsOtherControllerActive() const;
    bool IsHexTileTap(const Vector2& screenPos) const;
    bool IsPointerOverUI() const;
    Vector3 WorldAtDepthZero(const Vector2& screenPos) const;
    void WarnSmallBounds();

    Camera* _camera = nullptr;
    Vector3 _dragStartPosition;
    Vector3 _cameraStartPosition;
    bool _isDragging = false;
    Vector3 _targetPosition;
    Vector3 _currentVelocity;
    float _targetOrthoSize = 0.0f;
    float _zoomVelocity = 0.0f;
    float _initialTouchDistance = 0.0f;
    // A pan goes on from where the finger is whenever the fingers changed or input was not
    // handled in between, so the view never jumps to an old anchor.
    int _lastTouchCount = 0;
    bool _anchorStale = false;
    bool _warnedSmallBounds = false;
};
