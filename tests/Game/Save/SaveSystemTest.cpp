/*
 * Drives the save system through small levels and checks the save file, the restored tiles and the
 * log. LevelJson turns tile lists into scene texts, which Saves registers under their scene names.
 * A test then loads a scene, steps the world, changes it or writes a save file by hand, and calls
 * SaveGame or LoadGame. A restore within the same scene is finished when LoadGame returns, while
 * another scene needs further frames. Automatic saves are tested by advancing game time and by
 * sending pause, quit and destroy. The log belongs to the world, so counts of its lines add up
 * over a test unless it is cleared.
 */
#include "Game/Save/SaveSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/MobileInputController.h"
#include "Game/FactionAIController.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Files.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/ReadFile.h"

namespace zarvel {

using ::testing::HasSubstr;
using Op = HexTile::OperationType;

namespace {
// One tile of a test level. The name is written both as the object's id and as its name, and the
// position gets z = 0.
struct TileSpec {
    std::string name;
    float x, y;
    std::string faction;  // empty: no owner
    int troops;
};

// A level scene: faction manager, save system and tiles that do not grow.
std::string LevelJson(const std::vector<TileSpec>& tiles, const std::string& extra = "") {
    // The extra text lands inside the objects array, right after the last tile. It must therefore
    // start with a comma and hold complete objects, or the scene is no valid JSON.
    std::ostringstream s;
    s << R"({"objects": [
  {"id": "factionManager", "components": [{"type": "FactionManager",
     "fields": {"relationshipConfig": "Factions/Relationships"}}]},
  {"id": "saveSystem", "name": "SaveSystem", "components": [{"type": "SaveSystem"}]})";
    // The comma goes in front of each tile because the save system's object always comes before
    // it. Camp, for example, gets position [100, 0, 0] and the faction config "Factions/EnemyRed",
    // while Ruin with its empty faction gets null.
    for (const TileSpec& t : tiles) {
        s << ",\n  {\"id\": \"" << t.name << "\", \"name\": \"" << t.name
          << R"(", "prefab": "HexTile", "position": [)" << t.x << ", " << t.y
          << R"(, 0], "components": [{"type": "HexTile", "fields": {"enableAutoGrowth": false, )"
          << R"("factionConfig": )"
          << (t.faction.empty() ? "null" : "\"Factions/" + t.faction + "\"")
          << ", \"startTroops\": " << t.troops << "}}]}";
    }
    s << extra << "\n]}";
    return s.str();
}

// Home, Camp and Field lie about 100 apart from each other: from Home to Field it is the root of
// 50² + 86.6². Ruin is about 100 from Camp and Field but 173 from Home. Tests below write these
// coordinates into save files by hand, so moving a tile breaks them.
const std::vector<TileSpec> SMALL = {{"Home", 0, 0, "Player", 20},
                                     {"Camp", 100, 0, "EnemyRed", 6},
                                     {"Field", 50, 86.6f, "Neutral", 3},
                                     {"Ruin", 150, 86.6f, "", 0}};

// The level list of the levels below; the first level loaded brings it.
const std::string LEVEL_LIST = R"(,
  {"id": "levels", "components": [{"type": "LevelManager", "fields": {
     "levelScenes": ["Zarvel_T1", "Zarvel_T2", "Zarvel_Empty", "Zarvel_Broken"]}}]})";

// The scenes differ in how far a restore into them gets. Zarvel_T2 can be loaded, Zarvel_Unlisted
// has the same content but is not in the level list, Zarvel_Empty loads without a tile or faction
// manager, and Zarvel_Broken names a component type that fails the load. MainMenu has a save
// system but no tiles. The list comes with Zarvel_T1, which is why the tests that move between
// levels load that one first.
struct Saves : LevelWorld {
    Saves() {
        AddScene("Zarvel_T1", LevelJson(SMALL, LEVEL_LIST));
        AddScene("Zarvel_T2", LevelJson({{"Other", 0, 0, "Player", 1}}));
        AddScene("Zarvel_Unlisted", LevelJson({{"Other", 0, 0, "Player", 1}}));
        AddScene("Zarvel_Empty", R"({"objects": []})");
        AddScene("Zarvel_Broken", R"({"objects": [{"components": [{"type": "Nothing"}]}]})");
        AddScene("MainMenu", R"({"objects": [{"id": "saveSystem", "components": [
            {"type": "SaveSystem"}]}]})");
    }
    // Dereferences the single instance, so a scene with a save system must have been loaded
    // before.
    SaveSystem& System() { return *SaveSystem::Instance.Get(); }
    std::string SavePath() { return SaveSystem::GetSavePath("game_save"); }
    // A file that cannot be read gives an empty text, so a missing save shows up as a failed
    // comparison.
    std::string SaveText() { return Files::ReadText(SavePath()).ValueOr(""); }
    CaptureSink& Log() { return world.log(); }
};

}  // namespace

