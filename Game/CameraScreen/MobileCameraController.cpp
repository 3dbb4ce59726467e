/*
 * Pans and zooms the map camera from touches, mouse, wheel and keys. The handlers change only a
 * goal, _targetPosition and _targetOrthoSize; Update then eases the camera towards it and clamps
 * the goal to the bounds for the next frame. One-finger drags and mouse pans measure from an
 * anchor taken at their start, while two-finger pans and pinches go step by step from the last
 * frame. LateUpdate frames the whole map once, and again when the screen size changes, until
 * _viewMoved says that the player has taken over the view.
 */
#include "Game/CameraScreen/MobileCameraController.h"

#include <algorithm>
#include <cmath>

#include "Game/CameraScreen/ViewFraming.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/GameLayers.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Layers.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Math/Mathf.h"
#include "Platform/Physics2D/Physics2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/PopupRegistry.h"
#include "Platform/UI/UISystem.h"

namespace zarvel {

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
    t.Group("视图");
    t.Field("frameMapOnStart", &MobileCameraController::frameMapOnStart)
        .Tooltip("开局显示整张地图，避开界面面板");
    t.Field("keyPanSpeed", &MobileCameraController::keyPanSpeed)
        .Range(0.0, 10.0)
        .Tooltip("方向键平移速度（每秒视图高度）");
}

void MobileCameraController::Awake() {
    _camera = GetComponent<Camera>();
    if (!_camera) _camera = gameObject()->AddComponent<Camera>();
    // The bounds are put in order first, since the size limits on the next line are computed from
    // them. The goal then starts at the camera's own position, so the first easing step has
    // nowhere to go.
    ValidateBounds();
    UpdateCameraConstraints();
    _targetPosition = gameObject()->GetPosition();
}

// Keeps the bounds at least 0.1 wide and high: a minimum of 5 with a maximum of 3 becomes 5 to
// 5.1. The minimum corner never moves.
void MobileCameraController::ValidateBounds() {
    maxBounds.x = std::max(maxBounds.x, minBounds.x + 0.1f);
    maxBounds.y = std::max(maxBounds.y, minBounds.y + 0.1f);
}

// ---- limits ----

float MobileCameraController::MaxAllowedOrthoSize() const {
    // The orthographic size is half the view's height, and the width is that times twice the
    // aspect. Bounds of 40 by 30 at aspect 2 allow 40 / 4 = 10 by width and 15 by height, so 10
    // wins unless maxOrthoSize is smaller.
    const float aspect = _camera ? _camera->aspect() : 1.0f;
    return std::min({(maxBounds.x - minBounds.x) / (2.0f * aspect),
                     (maxBounds.y - minBounds.y) * 0.5f, maxOrthoSize});
}

// Never above the maximum, because std::clamp has no defined result when its range is crossed.
float MobileCameraController::MinAllowedOrthoSize() const {
    return std::min(minOrthoSize, MaxAllowedOrthoSize());
}

void MobileCameraController::WarnSmallBounds() {
    // The limits are checked every frame, so without this flag the log would fill with the same
    // line.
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
    // std::clamp would hand a NaN straight back, and easing would then keep it for good; the
    // largest allowed size replaces it.
    auto clamp = [&](float v) { return std::isnan(v) ? high : std::clamp(v, low, high); };
    _targetOrthoSize = clamp(_targetOrthoSize);
    // The shown size is clamped as well as the goal, since a change of aspect can lower the limit
    // below both.
    if (_camera) _camera->orthographicSize = clamp(_camera->orthographicSize);
}

// Limits the goal position so that the view's edges stay within the bounds, using the size shown
// now rather than the goal size. With bounds from -20 to 20 and a half width of 8, x may run from
// -12 to 12.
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

void MobileCameraController::LateUpdate() {
    // After the first frame's updates, when the panels have their content and size.
    if (!_framed) {
        // Set even when framing is off, so the first frame is passed over only once.
        _framed = true;
        if (frameMapOnStart) FrameWholeMap(true);
        return;
    }
    // A window turned to the scene's shape, or resized, before the player moved the view: the
    // map is framed for the new size, not left as the old one showed it.
    if (frameMapOnStart && !_viewMoved && ScreenSize() != _framedScreen) FrameWholeMap(true);
}

