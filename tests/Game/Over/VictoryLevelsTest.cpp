/*
 * Plays small test levels one after another in the same engine, to show that a new scene gets a
 * victory manager, tile records and condition list of its own. Levels registers the component
 * types, installs the assets and loads scenes by name; the tests then hand tiles from one faction
 * to another to force a victory or a defeat. The faction manager is the exception to the fresh
 * start: the first one lives on across scenes, and the copy in the next scene is removed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/GameComponents.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/UI/Game/ConditionEntry.h"
#include "Game/UI/Game/InGameConditionHUD.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Types/PlatformTypes.h"
#include "Platform/UI/Text.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
using AVM = AdvancedVictoryManager;

// Levels loaded one after another, as the level list plays them.
struct Levels {
    TestWorld world;
    // The types have to be registered before a scene is loaded, because scene files name their
    // components by type.
    Levels() {
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    }
    // The body runs before world is destroyed, so the engine is still there to be detached from
    // the asset services.
    ~Levels() { UninstallAssetServices(world.engine()); }
    bool Load(const std::string& name) {
        // Loading is only started here; the step below carries it out, and isDone means nothing
        // before that.
        auto op = world.engine().LoadSceneAsync(std::string(ZARVEL_TEST_DATA_DIR) + "/Scenes/" +
                                                name + ".scene.json");
        world.Step();
        return op->isDone && !op->failed;
    }
    // Null when the scene has no such object or the object has no tile; the tests use names their
    // level contains and dereference the result directly.
    HexTile* Tile(const std::string& name) {
        GameObject* go = world.engine().FindGameObject(name);
        return go ? go->GetComponent<HexTile>() : nullptr;
    }
};
}  // namespace

TEST(VictoryLevels, TheNextLevelsManagerTakesOverAndCanEnd) {
    Levels levels;
    ASSERT_TRUE(levels.Load("VictoryLevelA"));
    // A Ref turns false once its object is destroyed, which is what the test asks after the next
    // load; a raw pointer would dangle.
    Ref<AVM> first = AVM::Instance;
    ASSERT_TRUE(first);
    Ref<FactionManager> factions = FactionManager::Instance;
    // Kept as a plain number, since the tile itself goes with its scene.
    const int32_t oldHome = levels.Tile("A Home")->GetInstanceID();
    levels.world.AdvanceSeconds(3.0);
    ASSERT_TRUE(first->IsGameEnded());
    EXPECT_EQ(first->GetOutcome(), AVM::Outcome::Victory);

    ASSERT_TRUE(levels.Load("VictoryLevelB"));
    levels.world.Step();  // the duplicate faction manager's object goes at the end of a frame
    EXPECT_FALSE(first);  // the finished level's manager went with its scene
    AVM* second = AVM::Instance.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->GetName(), "VictoryManager");
    EXPECT_EQ(FactionManager::Instance, factions);  // the first faction manager stays
    EXPECT_FALSE(second->IsGameEnded());
    EXPECT_EQ(second->GetHexStatus(oldHome), nullptr);
    EXPECT_NE(second->GetHexStatus(levels.Tile("B Fort")->GetInstanceID()), nullptr);
    EXPECT_EQ(second->GetAllMonitoredHexTags(), std::vector<std::string>{"Capital"});

    // Three quiet seconds first, so the victory below can only come from the fort changing hands.
    levels.world.AdvanceSeconds(3.0);
    EXPECT_FALSE(second->IsGameEnded());
    levels.Tile("B Fort")->SetFactionDirect(levels.Tile("B Home")->Faction());
    levels.world.AdvanceSeconds(1.5);
    EXPECT_TRUE(second->IsGameEnded());
    EXPECT_EQ(second->GetOutcome(), AVM::Outcome::Victory);
    EXPECT_FALSE(levels.world.log().Contains("未找到"));
}

TEST(VictoryLevels, ReloadingALostLevelStartsItsConditionsAfresh) {
    Levels levels;
    ASSERT_TRUE(levels.Load("VictoryLevelB"));
    levels.Tile("B Home")->SetFactionDirect(levels.Tile("B Fort")->Faction());
    levels.world.AdvanceSeconds(1.5);
    ASSERT_EQ(AVM::Instance->GetOutcome(), AVM::Outcome::Defeat);

    ASSERT_TRUE(levels.Load("VictoryLevelB"));
    levels.world.AdvanceSeconds(2.0);
    ASSERT_TRUE(AVM::Instance);
    EXPECT_FALSE(AVM::Instance->IsGameEnded());
    // 2 s into the second run. Had the 1.5 s of the lost run been carried over, this would read
    // about 3.5.
    EXPECT_LT(AVM::Instance->SurvivalTime(), 2.5f);
}

TEST(VictoryLevels, EachLevelsConditionListFollowsItsOwnManager) {
    Levels levels;
    ASSERT_TRUE(levels.Load("VictoryLevelB"));
    levels.world.Step();
    auto* hud = levels.world.engine().FindObjectOfType<InGameConditionHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->conditionContainer->GetChildren().size(), 3u);

    ASSERT_TRUE(levels.Load("VictoryLevelB"));
    levels.world.Step();
    auto huds = levels.world.engine().FindObjectsOfType<InGameConditionHUD>();
    // A second one here would be the list of the scene just left.
    ASSERT_EQ(huds.size(), 1u);
    AVM& manager = *AVM::Instance;
    // Taken after the reload on purpose: rows are looked up by the address of a condition, and the
    // former manager's conditions are gone.
    const auto* eliminated = &manager.failureConditionGroups[0].conditions[0];
    ConditionEntry* row = huds[0]->EntryFor(eliminated);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleText->text, "<color=red>⚠失败条件⚠</color>\n玩家阵营被消灭");
    levels.Tile("B Home")->SetFactionDirect(levels.Tile("B Fort")->Faction());
    levels.world.AdvanceSeconds(1.5);
    // The row fetched before the defeat shows the new figure, so the list updates its rows in
    // place.
    EXPECT_EQ(row->progressText->text, "100%");
    EXPECT_EQ(manager.GetOutcome(), AVM::Outcome::Defeat);
}

}  // namespace zarvel
