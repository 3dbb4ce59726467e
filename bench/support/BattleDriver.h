#pragma once

#include <vector>

#include "bench/support/GridScene.h"

namespace zarvel {

class Engine;
class HexTile;

// Keeps a battle going on a loaded grid: every tile that sends nothing attacks a hostile
// neighbour, the first of its six that it may attack.
class BattleDriver {
public:
    // Finds the grid's tiles by name ("Tile <i>") in the engine's scene.
    BattleDriver(Engine& engine, const GridScene& grid);

    // Orders an attack from every idle tile; returns how many were ordered.
    int Engage();
    const std::vector<HexTile*>& Tiles() const { return _tiles; }

private:
    HexTile* At(int row, int column) const;

    const GridScene& _grid;
    std::vector<HexTile*> _tiles;  // in grid order
};

}  // namespace zarvel
