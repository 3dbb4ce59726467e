#include "Game/CameraScreen/MobileCameraController.h"

#include <algorithm>
#include <cmath>

#include "Game/Core/MobileInputController.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Layers.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Input/Input.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Physics2D/Physics2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Text/Format.h"

void MobileCameraController::Describe(FieldTable<MobileCameraController>& t) {
    t.Group("拖拽设置");
    t.Field("dragSpeed", &MobileCameraController::dragSpeed)
        .Range(0.0, 10.0)
        .Tooltip("拖拽速度系数");
    t.Group("缩放设置");
    t.Field("zoomSensitivity", &MobileCameraController::zoomSensitivity)
        .Range(0.1, 2.0)
        .Tooltip("缩放灵敏度");
    t.Field("minOrthoSize", &MobileCameraController::minOrthoSize)
        .Min(0.01)
        .Tooltip("最小缩放尺寸");
    t.Field("maxOrthoSize", &MobileCameraController::maxOrthoSize)
        .Min(0.01)
        .Tooltip("理论最大缩放尺寸");
    t.Group("边界限制");
    t.Field("minBounds", &MobileCameraController::minBounds).Tooltip("边界左下角");
    t.Field("maxBounds", &MobileCameraController::maxBounds).Tooltip("边界右上角");
    t.Group("调试");
    t.Field("showBounds", &MobileCameraController::showBounds).Tooltip("显示可移动区域");
    t.Field("boundaryColor", &MobileCameraController::boundaryColor).Tooltip("边界颜色");
}

void MobileCameraController::Awake() {
    _camera = GetComponent<Camera>();
    if (!_camera) _camera = gameObject()->AddComponent<Camera>();
    ValidateBounds();
    UpdateCameraConstraints();
    _targetPosition = gameObject()->GetPosition();
}

void MobileCameraController::ValidateBounds() {
    maxBounds.x = std::max(maxBounds.x, minBounds.x + 0.1f);
    maxBounds.y = std::max(maxBounds.y, minBounds.y + 0.1f);
}

// ---- limits ----

float MobileCameraController::MaxAllowedOrthoSize() const {
    const float aspect = _camera ? _camera->aspect() : 1.0f;
    return std::min({(maxBounds.x - minBounds.x) / (2.0f * aspect),
                     (maxBounds.y - minBounds.y) * 0.5f, maxOrthoSize});
}

float MobileCameraController::MinAllowedOrthoSize() const {
    return std::min(minOrthoSize, MaxAllowedOrthoSize());
}

void MobileCameraController::WarnSmallBounds() {
    if (_warnedSmallBounds) return;
    _warnedSmallBounds = true;
    Log::Warning(
        Format("Camera '{0}': its bounds leave room for a view of at most {1:F1} units, "
               "below minOrthoSize {2:F1}; the view fills the bounds",
               gameObject()->GetName(), MaxAllowedOrthoSize(), minOrthoSize));
}

void MobileCameraController::UpdateCameraConstraints() {
    const float high = MaxAllowedOrthoSize();
    // With bounds too small for minOrthoSize the largest size wins: clamping to a crossed range
    // would flip between the two ends every frame.
    const float low = std::min(minOrthoSize, high);
    if (high < minOrthoSize) WarnSmallBounds();
    auto clamp = [&](float v) { return std::isnan(v) ? high : std::clamp(v, low, high); };
    _targetOrthoSize = clamp(_targetOrthoSize);
    if (_camera) _camera->orthographicSize = clamp(_camera->orthographicSize);
}

void MobileCameraController::ClampCameraPosition() {
    if (!_camera) return;
    const float h = _camera->orthographicSize;
    const float w = h * _camera->aspect();
    auto clampAxis = [this](float v, float lo, float hi) {
        if (lo > hi) {
            WarnSmallBounds();
            return (lo + hi) * 0.5f;  // the bounds' centre: both sides show equally
        }
        return std::clamp(v, lo, hi);
    };
    _targetPosition.x = clampAxis(_targetPosition.x, minBounds.x + w, maxBounds.x - w);
    _targetPosition.y = clampAxis(_targetPosition.y, minBounds.y + h, maxBounds.y - h);
}

// ---- frame ----

void MobileCameraController::Update() {
    const int touches = Input::touchCount();
    if (touches == 0) _isDragging = false;  // every finger is gone: no pan can go on
    if (ShouldHandleInput()) {
        HandleTouchInput();
        HandlePinchZoom();
    } else {
        _anchorStale = true;
    }
    _lastTouchCount = touches;
    ApplySmoothMovement();
    ApplySmoothZoom();
    UpdateCameraConstraints();
    ClampCameraPosition();
}

