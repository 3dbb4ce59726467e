#include "Game/Save/LevelManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Save/MainMenuController.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Text.h"
#include "tests/support/LevelListScenes.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

using ::testing::HasSubstr;

namespace {
using LevelListScenes::Menu;

// A level: its own copy of the systems (they give way to the menu's), a faction manager and
// two tiles that do not grow.
std::string Level(int homeTroops) {
    return LevelListScenes::LevelStart(homeTroops) + R"(,
  {"id": "camp", "name": "Camp", "prefab": "HexTile", "position": [100, 0, 0],
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/EnemyRed",
      "startTroops": 5, "enableAutoGrowth": false}}]}]})";
}

struct Game : LevelWorld {
    Game() {
        AddScene("MainMenu", Menu());
        AddScene("Zarvel_A", Level(11));
        AddScene("Zarvel_B", Level(22));
        AddScene("Zarvel_C", Level(33));
    }
    LevelManager& Levels() { return *LevelManager::Instance.Get(); }
    Text* ProgressText() { return Find("progress")->GetComponent<Text>(); }
    std::string NewGameLabel() { return Find("newGameLabel")->GetComponent<Text>()->text; }
    bool ContinueShown() { return continueRef && continueRef->gameObject()->activeSelf(); }
    void ClickNewGame() { Find("newGame")->GetComponent<Button>()->Click(); }
    void ClickContinue() { continueRef->Click(); }
    bool OpenMenu() {
        if (!Load("MainMenu")) return false;
        FindContinue();
        return true;
    }
    // Also while hidden.
    void FindContinue() {
        continueRef = nullptr;
        for (Button* b : world.engine().FindObjectsOfType<Button>(true))
            if (b->gameObject()->GetName() == "Continue") continueRef = b;
    }
    // Frames until the level manager is done (at most a few seconds).
    void Settle() {
        for (int i = 0; i < 300 && LevelManager::Instance && Levels().IsLoading(); ++i)
            world.Step();
        world.Step();
    }
    int HomeTroops() { return Tile("Home")->CurrentTroops(); }
    std::string SavePath() { return SaveSystem::GetSavePath("game_save"); }
    Ref<Button> continueRef;
};
}  // namespace

TEST(MainMenu, FirstStartThenNewGame) {
    Game g;
    ASSERT_TRUE(g.OpenMenu());
    EXPECT_EQ(g.ProgressText()->text, "新游戏");
    EXPECT_FALSE(g.ContinueShown());
    EXPECT_EQ(g.NewGameLabel(), "开始游戏");
    EXPECT_TRUE(g.world.log().Contains("UI更新完成 - 存档状态: False"));

    g.ClickNewGame();
    EXPECT_TRUE(g.world.log().Contains("[MainMenu] 新游戏按钮点击"));
    EXPECT_TRUE(g.world.log().Contains("开始全新游戏"));
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 0);
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_A");
    EXPECT_EQ(g.HomeTroops(), 11);
    EXPECT_FALSE(Files::Exists(g.SavePath()));  // leaving the menu saves nothing
}

TEST(MainMenu, ProgressWithASaveContinuesOrRestartsTheStoredLevel) {
    Game g;
    // Level C played a while and left: its battle is in the save file.
    Prefs::SetInt("CurrentLevel", 2);
    ASSERT_TRUE(g.Load("Zarvel_C"));
    g.world.Step();
    g.Tile("Home")->ModifyTroops(60, true);
    g.Levels().ReturnToMenu();
    g.Settle();
    ASSERT_EQ(g.SceneName(), "MainMenu");
    g.FindContinue();
    EXPECT_TRUE(g.world.log().Contains("已保存关卡索引：2"));
    EXPECT_EQ(g.ProgressText()->text, "当前进度：第 3 关");
    EXPECT_TRUE(g.ContinueShown());
    EXPECT_EQ(g.NewGameLabel(), "重新开始");

    g.ClickContinue();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_C");
    EXPECT_EQ(g.HomeTroops(), 93);
    EXPECT_TRUE(g.world.log().Contains("已恢复 Zarvel_C 的存档数据"));

    g.Levels().ReturnToMenu();
    g.Settle();
    g.Find("newGame")->GetComponent<Button>()->Click();
    EXPECT_TRUE(g.world.log().Contains("重启当前关卡"));
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_C");
    EXPECT_EQ(g.HomeTroops(), 33);
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), 2);
}