TEST(SaveSystemFile, TheSmallBattleIsWrittenByteForByteAsExpected) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.Step();
    s.Tile("Home")->StartOperation(s.Tile("Camp"), Op::Attack);
    s.Tile("Home")->StartOperation(s.Tile("Field"), Op::Attack);
    s.world.AdvanceSeconds(0.25);
    ASSERT_TRUE(s.System().SaveGame());
    const std::string golden = std::string(ZARVEL_TEST_DATA_DIR) + "/Golden/SmallBattle.save.json";
    // With this variable set, the expected file is rewritten from the current save, and the
    // comparison below then reads back what was just written. Such a run updates the expectation
    // and does not test it.
    if (std::getenv("ZARVEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(Files::WriteText(golden, s.SaveText()));
    }
    EXPECT_EQ(s.SaveText(), ReadFile(golden));
    EXPECT_TRUE(s.Log().Contains("存档保存路径：" + s.SavePath()));
    EXPECT_TRUE(s.Log().Contains("[Save System] Game saved successfully"));
}

TEST(SaveSystemFile, PathExistsAndDelete) {
    // No scene is loaded here: the calls below are static and work without a save system in the
    // world.
    Saves s;
    const std::string path = SaveSystem::GetSavePath("slot");
    EXPECT_EQ(path, s.data / "slot.json");
    EXPECT_FALSE(SaveSystem::SaveExists("slot"));
    EXPECT_TRUE(s.Log().Contains("存档检查路径: " + path + "\n存在状态: False"));
    ASSERT_TRUE(SaveSystem::Save("slot", GameSaveData{}));
    EXPECT_TRUE(SaveSystem::SaveExists("slot"));
    EXPECT_TRUE(s.Log().Contains("存档检查路径: " + path + "\n存在状态: True"));
    EXPECT_TRUE(SaveSystem::Load("slot"));
    SaveSystem::DeleteSave("slot");
    EXPECT_FALSE(Files::Exists(path));
    // Counting all lines, not searching for one, shows that the second delete logs nothing
    // whatever.
    const size_t lines = s.Log().lines.size();
    SaveSystem::DeleteSave("slot");  // not there: nothing happens, nothing is logged
    EXPECT_EQ(s.Log().lines.size(), lines);
    // Missing tells a file that is not there from one that could not be read, which an empty
    // result alone would not.
    EXPECT_TRUE(SaveSystem::Load("slot").Missing());

    // A name that is a path reaches no file, inside the data directory or out of it.
    const std::string escaped =
        "../" + std::filesystem::path(s.data.path()).filename().string() + "/slot";
    // The slot is written again so that there is something to lose. The escaped name goes up one
    // directory and back into the same one, so as a path it would reach this very file, and the
    // delete below would remove it.
    ASSERT_TRUE(SaveSystem::Save("slot", GameSaveData{}));
    EXPECT_FALSE(SaveSystem::Save(escaped, GameSaveData{}));
    EXPECT_FALSE(SaveSystem::SaveExists(escaped));
    SaveSystem::DeleteSave(escaped);
    const auto escapedLoad = SaveSystem::Load(escaped);
    EXPECT_FALSE(escapedLoad);
    EXPECT_THAT(escapedLoad.ErrorText(), HasSubstr("is not a bare file name"));
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(s.Log().Count("Delete failed: '" + escaped + "' is not a bare file name"), 1u);
}

TEST(SaveSystemFile, AFailedWriteKeepsThePreviousSave) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    ASSERT_TRUE(s.System().SaveGame());
    const std::string before = s.SaveText();
    // The extra 100 troops make the new save differ from the old one; without them a write that
    // got through would not be noticed.
    s.Tile("Home")->ModifyTroops(100, true);
    // The failure is set up anew in each round because it applies to one write. Whichever step
    // fails, the old file must still have its full text.
    for (auto step : {Files::WriteStep::Write, Files::WriteStep::Sync, Files::WriteStep::Rename}) {
        Files::FailNextWrite(step, ENOSPC);
        EXPECT_FALSE(s.System().SaveGame());
        EXPECT_EQ(s.SaveText(), before);
    }
    EXPECT_EQ(s.Log().Count("Save failed: "), 3u);
    // The directory holds the save alone, so a failed attempt leaves no partly written file
    // behind.
    EXPECT_EQ(s.data.Entries(), std::vector<std::string>({"game_save.json"}));
}

