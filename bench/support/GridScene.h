#pragma once

#include <string>

namespace zarvel {

// A scene file's text: a hex grid of the shipped tile prefab, `tiles` tiles in rows of
// `columns` (pointy-top, centres `spacing` units apart, odd rows shifted by half of it), with the
// shipped faction manager set-up and `extraObjects` (scene objects, each after a comma) before
// the tiles. Tiles hold so many troops that none falls during a benchmark, so a
// battle stays a battle. Columns alternate between the player and a hostile faction, so every
// tile has an enemy beside it.
struct GridScene {
    int tiles = 0;
    int columns = 0;
    std::string json;

    static GridScene Make(int tiles, double spacing = 100.0, const std::string& extraObjects = "");
    static int ColumnsFor(int tiles);
    int Row(int index) const { return index / columns; }
    int Column(int index) const { return index % columns; }
};

}  // namespace zarvel