// The first level without a save is no progress; a later one was reached by winning, and its
// victory left no save behind: it is offered and played from its start.
TEST(MainMenu, ProgressWithoutASave) {
    {
        Game g;
        Prefs::SetInt("CurrentLevel", 0);
        ASSERT_TRUE(g.OpenMenu());
        EXPECT_EQ(g.ProgressText()->text, "新游戏");
        EXPECT_FALSE(g.ContinueShown());
        g.ClickNewGame();
        g.Settle();
        EXPECT_EQ(g.SceneName(), "Zarvel_A");
        EXPECT_EQ(g.Levels().CurrentLevelIndex(), 0);
    }
    Game g;
    Prefs::SetInt("CurrentLevel", 2);
    ASSERT_TRUE(g.OpenMenu());
    EXPECT_EQ(g.ProgressText()->text, "当前进度：第 3 关");
    EXPECT_TRUE(g.ContinueShown());
    g.ClickContinue();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_C");
    EXPECT_EQ(g.HomeTroops(), 33);
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), 2);
}

TEST(LevelManagerProgress, AStoredLevelBeyondTheListIsNoProgress) {
    Game g;
    Prefs::SetInt("CurrentLevel", 7);
    ASSERT_TRUE(g.OpenMenu());
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), -1);
    EXPECT_EQ(g.Levels().GetCurrentLevelName(), "N/A");
}

TEST(LevelManagerProgress, ALevelStartedOnItsOwnTakesItsPlaceInTheList) {
    Game g;
    ASSERT_TRUE(g.Load("Zarvel_B"));
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), 1);
    EXPECT_EQ(g.Levels().GetCurrentLevelName(), "Zarvel_B");
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 1);
}

TEST(LevelManagerProgress, NextSavesTheFinishedLevelAndCompletingTheLastOneReplaysIt) {
    Game g;
    Prefs::SetInt("CurrentLevel", 1);
    ASSERT_TRUE(g.Load("Zarvel_B"));
    g.world.Step();
    g.Tile("Home")->ModifyTroops(1, true);
    g.Levels().CompleteCurrentLevel();
    // The battle left behind is written before the next level loads.
    EXPECT_THAT(Files::ReadText(g.SavePath()).ValueOr(""), HasSubstr("\"troops\": 23"));
    EXPECT_THAT(Files::ReadText(g.SavePath()).ValueOr(""), HasSubstr("Zarvel_B"));
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_C");
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 2);

    g.Levels().CompleteCurrentLevel();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_C");
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), 2);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 2);
    EXPECT_EQ(g.HomeTroops(), 33);
}

TEST(LevelManagerProgress, RequestsDuringALoadAreDropped) {
    Game g;
    Prefs::SetInt("CurrentLevel", 0);
    ASSERT_TRUE(g.Load("Zarvel_A"));
    g.world.Step();
    g.Levels().CompleteCurrentLevel();
    g.Levels().CompleteCurrentLevel();  // a double click on Next
    g.Levels().ReturnToMenu();          // then Menu
    g.Levels().RestartCurrentLevel();
    g.Levels().HardResetToMainMenu();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_B");
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), 1);
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), 1);

    // The return to the menu counts as a load too.
    g.Levels().ReturnToMenu();
    g.Levels().CompleteCurrentLevel();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "MainMenu");
    EXPECT_EQ(g.Levels().CurrentLevelIndex(), 1);
}

TEST(LevelManagerProgress, HardResetFromALevel) {
    Game g;
    Prefs::SetInt("CurrentLevel", 1);
    ASSERT_TRUE(g.Load("Zarvel_B"));
    g.world.Step();
    ASSERT_TRUE(SaveSystem::Instance->SaveGame());
    g.Levels().HardResetToMainMenu();
    g.Settle();
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    EXPECT_FALSE(Files::Exists(g.SavePath()));
    EXPECT_EQ(g.SceneName(), "MainMenu");
    EXPECT_TRUE(g.world.log().Contains("主菜单已刷新，进度已重置"));
    EXPECT_EQ(g.ProgressText()->text, "新游戏");
}

