#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Game/Save/LevelManager.h"
#include "Game/Save/LevelSelectPanel.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopupRegistry.h"
#include "Platform/UI/Text.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

namespace {
// The shipped menu and levels, with the progress stored before the menu starts.
struct Menu : LevelWorld {
    explicit Menu(int currentLevel) {
        if (currentLevel >= 0) Prefs::SetInt(LevelManager::CURRENT_LEVEL_KEY, currentLevel);
    }
    LevelManager& Levels() { return *LevelManager::Instance.Get(); }
    LevelSelectPanel& Panel() {
        return *world.engine().FindObjectsOfType<LevelSelectPanel>(true).front();
    }
    void Settle() {
        for (int i = 0; i < 300 && LevelManager::Instance && Levels().IsLoading(); ++i)
            world.Step();
        world.Step();
    }
    // The row texts the select shows, "name | detail | mark" each.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 1;; ++i) {
            GameObject* row = Find("Level" + std::to_string(i));
            if (!row || !row->activeInHierarchy()) break;
            auto text = [row](const char* child) {
                return row->FindChild(child)->GetComponent<Text>()->text;
            };
            rows.push_back(text("Name") + " | " + text("Detail") + " | " + text("Mark"));
        }
        return rows;
    }
    void Tap(const std::string& name) { Find(name)->GetComponent<Button>()->Click(); }
    static std::string Key(const char* scene) { return LevelManager::BestTimeKey(scene); }
};
}  // namespace

// Replaying level 1 after reaching level 4, and winning it again, keeps level 4; a level not
// reached yet cannot be started.
TEST(LevelSelect, AnEarlierLevelStartedAndWonKeepsTheProgress) {
    {
        Menu m(3);
        ASSERT_TRUE(m.Load("MainMenu"));
        EXPECT_EQ(m.Levels().ReachedLevelCount(), 4);
        EXPECT_FALSE(m.Levels().StartLevel(4));
        EXPECT_FALSE(m.Levels().StartLevel(-1));
        ASSERT_TRUE(m.Levels().StartLevel(0));
        m.Settle();
        EXPECT_EQ(m.SceneName(), "Zarvel_01");
        EXPECT_EQ(m.Levels().CurrentLevelIndex(), 3);
        EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 3);

        m.Levels().RecordGameEnd(true, 75.0);
        EXPECT_EQ(m.Levels().CurrentLevelIndex(), 3);
        EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 3);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(Menu::Key("Zarvel_01"), -1.0f), 75.0f);
        m.Levels().ReturnToMenu();
        m.Settle();
        EXPECT_EQ(m.SceneName(), "MainMenu");
        EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 3);
        EXPECT_EQ(m.Find("progressText")->GetComponent<Text>()->text, "当前进度：第 4 关");
    }
    // With no progress (one world at a time: the single instances belong to it) the select offers
    // the first level only.
    Menu fresh(-1);
    ASSERT_TRUE(fresh.Load("MainMenu"));
    EXPECT_EQ(fresh.Levels().ReachedLevelCount(), 1);
    EXPECT_FALSE(fresh.Levels().StartLevel(1));
    ASSERT_TRUE(fresh.Levels().StartLevel(0));
    fresh.Settle();
    EXPECT_EQ(fresh.SceneName(), "Zarvel_01");
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 0);
}

// A victory keeps its time only when it beats the stored one; defeats and times that are no
// times keep nothing.
TEST(LevelSelect, TheBestTimeIsStoredOnlyWhenBetter) {
    Menu m(1);
    ASSERT_TRUE(m.Load("Zarvel_02"));
    struct Win {
        bool victory;
        double seconds;
        float best;  // stored afterwards; -1 none
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Win wins[] = {{false, 30.0, -1.0f}, {true, -1.0, -1.0f},  {true, nan, -1.0f},
                        {true, 90.5, 90.5f},  {true, 120.0, 90.5f}, {true, 90.5, 90.5f},
                        {false, 10.0, 90.5f}, {true, 61.25, 61.25f}};
    for (const Win& w : wins) {
        SCOPED_TRACE(w.seconds);
        // Each battle is decided once: the level played again allows the next record.
        ASSERT_TRUE(m.Levels().RestartCurrentLevel());
        m.Settle();
        ASSERT_EQ(m.SceneName(), "Zarvel_02");
        m.Levels().RecordGameEnd(w.victory, w.seconds);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(Menu::Key("Zarvel_02"), -1.0f), w.best);
        EXPECT_FALSE(Prefs::HasKey(Menu::Key("Zarvel_01")));
    }
    EXPECT_DOUBLE_EQ(m.Levels().BestTime(1), 61.25);
    EXPECT_TRUE(m.Levels().IsLevelCompleted(1));

    // The result popup's call takes the time from the level's own clock, paused time left out.
    ASSERT_TRUE(m.Levels().RestartCurrentLevel());
    m.Settle();
    m.world.AdvanceSeconds(4.0);
    Time::SetTimeScale(0.0f);
    m.world.AdvanceSeconds(30.0);
    Time::SetTimeScale(1.0f);
    m.Levels().RecordGameEnd(true);
    EXPECT_NEAR(m.Levels().BestTime(1), 4.0 + 2.0 / 60.0, 0.1);

    // A continued battle's clock starts again at the continue: it sets no best time.
    ASSERT_TRUE(m.Levels().RestartCurrentLevel());
    m.Settle();
    m.world.AdvanceSeconds(1.0);
    ASSERT_TRUE(SaveSystem::Instance->SaveGame());
    ASSERT_TRUE(m.Levels().ContinueGame());
    m.Settle();
    ASSERT_EQ(m.SceneName(), "Zarvel_02");
    m.Levels().RecordGameEnd(true);
    EXPECT_NEAR(m.Levels().BestTime(1), 4.0 + 2.0 / 60.0, 0.1);
    EXPECT_EQ(m.Levels().CurrentLevelIndex(), 2);  // the victory counts all the same
    EXPECT_EQ(LevelSelectPanel::FormatTime(61.25), "1:01");
    EXPECT_EQ(LevelSelectPanel::FormatTime(0.0), "0:00");
    EXPECT_EQ(LevelSelectPanel::FormatTime(3599.9), "59:59");
    EXPECT_EQ(LevelSelectPanel::FormatTime(3600.0), "60:00");
}

