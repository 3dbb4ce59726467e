/*
 * Turns the touches of one followed finger into tile selection and troop commands. Each frame
 * Update drops a lost selection, picks the finger and passes its touch to HandleTouch, which
 * starts, ends or cancels the gesture. EndTouch tells drag, click and short press apart by
 * distance and time held, while a routine started at touch-down waits for the long press. Gestures
 * act on the tile SelectedTile returns, and new attacks and transfers go through StartValidated,
 * which also draws their line. The followed finger, the touch's validity flag and the press
 * routine must be reset together, or a finished touch could still fire.
 */
#include "Game/Core/MobileInputController.h"

#include "Game/Core/FactionManager.h"
#include "Game/Core/PathManager.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Physics2D/Physics2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Text/Format.h"

namespace zarvel {

void MobileInputController::Describe(FieldTable<MobileInputController>& t) {
    t.Group("时间阈值");
    t.Field("clickThreshold", &MobileInputController::clickThreshold)
        .Range(0.0, 5.0)
        .Tooltip("点击判定时间（秒）");
    t.Field("longPressThreshold", &MobileInputController::longPressThreshold)
        .Range(0.0, 10.0)
        .Tooltip("长按判定时间（秒）");
    t.Group("操作容差");
    t.Field("positionTolerance", &MobileInputController::positionTolerance)
        .Range(0.0, 500.0)
        .Tooltip("点击允许的位移（像素）");
    t.Group("距离限制");
    t.Field("maxInteractionDistance", &MobileInputController::maxInteractionDistance)
        .Min(0.0)
        .Tooltip("最大可交互距离");
    t.Group("阵营配置");
    t.Field("playerFaction", &MobileInputController::playerFaction).Tooltip("玩家阵营");
    t.Group("2D检测设置");
    t.Field("hexTileLayer", &MobileInputController::hexTileLayer).Tooltip("地块所在图层");
}

namespace {
// The engine's controllers that are awake, in waking order.
struct InputControllers {
    // Plain pointers, valid because Awake adds each controller and OnDestroy erases it.
    std::vector<MobileInputController*> awake;
};
}  // namespace

void MobileInputController::Awake() {
    Engine::Current().Service<InputControllers>().awake.push_back(this);
}

void MobileInputController::OnDestroy() {
    // The engine or its list may already be gone during teardown, in which case there is nothing
    // to erase.
    if (Engine* engine = Engine::TryCurrent())
        if (auto* controllers = engine->FindService<InputControllers>())
            std::erase(controllers->awake, this);
}

bool MobileInputController::AnyHasSelection() {
    Engine* engine = Engine::TryCurrent();
    const auto* controllers = engine ? engine->FindService<InputControllers>() : nullptr;
    if (!controllers) return false;
    // A selection can end without its controller knowing (the tile is captured or destroyed),
    // so each is asked; there is one per level.
    for (const MobileInputController* input : controllers->awake)
        if (!input->IsDestroyRequested() && input->gameObject()->activeInHierarchy() &&
            input->SelectedTile())
            return true;
    return false;
}

// ---- selection ----

bool MobileInputController::IsPlayerTile(const HexTile* tile) const {
    // False for a null tile and also while playerFaction is unset, so without a player faction no
    // tile counts as selected.
    return tile && playerFaction && tile->factionConfig == playerFaction.Get();
}

HexTile* MobileInputController::SelectedTile() const {
    HexTile* tile = _selectedTile.Get();
    // A tile that was captured, disabled or destroyed is no longer a selection: commanding it
    // would command another faction, and the camera would stay frozen.
    if (!tile || tile->IsDestroyRequested() || !tile->isActiveAndEnabled() || !IsPlayerTile(tile))
        return nullptr;
    return tile;
}

// SelectedTile returns null for a captured tile although the reference still points to it. The raw
// reference is therefore read here, so that a tile that still exists loses its selected look too.
void MobileInputController::DropLostSelection() {
    if (SelectedTile()) return;
    HexTile* lost = _selectedTile.Get();
    _selectedTile.Reset();
    if (lost && !lost->IsDestroyRequested()) lost->SetSelected(false);
}

void MobileInputController::UpdateSelection(HexTile* newTile) {
    // The old tile is released before the new one is marked; in the other order, selecting the
    // same tile again would leave it unselected.
    if (HexTile* previous = _selectedTile.Get()) previous->SetSelected(false);
    _selectedTile = newTile;
    if (newTile) newTile->SetSelected(true);
}

void MobileInputController::DeselectCurrentTile() {
    if (HexTile* tile = _selectedTile.Get()) tile->SetSelected(false);
    _selectedTile.Reset();
}

// Lists the selected tile's running operations with their targets' positions as they are at the
// call. Empty without a valid selection; operations whose target is gone are skipped.
std::vector<HexTileOperation> MobileInputController::GetPendingOperations() const {
    std::vector<HexTileOperation> out;
    const HexTile* tile = SelectedTile();
    if (!tile) return out;
    for (const auto& [type, target] : tile->GetActiveOperations())
        if (target) out.push_back({type, target->gameObject()->GetPosition()});
    return out;
}

// Unlike UpdateSelection, this also swaps the lines on the map: those of the previous tile are
// removed and one is added for each running operation of the new tile that still has a target.
// Null just clears the selection. Ownership is not tested here, so a tile the player does not own
// is dropped by the next Update.
void MobileInputController::ForceSelectTile(HexTile* tile) {
    if (HexTile* previous = _selectedTile.Get()) {
        previous->SetSelected(false);
        if (PathManager* paths = PathManager::Instance.Get())
            paths->RemoveAllPathsByID(previous->GetInstanceID());
    }
    _selectedTile = tile;
    if (!tile) return;
    tile->SetSelected(true);
    if (PathManager* paths = PathManager::Instance.Get())
        for (const auto& [type, target] : tile->GetActiveOperations())
            if (target) paths->AddPath(tile, target, type, tile->Faction());
}

void MobileInputController::ResumeOperation(HexTile::OperationType type, HexTile* target) {
    if (!SelectedTile() || !target) return;
    // Takes the same path as a gesture, so an operation that the tile's validation refuses now is
    // not resumed.
    StartValidated(target, type);
}

// ---- touches ----

bool MobileInputController::IsPointerOverUI(int fingerId) {
    return Input::IsPointerOverUI(fingerId);
}

// Returns the touch to handle this frame, or null when no finger is followed and none has just
// begun. If the followed finger vanished, its gesture is cancelled and the search goes on, so a
// finger landing in the same frame is taken up at once.
const Touch* MobileInputController::FollowedTouch(const std::vector<Touch>& touches) {
    // The finger followed is the first that began while none was followed, wherever it stands
    // in the list: a finger that lands in the frame another lifts takes a later place.
    if (_fingerId >= 0) {
        for (const Touch& t : touches)
            if (t.fingerId == _fingerId) return &t;
        // It vanished without ending (a backend dropped it): no gesture.
        _fingerId = -1;
        CancelTouch();
    }
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began) {
            _fingerId = t.fingerId;
            return &t;
        }
    return nullptr;
}