void MobileCameraController::Update() {
    const int touches = Input::touchCount();
    if (touches == 0) _isDragging = false;  // every finger is gone: no pan can go on
    if (touches != 2) _hasMidpoint = false;
    if (ShouldHandleInput()) {
        HandleTouchInput();
        HandleTwoFingerPan();
        HandlePinchZoom();
    } else {
        // The finger may travel while the touch handlers are skipped. Marking the anchor stale
        // makes the drag start anew from where the finger is then, instead of jumping by the whole
        // distance.
        _anchorStale = true;
        _hasMidpoint = false;
    }
    // The mouse's pan and the keys never collide with tile commands: they work while a tile is
    // selected too.
    HandleMousePan();
    HandleKeys();
    // Stored after the handlers have run, so that they compare with the previous frame's count.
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
    // The distance from the camera to the plane z = 0, where the tiles are looked up: a camera at
    // z = -10 gives 10.
    const float depth = -gameObject()->GetPosition().z;
    const Vector3 world = _camera->ScreenToWorldPoint({screenPos.x, screenPos.y, depth});
    return Physics2D::OverlapPoint({world.x, world.y}, Layers::Mask(GameLayers::HEX_TILE)) !=
           nullptr;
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
            // A drag survives a second finger, as Update clears it only when no touch is left.
            // Once one finger remains, its position becomes the new start, so the travel in this
            // frame is zero and the view does not jump.
            if (_isDragging && (_anchorStale || _lastTouchCount != 1)) Reanchor(touch.position);
            UpdateDrag(touch.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            EndDrag();
            break;
        case TouchPhase::Stationary:
            // Needed here too: by the next frame the last count is 1 again, and a move would no
            // longer notice that the anchor is old.
            if (_isDragging && (_anchorStale || _lastTouchCount != 1)) Reanchor(touch.position);
            break;
    }
}

void MobileCameraController::StartDrag(const Vector2& screenPos) {
    _isDragging = false;  // a new touch never goes on with an old pan
    // A touch that begins on a tile belongs to tile commands, so it never turns into a pan, even
    // if it slides off.
    if (IsHexTileTap(screenPos)) return;
    Reanchor(screenPos);
    _isDragging = true;
}

void MobileCameraController::Reanchor(const Vector2& screenPos) {
    _dragStartPosition = WorldAtDepthZero(screenPos);
    _dragStartScreen = screenPos;
    _dragUnitsPerPixel = UnitsPerPixel();
    // Taken from the goal, not from the camera's position, so a drag begun while the view is still
    // easing goes on from where it was heading.
    _cameraStartPosition = _targetPosition;
    _anchorStale = false;
}

void MobileCameraController::UpdateDrag(const Vector2& screenPos) {
    if (!_isDragging) return;
    // Measured against the view as it stood when the drag began: the camera has moved since,
    // and a world point taken with it would shrink every pan to dragSpeed / (1 + dragSpeed).
    const Vector2 travel = (screenPos - _dragStartScreen) * (_dragUnitsPerPixel * dragSpeed);
    // Subtracted so that the map follows the finger: at 0.01 units per pixel and dragSpeed 1, a
    // drag of 100 pixels to the right moves the camera 1 unit left.
    _targetPosition = _cameraStartPosition - Vector3(travel.x, travel.y, 0.0f);
    // A touch held still does not count as moving the view, so LateUpdate may still frame the map
    // again after a resize.
    if (travel.x != 0.0f || travel.y != 0.0f) _viewMoved = true;
}

float MobileCameraController::UnitsPerPixel() const {
    const float height = ScreenSize().y;
    const float size = _targetOrthoSize > 0.0f ? _targetOrthoSize
                       : _camera               ? _camera->orthographicSize
                                               : 0.0f;
    // World units per pixel: a size of 5 on a screen 1000 pixels high gives 0.01. A height of zero
    // gives 0, which stops pans instead of dividing by zero.
    return height > 0.0f ? 2.0f * size / height : 0.0f;
}

