#pragma once

#include "Game/Core/HexTile.h"
#include "Platform/Math/Vector3.h"

namespace zarvel {

// One running operation of a tile, as the save file keeps it: its type and the target tile's
// world position (targets are matched to scene tiles by exact position when a game is loaded).
struct HexTileOperation {
    HexTile::OperationType type = HexTile::OperationType::Attack;
    Vector3 targetPosition;
};

}  // namespace zarvel
