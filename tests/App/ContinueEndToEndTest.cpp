#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {
struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult Zarvel(const std::string& args) {
    const std::string cmd = std::string(ZARVEL_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Owner and troops of every tile, by position, as a save file lists them.
std::map<std::string, std::pair<std::string, int>> Tiles(const nlohmann::json& save) {
    std::map<std::string, std::pair<std::string, int>> out;
    for (const auto& t : save["hexTiles"]) {
        std::ostringstream key;
        key << t["position"]["x"] << "," << t["position"]["y"];
        out[key.str()] = {t["factionName"].is_string() ? t["factionName"].get<std::string>() : "",
                          t["troops"].get<int>()};
    }
    return out;
}
}  // namespace

// The whole game as a player meets it: the menu starts the first level, a battle is played by
// touches, the game is closed; started again, the menu offers Continue, which brings back every
// tile's owner and troops.
TEST(ContinueEndToEnd, ABattleLeftByClosingTheGameIsContinuedFromTheMenu) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string play = Write(dir, "play.txt", R"(
0.1  tap Accept
0.3  tap NewGameButton
1.0  tap Home
1.3  tap "Field A"
6.0  tap Home
6.3  tap Outpost
9.0  press Outpost 1.0
end 12
)");
    RunResult first = Zarvel("--headless --scene MainMenu --input-script " + play + " --data-dir " +
                             data + " --verbose");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const nlohmann::json left = ReadJson(data + "/game_save.json");
    ASSERT_TRUE(left.is_object()) << first.output;
    ASSERT_EQ(left["global"]["sceneName"], "Zarvel_01");
    // The battle moved: the field next to home was taken.
    const auto tiles = Tiles(left);
    ASSERT_EQ(tiles.size(), 25u);
    EXPECT_EQ(tiles.at("0.0,173.2").first, "Player") << first.output;     // Home
    EXPECT_NE(tiles.at("100.0,173.2").first, "Neutral") << first.output;  // Field A was fought for

    // Continue, and close the game again before any tile grows.
    const std::string resume = Write(dir, "continue.txt", "0.2 tap ContinueButton\nend 0.5\n");
    RunResult second = Zarvel("--headless --scene MainMenu --input-script " + resume +
                              " --data-dir " + data + " --verbose");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("UI更新完成 - 存档状态: True"), std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("Game state fully restored"), std::string::npos) << second.output;
    const nlohmann::json continued = ReadJson(data + "/game_save.json");
    EXPECT_EQ(Tiles(continued), Tiles(left));
}
