#pragma once

#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/Core/TileMarks.h"
#include "Game/FactionConfig.h"
#include "Game/Save/HexTileOperation.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/LayerMask.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Routines/Routine.h"

namespace zarvel {

// How the player commands their tiles with one finger: the first finger that begins becomes a
// tap, a short press, a long press or a drag, and those become operations of the one selected
// tile. Other fingers are not looked at until it lifts.
class MobileInputController final : public Component {
public:
    // Designer settings.
    float clickThreshold = 0.2f;            // seconds: a release before this is a tap
    float longPressThreshold = 0.8f;        // seconds held until the long press fires
    float positionTolerance = 15.0f;        // pixels: a release farther from the start is a drag
    float maxInteractionDistance = 400.0f;  // world units, taps only
    Ref<FactionConfig> playerFaction;
    LayerMask hexTileLayer;
    // Set when a computer model plays the player's side through these touches (the human-paced
    // player): the level card and the tutorial stay away then. Not a designer setting.
    bool drivenByComputer = false;

    static void Describe(FieldTable<MobileInputController>& t);

    // The selected tile; none once it is gone or no longer the player's.
    HexTile* SelectedTile() const;
    // Whether any controller of the running engine on an active object has a selected tile
    // (what keeps the camera still). Asks only the engine's controllers, kept as they wake and
    // go, not every component.
    static bool AnyHasSelection();
    // The selected tile's running operations, in the tile's order; empty without a selection.
    std::vector<HexTileOperation> GetPendingOperations() const;
    // Restoring a saved game: selects tile (or nothing) without a gesture.
    void ForceSelectTile(HexTile* tile);
    void ResumeOperation(HexTile::OperationType type, HexTile* target);

    // What the player's gestures have done so far (the tutorial follows these).
    struct Commands {
        int attacks = 0;    // attacks started
        int transfers = 0;  // transfers started
        int cancels = 0;    // presses that stopped at least one operation
    };
    const Commands& GetCommands() const { return _commands; }

    // The hover outline, reach rims and out-of-range note of this controller.
    TileMarks* Marks() const { return _marks.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartTouch(const Vector2& position);
    void EndTouch(const Vector2& endPos);
    void CancelTouch();
    Routine PressDetection();
    void ProcessClick(const Vector2& touchPos);
    void ProcessShortPress(const Vector2& touchPos);
    void ProcessLongPress();
    void HandleTileSelection(HexTile* tile);
    bool IsWithinInteractionDistance(const HexTile& targetTile) const;
    void HandleDragOperation(const Vector2& endPos);
    void StartTransferOperation(HexTile* target);
    void StartAttackOperation(HexTile* target);
    void StartValidated(HexTile* target, HexTile::OperationType type);
    void CancelLastOperation();
    void CancelAllOperations();
    HexTile* GetTappedTile(const Vector2& screenPos) const;
    void UpdateSelection(HexTile* newTile);
    void DeselectCurrentTile();
    bool IsPlayerTile(const HexTile* tile) const;
    static bool IsPointerOverUI(int fingerId);
    void DropLostSelection();
    void StopPressRoutine();
    const Touch* FollowedTouch(const std::vector<Touch>& touches);
    // True when the touch ended or was cancelled.
    bool HandleTouch(const Touch& touch);

    Ref<HexTile> _selectedTile;
    Vector2 _touchStartPos;
    double _touchStartTime = 0.0;
    bool _isTouchValid = false;
    RoutineHandle _pressRoutine;
    int _fingerId = -1;  // the finger followed, -1 for none
    Ref<TileMarks> _marks;
    Commands _commands;
};

}  // namespace zarvel
