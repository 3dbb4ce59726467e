/*
 * Loads the first two levels by name and checks what the scenes hold: for the second its tiles,
 * owners and faction relations, and for both which factions have a computer controller. Each test
 * registers the types and installs the asset services before it loads, then steps the world once
 * and reads the objects it finds. Searching first without and then with inactive objects tells the
 * controllers that play from the one that waits.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/FactionAIController.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

// The second level as the game loads it: its map, its factions and their controllers.
TEST(Zarvel02Scene, TwoComputerFactionsHostileToEachOtherAndThePlayer) {
    TestWorld world;
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    auto load = world.engine().LoadSceneAsync("Zarvel_02");
    // The load is asynchronous: this step carries it out, and only then do the handle's result and
    // the scene's objects mean anything.
    world.Step();
    ASSERT_FALSE(load->failed) << load->error;
    // Only plain information is accepted, so a warning during the load fails the test as well.
    for (const auto& line : world.log().lines)
        EXPECT_EQ(line.type, LogType::Info) << line.text;
    FactionManager* manager = FactionManager::Instance.Get();
    ASSERT_NE(manager, nullptr);

    const auto tiles = world.engine().FindObjectsOfType<HexTile>();
    EXPECT_GE(tiles.size(), 40u);
    EXPECT_LE(tiles.size(), 60u);
    std::set<std::string> owners;
    // A tile without a faction is entered as "(none)", which isn't among the expected names, so it
    // fails with a readable word instead of a null access.
    for (const HexTile* t : tiles)
        owners.insert(t->Faction() ? t->Faction()->GetName() : "(none)");
    EXPECT_EQ(owners, (std::set<std::string>{"EnemyPurple", "EnemyRed", "Neutral", "Player"}));
    // Neighbours stand 100 units apart.
    EXPECT_FLOAT_EQ(Vector3::Distance(tiles[0]->gameObject()->GetPosition(),
                                      tiles[1]->gameObject()->GetPosition()),
                    100.0f);

    FactionConfig* player = manager->GetFaction("Player");
    FactionConfig* red = manager->GetFaction("EnemyRed");
    FactionConfig* purple = manager->GetFaction("EnemyPurple");
    FactionConfig* neutral = manager->GetFaction("Neutral");
    // These are all the pairs that three factions can form. Attack is asked in both directions
    // because each call answers for one attacker only.
    for (auto [a, b] :
         {std::pair{red, purple}, std::pair{red, player}, std::pair{purple, player}}) {
        EXPECT_TRUE(manager->CanAttack(a, b) && manager->CanAttack(b, a))
            << a->GetName() << " / " << b->GetName();
        EXPECT_FALSE(manager->IsAlly(a, b));
    }
    for (FactionConfig* f : {player, red, purple})
        EXPECT_TRUE(manager->CanAttack(f, neutral)) << f->GetName();

    // One controller per computer faction, each on its own object; the player's is inactive.
    std::set<std::string> playing;
    // The names alone would hide a double: two red controllers and a purple one on three objects
    // still give two names, but three objects.
    std::set<const GameObject*> objects;
    for (const FactionAIController* ai : world.engine().FindObjectsOfType<FactionAIController>()) {
        playing.insert(ai->factionConfig->GetName());
        objects.insert(ai->gameObject());
    }
    EXPECT_EQ(playing, (std::set<std::string>{"EnemyPurple", "EnemyRed"}));
    EXPECT_EQ(objects.size(), 2u);
    const auto all = world.engine().FindObjectsOfType<FactionAIController>(true);
    ASSERT_EQ(all.size(), 3u);
    // The index relies on the player's controller coming last in the search; the size check above
    // keeps it within range.
    EXPECT_EQ(all[2]->factionConfig.Get(), player);
    EXPECT_FALSE(all[2]->gameObject()->activeInHierarchy());
    UninstallAssetServices(world.engine());
}

// The first level's red army is played by the computer; the player's controller waits for
// --ai-player.
TEST(Zarvel01Scene, TheRedArmyHasItsController) {
    TestWorld world;
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    auto load = world.engine().LoadSceneAsync("Zarvel_01");
    world.Step();
    ASSERT_FALSE(load->failed) << load->error;
    // Without the argument the search leaves out inactive objects, so the player's waiting
    // controller isn't counted here.
    const auto active = world.engine().FindObjectsOfType<FactionAIController>();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->factionConfig->GetName(), "EnemyRed");
    const auto all = world.engine().FindObjectsOfType<FactionAIController>(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->factionConfig->GetName(), "Player");
    EXPECT_FALSE(all[1]->gameObject()->activeInHierarchy());
    UninstallAssetServices(world.engine());
}

}  // namespace zarvel
