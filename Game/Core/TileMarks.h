#pragma once

#include <vector>

#include "Platform/Core/Component.h"
#include "Platform/Core/Object.h"
#include "Platform/Language/Localization.h"
#include "Platform/Math/Color.h"

namespace zarvel {

class GameObject;
class HexTile;
class MobileInputController;

// What the map shows of the player's pointer and selection: an outline on the tile under the
// mouse, a rim on every tile within the selected tile's reach (where a tap sends troops), and a
// short note "超出范围" beside a tapped tile that is out of reach. Drawing only: the marks are
// meshes and a label under the controller's object, drawn behind the tiles (the rims) or above
// them (the note).
class TileMarks final : public Component {
public:
    static constexpr float HOVER_SIZE = 66.0f;   // hexagon radius of the outline, world units
    static constexpr float REACH_SIZE = 61.0f;   // of the reach rims
    static constexpr float NOTE_SECONDS = 1.0f;  // how long the out-of-range note shows
    static inline const TextKey OUT_OF_RANGE{"超出范围"};

    // The input controller whose pointer and selection are shown (the one on this object).
    void Bind(MobileInputController* input);
    // Called by the controller on a tap beyond its reach.
    void ShowOutOfRange(HexTile* tapped);

    HexTile* HoveredTile() const;
    int ReachMarkCount() const;
    bool NoteShowing() const;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    GameObject* MakeMark(const char* name, float size, int sortingOrder, Color color);
    void UpdateHover();
    void UpdateReach();
    HexTile* TileUnderPointer() const;

    Ref<MobileInputController> _input;
    Ref<GameObject> _root;
    Ref<GameObject> _hover;
    Ref<HexTile> _hovered;
    std::vector<Ref<GameObject>> _reach;  // a pool; the first _reachShown are active
    int _reachShown = 0;
    Ref<HexTile> _reachFor;  // the selection the rims were placed for
    Ref<GameObject> _note;
    double _noteUntil = -1.0;
};

}  // namespace zarvel
