/*
 * Runs small simulated battles to pin down how the victory manager follows special tiles: who
 * holds them, since when, and with how many troops. Each test builds its own world, places tagged
 * tiles, hands condition groups to Victory, then changes owners or troops directly and steps
 * frames. The manager sees the state left at a step and not the changes between two steps, so
 * where Step stands among the changes is part of what is tested. Results are read from the lists
 * the world collects (ends, progress, controlChanges) and from the manager's status per tile.
 */
#include <gtest/gtest.h>

#include "Game/Over/AdvancedVictoryManager.h"
#include "tests/support/VictoryWorld.h"

namespace zarvel {

namespace {
using W = VictoryWorld;
using Type = W::Type;
using Logic = W::Logic;
using Side = W::Condition::RequirementType;

struct Tracking {
    // Coarse frames keep the long holding times quick to simulate.
    W world{W::Options{.dt = 0.05f}};
    // Members are initialised in the order they are declared, so world has to stay above the
    // factions that are made from it.
    FactionConfig* player = world.Faction("Player", {.isPlayerFaction = true});
    FactionConfig* ally = world.Faction("Ally");
    FactionConfig* enemy = world.Faction("Enemy");
    // The enemy stays out of the alliance, so a tile can belong to the player, to a friend who is
    // not the player, or to a foe.
    Tracking() { world.Allies(player, {ally}); }
    // Dereferences the instance unchecked, so Victory has to be called first.
    W::Manager& Manager() { return *AdvancedVictoryManager::Instance; }
};
}  // namespace

// The first 100 s must not count after the retake. If they did, the battle would end 200 s later,
// well inside the 299 s that have to pass without an end.
TEST(HexOccupation, HoldingTimeRestartsFromTheFrameTheRetakeWasSeen) {
    Tracking t;
    HexTile& key = t.world.Held(t.player, 150, "Key");
    auto& m = t.world.Victory({W::MakeGroup({W::Special("Key", 300.0f, 100)})});
    t.world.AdvanceSeconds(100.0);
    key.SetFactionDirect(t.enemy);
    // This frame shows the manager the enemy as owner; without it the loss and the retake would
    // cancel out and the old holding time would run on.
    t.world.Step();
    key.SetFactionDirect(t.player);
    t.world.Step();
    const double retakenAt = t.world.engine().GetClock().time;
    EXPECT_NEAR(m.GetHexStatus(key.GetInstanceID())->occupationStartTime, retakenAt, 1e-3);
    t.world.AdvanceSeconds(299.0);
    EXPECT_TRUE(t.world.ends.empty());
    // 299 s and 2.5 s together pass the 300 s mark; the end itself may come up to 1.5 s after it.
    t.world.AdvanceSeconds(2.5);
    ASSERT_EQ(t.world.ends, std::vector<bool>{true});
    EXPECT_GE(m.EndTime(), retakenAt + 300.0);
    EXPECT_LE(m.EndTime(), retakenAt + 301.5);
}

// Both changes fall between two steps, so the holding time still counts from 0 although 10 s have
// gone by.
TEST(HexOccupation, ACaptureUndoneWithinOneFrameIsNeverSeen) {
    Tracking t;
    HexTile& key = t.world.Held(t.player, 150, "Key");
    auto& m = t.world.Victory({W::MakeGroup({W::Special("Key", 300.0f, 100)})});
    t.world.AdvanceSeconds(10.0);
    key.SetFactionDirect(t.enemy);
    key.SetFactionDirect(t.player);
    t.world.Step();
    EXPECT_TRUE(t.world.controlChanges.empty());
    EXPECT_NEAR(m.GetHexStatus(key.GetInstanceID())->occupationStartTime, 0.0f, 1e-6);
}

TEST(HexOccupation, RequirementSidesAndTileLogic) {
    struct Case {
        const char* what;
        Side side;
        Logic tiles;
        // 2 stands for enemy, player, enemy; 3 leaves all three without an owner.
        int ownersOfTheThree;  // 0: player, player, player; 1: ally, none, none; ...
        bool met;
    };
    const std::vector<Case> cases = {
        {"victory, all three the player's", Side::VictoryCondition, Logic::MustAll, 0, true},
        {"victory, one of three, MustAll", Side::VictoryCondition, Logic::MustAll, 2, false},
        {"victory, one of three, AnyOne", Side::VictoryCondition, Logic::AnyOne, 2, true},
        {"victory, an ally does not count", Side::VictoryCondition, Logic::AnyOne, 1, false},
        {"failure, an ally's tile counts", Side::FailureCondition, Logic::AnyOne, 1, true},
        {"failure, ownerless tiles never", Side::FailureCondition, Logic::AnyOne, 3, false},
        {"failure, the player's never", Side::FailureCondition, Logic::AnyOne, 0, false},
    };
    for (const Case& c : cases) {
        Tracking t;
        t.world.Held(t.player);  // keeps the player on the map
        std::vector<FactionConfig*> owners;
        switch (c.ownersOfTheThree) {
            case 0:
                owners = {t.player, t.player, t.player};
                break;
            case 1:
                owners = {t.ally, nullptr, nullptr};
                break;
            case 2:
                owners = {t.enemy, t.player, t.enemy};
                break;
            default:
                owners = {nullptr, nullptr, nullptr};
                break;
        }
        for (FactionConfig* owner : owners)
            t.world.Held(owner, 120, "Gate");
        // One requirement covers the three tiles through their shared tag. Its 5 s fit into the 7
        // s run, so a battle that goes on means the requirement was not met, not that time was
        // short.
        t.world.Victory({W::MakeGroup({W::Special("Gate", 5.0f, 100, c.tiles, c.side)})});
        t.world.AdvanceSeconds(7.0);
        // A met failure condition ends the battle just as a victory does, so the number of ends is
        // compared and not which side won.
        EXPECT_EQ(t.world.ends.size(), c.met ? 1u : 0u) << c.what;
    }
}

TEST(HexOccupation, TheRequirementReadsTheTroopsOfTheLastPoll) {
    Tracking t;
    HexTile& key = t.world.Held(t.player, 99, "Key");
    // The holding time is 0 s, so the one missing troop is all that holds the victory back.
    t.world.Victory({W::MakeGroup({W::Special("Key", 0.0f, 100)})}, {}, 0.5f);
    t.world.AdvanceSeconds(2.0);
    EXPECT_TRUE(t.world.ends.empty());
    key.ModifyTroops(1, true);  // 100 from now on, seen by the next frame's poll
    t.world.AdvanceSeconds(0.6);
    EXPECT_EQ(t.world.ends, std::vector<bool>{true});
}

TEST(HexOccupation, TroopChangesReportProgressOnlyForSpecialConditions) {
    Tracking t;
    HexTile& key = t.world.Held(t.player, 10, "Key");
    HexTile& gate = t.world.Held(t.player, 10, "Gate");
    HexTile& plain = t.world.Held(t.player, 10);
    // The key tile also has a key-tile condition listed first; its troops still go to the
    // special condition, never to the key-tile row.
    t.world.Victory(
        {W::MakeGroup({W::Make(Type::SurvivalTime, 1000)})},
        {W::MakeGroup({W::Make(Type::KeyHexLost, 1, "Key"), W::Special("Key", 10.0f, 40),
                       W::Special("Key", 10.0f, 10), W::Make(Type::SpecificHex, 1, "Gate")})});
    // Whatever this first frame reports is cleared below, so the three entries counted later come
    // from the troop changes alone.
    t.world.Step();
    // Progress events carry the address of the manager's own condition, so these have to be
    // references into its groups; a copy would never match.
    const auto& keyLost = t.Manager().failureConditionGroups[0].conditions[0];
    const auto& special = t.Manager().failureConditionGroups[0].conditions[1];
    t.world.progress.clear();
    key.ModifyTroops(10, true);
    gate.ModifyTroops(5, true);
    plain.ModifyTroops(5, true);
    t.world.Step();
    ASSERT_EQ(t.world.progress.size(), 3u);
    EXPECT_EQ(t.world.progress[0].condition, &special);  // the first special one with the tag
    // 10 + 10 = 20 troops of the 40 asked for. The second special condition asks for 10 and would
    // not give one half.
    EXPECT_FLOAT_EQ(t.world.progress[0].progress, 0.5f);
    // The other two tiles still send an event, but with no condition and no progress: the tag Gate
    // belongs to a SpecificHex condition, and the last tile has no tag.
    EXPECT_EQ(t.world.progress[1].condition, nullptr);
    EXPECT_EQ(t.world.progress[1].progress, 0.0f);
    EXPECT_EQ(t.world.progress[2].condition, nullptr);
    EXPECT_TRUE(t.world.ProgressOf(keyLost).empty());
}

// Troops count as progress only on the side the requirement counts: the player's own tiles for a
// victory requirement (a foe's full citadel is not 100 %), anyone else's for a failure one.
TEST(HexOccupation, TroopProgressOnlyWhileTheCountedSideHoldsTheTile) {
    Tracking t;
    HexTile& citadel = t.world.Held(t.enemy, 30, "Citadel");
    HexTile& home = t.world.Held(t.player, 30, "Home");
    auto& m = t.world.Victory(
        {W::MakeGroup({W::Special("Citadel", 30.0f, 20)})},
        {W::MakeGroup({W::Special("Home", 30.0f, 40, Logic::MustAll, Side::FailureCondition)})});
    t.world.Step();
    const auto& take = m.victoryConditionGroups[0].conditions[0];
    const auto& keep = m.failureConditionGroups[0].conditions[0];
    t.world.progress.clear();
    // 31 enemy troops where 20 are asked for: counted without regard to the owner, this would read
    // as complete.
    citadel.ModifyTroops(1, true);
    home.ModifyTroops(2, true);
    t.world.Step();
    ASSERT_EQ(t.world.ProgressOf(take).size(), 1u);
    EXPECT_EQ(t.world.ProgressOf(take)[0], 0.0f);  // the enemy's troops
    ASSERT_EQ(t.world.ProgressOf(keep).size(), 1u);
    EXPECT_EQ(t.world.ProgressOf(keep)[0], 0.0f);  // the player's own

    citadel.SetFactionDirect(t.player);
    home.SetFactionDirect(t.enemy);
    t.world.progress.clear();
    // Down from 31 to 10 and from 32 to 20, now under the owners the two requirements count.
    citadel.ModifyTroops(-21, true);
    home.ModifyTroops(-12, true);
    t.world.Step();
    EXPECT_FLOAT_EQ(t.world.ProgressOf(take).front(), 0.5f);  // 10 of 20
    EXPECT_FLOAT_EQ(t.world.ProgressOf(keep).front(), 0.5f);  // 20 of 40
}

TEST(HexOccupation, NoTroopEventsWithoutListenersAndNoneForUnchangedTiles) {
    Tracking t;
    HexTile& key = t.world.Held(t.player, 10, "Key");
    auto& m = t.world.Victory({W::MakeGroup({W::Special("Key", 10.0f, 0)})});
    m.OnConditionProgress.RemoveAllListeners();
    int calls = 0;
    t.world.Step(3);
    key.ModifyTroops(5, true);
    t.world.Step();
    EXPECT_EQ(calls, 0);
    // The status follows the tile even with nobody listening: 10 + 5 = 15.
    EXPECT_EQ(m.GetHexStatus(key.GetInstanceID())->currentTroops, 15);
    // A requirement of no troops at all is already met: progress 1, not a division by zero.
    m.OnConditionProgress.AddListener([&](const W::Condition*, float p) {
        ++calls;
        EXPECT_EQ(p, 1.0f);
    });
    key.ModifyTroops(5, true);
    t.world.Step();
    EXPECT_EQ(calls, 1);
}

}  // namespace zarvel
