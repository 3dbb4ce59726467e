/*
 * Writes a scene as JSON text, managers first, then extraObjects, then one object per tile. Each
 * tile brings its own leading comma, which works because the managers always come before it.
 */
#include "bench/support/GridScene.h"

#include <cmath>

namespace zarvel {

// Makes the grid about square: 1,000 tiles give 32 columns and a last row of 8. The minimum of 1
// keeps Row and Column from dividing by zero.
int GridScene::ColumnsFor(int tiles) {
    return std::max(1, static_cast<int>(std::lround(std::sqrt(tiles))));
}

GridScene GridScene::Make(int tiles, double spacing, const std::string& extraObjects) {
    GridScene grid;
    grid.tiles = tiles;
    grid.columns = ColumnsFor(tiles);
    std::string& j = grid.json;
    j.reserve(static_cast<size_t>(tiles) * 200);
    j += R"({"objects": [
  {"id": "factionManager", "name": "FactionManager", "components": [{"type": "FactionManager",
   "fields": {"relationshipConfig": "Factions/Relationships"}}]},
  {"id": "pathManager", "name": "PathManager", "components": [{"type": "PathManager"}]})";
    j += extraObjects;
    for (int i = 0; i < tiles; ++i) {
        const int row = grid.Row(i);
        const int column = grid.Column(i);
        // With a spacing of 100, row 3, column 2 lies at x 250, y 259.8.
        const double x = (column + (row % 2 ? 0.5 : 0.0)) * spacing;
        const double y = row * spacing * 0.866;
        j += ",\n  {\"name\": \"Tile " + std::to_string(i) + "\", \"prefab\": \"HexTile\", ";
        j += "\"position\": [" + std::to_string(x) + ", " + std::to_string(y) + ", 0], ";
        j += R"("components": [{"type": "HexTile", "fields": {"factionConfig": ")";
        j += column % 2 ? "Factions/EnemyRed" : "Factions/Player";
        j += R"(", "startTroops": 100000, "maxNaturalGrowth": 1000000}}]})";
    }
    j += "\n]}\n";
    return grid;
}

}  // namespace zarvel