TEST(SaveSystemRestore, SameSceneRestoresInTheSameFrameWithExactTroops) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.Step();
    HexTile* home = s.Tile("Home");
    // Home starts with 20 troops, so the save holds 500.
    home->ModifyTroops(480, true);  // transfers may pass the growth cap of 50
    ASSERT_TRUE(s.System().SaveGame());
    home->SetFactionDirect(FactionManager::Instance->GetFaction("EnemyRed"));
    // The changes after the save touch owner and troops (500 - 400 = 100), so that the values
    // checked below can come only from the file.
    home->ModifyTroops(-400, true);
    s.Tile("Ruin")->SetFactionDirect(FactionManager::Instance->GetFaction("Player"));

    s.System().LoadGame();  // no frame in between
    EXPECT_EQ(home->Faction()->GetName(), "Player");
    EXPECT_EQ(home->CurrentTroops(), 500);
    // A tile saved without owner comes back with the default faction.
    EXPECT_EQ(s.Tile("Ruin")->Faction()->GetName(), "Default");
    EXPECT_TRUE(s.Log().Contains("[Save System] Game state fully restored"));
}

TEST(SaveSystemRestore, AnotherSceneIsLoadedFirstAndRestoredOnceItIsSetUp) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.Step();
    // Camp goes from 6 to 36, a number the freshly loaded scene cannot show by itself.
    s.Tile("Camp")->ModifyTroops(30, true);
    ASSERT_TRUE(s.System().SaveGame());
    ASSERT_TRUE(s.Load("Zarvel_T2"));
    // The lines from the first level are dropped so that the checks below see those of this
    // restore alone.
    s.Log().Clear();

    // LoadGame asks for the scene and returns before the restore is done. Automatic saves stay
    // suspended meanwhile; one in between would overwrite the battle with a level that is not
    // restored yet.
    s.System().LoadGame();
    EXPECT_TRUE(s.System().IsRestoring());
    EXPECT_TRUE(s.System().IsAutoSaveSuspended());
    EXPECT_FALSE(s.Log().Contains("fully restored"));
    s.world.Step();  // the scene loads; its tiles set themselves up before the next frame
    EXPECT_EQ(s.SceneName(), "Zarvel_T1");
    // The restore may take up to three more frames; the limit keeps the loop from running on if it
    // never finishes.
    for (int i = 0; i < 3 && s.System().IsRestoring(); ++i)
        s.world.Step();
    EXPECT_FALSE(s.System().IsRestoring());
    EXPECT_FALSE(s.System().IsAutoSaveSuspended());
    EXPECT_EQ(s.Tile("Camp")->CurrentTroops(), 36);
    EXPECT_TRUE(s.Tile("Camp")->IsInitialized);
    EXPECT_TRUE(s.Log().Contains("[Save System] Game state fully restored"));
}

TEST(SaveSystemRestore, RefusedAndBrokenSaves) {
    struct Case {
        std::string text;  // empty: a menu save
        std::string error;
    };
    const std::string tile = R"({"position": {"x": 0, "y": 0, "z": 0}, "troops": 1})";
    // Each expected text must be logged exactly once, so a case cannot pass on a second, unrelated
    // message. In the long name "Zarvel_" takes 7 bytes, which leaves 193 of the 300 letters
    // before the ellipsis. A file of blanks reads as no data and is reported as a save without a
    // scene name.
    for (const Case& c : {
             Case{"", "Invalid scene restore: MainMenu"},
             Case{"  ", "Corrupted save: Missing scene name"},
             Case{R"({"global": null})", "Corrupted save: Missing scene name"},
             Case{R"({"global": {"sceneName": ""}})", "Corrupted save: Missing scene name"},
             Case{R"({"global": {"sceneName": "Skirmish"}})", "Invalid scene restore: Skirmish"},
             // Only the level list's scenes are loaded, never a file the save names.
             Case{R"({"global": {"sceneName": "Zarvel_evil.scene.json"}})",
                  "Invalid scene restore: Zarvel_evil.scene.json is not in the level list"},
             Case{R"({"global": {"sceneName": "Zarvel_Unlisted"}})",
                  "Invalid scene restore: Zarvel_Unlisted is not in the level list"},
             // A long name is repeated only up to 200 bytes.
             Case{R"({"global": {"sceneName": "Zarvel_)" + std::string(300, 'x') + "\"}}",
                  "Invalid scene restore: Zarvel_" + std::string(193, 'x') + "… is not in"},
             Case{R"({"global": {"sceneName": "Zarvel_T1"}, "hexTiles": [)" + tile + ",",
                  "invalid JSON at line"},
             Case{R"({"global": {"sceneName": "Zarvel_T1"}, "hexTiles": [{"position": {"x": 0}}]})",
                  "Load failed: invalid save in"},
         }) {
        SCOPED_TRACE(c.text);
        // A new world for each case starts with an empty log and the tiles' starting troops, both
        // of which are checked below.
        Saves s;
        // Here the save comes from the menu itself. It is a well-formed file, and the restore
        // refuses it by its scene name.
        if (c.text.empty()) {
            ASSERT_TRUE(s.Load("MainMenu"));
            ASSERT_TRUE(s.System().SaveGame());  // an explicit save writes the menu too
            EXPECT_THAT(s.SaveText(), HasSubstr("\"hexTiles\": []"));
        }
        ASSERT_TRUE(s.Load("Zarvel_T1"));
        s.world.Step();
        if (!c.text.empty()) {
            ASSERT_TRUE(Files::WriteText(s.SavePath(), c.text));
        }
        s.System().LoadGame();
        // A few frames pass so that a scene load or a restore put off until later would show in
        // the checks.
        s.world.Step(3);
        EXPECT_EQ(s.Log().Count(c.error), 1u);
        EXPECT_FALSE(s.Log().Contains("fully restored"));
        EXPECT_EQ(s.Tile("Home")->CurrentTroops(), 20);
        EXPECT_EQ(s.SceneName(), "Zarvel_T1");
    }
}

