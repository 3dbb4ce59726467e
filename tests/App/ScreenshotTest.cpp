#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"
#include "Platform/Math/Color.h"

#include "tests/support/RunZarvel.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
RunResult Zarvel(const std::string& args, const std::string& env = "") {
    return RunZarvel(args, "&1", env);
}

fs::path Scratch() {
    fs::path dir = fs::temp_directory_path() /
                   ("zarvel-shot-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The colour a faction's tiles show, from its asset file.
Color FactionColor(const std::string& name) {
    std::ifstream in(std::string(ZARVEL_ASSETS_DIR) + "/Resources/Factions/" + name + ".json");
    auto j = nlohmann::json::parse(in);
    return Color::FromHex(j["fields"]["factionColor"].get<std::string>()).value();
}

int PixelsNear(const std::vector<uint32_t>& pixels, const Color& c) {
    auto ch = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    const int r = ch(c.r), g = ch(c.g), b = ch(c.b);
    int n = 0;
    for (uint32_t p : pixels) {
        const int pr = static_cast<int>(p >> 24), pg = static_cast<int>((p >> 16) & 0xFF),
                  pb = static_cast<int>((p >> 8) & 0xFF);
        n += std::abs(pr - r) <= 3 && std::abs(pg - g) <= 3 && std::abs(pb - b) <= 3;
    }
    return n;
}

const std::string SCENE = std::string(ZARVEL_TEST_DATA_DIR) + "/Scenes/Screenshot.scene.json";
}  // namespace

// The window's picture, drawn on SDL's offscreen driver: every faction's tiles and the path
// line can be seen.
TEST(Screenshot, ShowsEachFactionsTilesAndThePathLine) {
    const fs::path dir = Scratch();
    const fs::path shot = dir / "shot.png";
    RunResult r = Zarvel("--scene " + SCENE + " --frames 3 --size 960x540 --screenshot " +
                         shot.string() + " --data-dir " + (dir / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");
    auto png = ReadPngPixels(shot.string());
    ASSERT_TRUE(png) << png.ErrorText();
    const auto& [w, h, pixels] = png.Value();
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    for (const char* faction : {"Player", "Neutral", "EnemyRed", "EnemyPurple"})
        EXPECT_GT(PixelsNear(pixels, FactionColor(faction)), 2000) << faction;
    // The path line (white, 10 units wide) crosses the gap between Home and Outpost, where
    // otherwise only the tiles' outlines and the background show. The camera is at
    // (125, 43.3) with 130 units above and below the centre: 540 / 260 pixels per unit.
    const float ppu = 540.0f / 260.0f;
    const auto screenX = [&](float x) { return static_cast<int>(480 + (x - 125) * ppu); };
    const int y = static_cast<int>(270 + 43.3f * ppu);
    int white = 0;
    for (int x = screenX(40); x <= screenX(60); ++x)
        white += PixelsNear({pixels[static_cast<size_t>(y * w + x)]}, Color::White());
    EXPECT_EQ(white, screenX(60) - screenX(40) + 1) << "the path line";
    EXPECT_FALSE(fs::exists(shot.string() + ".tmp"));
    fs::remove_all(dir);
}

TEST(Screenshot, SameRunSamePicture) {
    const fs::path dir = Scratch();
    const std::string common = "--scene " + SCENE + " --frames 2 --size 320x180 --data-dir " +
                               (dir / "data").string() + " --screenshot ";
    ASSERT_EQ(Zarvel(common + (dir / "a.png").string()).exitCode, 0);
    ASSERT_EQ(Zarvel(common + (dir / "b.png").string()).exitCode, 0);
    auto a = ReadPngPixels((dir / "a.png").string());
    auto b = ReadPngPixels((dir / "b.png").string());
    ASSERT_TRUE(a) << a.ErrorText();
    ASSERT_TRUE(b) << b.ErrorText();
    EXPECT_EQ(a.Value().pixels, b.Value().pixels);
    // "-" sends the same picture, byte for byte, to standard output.
    RunResult piped = RunZarvel(common + "-", "/dev/null");
    ASSERT_EQ(piped.exitCode, 0);
    std::ifstream in(dir / "a.png", std::ios::binary);
    EXPECT_EQ(piped.output, std::string(std::istreambuf_iterator<char>(in), {}));
    fs::remove_all(dir);
}

TEST(Screenshot, WindowFailuresSayWhatToDoInOneLine) {
    const fs::path dir = Scratch();
    const std::string data = " --data-dir " + (dir / "data").string();
    const std::string noDisplay = "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY";
    struct Case {
        std::string args;
        std::string env;
        std::string says;
    } cases[] = {
        {"--frames 1" + data, noDisplay, "run with --headless"},
        {"--screenshot " + (dir / "missing" / "x.png").string() + data, "",
         "cannot write the screenshot"},
        {"--frames 0", "", "--frames needs a whole number"},
        {"--headless --screenshot a.png", "", "leave out --headless"},
    };
    for (const Case& c : cases) {
        RunResult r = Zarvel(c.args, c.env);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    fs::remove_all(dir);
}

// A driver asked for by name is honoured: the window's real-time frames run unseen.
TEST(Screenshot, AnExplicitOffscreenDriverRunsTheWindowLoop) {
    const fs::path dir = Scratch();
    RunResult r =
        Zarvel("--scene " + SCENE + " --frames 5 --verbose --data-dir " + (dir / "data").string(),
               "env SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("on the offscreen driver"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("arning"), std::string::npos) << r.output;
    fs::remove_all(dir);
}

// The first level as a player sees it after selecting Home and attacking Field A: the running
// attack's path line shows between the two tiles, where the picture without the attack shows
// the tiles' edges and the background.
TEST(Screenshot, ThePlayersAttackOnTheFirstLevelShowsItsPathLine) {
    const fs::path dir = Scratch();
    const std::string script = (dir / "attack.txt").string();
    std::ofstream(script) << "0.2 tap Home\n0.5 tap \"Field A\"\n";
    const std::string common =
        "--scene Zarvel_01 --frames 40 --data-dir " + (dir / "data").string();
    const fs::path attack = dir / "attack.png", calm = dir / "calm.png";
    RunResult r = Zarvel(common + " --input-script " + script + " --screenshot " + attack.string() +
                         " --dump-frame " + (dir / "frame.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(Zarvel(common + " --screenshot " + calm.string()).exitCode, 0);

    // Where the two tiles are on the screen, from the frame's own draw list.
    std::ifstream in(dir / "frame.json");
    const auto frame = nlohmann::json::parse(in);
    std::map<std::string, std::pair<float, float>> at;
    bool line = false;
    for (const auto& item : frame["items"]) {
        if (item["kind"] == "line") line = true;
        if (item["kind"] == "mesh")
            at[item["object"].get<std::string>()] = {item["screen"][0].get<float>(),
                                                     item["screen"][1].get<float>()};
    }
    ASSERT_TRUE(line) << "no path line in the frame";
    ASSERT_TRUE(at.count("Home") && at.count("Field A"));

    auto attackPng = ReadPngPixels(attack.string());
    auto calmPng = ReadPngPixels(calm.string());
    ASSERT_TRUE(attackPng) << attackPng.ErrorText();
    ASSERT_TRUE(calmPng) << calmPng.ErrorText();
    const int w = attackPng.Value().width;
    const int h = attackPng.Value().height;
    const std::vector<uint32_t>& a = attackPng.Value().pixels;
    const std::vector<uint32_t>& c = calmPng.Value().pixels;
    for (const char* faction : {"Player", "Neutral", "EnemyRed"})
        EXPECT_GT(PixelsNear(a, FactionColor(faction)), 2000) << faction;
    // The middle third of the way between the centres (clear of the troop labels).
    const auto [x0, y0] = at["Home"];
    const auto [x1, y1] = at["Field A"];
    int samples = 0, changed = 0;
    for (float t = 0.38f; t <= 0.62f; t += 0.01f) {
        const int x = static_cast<int>(x0 + (x1 - x0) * t);
        const int y = h - 1 - static_cast<int>(y0 + (y1 - y0) * t);  // PNG rows run down
        const size_t i = static_cast<size_t>(y * w + x);
        ++samples;
        changed += a[i] != c[i];
    }
    EXPECT_EQ(changed, samples);
    fs::remove_all(dir);
}

// The scene's orientation components decide the window's shape: the first level forces
// landscape, so a tall window is turned; a scene without them keeps the shape asked for.
TEST(Screenshot, TheWindowTakesTheShapeTheSceneAllows) {
    const fs::path dir = Scratch();
    struct Case {
        std::string scene;
        int width;
        int height;
    } cases[] = {{"Zarvel_01", 1280, 720}, {"Skirmish", 720, 1280}};
    for (const Case& c : cases) {
        const fs::path shot = dir / (c.scene + ".png");
        RunResult r = Zarvel("--scene " + c.scene + " --size 720x1280 --frames 3 --screenshot " +
                             shot.string() + " --data-dir " + (dir / "data").string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto png = ReadPngPixels(shot.string());
        ASSERT_TRUE(png) << png.ErrorText();
        EXPECT_EQ(png.Value().width, c.width) << c.scene;
        EXPECT_EQ(png.Value().height, c.height) << c.scene;
    }
    fs::remove_all(dir);
}

}  // namespace zarvel
