#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Shows(const nlohmann::json& frame, const std::string& text) {
    for (const auto& item : frame["items"])
        if (item["kind"] == "uiText" && item["text"] == text) return true;
    return false;
}

int Count(const nlohmann::json& frame, const std::string& object) {
    int n = 0;
    for (const auto& item : frame["items"])
        if (item.value("object", "") == object) ++n;
    return n;
}

std::string PauseIcon(const nlohmann::json& frame) {
    for (const auto& item : frame["items"])
        if (item["kind"] == "uiRect" && item["object"] == "Icon") return item["sprite"];
    return "";
}

struct Played {
    nlohmann::json frame;
    double gameTime = -1.0;
    std::string output;
};

// Plays a level headless with a script of a player's input; `extra` adds options.
Played Play(const TempDir& dir, const std::string& scene, const std::string& script, double seconds,
            const std::string& extra = "") {
    std::ofstream(dir / "input.txt") << script;
    const RunResult r = RunZarvel(
        "--headless --scene " + scene + " --seconds " + std::to_string(seconds) +
        " --input-script " + (dir / "input.txt") + " --dump-frame " + (dir / "frame.json") +
        " --summary-json " + (dir / "summary.json") + " --data-dir " + dir.path() + " " + extra);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    Played run{ReadJson(dir / "frame.json"), -1.0, r.output};
    const nlohmann::json summary = ReadJson(dir / "summary.json");
    if (summary.is_object()) run.gameTime = summary["gameTime"].get<double>();
    return run;
}

constexpr const char* CARD_TITLE = "第 2 关 · 十字路口";
constexpr const char* CARD_GOAL = "消灭两支敌军，或守住十字路口 120 秒";
}  // namespace

// The card names the level and its goal at the start; it goes with its button or Enter, and the
// clock runs all the while.
TEST(LevelCardEndToEnd, ShownAtTheStartAndDismissedByItsButtonOrEnter) {
    {
        TempDir dir;
        const Played run = Play(dir, "Zarvel_02", "end 2\n", 2);
        EXPECT_TRUE(Shows(run.frame, CARD_TITLE)) << run.frame.dump();
        EXPECT_TRUE(Shows(run.frame, CARD_GOAL));
        EXPECT_NEAR(run.gameTime, 2.0, 0.05);
    }
    for (const char* dismiss : {"0.5 tap LevelCardOk\n", "0.5 key enter\n"}) {
        TempDir dir;
        const Played run = Play(dir, "Zarvel_02", std::string(dismiss) + "end 2\n", 2);
        EXPECT_FALSE(Shows(run.frame, CARD_TITLE)) << dismiss;
        EXPECT_EQ(PauseIcon(run.frame), "Pause") << dismiss;
        EXPECT_NEAR(run.gameTime, 2.0, 0.05) << dismiss;
    }
}

// While the card shows, a tap on a tile selects it, Space and Escape still pause, and Alt+Enter
// leaves the card where it is.
TEST(LevelCardEndToEnd, TilesAndKeysWorkWhileItShows) {
    {
        TempDir dir;
        const Played run = Play(dir, "Zarvel_02", "0.5 tap \"Player Home\"\nend 1\n", 1);
        EXPECT_TRUE(Shows(run.frame, CARD_TITLE));
        EXPECT_GT(Count(run.frame, "ReachMark"), 0) << "the tap did not select the tile";
    }
    for (const char* pause : {"0.5 key space\n", "0.5 key escape\n"}) {
        TempDir dir;
        const Played run =
            Play(dir, "Zarvel_02", std::string(pause) + "0.7 key alt+enter\nend 1\n", 1);
        EXPECT_TRUE(Shows(run.frame, CARD_TITLE)) << pause;
        EXPECT_EQ(PauseIcon(run.frame), "Resume") << pause;
        EXPECT_NEAR(run.gameTime, 0.5, 0.05) << pause;
    }
}

// When the computer plays the player's side there is nobody to read it; outside the level list
// there is no level to name.
TEST(LevelCardEndToEnd, SkippedUnderTheComputerAndOutsideTheLevelList) {
    for (const char* computer : {"--ai-player", "--ai-player=human"}) {
        TempDir dir;
        const Played run = Play(dir, "Zarvel_02", "end 1\n", 1, computer);
        EXPECT_FALSE(Shows(run.frame, CARD_TITLE)) << computer;
        EXPECT_EQ(Count(run.frame, "LevelCardOk"), 0) << computer;
    }
    {
        TempDir dir;
        const Played run = Play(dir, "Skirmish", "end 1\n", 1);
        EXPECT_EQ(Count(run.frame, "LevelCardOk"), 0);
    }
}

