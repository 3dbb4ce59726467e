/*
 * Builds the whole map in the constructor: tiles with labels, then textures, then lines, which
 * start at random tiles and point to the textures. All random draws come from one seeded
 * generator, so adding or reordering a draw changes everything after it. View and Label then turn
 * the stored data into what a draw list needs.
 */
#include "bench/support/HugeMap.h"

#include <cmath>

namespace zarvel {

HugeMap::HugeMap() {
    tiles.reserve(COLUMNS * ROWS);
    labels.reserve(COLUMNS * ROWS);
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            DrawMesh m;
            m.position = TileAt(r, c);
            m.size = 55.4f;
            m.color = FACTIONS[random() % 5];
            // Ids run from 1 to 10,000; the lines' start at 100,000, so the two never meet.
            m.objectId = r * COLUMNS + c + 1;
            tiles.push_back(m);
            labels.push_back(std::to_string(random() % 300));
        }
    for (int k = 0; k < 4; ++k) {
        auto t = std::make_unique<Texture2D>(32, 4);
        std::vector<Color> px(32 * 4);
        // Alpha climbs from 0 to 1 across the 32 columns, alike in all 4 rows.
        for (int i = 0; i < 32 * 4; ++i)
            px[static_cast<size_t>(i)] = Color(1, 1, 1, static_cast<float>(i % 32) / 31.0f);
        t->SetPixels(px);
        t->Apply();
        textures.push_back(std::move(t));
    }
    for (int k = 0; k < LINES; ++k) {
        const DrawMesh& from = tiles[random() % tiles.size()];
        // A multiple of 60 degrees in radians, from 0 to 5 steps.
        const float angle = static_cast<float>(random() % 6) * 1.0472f;
        const float reach = 100.0f * static_cast<float>(1 + random() % 3);
        DrawLine l;
        // An index, not a pointer, so it stays valid as linePoints grows; it must be read before
        // the two points are added.
        l.firstPoint = static_cast<uint32_t>(linePoints.size());
        l.pointCount = 2;
        l.color = FACTIONS[k % 4];
        l.texture = textures[static_cast<size_t>(k % 4)].get();
        l.stretchTexture = false;
        l.objectId = 100000 + k;
        linePoints.push_back(from.position);
        linePoints.push_back(from.position +
                             Vector3(std::cos(angle) * reach, std::sin(angle) * reach, 0));
        lineWidths.insert(lineWidths.end(), {10.0f, 10.0f});
        lines.push_back(l);
    }
}

Vector3 HugeMap::TileAt(int row, int column) {
    return {column * 100.0f + (row % 2 ? 50.0f : 0.0f), row * 86.6f, 0};
}

void HugeMap::View(DrawList& list, float orthographicSize) {
    list.screenWidth = SCREEN_WIDTH;
    list.screenHeight = SCREEN_HEIGHT;
    list.camera.found = true;
    // Half of 100 columns at 100 units and of 100 rows at 86.6: x 5,000, y 4,330.
    list.camera.position = {COLUMNS * 50.0f, ROWS * 43.3f, -10};
    list.camera.orthographicSize = orthographicSize;
    list.camera.backgroundColor = {0.106f, 0.141f, 0.188f};
}

DrawText HugeMap::Label(size_t i) const {
    DrawText t;
    // Points into labels, so the map must outlive the returned text and labels must not be resized
    // meanwhile.
    t.text = &labels[i];
    t.position = tiles[i].position;
    t.fontSize = 34.0f;
    t.color = Color::White();
    t.bold = true;
    t.outlineColor = Color(0.04f, 0.06f, 0.09f, 0.85f);
    return t;
}

}  // namespace zarvel
