/*
 * Looks the scene's tiles up once into a flat array in grid order, then finds neighbours by index
 * arithmetic each time attacks are ordered. The scene must be built before the constructor runs.
 * The grid is held by reference and the tiles by plain pointers, so both must outlive the driver's
 * use. Slots without a tile stay null and are passed over.
 */
#include "bench/support/BattleDriver.h"

#include <string>

#include "Game/Core/HexTile.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

BattleDriver::BattleDriver(Engine& engine, const GridScene& grid) : _grid(grid) {
    _tiles.assign(static_cast<size_t>(grid.tiles), nullptr);
    // By name once, in one pass over the scene.
    const std::string prefix = "Tile ";
    for (const auto& go : engine.GameObjects()) {
        const std::string& name = go->GetName();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const int index = std::stoi(name.substr(prefix.size()));
        if (index >= 0 && index < grid.tiles)
            _tiles[static_cast<size_t>(index)] = go->GetComponent<HexTile>();
    }
}

// A row past the end needs no check of its own, as its index fails the last test. That also covers
// a short last row: with 10 tiles in 3 columns, row 3, column 1 is index 10, so null.
HexTile* BattleDriver::At(int row, int column) const {
    if (row < 0 || column < 0 || column >= _grid.columns) return nullptr;
    const int index = row * _grid.columns + column;
    return index < _grid.tiles ? _tiles[static_cast<size_t>(index)] : nullptr;
}

int BattleDriver::Engage() {
    int ordered = 0;
    for (int i = 0; i < _grid.tiles; ++i) {
        HexTile* tile = _tiles[static_cast<size_t>(i)];
        if (!tile || !tile->GetActiveOperations().empty()) continue;
        const int r = _grid.Row(i);
        const int c = _grid.Column(i);
        // Odd rows sit half a tile to the right.
        const int shift = r % 2;
        // From column 3, an even row touches columns 2 and 3 above and below, an odd row columns 3
        // and 4.
        HexTile* neighbours[] = {At(r, c + 1),
                                 At(r, c - 1),
                                 At(r - 1, c - 1 + shift),
                                 At(r - 1, c + shift),
                                 At(r + 1, c - 1 + shift),
                                 At(r + 1, c + shift)};
        for (HexTile* n : neighbours) {
            if (!n || !tile->ValidateOperation(n, HexTile::OperationType::Attack)) continue;
            tile->StartOperation(n, HexTile::OperationType::Attack);
            ++ordered;
            break;
        }
    }
    return ordered;
}

}  // namespace zarvel
