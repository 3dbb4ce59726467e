/*
 * Drives hexagonal map tiles through a simulated world and checks their troop numbers, registry
 * entries, label text, colour and scale. A test builds a world, creates tiles and, where needed,
 * factions, then moves the clock by whole frames or seconds and compares the state. Troop changes
 * take effect in the call itself, while the label counts towards them over later frames and growth
 * arrives in one-second ticks, so the number of steps taken before a check matters. The tile
 * registry is static and outlives each world, which is why tiles must leave it when their world
 * ends.
 */
#include <gtest/gtest.h>

#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
// Samples after each full second, so element 0 is the count after the first growth tick. The clock
// is the shared world's: every other tile in it moves on too.
std::vector<int> TroopsEachSecond(GameWorld& world, const HexTile& tile, int seconds) {
    std::vector<int> seen;
    for (int s = 0; s < seconds; ++s) {
        world.AdvanceSeconds(1.0);
        seen.push_back(tile.CurrentTroops());
    }
    return seen;
}
// Reads the colour from the renderer's property block. The transparent fallback differs from every
// colour expected below, so a tile that never wrote its colour fails the comparison.
Color DrawnColor(const HexTile& tile) {
    return tile.GetComponent<MeshRenderer>()->PropertyBlock().GetColor("_Color", Color::Clear());
}
}  // namespace

TEST(HexTileStart, StartTroopsAreClampedToTheGrowthCap) {
    struct Case {
        int start, cap, expected;
    };
    // The lower bound of zero wins over the cap: a start of 10 with cap -3 gives 0, not -3.
    for (Case c : {Case{80, 50, 50}, Case{-5, 50, 0}, Case{20, 50, 20}, Case{10, -3, 0}}) {
        GameWorld world;
        auto& tile = world.Tile({.startTroops = c.start, .maxNaturalGrowth = c.cap});
        EXPECT_FALSE(tile.IsInitialized);
        world.Step();
        EXPECT_TRUE(tile.IsInitialized);
        EXPECT_EQ(tile.CurrentTroops(), c.expected) << c.start << " cap " << c.cap;
        EXPECT_EQ(tile.troopsText->text, std::to_string(c.expected));
    }
}

TEST(HexTileRegistry, EntriesFollowEnablingAndLeaveWithTheWorld) {
    {
        GameWorld world;
        auto& tile = world.Tile();
        const int id = tile.GetInstanceID();
        EXPECT_EQ(HexTile::GetHexTileByID(id), &tile);
        // Deactivating the object and disabling the component must each remove the entry within
        // the call, without a step in between. Destruction is checked after a step.
        tile.gameObject()->SetActive(false);
        EXPECT_EQ(HexTile::GetHexTileByID(id), nullptr);
        tile.gameObject()->SetActive(true);
        EXPECT_EQ(HexTile::GetHexTileByID(id), &tile);
        tile.SetEnabled(false);
        EXPECT_EQ(HexTile::GetHexTileByID(id), nullptr);
        tile.SetEnabled(true);
        Object::Destroy(tile.gameObject());
        world.Step();
        EXPECT_EQ(HexTile::GetHexTileByID(id), nullptr);
        // This tile is still enabled when the scope closes, so the emptiness check below depends
        // on the world's teardown clearing its entry; the first tile has already gone.
        world.Tile();
    }
    EXPECT_TRUE(HexTile::ActiveTiles().empty());
}

