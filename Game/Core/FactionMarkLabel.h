#pragma once

#include <cstdint>

#include "Platform/Core/Component.h"

namespace zarvel {

class Engine;
template <class T>
class FieldTable;
class HexTile;
class TextLabel;

// The mark of a tile's owner in the safe palette (a symbol under the troops), so that a tile's
// faction never rests on colour alone; empty in the standard palette. The text is written when
// it can change (the mark enabled, its tile's owner or the palette changed), never per frame:
// with 100,000 tiles a look at every mark each frame costs more than the rest of the tile.
class FactionMarkLabel final : public Component {
public:
    Ref<HexTile> tile;
    Ref<TextLabel> label;

    static void Describe(FieldTable<FactionMarkLabel>& t);

    // The marks of that tile show its owner again (it has just changed).
    static void OwnerChanged(const HexTile& tile);
    // The tile is being destroyed: its marks show nothing, as for a mark without a tile.
    static void TileGone(HexTile& tile);
    // Every enabled mark of the engine shows the palette again (it has just changed).
    static void PaletteChanged(Engine& engine);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Registry;
    void Show();

    Ref<HexTile> _listedOn;  // the tile whose list holds this mark while enabled
    FactionMarkLabel* _nextOnTile = nullptr;
    int32_t _slot = -1;  // in the engine's list of enabled marks
};

}  // namespace zarvel
