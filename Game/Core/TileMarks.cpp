/*
 * Draws the map's feedback for the pointer and the selection: one outline, a pool of reach rims
 * and one timed note, all children of a root object made on first use. LateUpdate drives each
 * frame: it finds the tile under the mouse, moves the outline there, places the rims anew when the
 * selection has changed, and hides the note once its time is up. The note is raised from outside
 * through ShowOutOfRange. Marks are created when first needed and afterwards only moved and
 * switched on or off.
 */
#include "Game/Core/TileMarks.h"

#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Input.h"
#include "Platform/Core/Time.h"
#include "Platform/Physics2D/Collider2D.h"
#include "Platform/Physics2D/Physics2D.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"

namespace zarvel {

namespace {
// Behind the tiles (0): a rim shows only where it is larger than the tile.
constexpr int RIM_ORDER = -1;
constexpr int NOTE_ORDER = 20;
constexpr float NOTE_RISE = 70.0f;  // world units above the tapped tile's centre
constexpr Color HOVER_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
// A light sky blue: it reads beside every faction's colour and on the dark background.
constexpr Color REACH_COLOR{0.49f, 0.84f, 1.0f, 0.9f};
}  // namespace

void TileMarks::Bind(MobileInputController* input) {
    _input = input;
}

// Needs _root to exist, since the mark becomes its child. The mark starts inactive, so it cannot
// show at its default position before the caller has placed it and switched it on.
GameObject* TileMarks::MakeMark(const char* name, float size, int sortingOrder, Color color) {
    GameObject* go = Engine::Current().CreateGameObject(name, _root.Get());
    auto* mesh = go->AddComponent<MeshRenderer>();
    mesh->shape = MeshRenderer::Shape::Hexagon;
    mesh->size = size;
    mesh->sortingOrder = sortingOrder;
    MaterialPropertyBlock block;
    block.SetColor("_Color", color);
    mesh->SetPropertyBlock(block);
    go->SetActive(false);
    return go;
}

void TileMarks::LateUpdate() {
    if (!_root) _root = Engine::Current().CreateGameObject("[TileMarks]", gameObject());
    UpdateHover();
    UpdateReach();
    if (GameObject* note = _note.Get())
        if (note->activeSelf() && Time::unscaledTime() >= _noteUntil) note->SetActive(false);
}

// Besides hiding the marks, this forgets the selection they were placed for. UpdateReach then sees
// a change when the component runs again with the same tile selected, and puts the rims back; the
// pool itself is kept.
void TileMarks::OnDisable() {
    for (GameObject* go : {_hover.Get(), _note.Get()})
        if (go) go->SetActive(false);
    for (const Ref<GameObject>& r : _reach)
        if (GameObject* go = r.Get()) go->SetActive(false);
    _reachShown = 0;
    _reachFor.Reset();
    _hovered.Reset();
}

HexTile* TileMarks::TileUnderPointer() const {
    const PointerState& pointer = Input::pointer();
    // A finger on the screen or a pan under way is not hovering.
    if (!pointer.present || pointer.panHeld || Input::touchCount() > 0) return nullptr;
    if (Input::IsPointOverUI(pointer.position)) return nullptr;
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    // Distance along z from the camera to the plane z = 0: a camera at z = -10 looking along +z
    // gives 10.
    const float depth = -camera->gameObject()->GetPosition().z;
    const Vector3 world =
        camera->ScreenToWorldPoint({pointer.position.x, pointer.position.y, depth});
    const MobileInputController* input = _input.Get();
    const int mask = input ? input->hexTileLayer.value : Physics2D::ALL_LAYERS;
    Collider2D* hit = Physics2D::OverlapPoint({world.x, world.y}, mask);
    return hit ? hit->GetComponent<HexTile>() : nullptr;
}

HexTile* TileMarks::HoveredTile() const {
    return _hovered.Get();
}

void TileMarks::UpdateHover() {
    HexTile* tile = TileUnderPointer();
    _hovered = tile;
    if (!tile) {
        if (GameObject* h = _hover.Get()) h->SetActive(false);
        return;
    }
    if (!_hover) _hover = MakeMark("HoverMark", HOVER_SIZE, RIM_ORDER, HOVER_COLOR);
    GameObject* h = _hover.Get();
    h->SetPosition(tile->gameObject()->GetPosition());
    h->SetActive(true);
}

void TileMarks::UpdateReach() {
    MobileInputController* input = _input.Get();
    HexTile* selected = input ? input->SelectedTile() : nullptr;
    // Nothing to do while the selection stands. A selected tile that is destroyed makes both sides
    // null, which looks like no change; the count of rims still shown then forces one more pass,
    // so that they get hidden.
    if (selected == _reachFor.Get() && (selected || _reachShown == 0)) return;
    _reachFor = selected;
    int shown = 0;
    if (selected) {
        // Tiles do not move: the rims are placed once per selection.
        const Vector3 from = selected->gameObject()->GetPosition();
        for (HexTile* tile : HexTile::ActiveTiles()) {
            if (!tile || tile == selected) continue;
            const Vector3 at = tile->gameObject()->GetPosition();
            if (Vector3::Distance(from, at) > input->maxInteractionDistance) continue;
            if (static_cast<size_t>(shown) == _reach.size())
                _reach.emplace_back(MakeMark("ReachMark", REACH_SIZE, RIM_ORDER, REACH_COLOR));
            GameObject* mark = _reach[static_cast<size_t>(shown)].Get();
            if (!mark) continue;
            mark->SetPosition(at);
            mark->SetActive(true);
            ++shown;
        }
    }
    // Rims left over from a larger selection: after five, a selection with three tiles in reach
    // hides the marks at 3 and 4.
    for (size_t i = static_cast<size_t>(shown); i < _reach.size(); ++i)
        if (GameObject* go = _reach[i].Get()) go->SetActive(false);
    _reachShown = shown;
}

int TileMarks::ReachMarkCount() const {
    return _reachShown;
}

void TileMarks::ShowOutOfRange(HexTile* tapped) {
    if (!tapped) return;
    if (!_root) _root = Engine::Current().CreateGameObject("[TileMarks]", gameObject());
    if (!_note) {
        GameObject* go = Engine::Current().CreateGameObject("OutOfRangeNote", _root.Get());
        auto* label = go->AddComponent<TextLabel>();
        label->text = OUT_OF_RANGE.str();
        label->fontSize = 30.0f;
        label->bold = true;
        label->color = {1.0f, 0.86f, 0.42f, 1.0f};
        label->outlineColor = {0.04f, 0.06f, 0.09f, 0.9f};
        label->sortingOrder = NOTE_ORDER;
        _note = go;
    }
    GameObject* note = _note.Get();
    const Vector3 at = tapped->gameObject()->GetPosition();
    note->SetPosition({at.x, at.y + NOTE_RISE, at.z});
    note->SetActive(true);
    // Unscaled time keeps the note's duration independent of the game's time scale. Another tap
    // moves the same note and restarts its time: shown at 10.0 and tapped again at 10.6, it goes
    // at the first LateUpdate from 11.6 on.
    _noteUntil = Time::unscaledTime() + static_cast<double>(NOTE_SECONDS);
}

bool TileMarks::NoteShowing() const {
    const GameObject* note = _note.Get();
    return note && note->activeSelf();
}

}  // namespace zarvel