// A stored best time that is no time is ignored with one warning, and the next victory replaces
// it.
TEST(LevelSelect, HostileStoredBestTimesAreIgnored) {
    struct Case {
        const char* name;
        void (*store)(const std::string& key);
    };
    const Case cases[] = {
        {"negative", [](const std::string& k) { Prefs::SetFloat(k, -3.0f); }},
        {"NaN", [](const std::string& k) { Prefs::SetFloat(k, std::nanf("")); }},
        {"infinite", [](const std::string& k) { Prefs::SetFloat(k, INFINITY); }},
        {"text", [](const std::string& k) { Prefs::SetString(k, "fast"); }},
        {"integer", [](const std::string& k) { Prefs::SetInt(k, 90); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m(0);
        c.store(Menu::Key("Zarvel_01"));
        ASSERT_TRUE(m.Load("MainMenu"));
        EXPECT_LT(m.Levels().BestTime(0), 0.0);
        EXPECT_FALSE(m.Levels().IsLevelCompleted(0));
        m.Panel().Open();
        EXPECT_EQ(m.Rows(), (std::vector<std::string>{"1. 初战 | 占领全部 25 块地块 | "}));
        EXPECT_EQ(m.world.log().Count("prefs.json: preference 'Levels.BestTime.Zarvel_01' is no "
                                      "time in seconds"),
                  1u);
        ASSERT_TRUE(m.Load("Zarvel_01"));
        m.Levels().RecordGameEnd(true, 200.0);
        EXPECT_DOUBLE_EQ(m.Levels().BestTime(0), 200.0);
    }
}

// The panel lists the levels reached with their names, best times and marks, closes by Escape
// (the popup registry) and starts a level by a tap on its row, keeping the progress.
TEST(LevelSelect, ThePanelListsTheLevelsReachedAndStartsOne) {
    Menu m(3);
    Prefs::SetFloat(Menu::Key("Zarvel_01"), 83.4f);
    Prefs::SetFloat(Menu::Key("Zarvel_02"), 131.0f);
    ASSERT_TRUE(m.Load("MainMenu"));
    m.Tap("Accept");  // the consent popup of the first start
    EXPECT_FALSE(m.Panel().IsShowing());
    m.Tap("LevelSelectButton");
    ASSERT_TRUE(m.Panel().IsShowing());
    EXPECT_EQ(m.Rows(), (std::vector<std::string>{
                            "1. 初战 | 最佳用时 1:23 | ✔ 已通关",
                            "2. 十字路口 | 最佳用时 2:11 | ✔ 已通关",
                            // won before best times were kept: completed, without a time
                            "3. 要塞 | 与盟军一起守住要塞 30 秒 | ✔ 已通关",
                            "4. 四面楚歌 | 在三支敌军之间坚守 160 秒 | ",
                        }));
    EXPECT_TRUE(PopupRegistry::Current().CloseTopmost());
    EXPECT_FALSE(m.Panel().IsShowing());

    // Opened again it lists the same rows once.
    m.Tap("LevelSelectButton");
    m.world.Step();
    EXPECT_EQ(m.Rows().size(), 4u);
    EXPECT_EQ(m.Find("Level5"), nullptr);
    m.Tap("Level2");
    m.Tap("Level3");  // a second tap while the first level loads starts nothing
    m.Settle();
    EXPECT_EQ(m.SceneName(), "Zarvel_02");
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 3);
}

// Every shipped level has a name and a goal; a level without them is reported.
TEST(LevelSelect, LevelsWithoutANameOrGoalAreReported) {
    Menu m(-1);
    ASSERT_TRUE(m.Load("MainMenu"));
    EXPECT_EQ(m.Levels().NamingProblems(), std::vector<std::string>{});
    EXPECT_EQ(m.Levels().LevelDisplayName(0), "初战");
    m.Levels().levelNames = {"初战", ""};
    m.Levels().levelGoals.resize(1);
    const std::vector<std::string> problems = m.Levels().NamingProblems();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0],
              "LevelManager: level 'Zarvel_02' has no display name in levelNames[1]; the level "
              "select shows its scene name");
    EXPECT_EQ(problems[1], "LevelManager: level 'Zarvel_02' has no goal in levelGoals[1]");
    EXPECT_EQ(m.Levels().LevelDisplayName(1), "Zarvel_02");
    EXPECT_EQ(m.Levels().LevelGoal(1), "");
}

}  // namespace zarvel