// Callers that must repeat a seeded run walk the registry as it is: in creation order, whatever
// order the tiles were enabled in, with the entries of tiles that left skipped.
TEST(HexTileRegistry, ListsTheEnabledTilesInCreationOrder) {
    GameWorld world;
    std::vector<HexTile*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(&world.Tile());
    // Null entries stand for tiles that left, so the size of the raw list can exceed the number of
    // enabled tiles. Anyone walking the registry needs the same null check.
    auto listed = [] {
        std::vector<HexTile*> out;
        for (HexTile* tile : HexTile::ActiveTiles())
            if (tile) out.push_back(tile);
        return out;
    };
    made[0]->gameObject()->SetActive(false);
    made[3]->SetEnabled(false);
    EXPECT_EQ(listed(), (std::vector<HexTile*>{made[1], made[2], made[4], made[5]}));
    // Tile 3 comes back before tile 0, so a registry that appended on enabling would list them
    // last and in the wrong order.
    made[3]->SetEnabled(true);
    made[0]->gameObject()->SetActive(true);
    EXPECT_EQ(listed(), made);

    // Most tiles leave: the gaps are closed, and the rest keep their order.
    for (int i : {0, 1, 2, 4})
        made[static_cast<size_t>(i)]->gameObject()->SetActive(false);
    // Two tiles remain of six, so the bound of 3 leaves room for one gap at most. Without closing
    // gaps the list would still hold six entries.
    EXPECT_LE(HexTile::ActiveTiles().size(), 3u);
    EXPECT_EQ(listed(), (std::vector<HexTile*>{made[3], made[5]}));
    // Tile 2 returns after its gap may have been closed, so it has to be put back ahead of tile 3
    // rather than appended.
    made[2]->gameObject()->SetActive(true);
    EXPECT_EQ(listed(), (std::vector<HexTile*>{made[2], made[3], made[5]}));
}

TEST(HexTileGrowth, AddsBaseGrowthTimesTheMultiplierWithFractionsCarried) {
    struct Case {
        float multiplier;
        int baseGrowth;
        std::vector<int> expected;
    };
    // With multiplier 1.5 the running sums are 1.5, 3.0, 4.5 and 6.0, and the whole parts give 1,
    // 3, 4, 6. Multiplier 0.5 adds nothing in the first second, but its half is kept and yields a
    // troop in the second.
    for (const Case& c : {Case{1.0f, 1, {1, 2, 3, 4}}, Case{1.5f, 1, {1, 3, 4, 6}},
                          Case{0.5f, 1, {0, 1, 1, 2}}, Case{1.0f, 0, {0, 0, 0, 0}}}) {
        GameWorld world;
        auto* f = world.Faction("P", {.growthMultiplier = c.multiplier});
        auto& tile = world.Tile({.faction = f, .startTroops = 0, .baseGrowth = c.baseGrowth});
        world.Step();  // before the first frame: growth starts
        EXPECT_EQ(TroopsEachSecond(world, tile, 4), c.expected) << c.multiplier;
    }
}

TEST(HexTileGrowth, WritesThePreciseGrowthLineWithTheRemainder) {
    GameWorld world;
    auto* f = world.Faction("P", {.growthMultiplier = 1.5f});
    auto& tile =
        world.Tile({.faction = f, .startTroops = 0, .enableOperationLogging = true, .name = "Hex"});
    world.Step();
    world.AdvanceSeconds(1.0);
    EXPECT_TRUE(world.log().Contains("[精确增长] Hex 实际+1 (累积剩余: 0.500)"));
    EXPECT_TRUE(world.log().Contains(": 兵力变化: 0 -> 1 (操作类型:自然)"));
    tile.enableOperationLogging = false;
    world.log().Clear();
    world.AdvanceSeconds(1.0);
    // The second tick adds 1.5 to the 0.5 left over, giving 2 whole troops: 1 + 2 = 3. Growth goes
    // on with logging off; just the lines stop.
    EXPECT_EQ(tile.CurrentTroops(), 3);
    EXPECT_TRUE(world.log().lines.empty());
}

TEST(HexTileGrowth, IsCutAtTheCapWithoutCarryingTheCutPart) {
    GameWorld world;
    auto* f = world.Faction("P");
    // The first tick would reach 53 and is cut to the cap of 50, losing 3.
    auto& tile = world.Tile({.faction = f, .startTroops = 48, .baseGrowth = 5});
    world.Step();
    world.AdvanceSeconds(1.0);
    EXPECT_EQ(tile.CurrentTroops(), 50);
    world.AdvanceSeconds(2.0);  // nothing accumulates at the cap
    EXPECT_EQ(tile.CurrentTroops(), 50);
    tile.ModifyTroops(-20, true);
    world.AdvanceSeconds(1.0);
    EXPECT_EQ(tile.CurrentTroops(), 35);  // 30 + 5, not + 8
}