bool MobileCameraController::ShouldHandleInput() const {
    return !IsPointerOverUI() && !IsOtherControllerActive();
}

bool MobileCameraController::IsOtherControllerActive() const {
    return MobileInputController::AnyHasSelection();
}

bool MobileCameraController::IsPointerOverUI() const {
    // The default pointer: a negative finger id asks about the first touch of the frame.
    return Input::IsPointerOverUI(-1);
}

bool MobileCameraController::IsHexTileTap(const Vector2& screenPos) const {
    if (!_camera) return false;
    const float depth = -gameObject()->GetPosition().z;
    const Vector3 world = _camera->ScreenToWorldPoint({screenPos.x, screenPos.y, depth});
    return Physics2D::OverlapPoint({world.x, world.y}, Layers::Mask(Layers::HEX_TILE)) != nullptr;
}

Vector3 MobileCameraController::WorldAtDepthZero(const Vector2& screenPos) const {
    return _camera ? _camera->ScreenToWorldPoint({screenPos.x, screenPos.y, 0.0f})
                   : Vector3::Zero();
}

// ---- pan ----

void MobileCameraController::HandleTouchInput() {
    if (Input::touchCount() != 1) return;
    const Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
        case TouchPhase::Began:
            StartDrag(touch.position);
            break;
        case TouchPhase::Moved:
            if (_isDragging && (_anchorStale || _lastTouchCount != 1)) Reanchor(touch.position);
            UpdateDrag(touch.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            EndDrag();
            break;
        case TouchPhase::Stationary:
            if (_isDragging && (_anchorStale || _lastTouchCount != 1)) Reanchor(touch.position);
            break;
    }
}

void MobileCameraController::StartDrag(const Vector2& screenPos) {
    _isDragging = false;  // a new touch never goes on with an old pan
    if (IsHexTileTap(screenPos)) return;
    Reanchor(screenPos);
    _isDragging = true;
}

void MobileCameraController::Reanchor(const Vector2& screenPos) {
    _dragStartPosition = WorldAtDepthZero(screenPos);
    _cameraStartPosition = _targetPosition;
    _anchorStale = false;
}

void MobileCameraController::UpdateDrag(const Vector2& screenPos) {
    if (!_isDragging) return;
    _targetPosition =
        _cameraStartPosition - (WorldAtDepthZero(screenPos) - _dragStartPosition) * dragSpeed;
}

void MobileCameraController::EndDrag() {
    _isDragging = false;
}

// ---- zoom ----

void MobileCameraController::ZoomBy(float ratio) {
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) return;
    const float next = _targetOrthoSize / std::pow(ratio, zoomSensitivity);
    _targetOrthoSize = std::clamp(next, MinAllowedOrthoSize(), MaxAllowedOrthoSize());
}

void MobileCameraController::HandlePinchZoom() {
    const int touches = Input::touchCount();
    if (touches < 2) {
        // The wheel zooms like a pinch: one notch up spreads the fingers by WHEEL_ZOOM_STEP.
        const float wheel = Input::scrollDelta();
        if (wheel != 0.0f) ZoomBy(std::pow(WHEEL_ZOOM_STEP, wheel));
        return;
    }
    if (touches != 2) return;
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    const float d = Vector2::Distance(a.position, b.position);
    if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
        _initialTouchDistance = d;
        return;
    }
    if (a.phase != TouchPhase::Moved && b.phase != TouchPhase::Moved) return;
    // Fingers on one spot give no ratio: keep the size, remember the distance.
    if (d >= MIN_PINCH_DISTANCE && _initialTouchDistance >= MIN_PINCH_DISTANCE)
        ZoomBy(d / _initialTouchDistance);
    _initialTouchDistance = d;
}

// ---- easing ----

void MobileCameraController::ApplySmoothMovement() {
    const Vector3 now = gameObject()->GetPosition();
    gameObject()->SetPosition(Mathf::SmoothDamp(now, _targetPosition, _currentVelocity, SMOOTH_TIME,
                                                Mathf::POSITIVE_INFINITY, Time::deltaTime()));
}

void MobileCameraController::ApplySmoothZoom() {
    if (!_camera) return;
    _camera->orthographicSize =
        Mathf::SmoothDamp(_camera->orthographicSize, _targetOrthoSize, _zoomVelocity, SMOOTH_TIME,
                          Mathf::POSITIVE_INFINITY, Time::deltaTime());
}
