/*
 * Steps small scenes by fixed amounts of simulated time, then checks the draw list the last frame
 * left behind and the JSON text made from it. Skirmish prepares the world: component types and
 * asset services are in place before a scene is built, and the tests step the world before they
 * read a frame. One test compares the JSON with a golden file, one spells the expected text out,
 * and one checks the kinds and order of the draw items.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "App/FrameDump.h"
#include "Game/Core/HexTile.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// Set ZARVEL_UPDATE_GOLDEN=1 to rewrite the golden files from what the code draws now.
void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZARVEL_TEST_DATA_DIR) + "/Golden/" + name;
    // Only the first character counts: unset, empty or "0" compares, while "1" writes the file and
    // returns, so nothing is compared in that run.
    if (const char* update = std::getenv("ZARVEL_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path) << actual;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::stringstream expected;
    // Copies the whole file, whitespace included, so a changed indent or a missing final newline
    // fails the comparison.
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "the frame differs from " << path;
}

struct Skirmish {
    TestWorld world;
    Skirmish() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
        DrawListBuilder::Install(world.engine());
    }
    // The destructor's body runs before `world` is destroyed, so the engine is still alive here.
    ~Skirmish() { UninstallAssetServices(world.engine()); }
    HexTile& Tile(const std::string& name) {
        // Neither lookup is checked: `name` must belong to a loaded object that has a HexTile.
        return *world.engine().FindGameObject(name)->GetComponent<HexTile>();
    }
    std::string Dump() {
        return FrameDumpJson(DrawListBuilder::Of(world.engine()).LastFrame(), world.engine());
    }
};
}  // namespace

TEST(FrameDump, TwoTilesAndOneAttackDrawTwoHexesTwoLabelsAndOneTexturedStrip) {
    Skirmish s;
    // BuildFromJson returns its error text, and an empty string means success. The camera's x of
    // 50 lies midway between the tiles at 0 and 100.
    ASSERT_EQ(s.world.BuildFromJson(R"({"objects": [
      {"name": "FactionManager", "components": [{"type": "FactionManager",
        "fields": {"relationshipConfig": "Factions/Relationships"}}]},
      {"name": "PathManager", "components": [{"type": "PathManager",
        "fields": {"_defaultAttackMaterial": "Materials/PathFlow"}}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [50, 0, -10],
       "components": [{"type": "Camera", "fields": {"orthographicSize": 130}}]},
      {"name": "Home", "prefab": "HexTile", "position": [0, 0, 0],
       "components": [{"type": "HexTile",
                       "fields": {"factionConfig": "Factions/Player", "startTroops": 20}}]},
      {"name": "Red Camp", "prefab": "HexTile", "position": [100, 0, 0],
       "components": [{"type": "HexTile",
                       "fields": {"factionConfig": "Factions/EnemyRed", "startTroops": 15}}]}
    ]})"),
              "");
    s.world.Step();
    s.Tile("Home").StartOperation(&s.Tile("Red Camp"), HexTile::OperationType::Attack);
    s.world.AdvanceSeconds(0.25);
    const DrawList& list = DrawListBuilder::Of(s.world.engine()).LastFrame();
    // Exactly two meshes means the tiles alone, since packets in flight add meshes of their own.
    // The sizes are asserted because `lines[0]` is indexed next.
    ASSERT_EQ(list.meshes.size(), 2u);
    ASSERT_EQ(list.texts.size(), 2u);
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_NE(list.lines[0].texture, nullptr);
    ExpectGolden("TwoTilesOneAttack.frame.json", s.Dump());
}

TEST(FrameDump, ASceneWithoutACameraSaysSo) {
    Skirmish s;
    ASSERT_EQ(s.world.BuildFromJson(R"({"objects": [
      {"name": "Home", "prefab": "HexTile", "position": [0, 0, 0]}]})"),
              "");
    s.world.Step();
    // The scene does hold a tile, but without a camera the item list stays empty and a warning is
    // added.
    EXPECT_EQ(s.Dump(),
              "{\n  \"screen\": {\"width\":1280,\"height\":720},\n  \"camera\": null,\n"
              "  \"warning\": \"no camera found\",\n  \"items\": []\n}\n");
}

TEST(FrameDump, TheBundledSkirmishWithARunningAttackShowsEveryTileAndTheLine) {
    Skirmish s;
    auto load = s.world.engine().LoadSceneAsync("Skirmish");
    s.world.Step();
    ASSERT_FALSE(load->failed) << load->error;
    s.Tile("Home").StartOperation(&s.Tile("Field A"), HexTile::OperationType::Attack);
    s.world.AdvanceSeconds(0.5);
    const DrawList& list = DrawListBuilder::Of(s.world.engine()).LastFrame();
    ASSERT_TRUE(list.camera.found);
    EXPECT_EQ(list.texts.size(), 6u);
    ASSERT_EQ(list.lines.size(), 1u);
    // Tiles underneath, then the line, then the marks of packets in flight (a dark rim and a
    // dot each) and of captures, then the labels on top.
    const size_t marks = list.meshes.size() - 6;
    EXPECT_GE(marks, 2u);
    ASSERT_EQ(list.items.size(), 13u + marks);
    // With 2 marks there are 15 items: tiles at 0 to 5, the line at 6, marks at 7 and 8, labels at
    // 9 to 14.
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItemKind want = i < 6           ? DrawItemKind::Mesh
                                  : i == 6        ? DrawItemKind::Line
                                  : i < 7 + marks ? DrawItemKind::Mesh
                                                  : DrawItemKind::Text;
        EXPECT_EQ(list.items[i].kind, want) << i;
    }
    const DrawLine& line = list.lines[0];
    ASSERT_NE(line.texture, nullptr);
    EXPECT_EQ(line.texture->GetPixel(0, 0).ToHexRGB(), "2F80ED");  // the player's attack style
    EXPECT_TRUE(line.repeatTexture);
    // Every tile and both ends of the line are on the screen.
    auto onScreen = [&](const Vector3& p) {
        const Vector2 sp = WorldToScreen(list, p);
        return sp.x > 0 && sp.y > 0 && sp.x < list.screenWidth && sp.y < list.screenHeight;
    };
    for (const DrawMesh& m : list.meshes)
        EXPECT_TRUE(onScreen(m.position)) << m.objectId;
    EXPECT_TRUE(onScreen(list.linePoints[line.firstPoint]));
    // A line owns `pointCount` entries of `linePoints` from `firstPoint` on, so its last index is
    // one less than their sum.
    EXPECT_TRUE(onScreen(list.linePoints[line.firstPoint + line.pointCount - 1]));
    // The message is evaluated only on failure, so `front()` is not called on an empty log.
    EXPECT_TRUE(s.world.log().lines.empty()) << s.world.log().lines.front().text;
}

}  // namespace zarvel
