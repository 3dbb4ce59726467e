/*
 * Loads the shipped faction assets and asks a FactionManager, built in a test world, how the sides
 * treat each other. The assets come first and must load without a log line, then the manager gets
 * the shipped relationship asset, and only then are pairs of factions queried. The same log is
 * read again at the end, so it also covers what the queries wrote.
 */
#include <gtest/gtest.h>

#include <set>

#include "Game/Core/FactionManager.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(ShippedFactions, RelationsMatchTheDesign) {
    TestWorld world;
    RegisterGameComponents();
    InstallAssetServices(world.engine(), ZARVEL_ASSETS_DIR);
    auto factions = Resources::LoadAll<FactionConfig>("Factions");
    ASSERT_EQ(factions.size(), 9u);  // the relationship asset is not a faction
    EXPECT_TRUE(world.log().lines.empty()) << world.log().lines.front().text;
    auto* relations = Resources::Load<FactionRelationshipConfig>("Factions/Relationships");
    ASSERT_NE(relations, nullptr);

    // The config is assigned inside the build, so the manager already has it when the build is
    // committed.
    world.engine().BeginBuild();
    auto* fm = world.Create("FactionManager")->AddComponent<FactionManager>();
    fm->relationshipConfig = relations;
    world.engine().CommitBuild();

    auto get = [&](const char* name) {
        return Resources::Load<FactionConfig>(std::string("Factions/") + name);
    };
    FactionConfig* player = get("Player");
    FactionConfig* ally = get("Ally");
    FactionConfig* neutral = get("Neutral");
    FactionConfig* fallback = get("Default");
    std::vector<FactionConfig*> hostile{get("EnemyRed"), get("EnemyPurple"), get("EnemyOrange"),
                                        get("EnemyTeal"), get("EnemyPink")};
    ASSERT_TRUE(player && ally && neutral);
    for (FactionConfig* h : hostile)
        ASSERT_NE(h, nullptr);
    EXPECT_TRUE(player->isPlayerFaction);
    EXPECT_TRUE(neutral->isNeutral);

    // A set drops duplicates: two of the nine factions sharing one RGB value would leave eight
    // entries.
    std::set<std::string> colours;
    for (FactionConfig* f : factions)
        colours.insert(f->factionColor.ToHexRGB());
    EXPECT_EQ(colours.size(), factions.size());

    EXPECT_TRUE(fm->IsAlly(player, ally));
    for (FactionConfig* h : hostile) {
        for (FactionConfig* side : {player, ally}) {
            EXPECT_TRUE(fm->CanAttack(side, h)) << side->GetName() << " -> " << h->GetName();
            EXPECT_TRUE(fm->CanAttack(h, side)) << h->GetName() << " -> " << side->GetName();
            EXPECT_FALSE(fm->IsAlly(side, h));
        }
        // A hostile faction meets itself once in this loop, and there the answer must be no.
        for (FactionConfig* other : hostile)
            EXPECT_EQ(fm->CanAttack(h, other), other != h);
    }
    for (FactionConfig* f : factions)
        if (f != fallback) {
            EXPECT_EQ(fm->CanAttack(f, neutral), f != neutral) << f->GetName();
        }
    // The shipped "Default" is the fallback, so no emergency faction is made.
    EXPECT_EQ(fm->GetFaction(""), fallback);
    EXPECT_FALSE(world.log().Contains("创建应急默认配置"));
    EXPECT_FALSE(fm->CanAttack(player, ally));
    // Attack permission has a direction: the loop above lets the player attack neutral, but
    // neutral may not attack the player.
    EXPECT_FALSE(fm->CanAttack(neutral, player));
    EXPECT_FALSE(world.log().Contains("未预载"));
}

}  // namespace zarvel
