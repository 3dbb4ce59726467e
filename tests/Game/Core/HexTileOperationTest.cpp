/*
 * Drives HexTile operations from start to aftermath: an operation is validated, its first packet
 * leaves at once and further ones follow every attackInterval. A packet flies for the distance
 * times delayTime, and the relation on arrival decides whether it damages, reinforces or goes
 * back. Damage is divided by the defence, and the fraction is kept per attacking tile in a record
 * that is purged once that attacker is no longer valid. Each test builds a TileBattle, places its
 * tiles and calls Begin before it starts operations; time then moves in frames of 1/60 s, so
 * arrivals and purges fall on countable steps.
 */
#include <gtest/gtest.h>

#include "Platform/Render/MeshRenderer.h"
#include "tests/support/TileBattle.h"

namespace zarvel {

namespace {
using Op = HexTile::OperationType;

using Battle = TileBattle;

std::vector<HexTile*> Targets(const HexTile& tile) {
    std::vector<HexTile*> out;
    for (auto& [type, target] : tile.GetActiveOperations())
        out.push_back(target);
    return out;
}

// One packet on a defender whose defence halves it: 1 damage applied, 0.5 kept in its record of
// the attacker; then the attack stops.
void LeaveHalfADamage(Battle& b, HexTile& attacker, HexTile& defender) {
    // The usual attack of 3 against a defence ratio of 2 gives 1.5. The caller must have set that
    // ratio, or no half remains. The step lets the packet land before the operation is stopped.
    attacker.StartOperation(&defender, Op::Attack);
    b.world.Step();
    attacker.StopOperation(defender.GetInstanceID());
}
}  // namespace

TEST(HexTileAttack, StepIsTheRoundedProductWithHalvesToEvenAndLimitedByTroops) {
    struct Case {
        float ratio;
        int baseAttack;
        int troops;
        int expected;
    };
    // Halves go to the even neighbour: 0.5 x 5 = 2.5 gives 2, 0.5 x 7 = 3.5 gives 4, 1.5 x 3 = 4.5
    // gives 4 and 0.5 x 1 = 0.5 gives 0. The case with 2 troops sends those 2 instead of the full
    // 3.
    for (Case c :
         {Case{0.5f, 5, 20, 2}, Case{0.5f, 7, 20, 4}, Case{1.5f, 3, 20, 4}, Case{0.5f, 9, 20, 4},
          Case{1.0f, 3, 20, 3}, Case{2.0f, 3, 20, 6}, Case{1.0f, 3, 2, 2}, Case{0.5f, 1, 20, 0}}) {
        Battle b;
        b.player->attackRatio = c.ratio;
        auto& source = b.Tile(b.player, c.troops, {.baseAttack = c.baseAttack});
        auto& target = b.Tile(b.enemy, 50);
        b.Begin();
        source.StartOperation(&target, Op::Attack);  // the first step leaves at once
        EXPECT_EQ(source.CurrentTroops(), c.troops - c.expected)
            << c.ratio << " x " << c.baseAttack;
    }
}

TEST(HexTileAttack, ZeroTroopPacketsKeepTheOperationRunningUntilStopped) {
    Battle b;
    b.player->attackRatio = 0.5f;
    auto& source = b.Tile(b.player, 10, {.baseAttack = 1});
    auto& target = b.Tile(b.enemy, 10);
    b.Begin();
    // 0.5 x 1 rounds to 0, so step after step sends nothing. An empty packet does not end the
    // operation; an empty source does, as the transfer test below shows.
    source.StartOperation(&target, Op::Attack);
    b.world.AdvanceSeconds(3.0);
    EXPECT_EQ(source.CurrentTroops(), 10);
    EXPECT_EQ(target.CurrentTroops(), 10);
    EXPECT_EQ(Targets(source), std::vector<HexTile*>{&target});
}

TEST(HexTileAttack, DefenceSplitsDamageAndKeepsTheRemainderPerAttackingTile) {
    Battle b;
    b.enemy->defenseRatio = 2.0f;
    auto& attacker = b.Tile(b.player, 30);
    auto& defender = b.Tile(b.enemy, 40);
    b.Begin();
    attacker.StartOperation(&defender, Op::Attack);
    std::vector<int> lost;
    int before = defender.CurrentTroops();
    b.world.Step();
    for (int packet = 0; packet < 4; ++packet) {
        lost.push_back(before - defender.CurrentTroops());
        before = defender.CurrentTroops();
        // 18 frames of 1/60 s make one interval, so each pass of the loop sees exactly one new
        // packet.
        b.world.Step(18);  // attackInterval 0.3 s
    }
    // Each packet of 3 is worth 3 / 2 = 1.5. The first applies 1 and keeps 0.5; the second brings
    // the record to 2.0, applies 2 and keeps 0; then the pattern repeats.
    EXPECT_EQ(lost, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_TRUE(defender.IsUnderAttack());
}

TEST(HexTileAttack, TwoAttackingTilesKeepSeparateRemainders) {
    // Each keeps its own half, so the first pair costs 1 + 1, not 1 + 2.
    Battle b;
    b.enemy->defenseRatio = 2.0f;
    auto& a1 = b.Tile(b.player, 30);
    auto& a2 = b.Tile(b.player, 30);
    auto& target = b.Tile(b.enemy, 40);
    b.Begin();
    a1.StartOperation(&target, Op::Attack);
    a2.StartOperation(&target, Op::Attack);
    b.world.Step();
    EXPECT_EQ(target.CurrentTroops(), 38);
    // The second pair brings each record to 0.5 + 1.5 = 2, so 38 - 2 - 2 = 34.
    b.world.Step(18);
    EXPECT_EQ(target.CurrentTroops(), 34);
}

TEST(HexTileAttack, TileDefenceMultiplierAlsoDivides) {
    Battle b;
    auto& attacker = b.Tile(b.player, 30, {.baseAttack = 4});
    auto& defender = b.Tile(b.enemy, 40, {.defenseMultiplier = 2.0f});
    b.Begin();
    attacker.StartOperation(&defender, Op::Attack);
    b.world.Step();
    EXPECT_EQ(defender.CurrentTroops(), 38);
}

TEST(HexTileCapture, AttackerTakesTheTileWithTheCappedBonusAndNoExcess) {
    struct Case {
        int bonus, cap, expected;
    };
    // 10 damage on 4 troops captures the tile, and the 6 left over are dropped: the new owner
    // starts from 0 plus factionChangeBonus, held to maxNaturalGrowth. With bonus 5 and cap 3 it
    // gets 3, and the log line shows the bonus before the cap: 0 + 5 = 3.
    for (Case c : {Case{5, 50, 5}, Case{5, 3, 3}, Case{0, 50, 0}, Case{12, 50, 12}}) {
        Battle b;
        auto& attacker = b.Tile(b.player, 30, {.baseAttack = 10});
        auto& defender = b.Tile(b.enemy, 4,
                                {.maxNaturalGrowth = c.cap,
                                 .factionChangeBonus = c.bonus,
                                 .enableOperationLogging = true,
                                 .name = "Fort"});
        b.Begin();
        attacker.StartOperation(&defender, Op::Attack);
        b.world.Step();
        EXPECT_EQ(defender.Faction(), b.player);
        EXPECT_EQ(defender.CurrentTroops(), c.expected) << "bonus " << c.bonus << " cap " << c.cap;
        EXPECT_TRUE(b.world.log().Contains("[阵营变更] Fort 兵力: 0 + " + std::to_string(c.bonus) +
                                           " = " + std::to_string(c.expected)));
        EXPECT_EQ(defender.GetComponent<MeshRenderer>()->PropertyBlock().GetColor("_Color"),
                  Color::Blue());
    }
}

TEST(HexTileCapture, DefenderAtZeroFallsToTheFirstPacketThatDoesDamage) {
    Battle b;
    b.enemy->defenseRatio = 2.0f;
    auto& attacker = b.Tile(b.player, 30, {.baseAttack = 1});
    // Zero troops alone do not lose the tile; a packet must apply at least one whole point. 1 / 2
    // = 0.5 is only recorded, and the next packet brings the record to 1.0 and takes the tile,
    // which then holds the default bonus of 5.
    auto& defender = b.Tile(b.enemy, 0);
    b.Begin();
    attacker.StartOperation(&defender, Op::Attack);
    b.world.Step();
    EXPECT_EQ(defender.Faction(), b.enemy);  // 0.5 damage: nothing applied yet
    b.world.Step(18);
    EXPECT_EQ(defender.Faction(), b.player);
    EXPECT_EQ(defender.CurrentTroops(), 5);
}

// A capture resets what belonged to the old owner: running operations, the cancel history and the
// selection. The packet of 10 beats the 6 troops left after the defender's own attack has set out.
// Growth then carries on for the new owner, from the bonus of 5 to 6 in the first second.
TEST(HexTileCapture, CapturedTileStopsItsOwnOperationsLosesSelectionAndGrowsForTheNewOwner) {
    Battle b;
    auto& attacker = b.Tile(b.player, 30, {.baseAttack = 10});
    auto& defender = b.Tile(b.enemy, 9, {.enableAutoGrowth = true});
    auto& victim = b.Tile(b.player, 40);
    b.Begin();
    defender.StartOperation(&victim, Op::Attack);  // 9 -> 6
    defender.SetSelected(true);
    attacker.StartOperation(&defender, Op::Attack);
    b.world.Step();
    EXPECT_EQ(defender.Faction(), b.player);
    EXPECT_TRUE(defender.GetActiveOperations().empty());
    EXPECT_EQ(defender.GetLastOperationTarget(), nullptr);
    EXPECT_FALSE(defender.IsSelected());
    EXPECT_EQ(defender.CurrentTroops(), 5);
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(defender.CurrentTroops(), 6);
    EXPECT_TRUE(defender.IsUnderAttack());  // stays, also under the new owner
}

// Over a distance of 1 the flight takes 0.25 s, so three packets are out before the first lands,
// beats the 3 defenders and brings the bonus of 5. The step at 0.3 s finds a target of its own
// side and ends the operation, leaving 30 - 9 = 21; the two packets still in the air add 3 each.
TEST(HexTileCapture, OwnSidesOperationStopsAfterCaptureAndItsPacketsInFlightReinforce) {
    Battle b;
    auto& attacker = b.Tile(
        b.player, 30,
        {.attackInterval = 0.1f, .delayTime = 0.25f, .enableOperationLogging = true, .name = "A"});
    auto& defender = b.Tile(b.enemy, 3, {.position = Vector3(1, 0, 0)});
    b.Begin();
    attacker.StartOperation(&defender, Op::Attack);  // packets leave at 0, 0.1, 0.2 s
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(defender.Faction(), b.player);
    EXPECT_EQ(attacker.CurrentTroops(), 21);
    EXPECT_EQ(defender.CurrentTroops(), 5 + 3 + 3);
    EXPECT_EQ(b.world.log().Count("A: 转为增援: 3"), 2u);
    EXPECT_TRUE(attacker.GetActiveOperations().empty());
}

// Each step asks whether the target may be attacked, and the self-listing answers yes, so the
// operation outlives the capture. On arrival alliance wins over enmity, so the next packet adds 3
// to the bonus of 5.
TEST(HexTileCapture, OwnSideListedAsItsOwnEnemyKeepsSendingButPacketsArriveAsReinforcement) {
    Battle b;
    b.world.Enemies(b.player, {b.player});
    auto& attacker = b.Tile(b.player, 30, {.baseAttack = 3});
    auto& defender = b.Tile(b.enemy, 3);
    b.Begin();
    attacker.StartOperation(&defender, Op::Attack);
    b.world.Step();
    EXPECT_EQ(defender.Faction(), b.player);
    EXPECT_EQ(defender.CurrentTroops(), 5);
    b.world.Step(18);
    EXPECT_EQ(Targets(attacker), std::vector<HexTile*>{&defender});
    EXPECT_EQ(defender.CurrentTroops(), 8);  // a faction is always its own ally on arrival
}

// The relation at arrival decides, judged from the sender's faction at launch.
struct ArrivalCase {
    const char* name;
    const char* launchOwner;
    Op type;
    const char* arrivalOwner;
    int targetAfter;
    int sourceAfter;
};

class HexTileArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(HexTileArrival, FollowsTheRuleTable) {
    const ArrivalCase& c = GetParam();
    Battle b;
    std::map<std::string, FactionConfig*> f{
        {"Player", b.player}, {"Ally", b.ally}, {"Enemy", b.enemy}, {"Peace", b.peace}};
    auto& source = b.Tile(b.player, 20, {.delayTime = 0.1f, .enableOperationLogging = true});
    // The target lies 10 away, as 6 and 8 are the sides of a right triangle, so at 0.1 s per unit
    // the flight takes 1 s. The checks at 0.9 s and 1.1 s stand on either side of the arrival.
    auto& target = b.Tile(f[c.launchOwner], 10, {.position = Vector3(6, 8, 0)});
    b.Begin();
    source.StartOperation(&target, c.type);
    source.StopOperation(target.GetInstanceID());  // a stop does not recall the packet
    target.SetFactionDirect(f[c.arrivalOwner]);
    b.world.AdvanceSeconds(0.9);
    EXPECT_EQ(target.CurrentTroops(), 10) << "still in flight";
    b.world.AdvanceSeconds(0.2);
    EXPECT_EQ(target.CurrentTroops(), c.targetAfter);
    EXPECT_EQ(source.CurrentTroops(), c.sourceAfter);
    if (c.sourceAfter == 20) {
        EXPECT_TRUE(b.world.log().Contains("操作取消，已返还兵力: 5"));
    }
}

// The target starts with 10 and the source with 20; an attack packet carries 3, a transfer packet
// 5. An attack packet that meets friends joins them, 10 + 3 = 13, and is not sent home. A transfer
// does not turn into an attack: if the target is no longer an ally, whether hostile or just
// undeclared, the source gets its troops back, 15 + 5 = 20.
INSTANTIATE_TEST_SUITE_P(
    Rules, HexTileArrival,
    ::testing::Values(ArrivalCase{"HostileStaysHostile", "Enemy", Op::Attack, "Enemy", 7, 17},
                      ArrivalCase{"TakenBySendersSide", "Enemy", Op::Attack, "Player", 13, 17},
                      ArrivalCase{"TakenByAnAlly", "Enemy", Op::Attack, "Ally", 13, 17},
                      ArrivalCase{"AllyStaysAlly", "Ally", Op::Transfer, "Ally", 15, 15},
                      ArrivalCase{"AllyTurnedHostile", "Ally", Op::Transfer, "Enemy", 10, 20},
                      ArrivalCase{"AllyTurnedUndeclared", "Ally", Op::Transfer, "Peace", 10, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// With Peace as owner the packet can neither reinforce nor do damage. The refused attack leaves no
// trace on the target but the log lines: it is not even marked as under attack.
TEST(HexTileArrival, NonHostileTargetAtArrivalReportsTheAttackerTwiceAndTakesNoDamage) {
    Battle b;
    auto& source = b.Tile(b.player, 20, {.delayTime = 0.1f, .name = "S"});
    auto& target =
        b.Tile(b.enemy, 10, {.enableOperationLogging = true, .position = Vector3(10, 0, 0)});
    b.Begin();
    source.StartOperation(&target, Op::Attack);
    source.StopOperation(target.GetInstanceID());
    target.SetFactionDirect(b.peace);  // neither allied nor attackable
    b.world.AdvanceSeconds(1.1);
    EXPECT_EQ(target.CurrentTroops(), 10);
    EXPECT_EQ(b.world.log().Count("攻击者 S 已转为非敌对关系"), 2u);
    EXPECT_FALSE(target.IsUnderAttack());
}

// The far target is still an enemy of the faction that sent the packet, but the source now belongs
// to Enemy. The packet is called off on arrival and its 3 troops go to the source tile, whoever
// owns it: 5 from the capture plus 3 is 8.
TEST(HexTileArrival, SourceCapturedInFlightGetsItsPacketBackUnderTheNewOwner) {
    Battle b;
    auto& source = b.Tile(b.player, 3, {.delayTime = 1.0f, .enableOperationLogging = true});
    auto& far = b.Tile(b.enemy, 10, {.position = Vector3(0, 10, 0)});
    auto& raider = b.Tile(b.enemy, 10, {.position = Vector3(0, -1, 0)});
    b.Begin();
    source.StartOperation(&far, Op::Attack);  // all 3 troops leave for a 10 s flight
    EXPECT_EQ(source.CurrentTroops(), 0);
    raider.StartOperation(&source, Op::Attack);
    b.world.Step();
    EXPECT_EQ(source.Faction(), b.enemy);
    EXPECT_EQ(source.CurrentTroops(), 5);
    b.world.AdvanceSeconds(10.5);
    EXPECT_EQ(source.CurrentTroops(), 8);
    EXPECT_EQ(far.CurrentTroops(), 10);
    EXPECT_TRUE(b.world.log().Contains("操作取消，已返还兵力: 3"));
    EXPECT_TRUE(raider.GetActiveOperations().empty());  // Enemy may not attack Enemy
}

TEST(HexTileArrival, PacketsOfADestroyedSourceAreLost) {
    Battle b;
    auto& source = b.Tile(b.player, 20, {.delayTime = 1.0f});
    auto& target = b.Tile(b.enemy, 10, {.position = Vector3(3, 0, 0)});
    b.Begin();
    source.StartOperation(&target, Op::Attack);
    // The flight would take 3 s. With its source gone the packet does no damage, and there is no
    // tile to return it to.
    Object::Destroy(source.gameObject());
    b.world.AdvanceSeconds(5.0);
    EXPECT_EQ(target.CurrentTroops(), 10);
}

TEST(HexTileOperations, ValidationRefusesWithoutAnyEffect) {
    Battle b;
    auto& source = b.Tile(b.player, 10);
    auto& empty = b.Tile(b.player, 0);
    auto& friendTile = b.Tile(b.ally, 10);
    auto& foe = b.Tile(b.enemy, 10);
    auto& other = b.Tile(b.peace, 10);
    b.Begin();
    struct Case {
        const HexTile* from;
        HexTile* to;
        Op type;
        bool valid;
    };
    // Refused in turn are no target, the tile itself, an empty source, a transfer to a foe, an
    // attack on an ally, an attack on an undeclared faction and an invalid type. An empty tile is
    // refused as a source but accepted as the target of a transfer.
    for (Case c :
         {Case{&source, nullptr, Op::Attack, false}, Case{&source, &source, Op::Attack, false},
          Case{&empty, &foe, Op::Attack, false}, Case{&source, &foe, Op::Transfer, false},
          Case{&source, &friendTile, Op::Attack, false}, Case{&source, &other, Op::Attack, false},
          Case{&source, &friendTile, Op::Invalid, false}, Case{&source, &foe, Op::Attack, true},
          Case{&source, &friendTile, Op::Transfer, true},
          Case{&source, &empty, Op::Transfer, true}}) {
        EXPECT_EQ(c.from->ValidateOperation(c.to, c.type), c.valid);
    }
    // StartOperation refuses before it spends or records anything, so troops, running operations
    // and history are unchanged.
    source.StartOperation(&friendTile, Op::Attack);
    source.StartOperation(&foe, Op::Transfer);
    source.StartOperation(nullptr, Op::Attack);
    empty.StartOperation(&foe, Op::Attack);
    EXPECT_EQ(source.CurrentTroops(), 10);
    EXPECT_TRUE(source.GetActiveOperations().empty());
    EXPECT_EQ(source.GetLastOperationTarget(), nullptr);
}

// A running operation is identified by its target, not by its type. With the default rule open the
// attack would be allowed, so only the running transfer can hold it back; a single packet has
// left, 20 - 5 = 15.
TEST(HexTileOperations, SecondStartToTheSameTargetIsIgnoredWhateverItsType) {
    Battle b;
    auto& source = b.Tile(b.player, 20);
    auto& friendTile = b.Tile(b.ally, 10);
    b.world.Manager({.defaultCanAttackUndeclared = true});  // allies are attackable too
    b.Begin();
    source.StartOperation(&friendTile, Op::Transfer);
    source.StartOperation(&friendTile, Op::Attack);
    source.StartOperation(&friendTile, Op::Transfer);
    EXPECT_EQ(source.CurrentTroops(), 15);
    auto ops = source.GetActiveOperations();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].first, Op::Transfer);
}

TEST(HexTileOperations, TransferDrainsTheSourceAndEnds) {
    Battle b;
    auto& paths = b.world.Paths();
    auto& source = b.Tile(b.player, 12, {.enableAutoGrowth = true});
    auto& friendTile = b.Tile(b.ally, 0);
    b.Begin();
    source.StartOperation(&friendTile, Op::Transfer);
    // The path appears when the operation starts and goes when it ends, so the path count also
    // shows leftovers.
    EXPECT_TRUE(paths.HasPath(source.GetInstanceID(), friendTile.GetInstanceID()));
    b.world.AdvanceSeconds(0.7);  // 5 + 5 + 2, then a step finds the source empty
    EXPECT_EQ(friendTile.CurrentTroops(), 12);
    EXPECT_EQ(source.CurrentTroops(), 0);
    EXPECT_TRUE(source.GetActiveOperations().empty());
    EXPECT_EQ(paths.PathCount(), 0u);
    b.world.AdvanceSeconds(1.0);  // growth refills, the operation stays over
    EXPECT_EQ(source.CurrentTroops(), 1);
    EXPECT_EQ(friendTile.CurrentTroops(), 12);
}

TEST(HexTileOperations, HistoryStackConsumesAStaleEntryOnTheFirstCancel) {
    Battle b;
    auto& source = b.Tile(b.player, 50);
    auto& a = b.Tile(b.enemy, 50);
    auto& c = b.Tile(b.enemy, 50);
    b.Begin();
    source.StartOperation(&a, Op::Attack);
    source.StartOperation(&c, Op::Attack);
    source.StartOperation(&a, Op::Attack);  // running: neither started nor pushed again
    EXPECT_EQ(source.GetLastOperationTarget(), &c);
    EXPECT_EQ(Targets(source), (std::vector<HexTile*>{&a, &c}));

    // StopOperation ends the operation but leaves its history entry, so the stack is still A, C
    // with C on top. The first cancel pops that stale entry and stops nothing else; the second
    // reaches A.
    source.StopOperation(c.GetInstanceID());  // as the AI does
    EXPECT_EQ(Targets(source), std::vector<HexTile*>{&a});
    source.CancelLastOperation();  // only consumes C's entry
    EXPECT_EQ(Targets(source), std::vector<HexTile*>{&a});
    EXPECT_EQ(source.GetLastOperationTarget(), &a);
    source.CancelLastOperation();
    EXPECT_TRUE(source.GetActiveOperations().empty());
    EXPECT_EQ(source.GetLastOperationTarget(), nullptr);
    source.CancelLastOperation();  // empty history: nothing

    // A stopped target started again is pushed again, once.
    source.StartOperation(&a, Op::Attack);
    source.StopOperation(a.GetInstanceID());
    source.StartOperation(&a, Op::Attack);
    // One cancel empties the history, so the entry left by the stop and the new start do not add
    // up to two.
    source.CancelLastOperation();
    EXPECT_TRUE(source.GetActiveOperations().empty());
    EXPECT_EQ(source.GetLastOperationTarget(), nullptr);
}

TEST(HexTileOperations, CancelAllAndDestructionClearOperationsAndPaths) {
    Battle b;
    auto& paths = b.world.Paths();
    auto& source = b.Tile(b.player, 50);
    auto& a = b.Tile(b.enemy, 50);
    auto& c = b.Tile(b.enemy, 50);
    b.Begin();
    source.StartOperation(&a, Op::Attack);
    source.StartOperation(&c, Op::Attack);
    EXPECT_EQ(paths.PathCount(), 2u);
    source.CancelAllOperations();
    EXPECT_TRUE(source.GetActiveOperations().empty());
    EXPECT_EQ(source.GetLastOperationTarget(), nullptr);
    EXPECT_EQ(paths.PathCount(), 0u);

    // Opposite operations between the same two tiles are two separate paths, and they go at
    // different times: the destroyed source clears its own, while A's stays until its next step,
    // at most 18 frames later.
    source.StartOperation(&a, Op::Attack);
    a.StartOperation(&source, Op::Attack);
    EXPECT_EQ(paths.PathCount(), 2u);
    const int sourceID = source.GetInstanceID();
    Object::Destroy(source.gameObject());
    b.world.Step();
    EXPECT_FALSE(paths.HasPath(sourceID, a.GetInstanceID()));
    b.world.Step(20);  // A's operation finds its target gone at the next step
    EXPECT_TRUE(a.GetActiveOperations().empty());
    EXPECT_EQ(paths.PathCount(), 0u);
}

// The tile is switched off and on again without a frame in between, so the cleanup has to happen
// in the deactivation itself. 40 frames cover two intervals, in which an operation still running
// would have sent 3 troops each.
TEST(HexTileOperations, DeactivatingTheSourceEndsItsOperationsAndTheirLines) {
    Battle b;
    auto& paths = b.world.Paths();
    auto& source = b.Tile(b.player, 50);
    auto& a = b.Tile(b.enemy, 50);
    b.Begin();
    source.StartOperation(&a, Op::Attack);
    source.gameObject()->SetActive(false);
    source.gameObject()->SetActive(true);
    EXPECT_TRUE(source.GetActiveOperations().empty());
    EXPECT_EQ(paths.PathCount(), 0u);
    b.world.Step(40);
    EXPECT_EQ(source.CurrentTroops(), 47);  // nothing more leaves
    source.StartOperation(&a, Op::Attack);  // and the target can be attacked again
    EXPECT_EQ(source.CurrentTroops(), 44);
    EXPECT_EQ(Targets(source), std::vector<HexTile*>{&a});
}

TEST(HexTileOperations, ActiveOperationsSkipTargetsThatAreGone) {
    Battle b;
    auto& source = b.Tile(b.player, 50, {.attackInterval = 5.0f});
    auto& a = b.Tile(b.enemy, 50);
    auto& c = b.Tile(b.enemy, 50);
    b.Begin();
    source.StartOperation(&a, Op::Attack);
    source.StartOperation(&c, Op::Attack);
    // An inactive tile counts as gone. No frame runs after this, so the query itself must leave A
    // out; its operation has had no chance to notice.
    a.gameObject()->SetActive(false);
    EXPECT_EQ(Targets(source), std::vector<HexTile*>{&c});
    source.CancelLastOperation();
    EXPECT_EQ(source.GetLastOperationTarget(), nullptr);  // A's entry is on top but A is gone
}

TEST(HexTileDamageRecords, AreKeptForValidAttackersAndPurgedOnceInvalid) {
    Battle b;
    b.enemy->defenseRatio = 2.0f;
    auto& attacker = b.Tile(b.player, 30);
    auto& defender = b.Tile(b.enemy, 40, {.enableOperationLogging = true});
    b.Begin();
    LeaveHalfADamage(b, attacker, defender);
    b.world.Step(5);
    EXPECT_FALSE(b.world.log().Contains("清除无效攻击者"));

    // Peace has no declared hostility to Enemy and the default rule refuses, so the attacker
    // becomes invalid. Its record goes once, with the 0.50 still in it; the under-attack mark is
    // kept apart from the records and stays.
    attacker.SetFactionDirect(b.peace);
    b.world.Step(3);
    EXPECT_EQ(b.world.log().Count("清除无效攻击者ID：" + std::to_string(attacker.GetInstanceID()) +
                                  " 累积伤害 0.50"),
              1u);
    EXPECT_TRUE(defender.IsUnderAttack());
}

// A purge is skipped only while nothing it reads has changed: a new default rule removes the
// record at the next purge, and while the manager logs its judgements, every purge asks again.
TEST(HexTileDamageRecords, ArePurgedWhenTheRulesChangeAndAskedEachFrameWhileJudgementsAreLogged) {
    Battle b;
    b.world.Manager({.defaultCanAttackUndeclared = true});
    b.enemy->defenseRatio = 2.0f;
    auto& attacker = b.Tile(b.peace, 30);  // attacks by the default rule
    auto& defender = b.Tile(b.enemy, 40, {.enableOperationLogging = true});
    b.Begin();
    LeaveHalfADamage(b, attacker, defender);
    b.world.Step(3);

    b.world.Manager().runtimeLogLevel = FactionManager::LogLevel::Verbose;
    const size_t before = b.world.log().Count("默认攻击规则: True");
    b.world.Step(4);
    EXPECT_EQ(b.world.log().Count("默认攻击规则: True") - before, 4u);  // one purge a frame
    EXPECT_FALSE(b.world.log().Contains("清除无效攻击者"));

    // At Verbose every purge asks again, which would hide the point. With the level back at
    // Warning the purge may be skipped, and only the changed default rule can bring it back.
    b.world.Manager().runtimeLogLevel = FactionManager::LogLevel::Warning;
    b.world.Step(3);
    b.world.Relations().defaultCanAttackUndeclared = false;
    b.world.Step(2);
    EXPECT_EQ(b.world.log().Count("清除无效攻击者ID：" + std::to_string(attacker.GetInstanceID()) +
                                  " 累积伤害 0.50"),
              1u);
}

// A tile at rest under attack is left out of the frame's Update pass; whatever may make its
// records invalid brings it back in time for the purge the next frame runs, as before.
TEST(HexTileDamageRecords, AreLookedAtInTheFirstFrameAfterAnyChange) {
    enum class Change { Owner, Rule, LogLevel, AttackerGone };
    struct Case {
        const char* name;
        Change change;
        int frame;  // the step after the change that logs the purge (or the rule's judgement)
    };
    for (const Case& c :
         {Case{"the attacker's owner", Change::Owner, 1}, Case{"the default rule", Change::Rule, 1},
          Case{"the manager's log level", Change::LogLevel, 1},
          Case{"the attacker destroyed", Change::AttackerGone, 2}}) {
        Battle b;
        // Peace attacks by the default rule; the player by its declared hostility.
        const bool owner = c.change == Change::Owner;
        // In the owner case the default rule has to refuse: were it open, the attacker could still
        // attack under Peace and its record would stay valid. The other cases need it open,
        // because Peace has no declared hostility to attack by.
        b.world.Manager({.defaultCanAttackUndeclared = !owner});
        b.enemy->defenseRatio = 2.0f;
        auto& attacker = b.Tile(owner ? b.player : b.peace, 30);
        auto& defender = b.Tile(b.enemy, 40, {.enableOperationLogging = true});
        b.Begin();
        LeaveHalfADamage(b, attacker, defender);
        b.world.Step(5);
        const std::string purged = "清除无效攻击者ID：" + std::to_string(attacker.GetInstanceID());
        const std::string asked = "默认攻击规则: True";
        // A new log level makes no record invalid, so there the sign of a purge is the judgement
        // it writes, not a removed record.
        const std::string& line = c.change == Change::LogLevel ? asked : purged;
        const size_t before = b.world.log().Count(line);
        switch (c.change) {
            case Change::Owner:
                attacker.SetFactionDirect(b.peace);
                break;
            case Change::Rule:
                b.world.Relations().defaultCanAttackUndeclared = false;
                break;
            case Change::LogLevel:
                b.world.Manager().runtimeLogLevel = FactionManager::LogLevel::Verbose;
                break;
            case Change::AttackerGone:
                Object::Destroy(attacker.gameObject());
                break;
        }
        int frame = 0;
        // Stops at the first step that writes the line; frame stays 0 if none of the four does,
        // and the comparison fails. A destroyed attacker gives 2, as the tile is gone only once
        // the first step has run.
        for (int step = 1; step <= 4 && !frame; ++step) {
            b.world.Step();
            if (b.world.log().Count(line) > before) frame = step;
        }
        EXPECT_EQ(frame, c.frame) << c.name;
        EXPECT_TRUE(defender.IsUnderAttack()) << c.name;
    }
}

TEST(HexTileDamageRecords, RecordOfADestroyedAttackerIsPurgedAndUnderAttackStays) {
    Battle b;
    b.enemy->defenseRatio = 2.0f;
    auto& attacker = b.Tile(b.player, 30);
    auto& defender = b.Tile(b.enemy, 40, {.enableOperationLogging = true});
    b.Begin();
    attacker.StartOperation(&defender, Op::Attack);
    b.world.Step();
    // The purge names the attacker by its instance ID, which still works when the tile no longer
    // exists; the test must save the ID before the destruction.
    const int id = attacker.GetInstanceID();
    Object::Destroy(attacker.gameObject());
    b.world.Step(3);
    EXPECT_EQ(b.world.log().Count("清除无效攻击者ID：" + std::to_string(id) + " 累积伤害 0.50"),
              1u);
    EXPECT_TRUE(defender.IsUnderAttack());
}

TEST(HexTileDamageRecords, AttacksOnATileWithoutFactionOrFromNobodyAreRefused) {
    Battle b;
    auto& attacker = b.Tile(b.player, 30);
    auto& bare = b.Tile(nullptr, 10, {.enableOperationLogging = true, .name = "Bare"});
    b.Begin();
    // The tile's own missing faction is checked before the attacker, so a null attacker gives the
    // same line as a real one, 2 in all.
    bare.ProcessAttack(5, nullptr);
    bare.ProcessAttack(5, &attacker);
    EXPECT_EQ(bare.CurrentTroops(), 10);
    EXPECT_FALSE(bare.IsUnderAttack());
    EXPECT_EQ(b.world.log().Count("Bare: 本地块阵营配置丢失"), 2u);
}

}  // namespace zarvel