TEST(SaveSystemRestore, WhatDoesNotFitIsSkippedTileByTile) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.Step();
    std::string tiles;
    // A thousand times more tiles than the scene, most of them nowhere.
    for (int i = 0; i < 4000; ++i)
        tiles += R"({"position": {"x": )" + std::to_string(1000 + i) +
                 R"(, "y": 0, "z": 0}, "factionName": "Player", "troops": 9},)";
    // The two tiles that do fit come last, after 4000 at x = 1000 to 4999 where the scene has
    // nothing. The first has an unknown faction and negative troops, which become the default
    // faction and 0; the second has the largest int, which is taken as it is.
    tiles += R"({"position": {"x": 100, "y": 0, "z": 0}, "factionName": "NoSuchFaction",
                 "troops": -40},
                {"position": {"x": 0, "y": 0, "z": 0}, "factionName": "EnemyRed",
                 "troops": 2147483647})";
    ASSERT_TRUE(Files::WriteText(s.SavePath(), R"({"global": {"sceneName": "Zarvel_T1"},
        "hexTiles": [)" + tiles + "]}"));
    s.System().LoadGame();
    EXPECT_EQ(s.Tile("Camp")->Faction()->GetName(), "Default");
    EXPECT_EQ(s.Tile("Camp")->CurrentTroops(), 0);
    EXPECT_EQ(s.Tile("Home")->Faction()->GetName(), "EnemyRed");
    EXPECT_EQ(s.Tile("Home")->CurrentTroops(), 2147483647);
    EXPECT_EQ(s.Tile("Field")->CurrentTroops(), 3);  // not in the file: untouched
    EXPECT_TRUE(s.Log().Contains("fully restored"));
    // Sums over tiles near the limit do not wrap.
    s.Tile("Camp")->SetFactionDirect(s.Tile("Home")->Faction());
    // Home and Camp now belong to one faction with 2147483647 troops each. Their sum, 4294967294,
    // does not fit an int, so the saved total stops at 2147483647 while the tile count is still 2.
    s.Tile("Camp")->RestoreTroops(2147483647);
    ASSERT_TRUE(s.System().SaveGame());
    EXPECT_THAT(s.SaveText(),
                HasSubstr("\"totalTroops\": 2147483647,\n        \"controlledTiles\": 2"));
}

TEST(SaveSystemRestore, ASaveOfALevelThatCannotLoadRestoresNothing) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.Step();
    // Zarvel_Broken is in the level list, so it passes the check of the name and fails only when
    // the scene is built. The level being played then has to stay as it was, although the saved
    // tile lies exactly on Home.
    ASSERT_TRUE(Files::WriteText(s.SavePath(), R"({"global": {"sceneName": "Zarvel_Broken"},
        "hexTiles": [{"position": {"x": 0, "y": 0, "z": 0}, "factionName": "EnemyRed",
                      "troops": 1}]})"));
    s.System().LoadGame();
    s.world.Step(3);
    EXPECT_EQ(s.SceneName(), "Zarvel_T1");
    EXPECT_EQ(s.Tile("Home")->Faction()->GetName(), "Player");
    EXPECT_EQ(s.Log().Count("Load failed: the saved level 'Zarvel_Broken' could not be loaded"),
              1u);
    // The suspension that began with the restore must end on this failure too, or the level would
    // get no more automatic saves.
    EXPECT_FALSE(s.System().IsAutoSaveSuspended());
}