TEST(LevelManagerProgress, AnEmptyLevelListStaysInTheMenu) {
    Game g;
    g.AddScene("MainMenu", Menu("[]"));
    ASSERT_TRUE(g.OpenMenu());
    g.ClickNewGame();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "MainMenu");
    EXPECT_EQ(g.world.log().Count("the level list is empty"), 1u);
}

TEST(LevelManagerProgress, ALaterLevelManagerGivesWay) {
    Game g;
    Prefs::SetInt("CurrentLevel", 2);
    ASSERT_TRUE(g.OpenMenu());
    LevelManager* first = LevelManager::Instance.Get();
    ASSERT_TRUE(g.Load("Zarvel_A"));
    g.world.Step();
    EXPECT_EQ(LevelManager::Instance.Get(), first);
    EXPECT_EQ(first->CurrentLevelIndex(), 2);
    EXPECT_EQ(g.world.engine().FindObjectsOfType<LevelManager>().size(), 1u);
}

// Leaving a battle for the menu and staying there past the save interval (or closing the game)
// must not replace the battle's save with the menu; Continue then loads the level without the
// interval save firing over the file it is about to restore.
TEST(LevelManagerProgress, TheMenuAndALongWaitKeepTheBattleForContinue) {
    Game g;
    Prefs::SetInt("CurrentLevel", 1);
    ASSERT_TRUE(g.Load("Zarvel_B"));
    g.world.Step();
    g.Tile("Home")->ModifyTroops(100, true);
    g.Levels().ReturnToMenu();
    g.Settle();
    g.world.SetDt(1.0f);
    g.world.AdvanceSeconds(400);
    g.world.engine().ApplicationPause(true);
    g.world.engine().ApplicationQuit();
    g.world.SetDt(1.0f / 60.0f);
    g.FindContinue();
    ASSERT_TRUE(g.ContinueShown());
    g.ClickContinue();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_B");
    EXPECT_EQ(g.HomeTroops(), 122);
    EXPECT_FALSE(g.world.log().Contains("Auto-save completed"));
}

// The app ended after moving on without any save: the file still holds the level before. The
// stored level loads, then the restore loads the saved one and restores its battle.
TEST(LevelManagerProgress, ContinueWithTheSaveOfAnEarlierLevel) {
    std::string saved;
    {
        Game first;
        ASSERT_TRUE(first.Load("Zarvel_A"));
        first.world.Step();
        first.Tile("Home")->ModifyTroops(4, true);
        ASSERT_TRUE(SaveSystem::Instance->SaveGame());
        saved = Files::ReadText(first.SavePath()).ValueOr("");
    }
    Game g;
    Prefs::SetInt("CurrentLevel", 1);
    ASSERT_TRUE(Files::WriteText(g.SavePath(), saved));
    ASSERT_TRUE(g.OpenMenu());
    ASSERT_TRUE(g.ContinueShown());
    g.ClickContinue();
    std::vector<std::string> scenes;
    for (int i = 0; i < 120; ++i) {
        g.world.Step();
        if (scenes.empty() || scenes.back() != g.SceneName()) scenes.push_back(g.SceneName());
        if (g.SceneName() == "Zarvel_A" && !SaveSystem::Instance->IsRestoring()) break;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Zarvel_B", "Zarvel_A"}));
    EXPECT_EQ(g.HomeTroops(), 15);
    EXPECT_FALSE(SaveSystem::Instance->IsAutoSaveSuspended());
}

// The shipped menu and levels: one level list, every scene it names there, and every level
// scene carries the shared systems, so a level started on its own saves and continues too.
TEST(ShippedLevels, TheMenuAndEveryLevelShareTheLevelList) {
    std::vector<std::string> list;
    {
        LevelWorld menu;
        ASSERT_TRUE(menu.Load("MainMenu"));
        ASSERT_NE(LevelManager::Instance.Get(), nullptr);
        list = LevelManager::Instance->levelScenes;
    }
    ASSERT_GE(list.size(), 6u);
    EXPECT_EQ(list[0], "Zarvel_01");
    EXPECT_EQ(list[1], "Zarvel_02");
    for (const std::string& name : list) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SaveSystem::IsLevelScene(name));
        LevelWorld level;  // one world at a time: the single instances belong to it
        ASSERT_TRUE(level.Load(name));
        ASSERT_NE(LevelManager::Instance.Get(), nullptr);
        EXPECT_NE(SaveSystem::Instance.Get(), nullptr);
        EXPECT_EQ(LevelManager::Instance->levelScenes, list);
        EXPECT_EQ(LevelManager::Instance->GetCurrentLevelName(), name);
    }
}