TEST(HexTileGrowth, TileAboveTheCapKeepsItsTroopsAndGrowsOnceBelow) {
    GameWorld world;
    auto* f = world.Faction("P");
    auto& tile = world.Tile({.faction = f, .startTroops = 50});
    world.Step();
    tile.ModifyTroops(20, true);
    EXPECT_EQ(tile.CurrentTroops(), 70);
    world.AdvanceSeconds(3.0);
    EXPECT_EQ(tile.CurrentTroops(), 70);
    // 70 - 25 = 45, then two ticks make 47. No direct set is needed here: the growth routine has
    // to survive the time spent above the cap, merely adding nothing.
    tile.ModifyTroops(-25, true);
    world.AdvanceSeconds(2.0);
    EXPECT_EQ(tile.CurrentTroops(), 47);
}

TEST(HexTileGrowth, NeedsBothSwitchesAndRestartsOnlyOnADirectSet) {
    for (bool tileSwitch : {false, true}) {
        GameWorld world;
        auto* f = world.Faction("P", {.enableGrowth = tileSwitch});  // the other one is off
        auto& tile = world.Tile({.faction = f, .startTroops = 5, .enableAutoGrowth = !tileSwitch});
        world.AdvanceSeconds(3.0);
        EXPECT_EQ(tile.CurrentTroops(), 5);
        tile.enableAutoGrowth = true;
        f->enableGrowth = true;
        world.AdvanceSeconds(3.0);
        EXPECT_EQ(tile.CurrentTroops(), 5) << "switching on does not restart growth by itself";
        // Setting the number it already has still restarts growth, so the restart must not be
        // skipped when the value is unchanged.
        tile.SetTroopsDirect(5);
        world.AdvanceSeconds(2.0);
        EXPECT_EQ(tile.CurrentTroops(), 7);
    }
    GameWorld world;
    auto& neutral = world.Tile({.startTroops = 5});  // no faction: no growth
    world.AdvanceSeconds(3.0);
    EXPECT_EQ(neutral.CurrentTroops(), 5);
}

TEST(HexTileGrowth, RepeatedDirectSetsKeepExactlyOneGrowthRoutine) {
    GameWorld world;
    auto* p = world.Faction("P");
    auto* e = world.Faction("E");
    auto& tile = world.Tile({.faction = p, .startTroops = 0, .withLabel = false});
    world.Step();
    for (int i = 0; i < 3; ++i) {
        // The owner alternates E, P, E, and both factions allow growth. Each pass could leave
        // another routine behind; a single extra one would push the total after three seconds past
        // 13.
        tile.SetFactionDirect(i % 2 ? p : e);
        tile.SetTroopsDirect(10);
    }
    world.AdvanceSeconds(3.0);
    EXPECT_EQ(tile.CurrentTroops(), 13);
    world.Step(40);  // the label's count is over; growth alone remains
    EXPECT_EQ(world.engine().Routines().RunningCount(), 1u);
}

TEST(HexTileGrowth, OneMoreTickStillLandsAfterGrowthIsSwitchedOffMidWait) {
    GameWorld world;
    auto* f = world.Faction("P");
    auto& tile = world.Tile({.faction = f, .startTroops = 0});
    world.AdvanceSeconds(0.5);
    // Half of the one-second wait has passed. The switch is read between ticks, not after the
    // wait, so the pending tick still adds its troop and the routine then ends: 1 after 3.5
    // seconds, not 0 or 3.
    f->enableGrowth = false;
    world.AdvanceSeconds(3.0);
    EXPECT_EQ(tile.CurrentTroops(), 1);
}

TEST(HexTileTroops, ExternalChangesHaveNoCapAndNeverGoNegative) {
    GameWorld world;
    auto& tile = world.Tile({.startTroops = 10, .enableOperationLogging = true, .name = "T"});
    world.Step();
    world.log().Clear();
    tile.ModifyTroops(-30, true);
    EXPECT_EQ(tile.CurrentTroops(), 0);
    tile.ModifyTroops(90, true);
    EXPECT_EQ(tile.CurrentTroops(), 90);
    // A change marked natural is cut to the cap even when the tile already stands above it: 90 + 5
    // becomes 50, a loss of 40. Per-second growth, by contrast, leaves such a tile alone.
    tile.ModifyTroops(5, false);
    EXPECT_EQ(tile.CurrentTroops(), 50);
    tile.ModifyTroops(-70, false);
    EXPECT_EQ(tile.CurrentTroops(), 0);
    // One prefix serves all four lines because no frame passes between the changes. The lines give
    // the clamped result, so -30 on 10 troops is logged as 10 -> 0.
    const std::string frame = "[" + std::to_string(Time::frameCount()) + "] T: ";
    EXPECT_EQ(world.log().Texts(), (std::vector<std::string>{
                                       frame + "兵力变化: 10 -> 0 (操作类型:外部)",
                                       frame + "兵力变化: 0 -> 90 (操作类型:外部)",
                                       frame + "兵力变化: 90 -> 50 (操作类型:自然)",
                                       frame + "兵力变化: 50 -> 0 (操作类型:自然)",
                                   }));
    tile.SetTroopsDirect(70);
    EXPECT_EQ(tile.CurrentTroops(), 50);
    EXPECT_EQ(tile.troopsText->text, "50");
}

