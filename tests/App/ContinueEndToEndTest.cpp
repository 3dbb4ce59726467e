#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
RunResult Zarvel(const std::string& args) {
    return RunZarvel(args);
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

// A level won and the game closed at the result popup: the win is kept, the battle is gone, and
// the next start's menu offers the level after it.
TEST(ContinueEndToEnd, AWinCountsAtOnceAndIsNeverContinued) {
    TempDir dir;
    const std::string data = dir / "data";
    RunResult won = Zarvel("--headless --scene Zarvel_05 --until-end --data-dir " + data);
    ASSERT_EQ(won.exitCode, 0) << won.output;
    ASSERT_NE(won.output.find("victory at"), std::string::npos) << won.output;
    EXPECT_FALSE(std::ifstream(data + "/game_save.json")) << "a decided battle was saved";
    const nlohmann::json prefs = ReadJson(data + "/prefs.json");
    EXPECT_EQ(prefs["CurrentLevel"], 5) << prefs.dump();  // Zarvel_05 is index 4

    RunResult menu = Zarvel("--headless --seconds 0.5 --verbose --data-dir " + data);
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    EXPECT_NE(menu.output.find("scene 'MainMenu'"), std::string::npos) << menu.output;
    EXPECT_NE(menu.output.find("存档存在: False"), std::string::npos) << menu.output;
    EXPECT_NE(menu.output.find("UI更新完成 - 存档状态: True"), std::string::npos) << menu.output;
}

// Started on the menu, the computer plays the level the menu leads to.
TEST(ContinueEndToEnd, TheAiPlayerPlaysTheLevelsReachedFromTheMenu) {
    TempDir dir;
    const std::string play =
        Write(dir, "play.txt", "0.1 tap Accept\n0.3 tap NewGameButton\nend 3\n");
    RunResult r = Zarvel("--headless --scene MainMenu --ai-player --verbose --input-script " +
                         play + " --data-dir " + (dir / "data"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("--ai-player: the computer plays Player in Zarvel_01"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("nobody plays it"), std::string::npos) << r.output;
}

}  // namespace zarvel