// Asks the draw list builder first, then the camera, and uses a fixed size when there is neither,
// so callers get an answer even without an engine.
Vector2 MobileCameraController::ScreenSize() const {
    if (Engine* engine = Engine::TryCurrent())
        if (const auto* builder = engine->FindService<DrawListBuilder>())
            return {static_cast<float>(builder->ScreenWidth()),
                    static_cast<float>(builder->ScreenHeight())};
    if (_camera)
        return {static_cast<float>(_camera->pixelWidth), static_cast<float>(_camera->pixelHeight)};
    return {1280.0f, 720.0f};
}

Vector3 MobileCameraController::GoalWorldPoint(const Vector2& screenPos) const {
    // Worked out from the goal view, so the result is the world point that will lie under this
    // pixel once the easing is over.
    const Vector2 offset = (screenPos - ScreenSize() * 0.5f) * UnitsPerPixel();
    return {_targetPosition.x + offset.x, _targetPosition.y + offset.y, 0.0f};
}

// ---- pans that never start a tile command ----

void MobileCameraController::HandleTwoFingerPan() {
    if (Input::touchCount() != 2) return;
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    const Vector2 mid = (a.position + b.position) * 0.5f;
    // When a finger lands, the midpoint jumps without any hand having moved; that frame only
    // stores the new midpoint.
    const bool fresh = a.phase == TouchPhase::Began || b.phase == TouchPhase::Began;
    if (_hasMidpoint && !fresh) {
        // Step by step, in units of the goal view, so that a pinch in the same frames leaves
        // the world under the fingers where it is.
        const Vector2 step = (mid - _lastMidpoint) * (UnitsPerPixel() * dragSpeed);
        _targetPosition -= Vector3(step.x, step.y, 0.0f);
        if (step.x != 0.0f || step.y != 0.0f) _viewMoved = true;
    }
    _lastMidpoint = mid;
    _hasMidpoint = true;
}

void MobileCameraController::HandleMousePan() {
    const PointerState& pointer = Input::pointer();
    if (!pointer.panHeld) {
        _mousePanning = false;
        return;
    }
    // The first frame of the press only takes the anchor. Later frames set the goal from the total
    // travel since then, so small errors do not add up.
    if (!_mousePanning) {
        _mousePanning = true;
        _mousePanStart = pointer.position;
        _mousePanCamera = _targetPosition;
        _mousePanUnits = UnitsPerPixel();
        return;
    }
    const Vector2 travel = (pointer.position - _mousePanStart) * (_mousePanUnits * dragSpeed);
    _targetPosition = _mousePanCamera - Vector3(travel.x, travel.y, 0.0f);
    if (travel.x != 0.0f || travel.y != 0.0f) _viewMoved = true;
}

void MobileCameraController::HandleKeys() {
    // A panel moved through by keys (settings) has the arrows while it shows.
    if (PopupRegistry::Current().KeysTaken()) return;
    Vector2 dir;
    if (Input::GetKey(Key::Left) || Input::GetKey(Key::A)) dir.x -= 1.0f;
    if (Input::GetKey(Key::Right) || Input::GetKey(Key::D)) dir.x += 1.0f;
    if (Input::GetKey(Key::Down) || Input::GetKey(Key::S)) dir.y -= 1.0f;
    if (Input::GetKey(Key::Up) || Input::GetKey(Key::W)) dir.y += 1.0f;
    if (dir.x != 0.0f || dir.y != 0.0f) {
        // The speed is in view heights per second, and twice the size is one height: speed 1 at
        // size 5 for 0.1 s moves 1 unit. The unscaled time keeps this independent of the game's
        // time scale.
        const float step = keyPanSpeed * 2.0f * _targetOrthoSize * Time::unscaledDeltaTime();
        _targetPosition += Vector3(dir.x * step, dir.y * step, 0.0f);
        _viewMoved = true;
        // A pan held against the bounds must not build up beyond them.
        ClampCameraPosition();
    }
    const Vector2 centre = ScreenSize() * 0.5f;
    // One step per press. The two ratios are reciprocal, so Minus undoes Plus unless a size limit
    // was reached between them.
    if (Input::GetKeyDown(Key::Plus)) ZoomAt(centre, WHEEL_ZOOM_STEP);
    if (Input::GetKeyDown(Key::Minus)) ZoomAt(centre, 1.0f / WHEEL_ZOOM_STEP);
    if (Input::GetKeyDown(Key::Home)) FrameWholeMap(false);
}

