#pragma once

#include <string>

// A scene file's text: a hex grid of the shipped tile prefab, `tiles` tiles in rows of
// `columns` (pointy-top, centres 100 units apart, odd rows shifted by 50), with the shipped
// faction manager set-up. Tiles hold so many troops that none falls during a benchmark, so a
// battle stays a battle. Columns alternate between the player and a hostile faction, so every
// tile has an enemy beside it.
struct GridScene {
    int tiles = 0;
    int columns = 0;
    std::string json;

    static GridScene Make(int tiles);
    int Row(int index) const { return index / columns; }
    int Column(int index) const { return index % columns; }
};