void MobileInputController::Start() {
    // A TileMarks already on the object is reused, and one is added only when there is none.
    TileMarks* marks = GetComponent<TileMarks>();
    if (!marks) marks = gameObject()->AddComponent<TileMarks>();
    marks->Bind(this);
    _marks = marks;
}

void MobileInputController::Update() {
    // Comes before the touches, so a captured tile loses its selected look even in frames without
    // input.
    DropLostSelection();
    if (Input::touchCount() == 0) {
        // No touches while a finger is still followed means it vanished without an end phase.
        // Cancelling stops the press routine, which would otherwise run out as a long press.
        if (_fingerId >= 0) {
            _fingerId = -1;
            CancelTouch();
        }
        return;
    }
    const std::vector<Touch>& touches = Engine::Current().Input().Touches();
    const Touch* followed = FollowedTouch(touches);
    if (!followed) return;
    // Kept because HandleTouch resets _fingerId when the finger lifts, and the loop below must
    // leave this finger out.
    const int ended = followed->fingerId;
    if (!HandleTouch(*followed)) return;
    // The followed finger lifted: one that landed in this very frame is followed from now on.
    for (const Touch& t : touches)
        if (t.fingerId != ended && t.phase == TouchPhase::Began) {
            _fingerId = t.fingerId;
            HandleTouch(t);
            return;
        }
}

