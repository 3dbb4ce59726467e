/*
 * Keeps each label's text equal to the mark of the faction that owns its tile, rewriting it on
 * events. An enabled mark sits in the engine's registry, walked on a palette change, and, if it
 * has a tile, in a linked list headed in that tile, walked on an owner change. Both hold raw
 * pointers, so a mark must leave them through OnDisable before it is freed.
 */
#include "Game/Core/FactionMarkLabel.h"

#include <string>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Engine.h"
#include "Platform/Render/TextLabel.h"

namespace zarvel {

// The engine's enabled marks, for a change of palette.
struct FactionMarkLabel::Registry {
    std::vector<FactionMarkLabel*> marks;
};

void FactionMarkLabel::Describe(FieldTable<FactionMarkLabel>& t) {
    t.Field("tile", &FactionMarkLabel::tile).Tooltip("所属地块");
    t.Field("label", &FactionMarkLabel::label).Tooltip("显示标记的文字");
}

void FactionMarkLabel::OnEnable() {
    auto& registry = Engine::Current().Service<Registry>();
    _slot = static_cast<int32_t>(registry.marks.size());
    registry.marks.push_back(this);
    if (HexTile* owner = tile.Get()) {
        // Remembered apart from the public tile field, which may be reassigned before OnDisable
        // has to unlink.
        _listedOn = owner;
        _nextOnTile = owner->_firstMark;
        owner->_firstMark = this;
    }
    Show();
}

void FactionMarkLabel::OnDisable() {
    if (Registry* registry = Engine::Current().FindService<Registry>();
        registry && _slot >= 0 && static_cast<size_t>(_slot) < registry->marks.size()) {
        // The last mark fills the hole, so nothing is searched: when slot 1 of 3 leaves, the mark
        // from slot 2 takes slot 1.
        FactionMarkLabel* last = registry->marks.back();
        registry->marks[static_cast<size_t>(_slot)] = last;
        last->_slot = _slot;
        registry->marks.pop_back();
    }
    _slot = -1;
    // A tile that is gone took its list with it.
    if (HexTile* owner = _listedOn.Get()) {
        // Walks the pointers themselves, so unlinking the head needs no special case.
        for (FactionMarkLabel** link = &owner->_firstMark; *link; link = &(*link)->_nextOnTile) {
            if (*link != this) continue;
            *link = _nextOnTile;
            break;
        }
    }
    _listedOn = nullptr;
    _nextOnTile = nullptr;
}

void FactionMarkLabel::OwnerChanged(const HexTile& owner) {
    // Show reads the faction from the tile, so callers must store the new owner first.
    for (FactionMarkLabel* mark = owner._firstMark; mark; mark = mark->_nextOnTile)
        mark->Show();
}

void FactionMarkLabel::TileGone(HexTile& owner) {
    FactionMarkLabel* mark = owner._firstMark;
    owner._firstMark = nullptr;
    while (mark) {
        FactionMarkLabel* next = mark->_nextOnTile;
        // With this cleared, a later OnDisable skips the list and only leaves the registry.
        mark->_listedOn = nullptr;
        mark->_nextOnTile = nullptr;
        if (TextLabel* text = mark->label.Get()) text->text.clear();
        mark = next;
    }
}

void FactionMarkLabel::PaletteChanged(Engine& engine) {
    if (Registry* registry = engine.FindService<Registry>())
        for (FactionMarkLabel* mark : registry->marks)
            mark->Show();
}

void FactionMarkLabel::Show() {
    TextLabel* text = label.Get();
    if (!text) return;
    const HexTile* owner = tile.Get();
    const FactionConfig* faction = owner ? owner->Faction() : nullptr;
    std::string mark = faction ? faction->DisplayMark() : std::string();
    if (text->text != mark) text->text = std::move(mark);
}

}  // namespace zarvel
