/*
 * Plays small hex battles with a computer-controlled faction and checks its decisions from troop
 * counts, active operations, statistics and log text. A cycle opens with a wait, may be skipped by
 * chance, reinforces attacked tiles, plans attacks on the cached enemy tiles, carries the plans
 * out one after another and reports. Since that cache is first built only after 5 s of game time,
 * many tests fill it themselves through RestoreState. Tests that read troops directly step the
 * world first, because tiles take their start troops on the first frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Game/FactionAIController.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/TypeRegistry.h"
#include "tests/support/GameWorld.h"

namespace zarvel {

namespace {
using Op = HexTile::OperationType;
using AI = FactionAIController;

// Red is played by the computer; Red and Blue are enemies; Green is Red's ally; Peace may be
// attacked by nobody. Tiles do not grow unless a test says so; neighbours are 100 units apart.
struct AiBattle {
    // Relate() runs in the constructor body, after the faction members declared below have been
    // created from world, so their pointers are set by then.
    explicit AiBattle(uint32_t seed = 1) : world(TestWorld::Options{.seed = seed}) { Relate(); }
    GameWorld world;
    FactionConfig* red = world.Faction("Red", {.factionName = std::string("赤焰军")});
    FactionConfig* blue = world.Faction("Blue", {.isPlayerFaction = true});
    FactionConfig* green = world.Faction("Green");
    FactionConfig* peace = world.Faction("Peace");

    // Hostility takes one call for a pair, while the alliance is entered from both sides. Nothing
    // is declared between red and peace, which is why red may not attack that faction.
    void Relate() {
        world.Hostile(red, blue);
        world.Hostile(green, blue);
        world.Allies(red, {green});
        world.Allies(green, {red});
    }

    // The three plain arguments overwrite whatever o holds for them. Growth off and a growth limit
    // of 50 are only defaults: a value that a test sets in o is kept, even a limit of 0.
    HexTile& Tile(FactionConfig* faction, int troops, Vector3 position,
                  GameWorld::TileOptions o = {}) {
        o.faction = faction;
        o.startTroops = troops;
        o.position = position;
        if (!o.enableAutoGrowth) o.enableAutoGrowth = false;
        if (!o.maxNaturalGrowth) o.maxNaturalGrowth = 50;
        return world.Tile(o);
    }

    // A controller that acts in every cycle and writes nothing unless told.
    AI& Ai(FactionConfig* faction, const std::function<void(AI&)>& settings = {}) {
        // The faction and the settings are filled in before the build is committed, and the test's
        // own settings come last so that they can override the values set here.
        world.engine().BeginBuild();
        auto* ai = world.Create("AI")->AddComponent<AI>();
        ai->factionConfig = faction;
        ai->enableLogging = false;
        ai->globalOperationChance = 1.0f;
        ai->passiveThreshold = 0.0f;
        if (settings) settings(*ai);
        world.engine().CommitBuild();
        return *ai;
    }

    // Marks a tile as under attack without hurting it.
    void Attacked(HexTile& tile, HexTile& by) { tile.ProcessAttack(0, &by); }

    // Steps until pred holds or the time is up; true when it held.
    bool StepUntil(const std::function<bool()>& pred, double seconds) {
        // The division is cut to whole frames. The condition is tested after each step and not
        // before the first, so a condition that already holds still costs one frame.
        const int frames = static_cast<int>(seconds / world.Dt());
        for (int i = 0; i < frames; ++i) {
            world.Step();
            if (pred()) return true;
        }
        return false;
    }
};

std::vector<std::string> Names(const std::vector<HexTile*>& tiles) {
    std::vector<std::string> out;
    for (const HexTile* t : tiles)
        out.push_back(t->gameObject()->GetName());
    return out;
}

bool Attacks(const HexTile& source, const HexTile& target) {
    for (const auto& [type, to] : source.GetActiveOperations())
        if (to == &target && type == Op::Attack) return true;
    return false;
}
}  // namespace

TEST(FactionAISettings, DefaultsAndEditorBoundsAreThoseDesignersSee) {
    TestWorld world;
    RegisterGameComponents();
    const auto* type = TypeRegistry::FindComponent("FactionAIController");
    ASSERT_NE(type, nullptr);
    Json defaults;
    type->defaults(defaults);
    struct Expect {
        double value;
        std::optional<double> min, max;
    };
    const std::map<std::string, Expect> expected = {
        {"detectionRange", {300, 200, 500}},      {"defenseDetectionMulti", {2, 1.5, 3}},
        {"transportLayerMulti", {1.5, 1.2, 2}},   {"detectionTransportLayers", {3, 2, 5}},
        {"stableOperationChance", {0.7, 0, 1}},   {"unstableCommitRatio", {0.6, 0.2, 0.9}},
        {"globalOperationChance", {0.85, 0, 1}},  {"perTargetSkipChance", {0.15, 0, 1}},
        {"passiveThreshold", {0.3, 0, 1}},        {"minReserveTroops", {10, 5, 30}},
        {"defenseThreshold", {0.65, 0.5, 0.8}},   {"attackSafetyFactor", {0.6, 0.4, 0.7}},
        {"minDynamicSafety", {0.4, 0.3, 0.6}},    {"maxDynamicSafety", {0.7, 0.5, 0.8}},
        {"maxConcurrentAttacks", {3, 1, 5}},      {"minAttackConfidence", {0.4, 0.1, 0.9}},
        {"decisionInterval", {1.2, 0.5, 2}},      {"decisionVariance", {0.3, 0, 0.5}},
        {"enemyProximityRadius", {1.2, 0.5, 2}},  {"safeReserveMin", {8, 5, 15}},
        {"threatReserveRatio", {0.45, 0.3, 0.7}},
    };
    std::map<std::string, const FieldInfo*> fields;
    for (const FieldInfo* f : type->fields())
        fields[f->name] = f;
    for (const auto& [name, e] : expected) {
        // Has to come before fields[name]-> below: operator[] on a map adds a null pointer for a
        // name it does not hold.
        ASSERT_TRUE(fields.count(name)) << name;
        EXPECT_NEAR(defaults[name].get<double>(), e.value, 1e-6) << name;
        EXPECT_EQ(fields[name]->min, e.min) << name;
        EXPECT_EQ(fields[name]->max, e.max) << name;
        EXPECT_FALSE(fields[name]->group.empty()) << name;
    }
    EXPECT_EQ(defaults["dynamicSafetyEnabled"], false);
    EXPECT_EQ(defaults["enableLogging"], true);
    EXPECT_TRUE(defaults["factionConfig"].is_null());
    EXPECT_EQ(fields["factionConfig"]->group, "派系身份配置");
}

// The time 12.25 is printed with one decimal as 12.3, and the safety factor with two. With an
// empty plan list a fixed sentence stands in place of the plans.
TEST(FactionAICycle, ReportTextPadsTargetNamesToFifteenCharacters) {
    AI::DecisionCycleInfo info;
    info.factionName = "赤焰军";
    info.timestamp = 12.25f;
    info.controlledRegions = 3;
    info.totalTroops = 45;
    info.currentSafety = 0.6f;
    info.safetyMode = "静态";
    info.defenseActions = 2;
    EXPECT_EQ(AI::DecisionReport(info),
              "[12.3] 赤焰军决策报告\n控制区域: 3\n总兵力: 45\n安全系数: 0.60(静态)\n"
              "防御行动: 2\n攻击计划:\n无有效攻击计划");

    info.attackPlans->push_back({"Field 7", 0.5f, 3, "Stable", 0.4f, 0.5f});
    info.attackPlans->push_back({"A Twenty Letter Name", 1.0f, 6, "Blitz", 0.4f, 1.0f});
    info.attackPlans->push_back({"北方要塞", 0.75f, 3, "Blitz", 0.4f, 0.75f});
    // Padding counts characters, not bytes. Field 7 has 7 characters and gets 8 spaces; the
    // Chinese name has 4 and gets 11, although it takes 12 bytes in UTF-8. The 20-character name
    // is neither cut nor padded, so just the separating space follows it.
    const std::string text = AI::DecisionReport(info);
    EXPECT_NE(text.find("攻击计划:\n→ Field 7" + std::string(8, ' ') +
                        " 需:0.40 实:0.50 (Stable)\n→ A Twenty Letter Name 需:0.40 实:1.00 "
                        "(Blitz)\n→ 北方要塞" +
                        std::string(11, ' ') + " 需:0.40 实:0.75 (Blitz)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.back(), ')');
}

TEST(FactionAICycle, SkippedCycleStillReportsWithNoDefenceAndNoPlans) {
    AiBattle b;
    b.Tile(b.red, 40, {0, 0, 0});
    b.Tile(b.blue, 5, {100, 0, 0});
    AI& ai = b.Ai(b.red, [](AI& a) {
        a.enableLogging = true;
        a.globalOperationChance = 0.0f;
    });
    b.world.AdvanceSeconds(2.0);
    // At least one counted cycle is required, otherwise the comparison below would hold as 0 == 0.
    ASSERT_GE(ai.GetStats().cycles, 1);
    EXPECT_EQ(ai.GetStats().skippedCycles, ai.GetStats().cycles);
    ASSERT_TRUE(b.world.log().Contains("赤焰军决策报告"));
    for (const std::string& line : b.world.log().Texts()) {
        if (line.find("决策报告") == std::string::npos) continue;
        EXPECT_NE(line.find("控制区域: 1\n总兵力: 40\n"), std::string::npos) << line;
        EXPECT_NE(line.find("防御行动: 0\n攻击计划:\n无有效攻击计划"), std::string::npos) << line;
    }
    // A skipped cycle ends before candidates are looked at, though it still counts the faction's
    // tiles and troops for its report.
    EXPECT_FALSE(b.world.log().Contains("候选目标分析"));
}

TEST(FactionAICycle, CyclesStartOnTheFirstFrameThenEveryIntervalAndOverlap) {
    AiBattle b;
    b.Tile(b.red, 40, {0, 0, 0});
    AI& ai = b.Ai(b.red);
    b.world.Step();
    EXPECT_GT(ai.NextDecisionTime(), 0.9f);
    // The interval is 1.2 s with a variance of 0.3, so 0.9 to 1.5 s; two frames of slack are
    // allowed on top.
    EXPECT_LE(ai.NextDecisionTime(), 1.5f + 2 * b.world.Dt());
    // If cycles waited for one another, at 2.8 s each no more than four could begin within 10 s
    // (at 0, 2.8, 5.6 and 8.4 s). Five or more show that they overlap.
    b.world.AdvanceSeconds(10.0);
    // A cycle lasts at least 2.8 s, a new one starts every 0.9 to 1.5 s.
    EXPECT_GE(ai.GetStats().cycles, 5);
    EXPECT_LE(ai.GetStats().cycles, 10);
}

TEST(FactionAICycle, PausedGameStartsNoCycleAndHoldsEveryWait) {
    AiBattle b;
    b.Tile(b.red, 40, {0, 0, 0});
    AI& ai = b.Ai(b.red);
    b.world.Step();
    b.world.SetTimeScale(0.0f);
    b.world.AdvanceSeconds(20.0);
    EXPECT_EQ(ai.GetStats().cycles, 0);  // the first cycle is still in its opening wait
    b.world.SetTimeScale(1.0f);
    b.world.AdvanceSeconds(2.0);
    EXPECT_GE(ai.GetStats().cycles, 1);
}

TEST(FactionAICycle, EnemyCacheIsFirstBuiltOnceGameTimeExceedsFiveSeconds) {
    AiBattle b;
    b.Tile(b.red, 40, {0, 0, 0});
    b.Tile(b.blue, 5, {100, 0, 0});
    AI& ai = b.Ai(b.red);
    // Stops at the last frame whose successor would pass 5 s, so the cache is checked at the
    // latest moment at which it must still be empty.
    while (b.world.engine().GetClock().time + b.world.Dt() <= 5.0)
        b.world.Step();
    EXPECT_TRUE(ai.CachedEnemyTiles().empty());
    // With nothing cached the distance is the largest float, so a comparison with a real range
    // treats the enemy as out of reach.
    EXPECT_EQ(ai.GetNearestEnemyDistance(*ai.ControlledTiles()[0]),
              std::numeric_limits<float>::max());
    b.world.Step();
    b.world.Step();
    EXPECT_EQ(ai.CachedEnemyTiles().size(), 1u);
}

TEST(FactionAICycle, ControllerWithoutFactionStaysIdleWithOneError) {
    AiBattle b;
    // A tile without an owner has the same null faction as the controller, which must still not
    // count it as its own.
    HexTile& t = b.Tile(nullptr, 40, {0, 0, 0});
    b.Tile(b.blue, 5, {100, 0, 0});
    AI& ai = b.Ai(nullptr);
    b.world.AdvanceSeconds(10.0);
    EXPECT_EQ(ai.GetStats().cycles, 0);
    EXPECT_TRUE(ai.ControlledTiles().empty());
    EXPECT_TRUE(t.GetActiveOperations().empty());
    EXPECT_EQ(b.world.log().Count("no factionConfig"), 1u);
}

TEST(FactionAICycle, ZeroGrowthLimitsGiveRatioZeroAndNoOperations) {
    AiBattle b;
    HexTile& own = b.Tile(b.red, 0, {0, 0, 0}, {.maxNaturalGrowth = 0});
    HexTile& enemy = b.Tile(b.blue, 0, {100, 0, 0});
    b.world.Step();
    own.ModifyTroops(40, true);  // external troops are not capped
    b.Attacked(own, enemy);
    AI& ai = b.Ai(b.red, [](AI& a) { a.dynamicSafetyEnabled = true; });
    // The ratio is troops over the sum of growth limits. Here that is 40 over 0, which gives 0
    // instead of a division by zero.
    EXPECT_EQ(ai.GetGlobalForceRatio(), 0.0f);
    // A ratio of 0 selects the upper end of the dynamic range, maxDynamicSafety with its default
    // of 0.7.
    EXPECT_FLOAT_EQ(ai.GetActualSafetyFactor(), 0.7f);
    // Twenty seconds at 60 frames a second, checked frame by frame because an operation could
    // begin and end between two later checks.
    for (int i = 0; i < 20 * 60; ++i) {
        b.world.Step();
        ASSERT_TRUE(own.GetActiveOperations().empty());
    }
    EXPECT_GT(ai.GetStats().cycles, 0);
    EXPECT_EQ(ai.GetStats().attacks, 0);
}

TEST(FactionAICycle, ForceRatioAndDynamicSafety) {
    AiBattle b;
    b.Tile(b.red, 25, {0, 0, 0});
    b.Tile(b.red, 50, {100, 0, 0}, {.maxNaturalGrowth = 100});
    AI& ai = b.Ai(b.red);
    b.world.Step();
    // (25 + 50) troops over (50 + 100) of growth limit is 0.5. With the dynamic mode on, that is
    // halfway between 0.7 and 0.4: 0.7 - 0.5 x 0.3 = 0.55.
    EXPECT_FLOAT_EQ(ai.GetGlobalForceRatio(), 0.5f);
    EXPECT_FLOAT_EQ(ai.GetActualSafetyFactor(), 0.6f);
    ai.dynamicSafetyEnabled = true;
    EXPECT_FLOAT_EQ(ai.GetActualSafetyFactor(), 0.55f);
}

TEST(FactionAICycle, RegisterAndRestoreState) {
    AiBattle b;
    HexTile& own = b.Tile(b.red, 40, {0, 0, 0});
    HexTile& e1 = b.Tile(b.blue, 5, {100, 0, 0});
    HexTile& e2 = b.Tile(b.blue, 5, {200, 0, 0});
    HexTile& gone = b.Tile(b.blue, 5, {300, 0, 0});
    HexTile& hidden = b.Tile(b.blue, 5, {400, 0, 0});
    AI& ai = b.Ai(b.red);
    EXPECT_FALSE(ai.RegisterOperation(nullptr));
    EXPECT_TRUE(ai.RegisterOperation(&own));
    EXPECT_FALSE(ai.RegisterOperation(&own));
    EXPECT_EQ(ai.ActiveOperationCount(), 1u);

    // Before the first frame the next cycle time is 0: a restore sets it.
    ai.RestoreState(nullptr, nullptr);
    EXPECT_GT(ai.NextDecisionTime(), 0.0f);
    EXPECT_TRUE(ai.GetCachedEnemyPositions().empty());
    const float kept = ai.NextDecisionTime();

    hidden.gameObject()->SetActive(false);
    Object::Destroy(gone.gameObject());
    b.world.Step();
    std::vector<HexTile*> cache = {&e1, &e2};
    // The null and the inactive tile are dropped on restore, and the two that remain keep their
    // order, e2 before e1.
    std::vector<HexTile*> targets = {nullptr, &e2, &hidden, &e1};
    ai.RestoreState(&cache, &targets);
    EXPECT_EQ(ai.GetCachedEnemyPositions(), (std::vector<Vector3>{{100, 0, 0}, {200, 0, 0}}));
    EXPECT_EQ(ai.GetActiveTargetPositions(), (std::vector<Vector3>{{200, 0, 0}, {100, 0, 0}}));
    EXPECT_EQ(ai.NextDecisionTime(), kept);  // already set: kept
}

// ---- Defence ------------------------------------------------------------------------------

TEST(FactionAIDefence, ThresholdThreatAndReserve) {
    AiBattle b;
    HexTile& own = b.Tile(b.red, 40, {0, 0, 0});
    HexTile& big = b.Tile(b.red, 40, {0, 0, 0}, {.maxNaturalGrowth = 70});
    HexTile& enemy = b.Tile(b.blue, 5, {0, 0, 0});
    HexTile& farEnemy = b.Tile(b.blue, 5, {0, 180, 0});
    AI& ai = b.Ai(b.red);
    b.world.Step();                           // the tiles take their start troops
    EXPECT_EQ(ai.DefenseThreshold(own), 32);  // 0.65 x 50 = 32.5
    // The threat falls in a straight line from 1 at distance 0 to 0 at 360 units and is clamped at
    // both ends, so very large and negative distances stay within 0 to 1.
    EXPECT_FLOAT_EQ(ai.CalculateThreatLevel(0), 1.0f);
    EXPECT_FLOAT_EQ(ai.CalculateThreatLevel(180), 0.5f);
    EXPECT_FLOAT_EQ(ai.CalculateThreatLevel(360), 0.0f);
    EXPECT_FLOAT_EQ(ai.CalculateThreatLevel(1e6f), 0.0f);
    EXPECT_FLOAT_EQ(ai.CalculateThreatLevel(-5), 1.0f);

    EXPECT_EQ(ai.CalculateDynamicReserve(own), 8);  // empty cache: no enemy anywhere
    std::vector<HexTile*> cache = {&enemy};
    ai.RestoreState(&cache, nullptr);
    // At full threat the reserve is 0.45 x 50 = 22.5. A half is rounded to the even neighbour,
    // down to 22 here and, for the limit of 70 below, up from 31.5 to 32.
    EXPECT_EQ(ai.CalculateDynamicReserve(own), 22);  // 22.5 to even
    cache = {&farEnemy};
    ai.RestoreState(&cache, nullptr);
    EXPECT_EQ(ai.CalculateDynamicReserve(own), 15);  // 8 + 14 x 0.5
    cache = {&enemy};
    ai.RestoreState(&cache, nullptr);
    EXPECT_EQ(ai.CalculateDynamicReserve(big), 32);  // 31.5 to even
    b.world.Step();
}

TEST(FactionAIDefence, SupplierNeedsMoreThanReservePlusOneStepWithinSixHundredUnits) {
    struct Case {
        int troops;
        float distance;
        bool supplier;
    };
    // No enemy is cached, so the reserve is the minimum of 8 and a step is 5: 13 is exactly the
    // sum and not enough, 14 is. A distance of 600 still counts, 601 does not, even with 500
    // troops.
    for (Case c : {Case{13, 100, false}, Case{14, 100, true}, Case{50, 600, true},
                   Case{50, 601, false}, Case{500, 601, false}}) {
        AiBattle b;
        HexTile& target = b.Tile(b.red, 10, {0, 0, 0});
        b.Tile(b.red, c.troops, {c.distance, 0, 0}, {.maxNaturalGrowth = 500});
        AI& ai = b.Ai(b.red);
        b.world.Step();  // the tiles take their start troops
        EXPECT_EQ(ai.FindDefenseSuppliers(target).size(), c.supplier ? 1u : 0u)
            << c.troops << " troops at " << c.distance;
    }
}

TEST(FactionAIDefence, OnlyTheThreeNearestEligibleSuppliersAreConsidered) {
    AiBattle b;
    HexTile& target = b.Tile(b.red, 0, {0, 0, 0});
    b.Tile(b.red, 50, {300, 0, 0}, {.name = "far"});
    b.Tile(b.red, 10, {50, 0, 0}, {.name = "poor"});  // not eligible: 10 <= 8 + 5
    b.Tile(b.red, 50, {200, 0, 0}, {.name = "mid"});
    b.Tile(b.red, 50, {100, 0, 0}, {.name = "nearA"});
    b.Tile(b.red, 50, {0, 100, 0}, {.name = "nearB"});
    AI& ai = b.Ai(b.red);
    b.world.Step();  // the tiles take their start troops
    // The tile at 50 units is filtered out before the three nearest are taken, so it does not use
    // up a place. nearA and nearB are equally far and come in the order they were created; the
    // tile at 300 is the fourth and drops out.
    EXPECT_EQ(Names(ai.FindDefenseSuppliers(target)),
              (std::vector<std::string>{"nearA", "nearB", "mid"}));
}

TEST(FactionAIDefence, AttackedTileBelowItsThresholdIsReinforcedAtOrAboveItIsNot) {
    // The threshold is 0.65 x 50 = 32.5, taken as 32. A tile holding 32 has reached it and needs
    // nothing; one with 31 needs 1, and a whole step of 5 is sent for it: 50 - 5 = 45 and 31 + 5 =
    // 36.
    for (int troops : {32, 31}) {
        AiBattle b;
        HexTile& target = b.Tile(b.red, troops, {0, 0, 0});
        HexTile& supplier = b.Tile(b.red, 50, {100, 0, 0});
        HexTile& enemy = b.Tile(b.blue, 5, {2000, 0, 0});
        b.Attacked(target, enemy);
        AI& ai = b.Ai(b.red);
        // Long enough for a cycle, yet short of the 5 s at which the enemy cache is first built,
        // so no attack mixes in.
        b.world.AdvanceSeconds(4.5);
        if (troops == 32) {
            EXPECT_EQ(supplier.CurrentTroops(), 50);
            EXPECT_EQ(ai.GetStats().defenceTransfers, 0);
        } else {
            EXPECT_EQ(supplier.CurrentTroops(), 45);  // need 1: one step of 5
            EXPECT_EQ(target.CurrentTroops(), 36);
            EXPECT_GE(ai.GetStats().defenceTransfers, 1);
        }
        EXPECT_TRUE(supplier.GetActiveOperations().empty());
    }
}

TEST(FactionAIDefence, NeedOfSevenWithFivePerStepSendsTwoStepsAndStops) {
    AiBattle b;
    HexTile& target = b.Tile(b.red, 25, {0, 0, 0});   // need 32 - 25 = 7
    HexTile& first = b.Tile(b.red, 30, {100, 0, 0});  // can give 4 steps
    HexTile& second = b.Tile(b.red, 50, {200, 0, 0});
    HexTile& enemy = b.Tile(b.blue, 5, {3000, 0, 0});
    b.Attacked(target, enemy);
    AI& ai = b.Ai(b.red);
    ASSERT_TRUE(b.StepUntil([&] { return first.CurrentTroops() < 30; }, 3.0));
    b.world.AdvanceSeconds(1.0);
    // Two steps of 5 make 10, the first multiple that covers 7. The first supplier can give that
    // alone, so the second is not asked.
    EXPECT_EQ(first.CurrentTroops(), 20);
    EXPECT_EQ(target.CurrentTroops(), 35);
    EXPECT_EQ(second.CurrentTroops(), 50);
    EXPECT_TRUE(first.GetActiveOperations().empty());
    EXPECT_GE(ai.GetStats().defenceTransfers, 1);
}

TEST(FactionAIDefence, HigherTroopsToLimitRatioIsHelpedFirst) {
    AiBattle b;
    HexTile& low = b.Tile(b.red, 10, {0, 0, 0});  // 0.2, too few to supply
    HexTile& high = b.Tile(b.red, 50, {0, 100, 0}, {.maxNaturalGrowth = 100});  // 0.5
    b.Tile(b.red, 200, {100, 0, 0}, {.maxNaturalGrowth = 300});
    HexTile& enemy = b.Tile(b.blue, 5, {3000, 0, 0});
    b.Attacked(low, enemy);
    b.Attacked(high, enemy);
    b.Ai(b.red);
    // Stops at the first change of either tile, so the checks below see which one was served
    // first.
    ASSERT_TRUE(
        b.StepUntil([&] { return low.CurrentTroops() != 10 || high.CurrentTroops() != 50; }, 3.0));
    EXPECT_EQ(low.CurrentTroops(), 10);
    EXPECT_GT(high.CurrentTroops(), 50);
}

TEST(FactionAIDefence, SupplierDestroyedDuringItsTransferIsPassedOver) {
    AiBattle b;
    HexTile& target = b.Tile(b.red, 0, {0, 0, 0});
    // 12 troops above the reserve of 8 make two steps, 10 in all. The target needs 32, so the
    // cycle has to go on to the second supplier.
    HexTile& supplier = b.Tile(b.red, 20, {100, 0, 0});  // two steps, then the next supplier
    HexTile& second = b.Tile(b.red, 50, {200, 0, 0});
    HexTile& enemy = b.Tile(b.blue, 5, {3000, 0, 0});
    b.Attacked(target, enemy);
    b.Ai(b.red);
    ASSERT_TRUE(b.StepUntil([&] { return supplier.CurrentTroops() < 20; }, 3.0));
    // The transfer is still running at this point. The controller must notice that the tile is
    // gone and move on, which the drop in the second supplier's troops shows.
    Object::Destroy(supplier.gameObject());
    b.world.Step();
    ASSERT_TRUE(b.StepUntil([&] { return second.CurrentTroops() < 50; }, 3.0));
    Object::Destroy(target.gameObject());
    b.world.AdvanceSeconds(5.0);  // the waits end on tiles that are gone
    EXPECT_TRUE(second.GetActiveOperations().empty());
}

// ---- Offence ------------------------------------------------------------------------------

TEST(FactionAIOffence, CandidatesLieWithinThreeDetectionRangesAndMayBeAttacked) {
    AiBattle b;
    b.Tile(b.red, 40, {0, 0, 0});
    HexTile& at900 = b.Tile(b.blue, 5, {900, 0, 0}, {.name = "at900"});
    HexTile& at901 = b.Tile(b.blue, 5, {0, 901, 0}, {.name = "at901"});
    HexTile& ally = b.Tile(b.green, 5, {100, 0, 0}, {.name = "ally"});
    HexTile& protectedTile = b.Tile(b.peace, 5, {0, 100, 0}, {.name = "peace"});
    HexTile& near = b.Tile(b.blue, 5, {0, 0, 300}, {.name = "above"});  // distances are 3D
    AI& ai = b.Ai(b.red);
    b.world.Step();  // the tiles take their start troops
    // Being in the cache does not make a tile a target: the ally, the protected tile and the one a
    // unit too far are sorted out when candidates are chosen. The result keeps the cache's order.
    std::vector<HexTile*> cache = {&at900, &at901, &ally, &protectedTile, &near};
    ai.RestoreState(&cache, nullptr);
    EXPECT_EQ(Names(ai.FindAttackCandidates()), (std::vector<std::string>{"at900", "above"}));
    EXPECT_EQ(ai.GetClosestBase({5000, 0, 0}), ai.ControlledTiles()[0].Get());
}

TEST(FactionAIOffence, AttackersKeepTheirReserveAndNeedAttackStrength) {
    struct Case {
        int troops;
        int baseAttack;
        float distance;
        bool attacker;
    };
    // The reserve is 10 troops by default, so 10 leaves nothing to send and 11 leaves one. A base
    // attack of 0 rules a tile out even with 40 troops, and the range of 300 includes its own
    // limit.
    for (Case c : {Case{10, 3, 100, false}, Case{11, 3, 100, true}, Case{40, 0, 100, false},
                   Case{40, 3, 300, true}, Case{40, 3, 301, false}}) {
        AiBattle b;
        HexTile& target = b.Tile(b.blue, 5, {0, 0, 0});
        b.Tile(b.red, c.troops, {c.distance, 0, 0}, {.baseAttack = c.baseAttack});
        AI& ai = b.Ai(b.red);
        b.world.Step();  // the tiles take their start troops
        EXPECT_EQ(ai.FindAvailableAttackers(target).size(), c.attacker ? 1u : 0u)
            << c.troops << " troops, attack " << c.baseAttack << ", at " << c.distance;
    }
}

TEST(FactionAIOffence, AttackersMostTroopsFirstAtMostThree) {
    AiBattle b;
    HexTile& target = b.Tile(b.blue, 5, {0, 0, 0});
    b.Tile(b.red, 20, {100, 0, 0}, {.name = "a20"});
    b.Tile(b.red, 40, {-100, 0, 0}, {.name = "b40"});
    b.Tile(b.red, 20, {0, 100, 0}, {.name = "c20"});
    b.Tile(b.red, 30, {0, -100, 0}, {.name = "d30"});
    AI& ai = b.Ai(b.red);
    b.world.Step();  // the tiles take their start troops
    EXPECT_EQ(Names(ai.FindAvailableAttackers(target)),
              (std::vector<std::string>{"b40", "d30", "a20"}));
}

TEST(FactionAIOffence, FeasibilityPriorityAndRequiredPower) {
    AiBattle b;
    b.red->attackRatio = 1.5f;
    HexTile& target = b.Tile(b.blue, 20, {0, 0, 0}, {.defenseMultiplier = 1.5f});
    HexTile& empty = b.Tile(b.blue, 0, {0, 200, 0});
    HexTile& a = b.Tile(b.red, 30, {100, 0, 0});
    AI& ai = b.Ai(b.red);
    b.world.Step();  // the tiles take their start troops
    // The attacker counts with its 20 troops above the reserve of 10, not with all 30.
    std::vector<HexTile*> attackers = {&a};
    // 1.5 x 0.6 x 20 = 18 against 1.5 x 20 x 0.6 = 18
    EXPECT_FLOAT_EQ(ai.CalculateFeasibility(target, attackers), 1.0f);
    a.SetTroopsDirect(19);  // 1.5 x 0.6 x 9 = 8.1
    EXPECT_NEAR(ai.CalculateFeasibility(target, attackers), 0.45f, 1e-5f);
    // A target without troops gives 1 rather than a division by zero, but with no attackers the
    // answer is 0 even then.
    EXPECT_FLOAT_EQ(ai.CalculateFeasibility(empty, attackers), 1.0f);
    EXPECT_FLOAT_EQ(ai.CalculateFeasibility(empty, {}), 0.0f);
    // The priority is 1 / (troops x defenseMultiplier + 0.1). The 0.1 keeps an empty tile finite
    // at 10; the other target gives 1 / (20 x 1.5 + 0.1).
    EXPECT_FLOAT_EQ(ai.AttackPriority(empty), 10.0f);
    EXPECT_FLOAT_EQ(ai.AttackPriority(target), 1.0f / 30.1f);
    EXPECT_EQ(ai.CalculateRequiredPower(target, true), 22);   // ceil(1.2 x 18)
    EXPECT_EQ(ai.CalculateRequiredPower(target, false), 11);  // ceil(0.6 x 18)
    target.defenseMultiplier = -1.0f;  // a broken setting gives no NaN or infinity
    EXPECT_EQ(ai.AttackPriority(target), 0.0f);
}

TEST(FactionAIOffence, OnlySixOfMoreCandidatesArePlannedWeakestFirst) {
    AiBattle b;
    b.Tile(b.red, 12, {0, 0, 0});
    std::vector<HexTile*> cache;
    // Troops fall from 40 for T0 to 33 for T7 while the distance grows, so the order of the checks
    // shows that weakness decides and not nearness. All lie within 900 units of the base.
    for (int i = 0; i < 8; ++i)
        cache.push_back(
            &b.Tile(b.blue, 40 - i, {100.0f * (i + 1), 0, 0}, {.name = "T" + std::to_string(i)}));
    AI& ai = b.Ai(b.red, [](AI& a) {
        a.enableLogging = true;
        a.perTargetSkipChance = 0.0f;
    });
    ai.RestoreState(&cache, nullptr);
    ASSERT_TRUE(b.StepUntil([&] { return b.world.log().Contains("候选目标分析"); }, 6.0));
    EXPECT_TRUE(b.world.log().Contains("候选目标分析（总数:6）:"));
    std::vector<std::string> checked;
    // rfind with position 0 tests for the prefix only. That prefix is 16 bytes long in UTF-8, so
    // substr(16, 2) cuts out the two-character name behind it.
    for (const std::string& line : b.world.log().Texts())
        if (line.rfind("[预审] 目标:", 0) == 0) checked.push_back(line.substr(16, 2));
    EXPECT_EQ(checked, (std::vector<std::string>{"T7", "T6", "T5", "T4", "T3", "T2"}));
    // T7 lies 800 units away, beyond the attack range of 300, so no tile can attack it and its
    // feasibility is 0.
    EXPECT_TRUE(
        b.world.log().Contains("[预审] 目标:T7 需求可行性:0.40 实际可行性:0.00 是否通过:False"));
    // No plan passes: the report says so.
    ASSERT_TRUE(b.StepUntil([&] { return b.world.log().Contains("决策报告"); }, 3.0));
    EXPECT_TRUE(b.world.log().Contains("攻击计划:\n无有效攻击计划"));
}

// The attack starts as planned, then stops before a step (3 troops) would take the attacker below
// its reserve: it is never left under it.
TEST(FactionAIOffence, PlanAtExactlyTheConfidenceIsCarriedOutAndTheMonitorKeepsTheReserve) {
    struct Case {
        int troops, reserve, attackerLeft, targetLeft;
    };
    for (const Case& c : {Case{20, 10, 11, 16},     // 20 -> 17 -> 14 -> 11; 8 would be below
                          Case{31, 12, 13, 7},      // six steps, stopped at 13, not 10
                          Case{22, 10, 10, 13}}) {  // the reserve itself may be reached
        SCOPED_TRACE(c.troops);
        AiBattle b;
        HexTile& target = b.Tile(b.blue, 25, {0, 0, 0});
        HexTile& attacker = b.Tile(b.red, c.troops, {100, 0, 0});
        AI& ai = b.Ai(b.red, [&](AI& a) {
            a.perTargetSkipChance = 0.0f;
            a.minReserveTroops = c.reserve;
        });
        b.world.Step();  // the tiles take their start troops
        std::vector<HexTile*> cache = {&target};
        ai.RestoreState(&cache, nullptr);
        // Takes the plan's own feasibility as the limit, so the plan meets it exactly; it must
        // still be accepted.
        ai.minAttackConfidence = ai.CalculateFeasibility(target, {&attacker});
        if (c.troops == 20) {
            EXPECT_NEAR(ai.minAttackConfidence, 0.4f, 1e-5f);  // 0.6 x 10 against 25 x 0.6
        }
        ASSERT_TRUE(b.StepUntil([&] { return Attacks(attacker, target); }, 6.0));
        EXPECT_TRUE(ai.IsRegistered(attacker.GetInstanceID()));
        ASSERT_TRUE(b.StepUntil([&] { return !Attacks(attacker, target); }, 5.0));
        b.world.Step(2);  // the last packet lands
        // Each step costs the attacker 3 troops and the target 3. From 20 to 11 is three steps, so
        // 25 - 9 = 16 remain; from 31 to 13 is six, leaving 25 - 18 = 7; from 22 to 10 is four,
        // leaving 13.
        EXPECT_EQ(attacker.CurrentTroops(), c.attackerLeft);
        EXPECT_EQ(target.CurrentTroops(), c.targetLeft);
        EXPECT_EQ(target.Faction(), b.blue);
        EXPECT_EQ(ai.GetStats().attacks, 1);
    }
}

TEST(FactionAIOffence, TileInTwoPlansOfOneCycleAttacksOnlyInTheFirst) {
    AiBattle b;
    // Both targets near the strong tile; only the second near the weak one.
    HexTile& first = b.Tile(b.blue, 1, {100, 0, 0}, {.name = "first"});
    HexTile& second = b.Tile(b.blue, 10, {-100, 0, 0}, {.name = "second"});
    HexTile& strong = b.Tile(b.red, 50, {0, 0, 0}, {.maxNaturalGrowth = 100});
    // 150 units from the second target and 350 from the first, so with a range of 300 it can join
    // only the second plan.
    HexTile& weak = b.Tile(b.red, 30, {-250, 0, 0});
    AI& ai = b.Ai(b.red, [](AI& a) {
        a.enableLogging = true;
        a.perTargetSkipChance = 0.0f;
        a.minAttackConfidence = 0.1f;
    });
    // The cache lists the second target first, so the order of the plans has to come from
    // priority.
    std::vector<HexTile*> cache = {&second, &first};
    ai.RestoreState(&cache, nullptr);
    bool strongHitSecond = false, weakHitSecond = false, strongHitFirst = false;
    // Until the first cycle ends and clears its registrations (a later cycle, overlapping it,
    // may report first; only the first cycle targets the tile "first").
    auto firstCycleReported = [&] {
        for (const std::string& line : b.world.log().Texts())
            if (line.find("决策报告") != std::string::npos &&
                line.find("→ first") != std::string::npos)
                return true;
        return false;
    };
    for (int i = 0; i < 8 * 60 && !firstCycleReported(); ++i) {
        b.world.Step();
        strongHitFirst |= Attacks(strong, first);
        strongHitSecond |= Attacks(strong, second);
        weakHitSecond |= Attacks(weak, second);
    }
    EXPECT_TRUE(strongHitFirst);
    EXPECT_FALSE(strongHitSecond);
    EXPECT_TRUE(weakHitSecond);
    EXPECT_TRUE(b.world.log().Contains(
        "[攻击计划] 目标:first\n攻击者:Tile3(50)\n需求可行性:0.10 实际可行性:1.00 安全系数:0.60"));
    // Equal feasibilities (both 1): carried out in priority order, the weaker target first.
    std::string report;
    for (const std::string& line : b.world.log().Texts())
        if (line.find("决策报告") != std::string::npos && line.find("→ first") != std::string::npos)
            report = line;
    const size_t a = report.find("→ first"), c = report.find("→ second");
    ASSERT_NE(a, std::string::npos) << report;
    ASSERT_NE(c, std::string::npos) << report;
    EXPECT_LT(a, c);
}

TEST(FactionAIOffence, TargetTakenByAThirdFactionKeepsTheMonitorUntilItsEstimate) {
    AiBattle b;
    // The high defence ratio keeps the tile from falling to red after the handover, so a capture
    // cannot be what ends the attack.
    FactionConfig* third = b.world.Faction("Third", {.defenseRatio = 50.0f});
    b.world.Hostile(b.red, third);
    HexTile& target = b.Tile(b.blue, 30, {0, 0, 0});  // estimate: ceil(30 / 3) x 0.3 s = 3 s
    HexTile& attacker = b.Tile(b.red, 100, {100, 0, 0}, {.maxNaturalGrowth = 200});
    AI& ai = b.Ai(b.red, [](AI& a) { a.perTargetSkipChance = 0.0f; });
    std::vector<HexTile*> cache = {&target};
    ai.RestoreState(&cache, nullptr);
    ASSERT_TRUE(b.StepUntil([&] { return Attacks(attacker, target); }, 6.0));
    const double start = b.world.engine().GetClock().time;
    b.world.AdvanceSeconds(0.5);
    target.SetFactionDirect(third);
    ASSERT_TRUE(b.StepUntil([&] { return !Attacks(attacker, target); }, 4.0));
    const double stopped = b.world.engine().GetClock().time - start;
    EXPECT_GT(stopped, 2.9);
    EXPECT_LT(stopped, 3.1);
    EXPECT_EQ(target.Faction(), third);
}

TEST(FactionAIOffence, TargetDestroyedDuringTheAttackEndsItsMonitor) {
    AiBattle b;
    HexTile& target = b.Tile(b.blue, 40, {0, 0, 0});
    HexTile& attacker = b.Tile(b.red, 100, {100, 0, 0}, {.maxNaturalGrowth = 200});
    AI& ai = b.Ai(b.red, [](AI& a) { a.perTargetSkipChance = 0.0f; });
    std::vector<HexTile*> cache = {&target};
    ai.RestoreState(&cache, nullptr);
    ASSERT_TRUE(b.StepUntil([&] { return Attacks(attacker, target); }, 6.0));
    Object::Destroy(target.gameObject());
    b.world.Step(3);
    EXPECT_TRUE(attacker.GetActiveOperations().empty());
    Object::Destroy(attacker.gameObject());
    b.world.AdvanceSeconds(10.0);  // later cycles find the lists' tiles gone
    EXPECT_GT(ai.GetStats().cycles, 3);
}

namespace {
// Two computer factions against each other and a passive player on a small map.
std::vector<std::string> PlayThreeWayBattle(uint32_t seed) {
    AiBattle b(seed);
    FactionConfig* purple = b.world.Faction("Purple");
    b.world.Hostile(purple, b.red);
    b.world.Hostile(purple, b.blue);
    // Odd rows are shifted by half a tile, and rows are 86.6 apart, about 100 x sqrt(3) / 2.
    // Diagonal neighbours are then about 100 units apart as well, like those within a row.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            FactionConfig* owner = col == 0   ? b.red
                                   : col == 5 ? purple
                                   : row == 0 ? b.blue
                                              : nullptr;
            b.Tile(owner, 20, {col * 100.0f + (row % 2) * 50.0f, row * 86.6f, 0},
                   {.enableAutoGrowth = true});
        }
    }
    b.Ai(b.red, [](AI& a) {
        a.enableLogging = true;
        a.globalOperationChance = 0.85f;
        a.passiveThreshold = 0.3f;
    });
    b.Ai(purple, [](AI& a) { a.enableLogging = true; });
    b.world.AdvanceSeconds(40.0);
    return b.world.log().Texts();
}
}  // namespace

TEST(FactionAIDeterminism, SameSeedPlaysTheSameBattle) {
    const auto first = PlayThreeWayBattle(7);
    EXPECT_EQ(first, PlayThreeWayBattle(7));
    // Guards against a log that would be equal for any seed; then the comparison above would prove
    // nothing.
    EXPECT_NE(first, PlayThreeWayBattle(8));
    // At least one attack plan must be in the log, or the equal logs might come from a battle in
    // which nothing was attacked.
    size_t plans = 0;
    for (const std::string& line : first)
        plans += line.rfind("[攻击计划]", 0) == 0;
    EXPECT_GT(plans, 0u);
}

TEST(FactionAIOffence, PlanWhoseTargetIsNoLongerAttackableAtItsTurnIsPassedOver) {
    AiBattle b;
    // With 1 troop against 20 this target has the higher priority, so its plan runs first and
    // leaves time to change the second target's owner.
    HexTile& first = b.Tile(b.blue, 1, {100, 0, 0}, {.name = "first"});
    HexTile& second = b.Tile(b.blue, 20, {-100, 0, 0}, {.name = "second"});
    HexTile& strong = b.Tile(b.red, 50, {0, 0, 0}, {.maxNaturalGrowth = 100});
    HexTile& other = b.Tile(b.red, 50, {-200, 0, 0}, {.maxNaturalGrowth = 100});
    AI& ai = b.Ai(b.red, [](AI& a) {
        a.enableLogging = true;
        a.perTargetSkipChance = 0.0f;
        a.minAttackConfidence = 0.1f;
    });
    std::vector<HexTile*> cache = {&first, &second};
    ai.RestoreState(&cache, nullptr);
    // While the first plan runs, the second target joins Red's ally.
    ASSERT_TRUE(b.StepUntil([&] { return Attacks(strong, first); }, 6.0));
    // Green is red's ally, so the tile can no longer be attacked when the second plan's turn
    // comes; it must then be missing from both the plan log and the report.
    second.SetFactionDirect(b.green);
    ASSERT_TRUE(b.StepUntil([&] { return b.world.log().Contains("决策报告"); }, 4.0));
    EXPECT_FALSE(Attacks(other, second));
    EXPECT_EQ(second.CurrentTroops(), 20);
    EXPECT_EQ(b.world.log().Count("[攻击计划]"), 1u);
    for (const std::string& line : b.world.log().Texts()) {
        if (line.find("决策报告") != std::string::npos) {
            EXPECT_EQ(line.find("second"), std::string::npos) << line;
        }
    }
}

TEST(FactionAIOffence, TileLostSinceTheRefreshIsNeitherSentNorStopped) {
    AiBattle b;
    HexTile& target = b.Tile(b.blue, 5, {0, 0, 0});
    HexTile& lost = b.Tile(b.red, 40, {100, 0, 0});
    AI& ai = b.Ai(b.red);
    b.world.Step();
    ASSERT_EQ(ai.ControlledTiles().size(), 1u);
    // The owner changes without another frame, so the controller's list still names the tile. With
    // 40 troops at 100 units it would pass the other tests for both roles, so the empty results
    // come from a check of the current owner.
    lost.SetFactionDirect(b.blue);
    EXPECT_TRUE(ai.FindAvailableAttackers(target).empty());
    EXPECT_TRUE(ai.FindDefenseSuppliers(target).empty());
}

TEST(FactionAICycle, FactionWithoutTilesCyclesQuietlyAndIssuesNothing) {
    AiBattle b;
    HexTile& enemy = b.Tile(b.blue, 5, {0, 0, 0});
    AI& ai = b.Ai(b.red);  // logging off: not a line
    // 12 s also take the game past the first build of the enemy cache, which is made even for a
    // faction without tiles.
    b.world.AdvanceSeconds(12.0);
    EXPECT_GE(ai.GetStats().cycles, 5);
    EXPECT_EQ(ai.GetStats().skippedCycles, 0);
    EXPECT_EQ(ai.GetStats().attacks + ai.GetStats().defenceTransfers, 0);
    EXPECT_EQ(ai.CachedEnemyTiles().size(), 1u);
    EXPECT_TRUE(enemy.GetActiveOperations().empty());
    EXPECT_FALSE(b.world.log().Contains("决策报告"));
    EXPECT_FALSE(b.world.log().Contains("候选目标分析"));
}

// Attacks of a billion each (beyond what a file may set): the plan's sums saturate rather than
// wrap, and the attack still runs and ends.
TEST(FactionAIOffence, HugeAttacksAreSummedWithoutOverflow) {
    AiBattle b;
    HexTile& target = b.Tile(b.blue, 40, {0, 0, 0});
    std::vector<HexTile*> attackers = {&b.Tile(b.red, 45, {100, 0, 0}),
                                       &b.Tile(b.red, 44, {-100, 0, 0}),
                                       &b.Tile(b.red, 43, {0, 100, 0})};
    // Three attacks of 1.1 billion add up to 3.3 billion, beyond the 2,147,483,647 a 32-bit int
    // can hold; with the attack ratio of 2 even a single one passes that.
    for (HexTile* a : attackers)
        a->baseAttack = 1100000000;
    b.red->attackRatio = 2.0f;
    AI& ai = b.Ai(b.red, [](AI& a) {
        a.perTargetSkipChance = 0.0f;
        a.minAttackConfidence = 0.0f;
    });
    b.world.Step();
    std::vector<HexTile*> cache = {&target};
    ai.RestoreState(&cache, nullptr);
    ASSERT_TRUE(b.StepUntil([&] { return target.Faction() == b.red; }, 10.0));
    EXPECT_GE(ai.GetStats().attacks, 1);
}

}  // namespace zarvel