TEST(HexTileLabel, CountsTowardsTheNewValueRoundingDown) {
    GameWorld world;
    auto& tile = world.Tile({.startTroops = 10});
    world.Step();
    tile.ModifyTroops(10, true);
    // The first sample is taken before any step, since the change itself may already move the
    // displayed number.
    std::vector<int> shown{tile.DisplayedTroops()};
    for (int i = 0; i < 40; ++i) {
        world.Step();
        shown.push_back(tile.DisplayedTroops());
    }
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GE(shown.front(), 10);
    EXPECT_LT(shown[10], 20);
    EXPECT_EQ(shown[30], 20);  // half a second at 60 frames per second
    EXPECT_EQ(tile.troopsText->text, "20");

    tile.ModifyTroops(-10, true);
    // Rounding down while counting down could slip below the target, so the lowest number seen is
    // tracked, not just the last.
    int lowest = tile.DisplayedTroops();
    for (int i = 0; i < 40; ++i) {
        world.Step();
        lowest = std::min(lowest, tile.DisplayedTroops());
    }
    EXPECT_EQ(lowest, 10);
    EXPECT_EQ(tile.troopsText->text, "10");
}

TEST(HexTileLabel, DirectSetShowsAtOnceAndIsNotOverwrittenByARunningCount) {
    GameWorld world;
    auto& tile = world.Tile({.startTroops = 10});
    world.Step();
    tile.ModifyTroops(30, true);
    world.Step(5);
    tile.SetTroopsDirect(3);
    EXPECT_EQ(tile.troopsText->text, "3");
    // Forty frames outlast the half-second count from 10 to 40, so a count left running would have
    // replaced the "3" by now.
    world.Step(40);
    EXPECT_EQ(tile.troopsText->text, "3");
}

TEST(HexTileLabel, IsPlacedAtTheTileWithItsOffset) {
    GameWorld world;
    auto& tile = world.Tile({.position = Vector3(4, 2, 0)});
    EXPECT_EQ(tile.troopsText->gameObject()->GetPosition(), Vector3(4, 2.2f, 0));
    // A tile without a label must accept changes too: the count has nothing to write to, yet the
    // troops go from 10 to 15.
    auto& bare = world.Tile({.withLabel = false});
    world.Step();
    bare.ModifyTroops(5, true);
    world.Step(40);
    EXPECT_EQ(bare.CurrentTroops(), 15);
}

TEST(HexTileLook, ColourFollowsOwnerAndSelectionAndScaleAnimates) {
    GameWorld world;
    auto* f = world.Faction("P", {.factionColor = Color::Blue(), .highlightColor = Color::Green()});
    auto& tile = world.Tile({.faction = f});
    auto& grey = world.Tile();
    EXPECT_EQ(DrawnColor(tile), Color::Blue());
    EXPECT_EQ(DrawnColor(grey), Color::Grey());
    grey.SetSelected(true);
    EXPECT_EQ(DrawnColor(grey), Color::White());

    world.Step(3);  // at rest, out of the Update pass, until the selection
    tile.SetSelected(true);
    EXPECT_EQ(DrawnColor(tile), Color::Green());
    world.AdvanceSeconds(1.0);
    EXPECT_NEAR(tile.gameObject()->localScale.x, 1.1f, 1e-4f);
    EXPECT_NEAR(tile.gameObject()->localScale.z, 1.1f, 1e-4f);
    tile.SetSelected(false);
    world.Step();
    // One frame covers 8/60 of the remaining distance, so the scale goes from 1.1 to about 1.087.
    // The approach slows as it nears its target, hence the tolerance in these checks.
    const float t = 8.0f / 60.0f;
    EXPECT_NEAR(tile.gameObject()->localScale.y, 1.1f + (1.0f - 1.1f) * t, 1e-4f);
    world.AdvanceSeconds(1.0);
    EXPECT_NEAR(tile.gameObject()->localScale.x, 1.0f, 1e-4f);
    EXPECT_EQ(DrawnColor(tile), Color::Blue());
}