TEST(SaveSystemRestore, MissingFiles) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.System().LoadGame();
    EXPECT_TRUE(s.Log().Contains("[Save System] No save file found"));
    const size_t lines = s.Log().lines.size();
    // Another name without a file adds no line to the log.
    s.System().LoadGame("elsewhere");
    EXPECT_EQ(s.Log().lines.size(), lines);
}

// ---- Automatic saves -------------------------------------------------------------------------

TEST(SaveSystemAuto, IntervalOnGameTimeOnlyInLevels) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.SetDt(1.0f);
    // The interval is 300 s. The 298 s here and the 3 s after the pause make 301, so the save is
    // due only if the 100 s of the pause are left out and the time before it is kept.
    s.world.AdvanceSeconds(298);
    EXPECT_FALSE(Files::Exists(s.SavePath()));
    s.world.SetTimeScale(0.0f);  // a pause does not count
    s.world.AdvanceSeconds(100);
    EXPECT_FALSE(Files::Exists(s.SavePath()));
    s.world.SetTimeScale(1.0f);
    s.world.AdvanceSeconds(3);
    EXPECT_TRUE(Files::Exists(s.SavePath()));
    EXPECT_EQ(s.Log().Count("[Save System] Auto-save completed"), 1u);

    // The menu keeps the battle's save: neither the interval nor quitting overwrite it.
    const std::string battle = s.SaveText();
    ASSERT_TRUE(s.Load("MainMenu"));
    // Long enough for two intervals. In a level the pause and the quit that follow would each save
    // as well.
    s.world.AdvanceSeconds(700);
    s.world.engine().ApplicationPause(true);
    s.world.engine().ApplicationQuit();
    EXPECT_EQ(s.SaveText(), battle);
    EXPECT_EQ(s.Log().Count("Auto-save completed"), 1u);
}

TEST(SaveSystemAuto, QuitPauseAndDestroySaveTheLevel) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        // Each round gets its own world, which is gone before the next one starts, so no save from
        // an earlier round can satisfy the check.
        auto s = std::make_unique<Saves>();
        ASSERT_TRUE(s->Load("Zarvel_T1"));
        s->world.Step();
        // 20 + 7 = 27 troops, the number looked for in the file.
        s->Tile("Home")->ModifyTroops(7, true);
        const std::string path = s->SavePath();
        if (which == 0) s->world.engine().ApplicationQuit();
        if (which == 1) s->world.engine().ApplicationPause(true);
        if (which == 2) s->world.engine().DestroyImmediate(s->Find("SaveSystem"));
        ASSERT_TRUE(Files::Exists(path));
        EXPECT_THAT(Files::ReadText(path).ValueOr(""), HasSubstr("\"troops\": 27"));
    }
}

// A disk that stops taking the save (here: a directory where the file goes) is tried again after
// 1 s, then 2, 4 ... up to 60 s of game time, its failure logged once per cause; the save that
// works again says how many failed.
TEST(SaveSystemAuto, AFailingIntervalSaveBacksOffAndIsLoggedOncePerCause) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.SetDt(0.25f);
    // The directory lets everything succeed up to the last step, where the finished file is to
    // take this name.
    std::filesystem::create_directories(s.SavePath());
    s.world.AdvanceSeconds(299.9);
    // The tally counts the attempts of this engine's run, failed ones included, and so shows the
    // retries that the log keeps quiet about.
    EXPECT_EQ(SaveSystem::RunTally(s.world.engine()).attempts, 0);
    // Tried at 300, 301, 303, 307, 315, 331, 363, 423 (the wait capped at 60 s), 483.
    s.world.AdvanceSeconds(200);
    SaveSystem::SaveTally tally = SaveSystem::RunTally(s.world.engine());
    EXPECT_EQ(tally.attempts, 9);
    EXPECT_EQ(tally.failures, 9);
    EXPECT_EQ(s.Log().Count("Save failed: "), 1u);
    EXPECT_EQ(s.Log().Count("Save failed: could not replace \"" + s.SavePath() + "\""), 1u);
    // Another cause is logged once too; the first one is not logged again.
    Files::FailNextWrite(Files::WriteStep::Write, ENOSPC);
    s.world.AdvanceSeconds(60);
    s.world.AdvanceSeconds(60);
    EXPECT_EQ(s.Log().Count("Save failed: "), 2u);
    EXPECT_EQ(s.Log().Count("No space left on device"), 1u);

    // With the directory gone the twelfth attempt, at 663 s, succeeds and reports the 11 failures
    // before it.
    std::filesystem::remove(s.SavePath());
    s.world.AdvanceSeconds(60);
    EXPECT_TRUE(Files::Exists(s.SavePath()));
    EXPECT_EQ(s.Log().Count("Saved again after 11 failed saves"), 1u);
    EXPECT_EQ(s.Log().Count("Auto-save completed"), 1u);
    tally = SaveSystem::RunTally(s.world.engine());
    EXPECT_EQ(tally.attempts, 12);
    EXPECT_EQ(tally.failures, 11);
    // It worked at 663: the next interval save is due at 963, and a failure then is tried again
    // after 1 s.
    s.world.AdvanceSeconds(283);
    EXPECT_EQ(SaveSystem::RunTally(s.world.engine()).attempts, 12);
    Files::FailNextWrite(Files::WriteStep::Open, EACCES);
    // Covers the failure at 963 s and the retry at 964 s, two more attempts. A wait still at its
    // old 60 s would leave the count at 13.
    s.world.AdvanceSeconds(2);
    EXPECT_EQ(SaveSystem::RunTally(s.world.engine()).attempts, 14);
    EXPECT_EQ(s.Log().Count("Saved again after 1 failed saves"), 1u);
}

