/*
 * Runs the game headless and checks, from the numbers it reports, that a level's opening camera
 * view leaves the tiles visible. The parameterised test starts a scene at four window sizes, reads
 * the dumped frame, turns UI rectangles and tile meshes into pixel boxes and compares them. The
 * other test breaks the camera setting of one level in a copy of the assets and expects the asset
 * check to fail and name that level. Each run has its own temporary directory, so no state passes
 * between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
// Pixels with y growing upwards, so bottom is less than top. The field order matters, because
// boxes are filled by position.
struct Box {
    double left, bottom, right, top;
};

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
// 100 is clear of one starting there.
bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// A tile mesh's hexagon (pointy-top) on the screen, from the dump's own numbers.
Box HexagonOf(const nlohmann::json& mesh, double pixelsPerUnit) {
    // The centre-to-corner radius in pixels. It is also half the height, while half the width is r
    // * sqrt(3) / 2: r = 40 gives about 34.6. The result is the bounding box, so a panel touching
    // only an empty corner of it still counts as overlapping.
    const double r = mesh["size"].get<double>() * mesh["scale"][1].get<double>() * pixelsPerUnit;
    const double halfWidth = r * std::sqrt(3.0) / 2.0;
    const double x = mesh["screen"][0].get<double>();
    const double y = mesh["screen"][1].get<double>();
    return {x - halfWidth, y - r, x + halfWidth, y + r};
}

class OpeningView : public ::testing::TestWithParam<const char*> {};
}  // namespace

// Every level opens with all of its tiles (the player's among them) on the screen, and no tile's
// hexagon under a panel or button, at the common window sizes. Read from what the first frame
// draws, as a player would see it.
TEST_P(OpeningView, ShowsEveryTileClearOfThePanels) {
    const std::string level = GetParam();
    for (const char* size : {"1280x720", "1920x1080", "1280x800", "1024x768"}) {
        TempDir dir;
        const std::string dump = dir / "frame.json";
        const RunResult r =
            RunZarvel("--headless --scene " + level + " --size " + size +
                      " --seconds 0 --dump-frame " + dump + " --data-dir " + dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dump);
        const auto frame = nlohmann::json::parse(in);
        const double width = frame["screen"]["width"].get<double>();
        const double height = frame["screen"]["height"].get<double>();
        // The orthographic size is half the view's height in world units: at 720 pixels high, a
        // size of 5 gives 72 pixels per unit.
        const double ppu = height / (2.0 * frame["camera"]["orthographicSize"].get<double>());
        // Gathered in a pass of their own, so a panel listed after a tile is still compared with
        // it.
        std::vector<Box> panels;
        for (const auto& item : frame["items"])
            if (item["kind"] == "uiRect")
                panels.push_back({item["rect"][0].get<double>(), item["rect"][1].get<double>(),
                                  item["rect"][2].get<double>(), item["rect"][3].get<double>()});
        int tiles = 0;
        int playerTiles = 0;
        for (const auto& item : frame["items"]) {
            if (item["kind"] != "mesh" || !item.contains("faction")) continue;
            ++tiles;
            if (item["faction"] == "Player") ++playerTiles;
            const std::string where =
                level + " at " + size + ": tile '" + item["object"].get<std::string>() + "'";
            const Box hex = HexagonOf(item, ppu);
            EXPECT_TRUE(hex.left >= 0 && hex.bottom >= 0 && hex.right <= width && hex.top <= height)
                << where << " is not wholly on the screen";
            for (const Box& p : panels)
                EXPECT_FALSE(Overlap(hex, p))
                    << where << " lies under the panel [" << p.left << ", " << p.bottom << ", "
                    << p.right << ", " << p.top << "]";
        }
        // Without these counts, a frame with no tiles would pass, since the loop would have
        // checked nothing.
        EXPECT_GT(tiles, 0) << level << " at " << size;
        EXPECT_GT(playerTiles, 0) << level << " at " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, OpeningView,
                         ::testing::Values("Skirmish", "Zarvel_01", "Zarvel_02", "Zarvel_03",
                                           "Zarvel_04", "Zarvel_05", "Zarvel_06"));

// A level whose camera does not frame the map opens zoomed in on its centre: --check-assets says
// which tiles the panels hide, naming the level.
TEST(OpeningView, CheckAssetsReportsALevelThatOpensWithTilesUnderThePanels) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path assets = fs::path(dir.path()) / "assets";
    fs::copy(ZARVEL_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path scene = assets / "Scenes" / "Zarvel_05.scene.json";
    nlohmann::json j;
    {
        // The inner scope closes the reader before the same path is opened for writing, which
        // truncates it.
        std::ifstream in(scene);
        j = nlohmann::json::parse(in);
    }
    for (auto& object : j["objects"])
        if (object.value("id", "") == "mainCamera")
            for (auto& c : object["components"])
                if (c["type"] == "MobileCameraController") c["fields"]["frameMapOnStart"] = false;
    std::ofstream(scene) << j.dump();
    const RunResult r = RunZarvel("--check-assets --assets-dir " + assets.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("error: Zarvel_05.scene.json: the opening view at 1280x720: tile "
                            "'Home' lies under a panel"),
              std::string::npos)
        << r.output;
    // The unedited neighbouring level must not be reported.
    EXPECT_EQ(r.output.find("Zarvel_04.scene.json"), std::string::npos) << r.output;
}

}  // namespace zarvel
