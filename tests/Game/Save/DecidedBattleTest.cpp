// A decided battle is never continued, and a victory counts the moment it is won.
#include <gtest/gtest.h>

#include <string>

#include "Game/Save/LevelManager.h"
#include "Game/Save/MainMenuController.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "tests/support/LevelListScenes.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

namespace {
using LevelListScenes::Menu;

// A level with the shipped result popup; `outcome` is "Victory", "Failure" or "" (undecided):
// a condition group without conditions holds at the first check.
std::string Level(int homeTroops, const std::string& outcome) {
    std::string groups;
    if (outcome == "Victory")
        groups = R"("victoryConditionGroups": [{"groupName": "Victory", "conditions": []}])";
    else if (outcome == "Failure")
        groups = R"("failureConditionGroups": [{"groupName": "Failure", "conditions": []}])";
    else
        groups = R"("victoryConditionGroups": [{"groupRelation": "AnyOne", "conditions": []}])";
    return LevelListScenes::LevelStart(homeTroops, R"(,
  {"id": "victory", "name": "VictoryManager", "components": [{"type": "AdvancedVictoryManager",
     "fields": {)" + groups + R"(}}]})") +
           R"(,
  {"id": "resultPopup", "prefab": "ResultPopup"}]})";
}

struct Game : LevelWorld {
    // Level A is won at once; B and C stay undecided unless asked.
    explicit Game(const std::string& outcomeA = "Victory", const std::string& outcomeB = "") {
        AddScene("MainMenu", Menu());
        AddScene("Zarvel_A", Level(11, outcomeA));
        AddScene("Zarvel_B", Level(22, outcomeB));
        AddScene("Zarvel_C", Level(33, ""));
        AddScene("Arena", Level(44, "Victory"));  // a scene outside the level list
    }
    LevelManager& Levels() { return *LevelManager::Instance.Get(); }
    Button* ButtonNamed(const char* name) {
        for (Button* b : world.engine().FindObjectsOfType<Button>(true))
            if (b->gameObject()->GetName() == name) return b;
        return nullptr;
    }
    void Settle() {
        for (int i = 0; i < 300 && LevelManager::Instance && Levels().IsLoading(); ++i)
            world.Step();
        world.Step();
    }
    // Loads a level, lets its first check decide it, and waits for the popup's buttons.
    void Play(const std::string& level) {
        ASSERT_TRUE(Load(level));
        world.AdvanceSeconds(1.0);
    }
    bool SaveExists() { return Files::Exists(SaveSystem::GetSavePath("game_save")); }
    void WriteSomeSave() {
        ASSERT_TRUE(Files::WriteText(SaveSystem::GetSavePath("game_save"), "{}"));
    }
    int Stored() { return Prefs::GetInt("CurrentLevel", -1); }
};
}  // namespace

TEST(DecidedBattle, AVictoryCountsAtOnceAndLeavesNoSave) {
    Game g;
    Prefs::SetInt("CurrentLevel", 0);
    g.WriteSomeSave();
    g.Play("Zarvel_A");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(g.Stored(), 1);
    EXPECT_FALSE(g.SaveExists());
    // Nothing writes the decided battle: not an explicit save, nor the quit save.
    EXPECT_FALSE(SaveSystem::Instance->SaveGame());
    g.world.engine().ApplicationQuit();
    EXPECT_FALSE(g.SaveExists());
    // The victory counts once, however often it is reported.
    g.Levels().RecordGameEnd(true);
    EXPECT_EQ(g.Stored(), 1);

    g.ButtonNamed("NextButton")->Click();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_B");
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), 1);
    EXPECT_EQ(g.Stored(), 1);
    EXPECT_FALSE(g.SaveExists());  // no leave-save of the won battle
}

TEST(DecidedBattle, RestartAfterAVictoryReplaysTheLevelWonAndKeepsTheWin) {
    Game g;
    Prefs::SetInt("CurrentLevel", 0);
    g.Play("Zarvel_A");
    g.ButtonNamed("RestartButton")->Click();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_A");
    EXPECT_EQ(g.Stored(), 1);
    EXPECT_FALSE(g.SaveExists());
}

TEST(DecidedBattle, AnEarlierLevelWonMovesNoProgressBack) {
    Game g;
    Prefs::SetInt("CurrentLevel", 2);
    g.Play("Zarvel_A");
    EXPECT_EQ(g.Stored(), 2);  // max(index, won + 1)
    g.ButtonNamed("NextButton")->Click();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_C");
}

TEST(DecidedBattle, ADefeatLeavesNoSaveAndNoProgress) {
    Game g("", "Failure");
    Prefs::SetInt("CurrentLevel", 1);
    g.WriteSomeSave();
    g.Play("Zarvel_B");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(g.SaveExists());
    g.ButtonNamed("DefeatMenuButton")->Click();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "MainMenu");
    EXPECT_FALSE(g.SaveExists());  // the return to the menu does not save it either
    EXPECT_EQ(g.Stored(), 1);
}

// The win is kept by a player who closes the game at the popup: the next start's menu offers
// the level after it, played fresh.
TEST(DecidedBattle, TheMenuOffersTheLevelReachedByAWin) {
    Game g;
    Prefs::SetInt("CurrentLevel", 0);
    g.Play("Zarvel_A");
    g.world.engine().ApplicationQuit();
    EXPECT_EQ(g.Stored(), 1);
    EXPECT_FALSE(g.SaveExists());
    ASSERT_TRUE(g.Load("MainMenu"));
    EXPECT_EQ(g.Find("progress")->GetComponent<Text>()->text, "当前进度：第 2 关");
    Button* resume = g.ButtonNamed("Continue");
    ASSERT_TRUE(resume && resume->gameObject()->activeSelf());
    resume->Click();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_B");
    EXPECT_EQ(g.Tile("Home")->CurrentTroops(), 22);
}

TEST(DecidedBattle, ASceneOutsideTheListChangesNoProgress) {
    Game g;
    Prefs::SetInt("CurrentLevel", 1);
    g.Play("Arena");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(g.Stored(), 1);
    g.ButtonNamed("NextButton")->Click();  // on to the level the player is on
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_B");
    EXPECT_EQ(g.Stored(), 1);
}

// Without progress there is no level to go on to from a scene outside the list: the popup stays
// usable with the clock stopped, and says so once.
TEST(DecidedBattle, ARefusedRequestLeavesThePopupLive) {
    Game g;
    g.Play("Arena");
    ASSERT_EQ(g.Levels().CurrentLevelIndex(), -1);
    Button* next = g.ButtonNamed("NextButton");
    next->Click();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(next->IsInteractable());
    EXPECT_TRUE(g.ButtonNamed("MenuButton")->IsInteractable());
    EXPECT_EQ(g.world.log().Count("refused to go on to the next level"), 1u);
    const double gameTime = Time::time();
    g.world.AdvanceSeconds(1.0);
    EXPECT_EQ(Time::time(), gameTime);

    // A load running refuses too.
    g.Levels().ReturnToMenu();
    g.ButtonNamed("MenuButton")->Click();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(g.world.log().Count("refused to return to the menu"), 1u);
    g.Settle();
    EXPECT_EQ(g.SceneName(), "MainMenu");
}

}  // namespace zarvel
