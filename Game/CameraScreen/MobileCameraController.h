#pragma once

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"

namespace zarvel {

class Camera;

// Pans the level's orthographic camera with a one-finger drag that starts off the tiles, a
// two-finger drag, the right or middle mouse button (started anywhere) and the arrow keys or
// WASD; zooms it with a two-finger pinch, the mouse wheel (towards the pointer) and + and -;
// eases both, and keeps the view inside the designer's bounds. The finger gestures rest while a
// tile is selected or the pointer is over the UI. At the start, and on Home, it frames the whole
// map in the screen's largest rectangle free of panels.
class MobileCameraController final : public Component {
public:
    // Size ratio of one notch of the mouse wheel, as if the fingers had spread by this factor.
    static constexpr float WHEEL_ZOOM_STEP = 1.1f;
    // Below this many pixels a finger distance cannot be divided by.
    static constexpr float MIN_PINCH_DISTANCE = 1.0f;
    static constexpr float SMOOTH_TIME = 0.1f;
    // World units around a tile's centre that its hexagon (and a little room) takes.
    static constexpr float TILE_HALF_WIDTH = 56.0f;
    static constexpr float TILE_HALF_HEIGHT = 64.0f;

    // Designer settings.
    float dragSpeed = 0.1f;
    float zoomSensitivity = 1.0f;  // the size is divided by (distance ratio) ^ zoomSensitivity
    float minOrthoSize = 200.0f;
    float maxOrthoSize = 250.0f;
    Vector2 minBounds{-10.0f, -5.0f};
    Vector2 maxBounds{10.0f, 5.0f};
    bool showBounds = true;  // editor only
    Color boundaryColor{1.0f, 0.0f, 0.0f, 1.0f};
    bool frameMapOnStart = true;  // the first frame shows the whole map clear of the panels
    float keyPanSpeed = 1.2f;     // view heights per second that a held arrow key pans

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
    // Shows every tile as large as fits beside the panels (Home); failing that, the player's
    // tiles and the nearest foes. immediate: no easing (the opening view).
    void FrameWholeMap(bool immediate);
    // Zooms the goal by a pinch ratio (above 1 zooms in), keeping the world point under the
    // screen point where it is.
    void ZoomAt(const Vector2& screenPoint, float ratio);
    // The world box of the tiles (their hexagons), player's only or all; false without tiles.
    bool TilesBox(bool playerOnly, Vector2& min, Vector2& max) const;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ValidateBounds();
    bool ShouldHandleInput() const;
    void HandleTouchInput();
    void StartDrag(const Vector2& screenPos);
    void UpdateDrag(const Vector2& screenPos);
    void EndDrag();
    void Reanchor(const Vector2& screenPos);
    void HandlePinchZoom();
    void HandleTwoFingerPan();
    void HandleMousePan();
    void HandleKeys();
    void ZoomBy(float ratio);
    bool FrameBox(const Vector2& min, const Vector2& max, bool immediate);
    // World units per screen pixel of the goal view.
    float UnitsPerPixel() const;
    Vector2 ScreenSize() const;
    Vector3 GoalWorldPoint(const Vector2& screenPos) const;
    void ApplySmoothMovement();
    void ApplySmoothZoom();
    bool IsOtherControllerActive() const;
    bool IsHexTileTap(const Vector2& screenPos) const;
    bool IsPointerOverUI() const;
    Vector3 WorldAtDepthZero(const Vector2& screenPos) const;
    void WarnSmallBounds();

    Camera* _camera = nullptr;
    // The drag measures the finger's travel in pixels from where it began, in world units of the
    // view as it stood then: the goal moves exactly dragSpeed of the finger's travel.
    Vector2 _dragStartScreen;
    float _dragUnitsPerPixel = 0.0f;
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
    bool _framed = false;
    // The screen the map was last framed for, and whether the player has moved the view since:
    // until then a window that turns or is resized gets the map framed again.
    Vector2 _framedScreen;
    bool _viewMoved = false;
    // Right or middle button pan.
    bool _mousePanning = false;
    Vector2 _mousePanStart;
    Vector3 _mousePanCamera;
    float _mousePanUnits = 0.0f;
    // Two-finger pan: the fingers' midpoint in the previous frame.
    bool _hasMidpoint = false;
    Vector2 _lastMidpoint;
};

}  // namespace zarvel
