#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

// The huge map the drawing benchmarks draw, as draw-list pieces: 100 rows of 100 tiles
// (pointy-top, 100 units apart, odd rows shifted by half a tile), each in a faction's colour with
// a troop label, and 500 flowing path lines from random tiles, one to three tiles long in one of
// six directions, with one flow texture per faction style. Seeded, so every run draws the same
// map; `random` goes on from where the map left it for what a benchmark changes per frame.
struct HugeMap {
    static constexpr int COLUMNS = 100;
    static constexpr int ROWS = 100;
    static constexpr int LINES = 500;
    static constexpr int SCREEN_WIDTH = 1280;
    static constexpr int SCREEN_HEIGHT = 720;
    static constexpr Color FACTIONS[] = {{0.18f, 0.5f, 0.93f},
                                         {0.92f, 0.34f, 0.34f},
                                         {0.61f, 0.32f, 0.88f},
                                         {0.95f, 0.6f, 0.29f},
                                         {0.62f, 0.62f, 0.62f}};

    std::mt19937 random{7};
    std::vector<DrawMesh> tiles;      // row by row
    std::vector<std::string> labels;  // one per tile
    std::vector<std::unique_ptr<Texture2D>> textures;
    std::vector<DrawLine> lines;
    std::vector<Vector3> linePoints;
    std::vector<float> lineWidths;

    HugeMap();

    static Vector3 TileAt(int row, int column);
    // The screen and a camera over the middle of the map, orthographicSize world units high.
    static void View(DrawList& list, float orthographicSize);
    // The label of tile i as the game draws troop counts.
    DrawText Label(size_t i) const;
};

}  // namespace zarvel
