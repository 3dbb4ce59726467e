// Faults of the tile found in review, each with the probe that showed it.
#include <gtest/gtest.h>

#include "tests/support/TileBattle.h"

namespace zarvel {

namespace {
using Op = HexTile::OperationType;

using Battle = TileBattle;
}  // namespace

TEST(HexTileMends, GrowthNeverRunsTwiceAfterADirectSetBeforeTheFirstFrame) {
    for (bool setFaction : {false, true}) {
        Battle b;
        HexTile& tile = b.Tile(b.player, 10, {.enableAutoGrowth = true});
        if (setFaction)
            tile.SetFactionDirect(b.ally);
        else
            tile.SetTroopsDirect(10);
        b.world.Step();  // Start asks for growth once more
        b.world.AdvanceSeconds(3.0);
        EXPECT_EQ(tile.CurrentTroops(), 13) << (setFaction ? "faction" : "troops");
    }
}

TEST(HexTileMends, GrowthDueAtTheThresholdAddsAWholeTroop) {
    Battle b;
    b.player->growthMultiplier = 0.7f;
    HexTile& tile = b.Tile(b.player, 0, {.enableAutoGrowth = true});
    b.world.Step();
    b.world.AdvanceSeconds(10.0);
    // 0.7 per tick: 1, 1, 0, 1, 1, 0, 1, 1, then 0.9999997 on the tenth tick counts as 1.
    EXPECT_EQ(tile.CurrentTroops(), 7);
    b.world.AdvanceSeconds(1.0);  // the remainder never went below 0: 0.7 again, no troop
    EXPECT_EQ(tile.CurrentTroops(), 7);
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(tile.CurrentTroops(), 8);
}

TEST(HexTileMends, HugeDesignerValuesSaturateInsteadOfOverflowing) {
    Battle b;
    b.player->growthMultiplier = 3.0f;
    HexTile& grower = b.Tile(
        b.player, 0, {.maxNaturalGrowth = 50, .baseGrowth = 1000000000, .enableAutoGrowth = true});
    b.player->attackRatio = 2.0f;
    HexTile& attacker = b.Tile(b.player, 30, {.baseAttack = 2000000000});
    HexTile& target = b.Tile(b.enemy, 20);
    b.world.Step();
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(grower.CurrentTroops(), 50);  // 3e9 troops due: filled to the cap

    attacker.StartOperation(&target, Op::Attack);  // a step of 4e9 takes all 30
    EXPECT_EQ(attacker.CurrentTroops(), 0);
    b.world.Step();
    EXPECT_EQ(target.Faction(), b.player);
}

TEST(HexTileMends, AZeroDefenceKeepsNonFiniteDamageOutOfTheRecords) {
    Battle b;
    HexTile& attacker = b.Tile(b.player, 10);
    HexTile& target = b.Tile(b.enemy, 20);
    b.world.Step();
    target.defenseMultiplier = 0.0f;     // below the files' bound, possible from code
    target.ProcessAttack(0, &attacker);  // 0 / 0
    EXPECT_EQ(target.CurrentTroops(), 20);
    EXPECT_EQ(target.Faction(), b.enemy);
    target.ProcessAttack(1, &attacker);  // 1 / 0: nothing can hold it
    EXPECT_EQ(target.Faction(), b.player);
}

TEST(HexTileMends, ATransferInFlightWithoutAFactionManagerGoesBackToItsSource) {
    Battle b;
    HexTile& source = b.Tile(b.player, 20, {.delayTime = 0.01f});
    HexTile& friendTile = b.Tile(b.ally, 5, {.position = {100, 0, 0}});
    b.world.Step();
    source.StartOperation(&friendTile, Op::Transfer);  // 5 troops, 1 s in flight
    EXPECT_EQ(source.CurrentTroops(), 15);
    Object::Destroy(FactionManager::Instance->gameObject());
    b.world.AdvanceSeconds(1.5);
    EXPECT_EQ(source.CurrentTroops(), 20);
    EXPECT_EQ(friendTile.CurrentTroops(), 5);
}

TEST(HexTileMends, LogLinesUseTheGamesFixedDecimals) {
    Battle b;
    b.player->growthMultiplier = 1.0625f;
    b.enemy->defenseRatio = 8.0f;
    HexTile& grower =
        b.Tile(b.player, 0, {.enableAutoGrowth = true, .enableOperationLogging = true});
    HexTile& attacker = b.Tile(b.player, 10);
    HexTile& defender = b.Tile(b.enemy, 10, {.enableOperationLogging = true});
    b.world.Step();
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(grower.CurrentTroops(), 1);
    // Halves away from zero, as every "{0:F3}" of the game: 0.0625 -> 0.063.
    EXPECT_TRUE(b.world.log().Contains("实际+1 (累积剩余: 0.063)"));

    defender.ProcessAttack(1, &attacker);  // 1 / 8 = 0.125 kept for the attacker
    attacker.gameObject()->SetActive(false);
    b.world.Step(2);  // the purge one frame later drops the record of a tile that is gone
    EXPECT_TRUE(b.world.log().Contains("累积伤害 0.13"));
}

}  // namespace zarvel
