#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

bool Shows(const nlohmann::json& frame, const std::string& text) {
    for (const auto& item : frame["items"])
        if (item["kind"] == "uiText" && item["text"] == text) return true;
    return false;
}
}  // namespace

// A player who reached level 4 opens the level select from the menu, sees the best time of a
// level won, and taps level 2: it is played, and the progress stays at level 4.
TEST(LevelSelectEndToEnd, ALevelStartedFromTheListKeepsTheProgress) {
    TempDir dir;
    std::ofstream(dir / "prefs.json")
        << R"({"CurrentLevel": 3, "Levels.BestTime.Zarvel_02": 131.5})";
    std::ofstream(dir / "look.txt") << "0.1 tap Accept\n0.3 tap LevelSelectButton\nend 0.6\n";
    const RunResult look =
        RunZarvel("--headless --scene MainMenu --input-script " + (dir / "look.txt") +
                  " --dump-frame " + (dir / "frame.json") + " --data-dir " + dir.path());
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const nlohmann::json frame = ReadJson(dir / "frame.json");
    EXPECT_TRUE(Shows(frame, "2. 十字路口")) << frame.dump();
    EXPECT_TRUE(Shows(frame, "最佳用时 2:11"));
    EXPECT_TRUE(Shows(frame, "4. 四面楚歌"));
    EXPECT_FALSE(Shows(frame, "5. 紫晶之墙"));

    std::ofstream(dir / "play.txt") << "0.3 tap LevelSelectButton\n0.6 tap Level2\nend 3\n";
    const RunResult play =
        RunZarvel("--headless --scene MainMenu --input-script " + (dir / "play.txt") +
                  " --data-dir " + dir.path() + " --verbose");
    ASSERT_EQ(play.exitCode, 0) << play.output;
    EXPECT_NE(play.output.find("[LevelSelect] 选择关卡 2"), std::string::npos) << play.output;
    // The battle left at the end is level 2's; the progress is still level 4.
    const nlohmann::json save = ReadJson(dir / "game_save.json");
    ASSERT_TRUE(save.is_object()) << play.output;
    EXPECT_EQ(save["global"]["sceneName"], "Zarvel_02");
    EXPECT_EQ(ReadJson(dir / "prefs.json")["CurrentLevel"], 3);
}

}  // namespace zarvel