TEST(SaveSystemAuto, SuspendedSavesWaitAndTheIntervalRestartsOnResume) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.SetDt(1.0f);
    s.System().SuspendAutoSave();
    // More than a whole interval passes while suspended, and the quit does not get through either.
    s.world.AdvanceSeconds(400);
    s.world.engine().ApplicationQuit();
    EXPECT_FALSE(Files::Exists(s.SavePath()));
    s.System().ResumeAutoSave();
    // If the 400 s counted, a save would be due at once. The clock starts from zero at the resume
    // instead: nothing at 299 s, a save by 301.
    s.world.AdvanceSeconds(299);
    EXPECT_FALSE(Files::Exists(s.SavePath()));
    s.world.AdvanceSeconds(2);
    EXPECT_TRUE(Files::Exists(s.SavePath()));
}

TEST(SaveSystemAuto, WithoutDebugLinesTheSavePathIsStillLogged) {
    Saves s;
    // This level has no tiles and no faction manager, and an explicit save works all the same. The
    // switch silences the lines with the "[Save System]" prefix, not the one with the path.
    s.AddScene("Zarvel_Quiet", R"({"objects": [{"id": "s", "components": [{"type": "SaveSystem",
        "fields": {"_debugLogging": false}}]}]})");
    ASSERT_TRUE(s.Load("Zarvel_Quiet"));
    ASSERT_TRUE(s.System().SaveGame());
    EXPECT_TRUE(s.Log().Contains("存档保存路径："));
    EXPECT_FALSE(s.Log().Contains("[Save System]"));
}

TEST(SaveSystemAuto, TheFirstSaveSystemStaysAcrossLevels) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    // LevelJson puts a save system into each level, so Zarvel_T2 brings a second one. It has to
    // give way to the first, and a pointer to the first stays valid across the change of level.
    SaveSystem* first = SaveSystem::Instance.Get();
    ASSERT_TRUE(s.Load("Zarvel_T2"));
    s.world.Step();
    EXPECT_EQ(SaveSystem::Instance.Get(), first);
    EXPECT_EQ(s.world.engine().FindObjectsOfType<SaveSystem>().size(), 1u);
}

// ---- Untrusted files -------------------------------------------------------------------------

