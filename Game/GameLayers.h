#pragma once

namespace zarvel {

// The game's own layers, named for the scene loader by RegisterGameComponents ("HexTile" in
// data files).
namespace GameLayers {
constexpr int HEX_TILE = 8;  // the tiles: what touches and the camera's bounds look for
}  // namespace GameLayers

}  // namespace zarvel
