/*
 * Checks the grid-based nearest-tile search against a brute-force scan, first on bare positions
 * and then through the faction AI. Random maps go into both methods, and the index must return the
 * same tile, the same distance and the same within-radius answer. A separate check ties the cell
 * size to tile spacing, and the last test asks one AI its questions with the index off and on. The
 * generators have fixed seeds, so a failing map number can be run again.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Game/FactionAIController.h"
#include "Game/TileSpatialIndex.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
// The plain scan the index stands in for: smallest distance, ties to the earlier entry.
TileSpatialIndex::Nearest Scan(const std::vector<Vector3>& positions, const Vector3& p,
                               const std::vector<bool>& usable) {
    TileSpatialIndex::Nearest best;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (!usable[i]) continue;
        const float d = Vector3::Distance(p, positions[i]);
        // The strict comparison keeps the earlier entry when two distances are equal, which is the
        // tie rule the index has to reproduce. If nothing is usable, best keeps its default
        // values.
        if (d < best.distance) {
            best.distance = d;
            best.index = static_cast<int>(i);
        }
    }
    return best;
}

// Hex-grid centres (many equal distances), a few random ones, some duplicates; `scale` times the
// shipped spacing of 100 units.
std::vector<Vector3> RandomMap(std::mt19937& rng, int count, float scale = 1.0f) {
    std::uniform_int_distribution<int> cell(-12, 12);
    std::uniform_real_distribution<float> coord(-1500.0f, 1500.0f);
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i) {
        // Of ten kinds, 0 to 6 give a hex centre, 7 and 8 a random point (8 also leaves the plane,
        // by up to 150 units times scale), and 9 repeats an earlier position. With nothing to
        // repeat yet, 9 falls back to a random point, which also keeps the modulo below from
        // dividing by zero.
        const int kind = static_cast<int>(rng() % 10);
        if (kind < 7) {
            const int row = cell(rng), col = cell(rng);
            // Odd rows shift by half a spacing, and row & 1 is 1 for negative odd rows too. At
            // scale 1, row -3 and column 2 give x = 250 and y = -259.8.
            out.push_back({(col * 100.0f + (row & 1) * 50.0f) * scale, row * 86.6f * scale, 0.0f});
        } else if (kind < 9 || out.empty()) {
            out.push_back({coord(rng) * scale, coord(rng) * scale,
                           kind == 8 ? coord(rng) * 0.1f * scale : 0.0f});
        } else {
            out.push_back(out[rng() % out.size()]);
        }
    }
    return out;
}
}  // namespace

// Dense maps (a hundredth of the shipped spacing), shipped ones and sparse ones (a hundred
// times), with cells of a fixed size and cells sized from the spacing.
TEST(TileSpatialIndex, GivesThePlainScansAnswerOnRandomMaps) {
    std::mt19937 rng(12345);
    for (int map = 0; map < 90; ++map) {
        // Scale cycles by 3 and the kind of index by 5, so the 90 maps meet each of the 15
        // pairings six times. The 200-unit cells do not follow the scale: at 0.01 the whole map is
        // smaller than one cell, and at 100 neighbours lie about 50 cells apart.
        const float scale = map % 3 == 0 ? 0.01f : (map % 3 == 1 ? 1.0f : 100.0f);
        const std::vector<Vector3> positions =
            RandomMap(rng, 1 + static_cast<int>(rng() % 300), scale);
        std::vector<bool> usable(positions.size());
        for (size_t i = 0; i < usable.size(); ++i)
            usable[i] = rng() % 5 != 0;
        TileSpatialIndex index = map % 5 == 0   ? TileSpatialIndex(57.0f * scale)
                                 : map % 5 == 1 ? TileSpatialIndex(200.0f)
                                                : TileSpatialIndex();
        index.Build(positions);
        std::uniform_real_distribution<float> coord(-4000.0f * scale, 4000.0f * scale);
        // Querying the tile positions themselves brings out zero distances and ties between
        // duplicates. The random points added next reach past the map's edge at 1500 times scale.
        std::vector<Vector3> queries = positions;
        for (int q = 0; q < 200; ++q)
            queries.push_back({coord(rng), coord(rng), 0.0f});
        // A point far outside any cell the tiles occupy, at every scale used here.
        queries.push_back({1e8f, -1e8f, 0.0f});
        for (const Vector3& p : queries) {
            const auto expected = Scan(positions, p, usable);
            const auto got = index.FindNearest(p, [&](size_t i) { return usable[i]; });
            ASSERT_EQ(got.index, expected.index) << "map " << map << " at " << p.x << "," << p.y;
            // Compared exactly, with no tolerance, so the index has to arrive at the very same
            // float as the scan.
            ASSERT_EQ(got.distance, expected.distance);
            // 99.99 and 100 sit just below and on the hex spacing, so the boundary itself counts
            // as within. Radius 0 is met by a usable tile at the query point.
            for (float r : {0.0f, 99.99f, 100.0f, 300.0f, 900.0f}) {
                const float radius = r * scale;
                const bool any = expected.index >= 0 && expected.distance <= radius;
                ASSERT_EQ(index.AnyWithin(p, radius, [&](size_t i) { return usable[i]; }), any)
                    << "map " << map << " radius " << radius;
            }
        }
    }
    TileSpatialIndex empty;
    empty.Build({});
    EXPECT_EQ(empty.FindNearest({0, 0, 0}, [](size_t) { return true; }).index, -1);
}

// The cells follow the tiles' spacing, so a hex map holds a few tiles per cell at any scale.
TEST(TileSpatialIndex, CellsFollowTheSpacingOfTheTiles) {
    for (float scale : {0.01f, 1.0f, 100.0f}) {
        std::vector<Vector3> hexes;
        for (int row = 0; row < 40; ++row)
            for (int col = 0; col < 40; ++col)
                hexes.push_back(
                    {(col * 100.0f + (row & 1) * 50.0f) * scale, row * 86.6f * scale, 0});
        TileSpatialIndex index;
        index.Build(hexes);
        // Neighbouring hexes are about 100 units apart, along a row and between rows, so the
        // expected cell is two spacings wide: 2 units at scale 0.01 and 20,000 at scale 100.
        EXPECT_NEAR(index.CellSize(), 200.0f * scale, 0.1f * scale) << scale;
    }
    // A few tiles far from the rest widen the cells rather than give up the grid.
    std::vector<Vector3> spread = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9e8f, 9e8f, 0}};
    TileSpatialIndex index;
    index.Build(spread);
    EXPECT_GT(index.CellSize(), 0.0f);
    // The far tile is about 1.4e8 away from this point and the three near the origin about 1.1e9.
    EXPECT_EQ(index.FindNearest({8e8f, 8e8f, 0}, [](size_t) { return true; }).index, 3);
}

TEST(TileSpatialIndex, TheAIsSearchesAnswerTheSameWithAndWithoutIt) {
    std::mt19937 rng(777);
    for (int map = 0; map < 8; ++map) {
        GameWorld world;
        FactionConfig* red = world.Faction("Red");
        FactionConfig* blue = world.Faction("Blue");
        FactionConfig* green = world.Faction("Green");
        world.Hostile(red, blue);
        world.Allies(red, {green});
        const std::vector<Vector3> positions =
            RandomMap(rng, 150 + static_cast<int>(rng() % 150), map % 4 == 0 ? 0.01f : 1.0f);
        std::vector<HexTile*> tiles;
        for (const Vector3& p : positions) {
            FactionConfig* owners[] = {red, blue, green, nullptr};
            tiles.push_back(&world.Tile({.faction = owners[rng() % 4],
                                         .startTroops = static_cast<int>(rng() % 50),
                                         .enableAutoGrowth = false,
                                         .position = p,
                                         .withLabel = false}));
        }
        world.engine().BeginBuild();
        auto* ai = world.Create("AI")->AddComponent<FactionAIController>();
        ai->factionConfig = red;
        ai->enableLogging = false;
        world.engine().CommitBuild();
        world.Step();
        std::vector<HexTile*> cache;
        for (HexTile* t : tiles)
            if (t->Faction() != red) cache.push_back(t);
        ai->RestoreState(&cache, nullptr);
        // Tiles gone from the lists' view since: the searches must pass them over alike.
        for (int i = 0; i < 10; ++i)
            tiles[rng() % tiles.size()]->gameObject()->SetActive(false);

        struct Answers {
            std::vector<float> nearestEnemy;
            std::vector<HexTile*> closestBase;
            std::vector<HexTile*> candidates;
            std::vector<std::vector<HexTile*>> suppliers;
            // Compares each list element by element, so order and exact distances count as well as
            // the tiles found.
            bool operator==(const Answers&) const = default;
        };
        auto ask = [&](bool indexed) {
            ai->SetSpatialIndexEnabled(indexed);
            Answers a;
            for (HexTile* t : tiles) {
                // Inactive tiles ask nothing, but they remain in the lists the AI searches, where
                // they could still turn up as wrong answers.
                if (!t->gameObject()->activeInHierarchy()) continue;
                a.nearestEnemy.push_back(ai->GetNearestEnemyDistance(*t));
                a.closestBase.push_back(ai->GetClosestBase(t->gameObject()->GetPosition()));
                if (t->Faction() == red) a.suppliers.push_back(ai->FindDefenseSuppliers(*t));
            }
            a.candidates = ai->FindAttackCandidates();
            return a;
        };
        const Answers plain = ask(false);
        // Two empty candidate lists would compare equal, so this makes sure the comparison below
        // has something to compare.
        EXPECT_FALSE(plain.candidates.empty());
        EXPECT_TRUE(ask(true) == plain) << "map " << map;
    }
}

}  // namespace zarvel