// Mutated copies of a real save: each one loads, fails with "Load failed" or restores what fits;
// the sanitizers of the debug build watch for anything worse.
TEST(SaveSystemFuzz, MutatedSavesNeverCrash) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.Step();
    s.Tile("Home")->StartOperation(s.Tile("Camp"), Op::Attack);
    ASSERT_TRUE(s.System().SaveGame());
    const std::string seed = s.SaveText();
    // Pieces of JSON grammar, numbers at the edges of the types and a valid scene name. The last
    // one is the six-character escape for a null character, not the byte itself.
    const std::string tokens[] = {
        "{",    "}",      "[",    "]",          ",",    ":",     "\"",
        "null", "-1",     "1e38", "2147483648", "true", "\"z\"", "\"Zarvel_T1\"",
        "0.5",  "\\u0000"};
    // A fixed seed and plain remainders give the same 400 texts in each run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        // Each round starts from the intact save, so edits do not pile up. The world is shared by
        // all rounds, and a restore meets whatever the one before it left.
        std::string text = seed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The position may equal the length, which insert and erase allow as the end of the
            // text. Overwriting a character there is not possible, hence the test in the third
            // case. After a cut to nothing it is 0.
            const size_t at = rng() % (text.size() + 1);
            switch (rng() % 4) {
                case 0:
                    text.erase(at, 1 + rng() % 8);
                    break;
                case 1:
                    text.insert(at, tokens[rng() % std::size(tokens)]);
                    break;
                case 2:
                    if (at < text.size()) text[at] = static_cast<char>(rng() % 256);
                    break;
                default:
                    text.resize(at);  // truncated
                    break;
            }
        }
        ASSERT_TRUE(Files::WriteText(s.SavePath(), text));
        s.System().LoadGame();
        s.world.Step();
    }
    EXPECT_EQ(s.SceneName(), "Zarvel_T1");
    // The mutations reach both ends: refused files and restores of what still fits.
    EXPECT_GT(s.Log().Count("Load failed: "), 50u);
    EXPECT_GT(s.Log().Count("Game state fully restored"), 20u);
}

// The app quits, then tears the scene down: tiles may go before the save system, whose destroy
// must not then overwrite the quit's save with a battle missing its tiles.
TEST(SaveSystemAuto, TearingDownAfterQuitKeepsTheQuitSave) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    s.world.Step();
    s.world.engine().ApplicationQuit();
    const std::string quitSave = s.SaveText();
    // The tiles go first, the order in which a save on destroy would do the most harm: it would
    // write a battle without tiles.
    for (const char* name : {"Home", "Camp", "Field", "Ruin"})
        s.world.engine().DestroyImmediate(s.Find(name));
    s.world.engine().DestroyImmediate(s.Find("SaveSystem"));
    EXPECT_EQ(s.SaveText(), quitSave);
    EXPECT_THAT(quitSave, HasSubstr("\"troops\": 20"));
}

// A saved level that never sets up (no faction manager, no tile) ends the restore with an error
// after a while instead of keeping the automatic saves off for good.
TEST(SaveSystemRestore, ALevelThatNeverSetsUpEndsTheWait) {
    Saves s;
    ASSERT_TRUE(s.Load("Zarvel_T1"));
    // Zarvel_Empty is in the level list and loads without error, so the restore gets as far as
    // waiting for the level to set up.
    ASSERT_TRUE(Files::WriteText(s.SavePath(), R"({"global": {"sceneName": "Zarvel_Empty"}})"));
    s.System().LoadGame();
    // A few frames more than the wait allows, so that its end lies within the steps.
    s.world.Step(SaveSystem::RESTORE_SETUP_FRAMES + 5);
    EXPECT_EQ(s.SceneName(), "Zarvel_Empty");
    EXPECT_FALSE(s.System().IsRestoring());
    EXPECT_FALSE(s.System().IsAutoSaveSuspended());
    EXPECT_EQ(s.Log().Count("has no faction manager or no tile ready"), 1u);
}

// ---- The player and the computer factions --------------------------------------------------

namespace {
// Both texts are meant for LevelJson's extra parameter and so begin with a comma.
const std::string INPUT = R"(,
  {"id": "input", "components": [{"type": "MobileInputController",
     "fields": {"playerFaction": "Factions/Player", "hexTileLayer": "HexTile"}}]})";
const std::string RED_AI = R"(,
  {"id": "redAI", "name": "Red AI", "components": [{"type": "FactionAIController",
     "fields": {"factionConfig": "Factions/EnemyRed", "enableLogging": false,
                "globalOperationChance": 0}}]})";
}  // namespace