// ---- framing ----

bool MobileCameraController::TilesBox(bool playerOnly, Vector2& min, Vector2& max) const {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return false;
    const FactionConfig* player = nullptr;
    // The player's side is the first faction set on an input controller; without one there is no
    // box to give.
    if (playerOnly) {
        for (MobileInputController* input : engine->FindObjectsOfType<MobileInputController>())
            if (!player) player = input->playerFaction.Get();
        if (!player) return false;
    }
    bool any = false;
    for (const HexTile* tile : engine->FindObjectsOfType<HexTile>()) {
        if (playerOnly && tile->factionConfig.Get() != player) continue;
        const Vector3 p = tile->gameObject()->GetPosition();
        // Grown by half a tile on each side, so the box holds whole tiles and not just their
        // centres.
        const Vector2 lo{p.x - TILE_HALF_WIDTH, p.y - TILE_HALF_HEIGHT};
        const Vector2 hi{p.x + TILE_HALF_WIDTH, p.y + TILE_HALF_HEIGHT};
        // The first tile replaces whatever the caller passed in, so min and max need no starting
        // value. They stay untouched when the result is false.
        min = any ? Vector2{std::min(min.x, lo.x), std::min(min.y, lo.y)} : lo;
        max = any ? Vector2{std::max(max.x, hi.x), std::max(max.y, hi.y)} : hi;
        any = true;
    }
    return any;
}

// Aims the view at a box, placing it in the area the panels leave free. Returns true only if the
// whole box can be shown within the size limits; when it is too large, the goal is still set, at
// the largest size allowed.
bool MobileCameraController::FrameBox(const Vector2& min, const Vector2& max, bool immediate) {
    if (!_camera) return false;
    const Vector2 screen = ScreenSize();
    _camera->SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    std::vector<Rect> panels;
    if (UISystem* ui = UISystem::Find()) panels = ui->BlockingRects();
    const std::optional<ViewFrame> frame =
        ViewFraming::Fit(Rect{min, max}, screen.x, screen.y, panels);
    if (!frame) return false;
    // The small margin keeps a rounding error from turning an exact fit into a failure.
    const bool fits = frame->orthoSize <= MaxAllowedOrthoSize() * 1.0001f;
    _targetOrthoSize = std::clamp(frame->orthoSize, MinAllowedOrthoSize(), MaxAllowedOrthoSize());
    // A view larger than the fit (the map is small) keeps the box's centre where the fit put it.
    const float upp = 2.0f * _targetOrthoSize / screen.y;
    // How far the free area's centre lies from the screen's centre, in world units. If it is 100
    // pixels to the right at 0.01 units per pixel, the camera goes 1 unit left of the box's
    // centre, and the box appears in the free area.
    const Vector2 offset = (frame->freeRect.center() - screen * 0.5f) * upp;
    const Vector2 centre = Rect{min, max}.center() - offset;
    _targetPosition.x = centre.x;
    _targetPosition.y = centre.y;
    UpdateCameraConstraints();
    if (immediate) {
        // The size must be set before the clamp, which reads the shown size. Clearing both
        // velocities afterwards stops an earlier pan or zoom from carrying the view off its new
        // place.
        _camera->orthographicSize = _targetOrthoSize;
        ClampCameraPosition();
        const Vector3 now = gameObject()->GetPosition();
        gameObject()->SetPosition({_targetPosition.x, _targetPosition.y, now.z});
        _currentVelocity = Vector3::Zero();
        _zoomVelocity = 0.0f;
    }
    return fits;
}

void MobileCameraController::FrameWholeMap(bool immediate) {
    // Both are set before the early returns, so a map without tiles is not tried again every
    // frame. Clearing _viewMoved also lets resizes frame the map again after the Home key.
    _framedScreen = ScreenSize();
    _viewMoved = false;
    Vector2 min, max;
    if (!TilesBox(false, min, max)) return;
    if (FrameBox(min, max, immediate)) return;
    // Too large for the bounds: the player's own tiles, as many as fit.
    if (TilesBox(true, min, max)) FrameBox(min, max, immediate);
}