// Returns true once the touch has ended or was cancelled, also over the UI, which lets Update look
// for a successor. A touch that begins over the UI is followed but never reaches StartTouch;
// _isTouchValid stays false, so lifting it over the map does nothing in EndTouch.
bool MobileInputController::HandleTouch(const Touch& touch) {
    const bool over = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (over) _fingerId = -1;
    if (IsPointerOverUI(touch.fingerId)) {
        // A touch that began on the map and is lifted over the UI ends without a gesture;
        // otherwise its long press would fire later and its start point would linger.
        if (over) CancelTouch();
        return over;
    }
    switch (touch.phase) {
        case TouchPhase::Began:
            StartTouch(touch.position);
            break;
        case TouchPhase::Ended:
            EndTouch(touch.position);
            break;
        case TouchPhase::Canceled:
            CancelTouch();
            break;
        // Movement needs no handling on the way: EndTouch compares just the start and end points.
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            break;
    }
    return over;
}

void MobileInputController::OnDisable() {
    // A disabled controller answers nothing: its long press must not fire later and cancel the
    // selected tile's operations. A later touch starts afresh.
    StopPressRoutine();
    _isTouchValid = false;
    _fingerId = -1;
}

void MobileInputController::StopPressRoutine() {
    if (_pressRoutine) StopRoutine(_pressRoutine);
    _pressRoutine.Reset();
}

void MobileInputController::StartTouch(const Vector2& position) {
    _touchStartPos = position;
    _touchStartTime = Time::time();
    _isTouchValid = true;
    // Stopping the old routine first keeps at most one long press pending.
    StopPressRoutine();
    _pressRoutine = StartRoutine(PressDetection());
}

Routine MobileInputController::PressDetection() {
    co_await WaitForSeconds(longPressThreshold);
    // The handle is cleared before the gesture runs, so EndTouch no longer sees a running timer
    // and does not process the same long press again.
    _pressRoutine.Reset();
    ProcessLongPress();
}

// Sorts a finished touch into a gesture; does nothing if the touch never started on the map or was
// cancelled.
void MobileInputController::EndTouch(const Vector2& endPos) {
    if (!_isTouchValid) return;
    const float distance = Vector2::Distance(_touchStartPos, endPos);
    const double held = Time::time() - _touchStartTime;
    // The finger was still down when the timer ran out; the timer only had not had its turn in
    // this frame yet (routines resume after the frame's updates).
    if (_pressRoutine.IsRunning() && held >= static_cast<double>(longPressThreshold)) {
        // Stopped first, so the timer cannot fire the same long press again later in the frame.
        StopPressRoutine();
        ProcessLongPress();
    }
    // Distance wins over time: a move beyond positionTolerance is a drag however long it was held.
    // Otherwise, with thresholds of say 0.2 and 0.8 seconds, 0.1 is a click and 0.5 a short press,
    // while 0.9 matches no branch because the long press has already been handled.
    if (distance > positionTolerance)
        HandleDragOperation(endPos);
    else if (held < static_cast<double>(clickThreshold))
        ProcessClick(endPos);
    else if (held < static_cast<double>(longPressThreshold))
        ProcessShortPress(endPos);
    StopPressRoutine();
    _isTouchValid = false;
}

void MobileInputController::CancelTouch() {
    _isTouchValid = false;
    StopPressRoutine();
}

// ---- gestures ----

HexTile* MobileInputController::GetTappedTile(const Vector2& screenPos) const {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    // The distance from the camera to the plane z = 0 for a camera looking along +z: at z = -10
    // the depth is 10.
    const float depth = -camera->gameObject()->GetPosition().z;
    const Vector3 world = camera->ScreenToWorldPoint({screenPos.x, screenPos.y, depth});
    // The mask limits the query to the tile layer, so colliders on other layers cannot hide a
    // tile.
    Collider2D* hit = Physics2D::OverlapPoint({world.x, world.y}, hexTileLayer.value);
    return hit ? hit->GetComponent<HexTile>() : nullptr;
}

void MobileInputController::ProcessClick(const Vector2& touchPos) {
    // A click on empty map passes null on, which clears the selection.
    HandleTileSelection(GetTappedTile(touchPos));
}

void MobileInputController::ProcessShortPress(const Vector2& touchPos) {
    HexTile* selected = SelectedTile();
    // Counts only when lifted on the selected tile itself; a short press elsewhere is ignored.
    if (selected && GetTappedTile(touchPos) == selected) CancelLastOperation();
}

void MobileInputController::ProcessLongPress() {
    HexTile* selected = SelectedTile();
    // Tests the point where the finger went down, since a press that is still held has no end
    // point yet.
    if (selected && GetTappedTile(_touchStartPos) == selected) CancelAllOperations();
}

