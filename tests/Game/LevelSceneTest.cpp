/*
 * Checks the shipped level scenes and the checker that judges them. The tests load scenes through
 * the engine, feed CheckLevelScene small broken levels written as JSON text, and read the field
 * tables of the input and camera components for defaults, limits and a round trip. The last test
 * runs the level tool on the level files and compares its output with the shipped scenes. Loading
 * is asynchronous, so a test steps the world once before it looks at the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "Game/CameraScreen/MobileCameraController.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/LevelSceneCheck.h"
#include "Game/Core/MobileInputController.h"
#include "Game/GameLayers.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Render/Camera.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
// Gives the names in the form LoadSceneAsync takes: "Zarvel_01.scene.json" becomes "Zarvel_01".
// Sorting makes the order independent of the file system.
std::vector<std::string> LevelScenes() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(ZARVEL_ASSETS_DIR) / "Scenes")) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with("Zarvel_") && file.ends_with(".scene.json"))
            names.push_back(file.substr(0, file.size() - std::string(".scene.json").size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A level as text, with the input's and camera's fields as given.
std::string Level(const std::string& inputFields, const std::string& cameraFields = "{}") {
    return R"({"objects": [
      {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera"}, {"type": "MobileCameraController", "fields": )" +
           cameraFields + R"(}]},
      {"id": "input", "name": "Input", "components": [
        {"type": "MobileInputController", "fields": )" +
           inputFields + R"(}]}]})";
}
}  // namespace

TEST(LevelScenes, EveryLevelLoadsQuietlyAndIsPlayable) {
    const auto names = LevelScenes();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        // A new world for each level keeps objects and log lines of one scene out of the next.
        LevelWorld level;
        auto load = level.world.engine().LoadSceneAsync(name);
        level.world.Step();
        ASSERT_TRUE(load->isDone && !load->failed) << name << ": " << load->error;
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty log.
        EXPECT_TRUE(level.world.log().lines.empty())
            << name << ": " << level.world.log().lines.front().text;
        EXPECT_EQ(CheckLevelScene(level.world.engine(), name + ".scene.json"),
                  std::vector<std::string>{});
        EXPECT_NE(Camera::main(), nullptr) << name;
    }
}

TEST(LevelScenes, TheFirstLevelIsASmallHexMapOfThreeSides) {
    LevelWorld level;
    auto load = level.world.engine().LoadSceneAsync("Zarvel_01");
    level.world.Step();
    ASSERT_FALSE(load->failed) << load->error;
    const auto tiles = level.world.engine().FindObjectsOfType<HexTile>();
    EXPECT_GE(tiles.size(), 20u);
    EXPECT_LE(tiles.size(), 30u);
    std::set<std::string> factions;
    for (const HexTile* t : tiles)
        factions.insert(t->Faction()->GetName());
    EXPECT_EQ(factions, (std::set<std::string>{"EnemyRed", "Neutral", "Player"}));
    // World scale: every tile has a neighbour 100 units away.
    for (const HexTile* a : tiles) {
        // Starts far above the expected 100, so a tile with no other tile on the map would fail
        // instead of passing by chance.
        float nearest = 1e9f;
        for (const HexTile* b : tiles)
            if (a != b)
                nearest = std::min(nearest, Vector3::Distance(a->gameObject()->GetPosition(),
                                                              b->gameObject()->GetPosition()));
        EXPECT_NEAR(nearest, 100.0f, 0.05f) << a->gameObject()->GetName();
    }
    // The camera keeps still at its smallest size with the whole map in view.
    auto* camera = Camera::main()->GetComponent<MobileCameraController>();
    ASSERT_NE(camera, nullptr);
    // The log is read after a second of play, so a complaint raised while the camera is running is
    // caught as well.
    level.world.AdvanceSeconds(1.0);
    EXPECT_GE(camera->MaxAllowedOrthoSize(), camera->minOrthoSize);
    EXPECT_FALSE(level.world.log().Contains("minOrthoSize"));
}

TEST(LevelScenes, TheCheckNamesTheFileObjectAndField) {
    struct Case {
        std::string scene;
        std::string problem;
    };
    // The first case leaves hexTileLayer at its default "Everything", which the check does not
    // take for the tile layer. The 5.0 of the camera case comes from the default bounds, 20 wide
    // and 10 high: an orthographic size is half the view height, so the height allows 10 / 2 = 5
    // and the width 20 / (16/9) / 2 = 5.625, and the smaller one counts.
    const Case cases[] = {
        {Level(R"({"playerFaction": "Factions/Player"})"),
         "L.scene.json: object 'Input': field 'hexTileLayer': must be the tile layer \"HexTile\""},
        {Level(R"({"playerFaction": "Factions/EnemyRed", "hexTileLayer": "HexTile"})"),
         "L.scene.json: object 'Input': field 'playerFaction': faction 'EnemyRed' is not marked "
         "isPlayerFaction"},
        {Level(R"({"hexTileLayer": "HexTile"})"),
         "L.scene.json: object 'Input': field 'playerFaction': not set"},
        {Level(R"({"playerFaction": "Factions/Player", "hexTileLayer": "HexTile"})", "{}"),
         "L.scene.json: object 'Main Camera': fields 'minBounds', 'maxBounds': a 16:9 view of "
         "minOrthoSize 200 does not fit (at most 5.0)"},
        {R"({"objects": []})",
         "L.scene.json: no MobileInputController: the player cannot command a tile"},
        {R"({"objects": [{"id": "t", "name": "Lost", "prefab": "HexTile", "layer": "Default"}]})",
         "L.scene.json: object 'Lost': a tile must be on the layer \"HexTile\", not \"Default\""},
        {R"({"objects": [{"id": "t", "name": "Bare", "layer": "HexTile",
                          "components": [{"type": "HexTile"}]}]})",
         "L.scene.json: object 'Bare': a tile needs a Collider2D to be touched"},
    };
    for (const Case& c : cases) {
        LevelWorld level;
        ASSERT_EQ(level.world.BuildFromJson(c.scene, "L.scene.json"), "");
        const auto problems = CheckLevelScene(level.world.engine(), "L.scene.json");
        // The expected problem only has to be among those found. The first three cases use the
        // same default camera as the fourth, so they break its bounds rule too.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << c.problem << "\n got: " << (problems.empty() ? "nothing" : problems.front());
    }
}

TEST(LevelScenes, InputAndCameraFieldsHaveTheirDefaultsAndBounds) {
    LevelWorld level;
    Json input;
    TypeRegistry::FindComponent("MobileInputController")->defaults(input);
    EXPECT_EQ(input["clickThreshold"].get<float>(), 0.2f);
    EXPECT_EQ(input["longPressThreshold"].get<float>(), 0.8f);
    EXPECT_EQ(input["positionTolerance"].get<float>(), 15.0f);
    EXPECT_EQ(input["maxInteractionDistance"].get<float>(), 400.0f);
    EXPECT_TRUE(input["playerFaction"].is_null());
    EXPECT_EQ(input["hexTileLayer"], "Everything");
    Json camera;
    TypeRegistry::FindComponent("MobileCameraController")->defaults(camera);
    EXPECT_EQ(camera["dragSpeed"].get<float>(), 0.1f);
    EXPECT_EQ(camera["zoomSensitivity"].get<float>(), 1.0f);
    EXPECT_EQ(camera["minOrthoSize"].get<float>(), 200.0f);
    EXPECT_EQ(camera["maxOrthoSize"].get<float>(), 250.0f);
    // The dumped text is compared, so the number format counts as well: 10.0, not 10.
    EXPECT_EQ(camera["minBounds"].dump(), "[-10.0,-5.0]");
    EXPECT_EQ(camera["maxBounds"].dump(), "[10.0,5.0]");
    EXPECT_EQ(camera["showBounds"], true);
    EXPECT_EQ(camera["boundaryColor"].dump(), "[1.0,0.0,0.0,1.0]");

    // Numbers outside their limits do not stop the build: it returns no error, uses the nearest
    // limit and logs the change. A layer list may mix names and numbers, and the 5 here is found
    // again below as the UI layer.
    ASSERT_EQ(
        level.world.BuildFromJson(Level(R"({"clickThreshold": -1, "hexTileLayer": ["HexTile", 5],
                                            "maxInteractionDistance": -3})",
                                        R"({"zoomSensitivity": 3})")),
        "");
    EXPECT_TRUE(level.world.log().Contains(
        ".fields.clickThreshold: value -1 is below its minimum 0; using 0"));
    EXPECT_TRUE(level.world.log().Contains(".fields.maxInteractionDistance: "));
    EXPECT_TRUE(
        level.world.log().Contains(".fields.zoomSensitivity: value 3 is above its maximum 2"));
    auto* controller = level.world.engine().FindObjectOfType<MobileInputController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->hexTileLayer.Contains(GameLayers::HEX_TILE));
    EXPECT_TRUE(controller->hexTileLayer.Contains(Layers::UI));
    EXPECT_FALSE(controller->hexTileLayer.Contains(Layers::DEFAULT));

    // Written back as it reads (copies of objects go through this), unnamed layers by number.
    controller->hexTileLayer.value |= Layers::Mask(12);
    Json written;
    FieldContext ctx;
    FieldTable<MobileInputController>::Get().Write(*controller, written, ctx);
    // The output does not keep the input's spelling or order: it was read as "HexTile" then 5, and
    // is written with "UI" by name and first.
    EXPECT_EQ(written["hexTileLayer"].dump(), R"(["UI","HexTile",12])");
    MobileInputController copy;
    ASSERT_TRUE(FieldTable<MobileInputController>::Get().Read(copy, written, ctx));
    EXPECT_EQ(copy.hexTileLayer, controller->hexTileLayer);

    // An unknown name, a layer number outside 0 to 31 and a bare number instead of a list. Unlike
    // the numbers above, these are not corrected: the build returns an error that names the field.
    for (const char* bad : {R"("Hex")", "[32]", "7"}) {
        LevelWorld w;
        const std::string error =
            w.world.BuildFromJson(Level(std::string(R"({"hexTileLayer": )") + bad + "}"));
        EXPECT_NE(error.find("fields.hexTileLayer"), std::string::npos) << error;
    }
}

// Every level is made from its map and level file; a hand edit of a scene would be lost the next
// time it is written out, and a scene without a level file could not be made again.
TEST(LevelScenes, EveryLevelIsWhatItsMapMakes) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The tools folder lies beside the assets folder, so both are reached from its parent.
    const fs::path root = fs::path(ZARVEL_ASSETS_DIR).parent_path();
    // Reads the whole text, so the comparison below covers spaces and line ends too.
    auto read = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    TempDir dir;
    int made = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(ZARVEL_ASSETS_DIR) / "Scenes")) {
        const std::string file = entry.path().filename().string();
        // Asking rfind to start at 0 tests for a prefix. The extension is not looked at, so each
        // file with this prefix in the folder needs a level file.
        if (file.rfind("Zarvel_", 0) != 0) continue;
        const std::string level = file.substr(0, file.find('.'));
        const fs::path levelFile = root / "tools" / "levels" / (level + ".level.json");
        ASSERT_TRUE(fs::exists(levelFile)) << level << " has no level file " << levelFile;
        const std::string out = dir / (level + ".scene.json");
        // The tool prints the scene to standard output, which the shell sends to the temporary
        // file. A non-zero exit status stops the test before a partial scene is compared.
        ASSERT_EQ(std::system(("python3 " + (root / "tools" / "make-level").string() + " " +
                               levelFile.string() + " > " + out)
                                  .c_str()),
                  0)
            << level;
        EXPECT_EQ(read(out), read(entry.path())) << level << " is not what its map makes";
        ++made;
    }
    // Guards against a loop that matched too few files and so proved little.
    EXPECT_GE(made, 12);
}

}  // namespace zarvel