// ---- zoom ----

void MobileCameraController::ZoomAt(const Vector2& screenPoint, float ratio) {
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(ratio > 0.0f) || !std::isfinite(ratio) || !(_targetOrthoSize > 0.0f)) return;
    const Vector3 anchor = GoalWorldPoint(screenPoint);
    const float before = _targetOrthoSize;
    ZoomBy(ratio);
    // Taken from the sizes after clamping: at a limit k is 1 and the position stays. With the
    // anchor at x = 8, the camera at 2 and the size going from 10 to 5, k is 0.5 and the camera
    // moves to 5, so the anchor keeps its place on the screen.
    const float k = _targetOrthoSize / before;
    _targetPosition.x = anchor.x + (_targetPosition.x - anchor.x) * k;
    _targetPosition.y = anchor.y + (_targetPosition.y - anchor.y) * k;
}

void MobileCameraController::EndDrag() {
    _isDragging = false;
}

// ---- zoom ----

void MobileCameraController::ZoomBy(float ratio) {
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) return;
    // A ratio above 1 zooms in. The sensitivity is an exponent, so steps multiply evenly: two
    // ratios of 2 give the same size as one of 4. At sensitivity 0.5, a ratio of 2 takes size 10
    // to about 7.07.
    const float next = _targetOrthoSize / std::pow(ratio, zoomSensitivity);
    if (ratio != 1.0f) _viewMoved = true;
    _targetOrthoSize = std::clamp(next, MinAllowedOrthoSize(), MaxAllowedOrthoSize());
}

void MobileCameraController::HandlePinchZoom() {
    const int touches = Input::touchCount();
    if (touches < 2) {
        // The wheel zooms like a pinch, towards the pointer: one notch up spreads the fingers
        // by WHEEL_ZOOM_STEP. Over a panel it does nothing (the panel may scroll one day).
        const float wheel = Input::scrollDelta();
        if (wheel == 0.0f) return;
        const PointerState& pointer = Input::pointer();
        const Vector2 at = pointer.present ? pointer.position : ScreenSize() * 0.5f;
        if (pointer.present && Input::IsPointOverUI(at)) return;
        // Notches in opposite directions give reciprocal ratios, and fractions of a notch zoom by
        // a matching part.
        ZoomAt(at, std::pow(WHEEL_ZOOM_STEP, wheel));
        return;
    }
    if (touches != 2) return;
    const Touch a = Input::GetTouch(0);
    const Touch b = Input::GetTouch(1);
    const float d = Vector2::Distance(a.position, b.position);
    if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
        // A new finger makes a new pair, so its distance becomes the reference and nothing zooms
        // in this frame.
        _initialTouchDistance = d;
        return;
    }
    if (a.phase != TouchPhase::Moved && b.phase != TouchPhase::Moved) return;
    // Fingers on one spot give no ratio: keep the size, remember the distance.
    if (d >= MIN_PINCH_DISTANCE && _initialTouchDistance >= MIN_PINCH_DISTANCE)
        ZoomAt((a.position + b.position) * 0.5f, d / _initialTouchDistance);
    // Moved on every time, so each ratio covers one step only: distances of 100, 120 and 150 give
    // 1.2 and then 1.25, together 1.5.
    _initialTouchDistance = d;
}

// ---- easing ----

void MobileCameraController::ApplySmoothMovement() {
    const Vector3 now = gameObject()->GetPosition();
    // Unscaled time lets the view settle at the same pace whatever the game's time scale.
    // _currentVelocity carries the speed from frame to frame and belongs to this call, apart from
    // the reset in FrameBox.
    gameObject()->SetPosition(Mathf::SmoothDamp(now, _targetPosition, _currentVelocity, SMOOTH_TIME,
                                                Mathf::POSITIVE_INFINITY,
                                                Time::unscaledDeltaTime()));
}

void MobileCameraController::ApplySmoothZoom() {
    if (!_camera) return;
    _camera->orthographicSize =
        Mathf::SmoothDamp(_camera->orthographicSize, _targetOrthoSize, _zoomVelocity, SMOOTH_TIME,
                          Mathf::POSITIVE_INFINITY, Time::unscaledDeltaTime());
}

}  // namespace zarvel