// ---- Untrusted level settings ----------------------------------------------------------------

// The save name stays a bare name in the data directory, and the level list and the menu name
// scenes that are there: anything else fails the load with the field's place.
TEST(LevelManagerFields, TheSaveNameAndTheScenesNamedAreChecked) {
    LevelWorld w;  // the project's scenes: Zarvel_01 and MainMenu exist
    const std::string at = "Level.scene.json: objects[0].children[1].components[0].fields.";
    struct Case {
        std::string fields;
        std::string error;  // empty: loads
    };
    const Case cases[] = {
        {R"("levelScenes": ["Zarvel_01"], "saveFileName": "game_save")", ""},
        {R"("saveFileName": ")" + std::string(64, 'a') + "\"", ""},
        {R"("saveFileName": "../../../tmp/x/escaped")",
         at + "saveFileName: '../../../tmp/x/escaped' is not a bare file name: it holds a path "
              "separator"},
        {R"("saveFileName": "back\\slash")",
         at + "saveFileName: 'back\\slash' is not a bare file name: it holds a path separator"},
        {R"("saveFileName": "..")",
         at + "saveFileName: '..' is not a bare file name: it holds \"..\""},
        {R"("saveFileName": "a\u0000b")", at + "saveFileName: a save name cannot hold a NUL byte"},
        {R"("saveFileName": "")", at + "saveFileName: a save name cannot be empty"},
        {R"("saveFileName": ")" + std::string(65, 'a') + "\"",
         at + "saveFileName: a save name of 65 bytes is longer than 64"},
        {R"("levelScenes": ["Zarvel_01", "Zarvel_99"])",
         at + "levelScenes[1]: no scene 'Zarvel_99'"},
        {R"("levelScenes": ["../Scenes/Zarvel_01"])",
         at + "levelScenes[0]: no scene '../Scenes/Zarvel_01'"},
        {R"("levelScenes": ["/tmp/Zarvel_evil.scene.json"])",
         at + "levelScenes[0]: no scene '/tmp/Zarvel_evil.scene.json'"},
        {R"("menuSceneName": "Menu")", at + "menuSceneName: no scene 'Menu'"},
        {R"("menuSceneName": "")", at + "menuSceneName: names no scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string scene = R"({"objects": [{"id": "systems", "children": [
          {"id": "saveSystem", "components": [{"type": "SaveSystem"}]},
          {"id": "levelManager", "components": [{"type": "LevelManager", "fields": {)" +
                                  c.fields + "}}]}]}]}";
        auto r = SceneLoader(ZARVEL_ASSETS_DIR).BuildSceneFromText(scene, "Level.scene.json");
        if (c.error.empty()) {
            EXPECT_TRUE(r.Succeeded()) << r.ErrorText();
        } else {
            ASSERT_FALSE(r.errors.empty());
            EXPECT_EQ(r.errors.front().Text(), c.error);
        }
    }
}

// A save name set past the loader (in code) is not followed out of the data directory: the
// level manager keeps the battle in "game_save" and says so once.
TEST(LevelManagerFields, ASaveNameThatIsAPathFallsBackToGameSave) {
    Game g;
    ASSERT_TRUE(g.OpenMenu());
    const std::string outside = g.data / "outside.json";
    g.Levels().saveFileName =
        "../" + std::filesystem::path(g.data.path()).filename().string() + "/outside";
    ASSERT_TRUE(Files::WriteText(outside, "{}"));
    ASSERT_TRUE(Files::WriteText(g.SavePath(), "{}"));
    Prefs::SetInt("CurrentLevel", 0);
    g.ClickNewGame();
    g.Settle();
    EXPECT_EQ(g.SceneName(), "Zarvel_A");
    EXPECT_TRUE(Files::Exists(outside));
    EXPECT_FALSE(Files::Exists(g.SavePath()));
    EXPECT_EQ(g.world.log().Count("LevelManager: field 'saveFileName': '"), 1u);
    EXPECT_TRUE(g.world.log().Contains("the save is kept as 'game_save'"));
}

}  // namespace zarvel