TEST(SaveSystemPlayer, TheSelectionAndItsOperationsComeBack) {
    Saves s;
    s.AddScene("Zarvel_In", LevelJson(SMALL, INPUT));
    ASSERT_TRUE(s.Load("Zarvel_In"));
    s.world.Step();
    auto* input = s.world.engine().FindObjectOfType<MobileInputController>();
    HexTile* home = s.Tile("Home");
    input->ForceSelectTile(home);
    home->StartOperation(s.Tile("Camp"), Op::Attack);
    ASSERT_TRUE(s.System().SaveGame());
    EXPECT_THAT(s.SaveText(), HasSubstr(R"("selectedTilePosition": {
      "x": 0.0,
      "y": 0.0,
      "z": 0.0
    },
    "pendingOperations": [
      {
        "type": 0,)"));
    // Selection and operation are removed in the running level, so that the file is the only place
    // they can come back from. The scene is not loaded anew, which keeps input and home valid
    // after the restore.
    home->CancelAllOperations();
    input->ForceSelectTile(nullptr);

    s.System().LoadGame();
    EXPECT_EQ(input->SelectedTile(), home);
    // Exactly one: the restore must not start the same attack twice.
    ASSERT_EQ(home->GetActiveOperations().size(), 1u);
    EXPECT_EQ(home->GetActiveOperations()[0].second, s.Tile("Camp"));
}

// A saved selection counts only on a tile that is the player's once the tiles are restored, and
// its operations are never started from another tile.
TEST(SaveSystemPlayer, ASelectionThatIsNotThePlayersIsLeftAlone) {
    Saves s;
    s.AddScene("Zarvel_In", LevelJson(SMALL, INPUT));
    ASSERT_TRUE(s.Load("Zarvel_In"));
    s.world.Step();
    auto* input = s.world.engine().FindObjectOfType<MobileInputController>();
    input->ForceSelectTile(s.Tile("Home"));
    // The save lists no tiles, so Camp still belongs to EnemyRed when the selection is looked at.
    // Its operation aims at Field and could be started from Home or from Camp; the checks below
    // rule out both.
    ASSERT_TRUE(Files::WriteText(s.SavePath(), R"({"global": {"sceneName": "Zarvel_In"},
      "player": {"selectedTilePosition": {"x": 100, "y": 0, "z": 0},
                 "pendingOperations": [{"type": 0, "targetPosition": {"x": 50, "y": 86.6, "z": 0}}]}})"));
    s.System().LoadGame();
    EXPECT_EQ(input->SelectedTile(), s.Tile("Home"));
    EXPECT_TRUE(s.Tile("Home")->GetActiveOperations().empty());
    EXPECT_TRUE(s.Tile("Camp")->GetActiveOperations().empty());
    EXPECT_TRUE(s.Log().Contains("fully restored"));
}

TEST(SaveSystemAI, CachesAndTargetsComeBackByPosition) {
    Saves s;
    s.AddScene("Zarvel_AI", LevelJson(SMALL, RED_AI));
    ASSERT_TRUE(s.Load("Zarvel_AI"));
    s.world.Step(2);
    // Three entries have nothing to match: no controller belongs to "Nobody", and no tile lies at
    // (9, 9, 9). They are passed over, and the other two positions come back in the order of the
    // file.
    ASSERT_TRUE(Files::WriteText(s.SavePath(), R"({"global": {"sceneName": "Zarvel_AI"},
      "aiStates": [{"factionName": "Nobody", "cachedEnemies": []},
                   {"factionName": "EnemyRed",
                    "cachedEnemies": [{"x": 150, "y": 86.6, "z": 0}, {"x": 9, "y": 9, "z": 9},
                                      {"x": 0, "y": 0, "z": 0}],
                    "activeTargets": [{"x": 0, "y": 0, "z": 0}]}]})"));
    s.System().LoadGame();
    auto* ai = s.world.engine().FindObjectOfType<FactionAIController>();
    EXPECT_EQ(ai->GetCachedEnemyPositions(), (std::vector<Vector3>{{150, 86.6f, 0}, {0, 0, 0}}));
    EXPECT_EQ(ai->GetActiveTargetPositions(), (std::vector<Vector3>{{0, 0, 0}}));
    ASSERT_TRUE(s.System().SaveGame());
    EXPECT_THAT(s.SaveText(), HasSubstr(R"("factionName": "EnemyRed",
      "cachedEnemies": [)"));
}

// A controller set up without a faction is left out of the save with one warning, and the save
// goes on working.
TEST(SaveSystemAI, AControllerWithoutFactionDoesNotStopTheSave) {
    Saves s;
    s.AddScene("Zarvel_AI", LevelJson(SMALL, RED_AI + R"(,
  {"id": "lostAI", "name": "Lost AI", "components": [{"type": "FactionAIController",
     "fields": {"enableLogging": false}}]})"));
    ASSERT_TRUE(s.Load("Zarvel_AI"));
    s.world.Step();
    EXPECT_TRUE(s.System().SaveGame());
    // The second save shows that the warning is not repeated and that the first one left nothing
    // behind that stops the next.
    EXPECT_TRUE(s.System().SaveGame());
    EXPECT_EQ(s.Log().Count("Computer controller 'Lost AI' has no faction"), 1u);
    EXPECT_EQ(s.Log().Count("Save failed"), 0u);
    // The controller with a faction is still written; only the other one is left out.
    EXPECT_THAT(s.SaveText(), HasSubstr("\"EnemyRed\""));
}

}  // namespace zarvel