// The tutorial of the first level, played as a newcomer would: each card comes when the player
// has done what the one before asked, and the last capture ends it for good.
TEST(TutorialEndToEnd, CardsFollowThePlayersActionsToTheEnd) {
    TempDir dir;
    {
        const Played run = Play(dir, "Zarvel_01", "end 1\n", 1);
        EXPECT_TRUE(Shows(run.frame, "教程 1/5")) << run.frame.dump();
        EXPECT_EQ(Count(run.frame, "TutorialPointer"), 1);
        EXPECT_EQ(ReadJson(dir / "prefs.json").value("Tutorial.Done", 0), 0);
    }
    {
        const Played run = Play(dir, "Zarvel_01", "0.5 tap Home\nend 1\n", 1);
        EXPECT_TRUE(Shows(run.frame, "教程 2/5"));
        EXPECT_TRUE(Shows(run.frame, "再点击箭头所指的灰色中立地块，派兵进攻"));
    }
    // Attack the field beside home, send troops to the outpost, call that transfer off with a
    // short press; the attacked field falls.
    const Played run =
        Play(dir, "Zarvel_01",
             "0.5 tap Home\n1.0 tap \"Field A\"\n1.5 tap Outpost\n2.0 press Home 0.4\n"
             "end 12\n",
             12, "--verbose");
    for (const char* line : {"[Tutorial] 第 2 步", "[Tutorial] 第 3 步", "[Tutorial] 第 4 步",
                             "[Tutorial] 第 5 步", "[Tutorial] 教程完成"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_FALSE(Shows(run.frame, "教程 5/5"));
    EXPECT_EQ(ReadJson(dir / "prefs.json").value("Tutorial.Done", 0), 1);
    // Done is done: the next start has no tutorial.
    const Played again = Play(dir, "Zarvel_01", "end 1\n", 1);
    EXPECT_FALSE(Shows(again.frame, "教程 1/5"));
}

// The skip button ends the tutorial at once and for good, and the computer attacks again.
TEST(TutorialEndToEnd, SkipEndsIt) {
    TempDir dir;
    const Played run = Play(dir, "Zarvel_01", "0.5 tap TutorialSkip\nend 30\n", 30, "--verbose");
    EXPECT_NE(run.output.find("[Tutorial] 教程已跳过"), std::string::npos) << run.output;
    EXPECT_FALSE(Shows(run.frame, "教程 1/5"));
    EXPECT_EQ(ReadJson(dir / "prefs.json").value("Tutorial.Done", 0), 1);
    const nlohmann::json summary = ReadJson(dir / "summary.json");
    EXPECT_GT(summary["computerPlayers"][0]["attacks"].get<int>(), 0) << summary.dump();
}

// While the tutorial runs and the player has taken nothing, the red army holds back its attacks
// (for up to 60 s), and attacks after that.
TEST(TutorialEndToEnd, TheComputerHoldsBackWhileTheTutorialRuns) {
    TempDir dir;
    const Played run = Play(dir, "Zarvel_01", "end 30\n", 30);
    const nlohmann::json summary = ReadJson(dir / "summary.json");
    ASSERT_EQ(summary["computerPlayers"][0]["name"], "EnemyRed") << summary.dump();
    EXPECT_EQ(summary["computerPlayers"][0]["attacks"].get<int>(), 0);
    EXPECT_GT(summary["computerPlayers"][0]["cycles"].get<int>(), 5);
    EXPECT_TRUE(Shows(run.frame, "教程 1/5"));
}

TEST(TutorialEndToEnd, TheComputerAttacksOnceItHasHeldBackLongEnough) {
    TempDir dir;
    const Played run = Play(dir, "Zarvel_01", "end 70\n", 70);
    const nlohmann::json summary = ReadJson(dir / "summary.json");
    EXPECT_GT(summary["computerPlayers"][0]["attacks"].get<int>(), 0) << summary.dump();
}

// The computer on the player's side never sees a tutorial.
TEST(TutorialEndToEnd, TheComputerPlayerSkipsTheTutorial) {
    for (const char* computer : {"--ai-player", "--ai-player=human"}) {
        TempDir dir;
        const Played run =
            Play(dir, "Zarvel_01", "end 2\n", 2, std::string(computer) + " --verbose");
        EXPECT_EQ(run.output.find("[Tutorial]"), std::string::npos) << run.output;
        EXPECT_FALSE(Shows(run.frame, "教程 1/5")) << computer;
        EXPECT_EQ(ReadJson(dir / "prefs.json").value("Tutorial.Done", 0), 0) << computer;
    }
}

// The level select's "再看教程" plays the first level with its tutorial again.
TEST(TutorialEndToEnd, TheLevelSelectShowsItAgain) {
    TempDir dir;
    std::ofstream(dir / "prefs.json") << R"({"CurrentLevel": 2, "Tutorial.Done": 1})";
    std::ofstream(dir / "again.txt")
        << "0.1 tap Accept\n0.3 tap LevelSelectButton\n0.6 tap LevelSelectTutorial\nend 3\n";
    const RunResult r =
        RunZarvel("--headless --scene MainMenu --input-script " + (dir / "again.txt") +
                  " --dump-frame " + (dir / "frame.json") + " --data-dir " + dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Shows(ReadJson(dir / "frame.json"), "教程 1/5"));
    EXPECT_EQ(ReadJson(dir / "prefs.json")["CurrentLevel"], 2);
    EXPECT_NE(ReadText(dir / "zarvel.log").find("[LevelSelect] 再看教程"), std::string::npos);
}

}  // namespace zarvel