TEST(HexTileLook, IdleTilesRunNoRoutinesPerFrame) {
    GameWorld world;
    // No faction means no growth and no label means no count, so the expected number of routines
    // is exactly zero.
    for (int i = 0; i < 5; ++i)
        world.Tile({.startTroops = 3, .withLabel = false});
    world.Step(10);
    EXPECT_EQ(world.engine().Routines().RunningCount(), 0u);
}

namespace {
// Changes a tile's troops from a routine, in the routine pass of the next frame.
class TroopChanger : public Component {
public:
    // The tile may be destroyed during the wait, so the reference is resolved again after
    // resuming. It is taken by value because the coroutine must keep its own copy across the
    // suspension.
    Routine AddNextFrame(Ref<HexTile> tile, int amount) {
        co_await NextFrame();
        if (HexTile* t = tile.Get()) t->ModifyTroops(amount, true);
    }
};
}  // namespace

// The count steps in the routine pass at the turn of a routine started when the count began:
// a change made by a routine that resumes before that turn restarts the count from the number
// of the frame before, one made after it from the number just stepped to.
TEST(HexTileLabel, ARestartFromARoutineSeesTheCountAsItsTurnLeftIt) {
    for (bool changerFirst : {true, false}) {
        GameWorld world;
        auto& tile = world.Tile({.startTroops = 10});
        tile.numberAnimDuration = 2.0f / 60.0f;  // two frames
        auto* changer = world.Create("Changer")->AddComponent<TroopChanger>();
        world.Step();
        // Routines resume in the order they were started, and the change below starts the count's
        // routine. Starting the changer on one side or the other of that call decides which has
        // its turn first.
        if (changerFirst) changer->StartRoutine(changer->AddNextFrame(&tile, 10));
        tile.ModifyTroops(10, true);  // 10 -> 20: shows 15 at once
        if (!changerFirst) changer->StartRoutine(changer->AddNextFrame(&tile, 10));
        EXPECT_EQ(tile.DisplayedTroops(), 15);
        world.Step();
        // Before the count's turn: 15 -> 30, half way: 22. After it: 20 -> 30: 25.
        EXPECT_EQ(tile.DisplayedTroops(), changerFirst ? 22 : 25) << changerFirst;
        EXPECT_EQ(tile.troopsText->text, changerFirst ? "22" : "25");
        world.Step(3);
        EXPECT_EQ(tile.troopsText->text, "30");
    }
}

// Like the tile's routines, a count stops for good when the tile's object is deactivated, and
// keeps going while only the component is disabled.
TEST(HexTileLabel, CountStopsWithDeactivationAndGoesOnWhileDisabled) {
    GameWorld world;
    auto& stopped = world.Tile({.startTroops = 10});
    auto& disabled = world.Tile({.startTroops = 10});
    world.Step();
    stopped.ModifyTroops(30, true);
    disabled.ModifyTroops(30, true);
    world.Step(5);
    // The text is captured mid-count, and the check against "40" makes sure of it; a finished
    // count would make the later comparison meaningless.
    const std::string frozen = stopped.troopsText->text;
    EXPECT_NE(frozen, "40");
    // Switching off and on within one frame is enough to end the count; reactivation does not
    // resume it.
    stopped.gameObject()->SetActive(false);
    stopped.gameObject()->SetActive(true);
    disabled.SetEnabled(false);
    world.Step(40);
    EXPECT_EQ(stopped.troopsText->text, frozen);
    EXPECT_EQ(disabled.troopsText->text, "40");
    // The troops reached 40 at once although the label froze earlier, so this change leads to 30,
    // and the new count ends there.
    stopped.ModifyTroops(-10, true);  // a new change counts again
    world.Step(40);
    EXPECT_EQ(stopped.troopsText->text, "30");
}

}  // namespace zarvel
