#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "App/FrameDump.h"
#include "Game/Core/HexTile.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/PlatformTypes.h"
#include "Platform/Render/DrawListBuilder.h"
#include "tests/support/TestWorld.h"

namespace {
// Set ZARVEL_UPDATE_GOLDEN=1 to rewrite the golden files from what the code draws now.
void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZARVEL_TEST_DATA_DIR) + "/Golden/" + name;
    if (const char* update = std::getenv("ZARVEL_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path) << actual;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::stringstream expected;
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
    ~Skirmish() { UninstallAssetServices(world.engine()); }
    HexTile& Tile(const std::string& name) {
        return *world.engine().FindGameObject(name)->GetComponent<HexTile>();
    }
    std::string Dump() {
        return FrameDumpJson(DrawListBuilder::Of(world.engine()).LastFrame(), world.engine());
    }
};
}  // namespace

TEST(FrameDump, TwoTilesAndOneAttackDrawTwoHexesTwoLabelsAndOneTexturedStrip) {
    Skirmish s;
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
    EXPECT_EQ(s.Dump(),
              "{\n  \"screen\": {\"width\":1280,\"height\":720},\n  \"camera\": null,\n"
              "  \"warning\": \"no camera found\",\n  \"items\": []\n}\n");
}