bool MobileInputController::IsWithinInteractionDistance(const HexTile& targetTile) const {
    const HexTile* selected = SelectedTile();
    if (!selected) return false;
    return Vector3::Distance(selected->gameObject()->GetPosition(),
                             targetTile.gameObject()->GetPosition()) <= maxInteractionDistance;
}

// With nothing selected, a tap can only select a tile of the player's. With a selection, tapping
// it again or tapping empty map deselects, and another tile is treated as a target: even one of
// the player's own never takes over the selection directly. A target out of range is logged and
// marked, and the selection stays.
void MobileInputController::HandleTileSelection(HexTile* tile) {
    HexTile* selected = SelectedTile();
    if (!selected) {
        if (IsPlayerTile(tile)) UpdateSelection(tile);
        return;
    }
    if (!tile || tile == selected) {
        DeselectCurrentTile();
        return;
    }
    if (!IsWithinInteractionDistance(*tile)) {
        const float distance = Vector3::Distance(selected->gameObject()->GetPosition(),
                                                 tile->gameObject()->GetPosition());
        Log::Info(Format("目标地块距离 {0:F2}，", distance) +
                  Format("超出最大可交互距离 {0:F2}", maxInteractionDistance));
        if (TileMarks* marks = _marks.Get()) marks->ShowOutOfRange(tile);
        return;
    }
    FactionManager* factions = FactionManager::Instance.Get();
    if (!factions) return;
    if (factions->IsAlly(selected->Faction(), tile->Faction()))
        StartTransferOperation(tile);
    else if (factions->CanAttack(selected->Faction(), tile->Faction()))
        StartAttackOperation(tile);
}

// The end point alone picks the target, and the source is the selected tile wherever the drag
// began. A drag that ends off the tiles leaves the selection as it was, unlike a click there.
void MobileInputController::HandleDragOperation(const Vector2& endPos) {
    HexTile* selected = SelectedTile();
    if (!selected) return;
    HexTile* target = GetTappedTile(endPos);
    if (!target) return;
    FactionManager* factions = FactionManager::Instance.Get();
    if (!factions) return;
    if (factions->IsAlly(selected->Faction(), target->Faction()))
        StartTransferOperation(target);
    else if (factions->CanAttack(selected->Faction(), target->Faction()))
        StartAttackOperation(target);
}

// ---- operations ----

void MobileInputController::StartTransferOperation(HexTile* target) {
    StartValidated(target, HexTile::OperationType::Transfer);
}

void MobileInputController::StartAttackOperation(HexTile* target) {
    StartValidated(target, HexTile::OperationType::Attack);
}

// Common path of clicks, drags and resumed operations: validate, start, then confirm that the
// operation runs before counting it and drawing its line.
void MobileInputController::StartValidated(HexTile* target, HexTile::OperationType type) {
    HexTile* selected = SelectedTile();
    if (!selected || !selected->ValidateOperation(target, type)) return;
    selected->StartOperation(target, type);
    // Only a running operation gets a line: a refused one changes nothing on the map.
    bool running = false;
    // StartOperation returns no result, so success is read from the list of active operations,
    // looked up by target.
    for (const auto& [runningType, runningTarget] : selected->GetActiveOperations())
        running = running || runningTarget == target;
    if (!running) return;
    ++(type == HexTile::OperationType::Attack ? _commands.attacks : _commands.transfers);
    if (PathManager* paths = PathManager::Instance.Get())
        paths->AddPath(selected, target, type, selected->Faction());
}

void MobileInputController::CancelLastOperation() {
    HexTile* selected = SelectedTile();
    if (!selected) return;
    // Comparing the number of operations before and after means a cancel that found nothing to end
    // is not counted.
    const size_t before = selected->GetActiveOperations().size();
    selected->CancelLastOperation();
    if (selected->GetActiveOperations().size() < before) ++_commands.cancels;
}

void MobileInputController::CancelAllOperations() {
    HexTile* selected = SelectedTile();
    if (!selected) return;
    const size_t before = selected->GetActiveOperations().size();
    selected->CancelAllOperations();
    // Counts as one cancel however many operations ended: going from three to none adds 1.
    if (selected->GetActiveOperations().size() < before) ++_commands.cancels;
}

}  // namespace zarvel
