/*
 * Drives an AdvancedVictoryManager through small battles and checks when it ends the game, what it
 * reports and in which order. A test places tiles, hands over victory and failure groups and lets
 * simulated time pass, while the VictoryWorld gathers endings, progress reports and control
 * changes in lists to be read afterwards. A check pass runs on the first frame and then at an
 * interval; it takes failure groups before victory groups, and the first group that holds decides
 * the game. Changes of tile ownership are polled between passes. The last test reads the field
 * tables instead of playing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Over/AdvancedVictoryManager.h"
#include "tests/support/VictoryWorld.h"

namespace zarvel {

namespace {
using W = VictoryWorld;
using Type = W::Type;
using Logic = W::Logic;

// Player, an ally of the player and an enemy, with the player's faction on the map.
struct Battle {
    // The world must stay the first member: members are initialised in declaration order, and the
    // three factions are made by it.
    W world;
    FactionConfig* player = world.Faction("Player", {.isPlayerFaction = true});
    FactionConfig* ally = world.Faction("Ally");
    FactionConfig* enemy = world.Faction("Enemy");
    Battle() { world.Allies(player, {ally}); }
    // Returns a reference into the manager's own groups, because progress reports are matched by
    // the address of the condition and a copy would match none. The indexes count from 0 and are
    // not checked.
    const W::Condition& VictoryCondition(size_t group, size_t index) {
        return Manager().victoryConditionGroups[group].conditions[index];
    }
    const W::Condition& FailureCondition(size_t group, size_t index) {
        return Manager().failureConditionGroups[group].conditions[index];
    }
    // Usable only after world.Victory has made the manager. One step later is not needed: tests
    // call it straight after Victory.
    W::Manager& Manager() { return *AdvancedVictoryManager::Instance; }
};
}  // namespace

TEST(VictoryChecks, DefeatWinsOverVictoryInTheSamePass) {
    Battle b;
    b.world.Held(b.player);
    // Two empty groups that must all hold are both met in the first pass, so the order of checking
    // alone decides. The single false in the list below shows that no victory was sent as well.
    auto& m = b.world.Victory({W::MakeGroup({})}, {W::MakeGroup({})});
    b.world.AdvanceSeconds(3.0);
    EXPECT_EQ(b.world.ends, std::vector<bool>{false});
    EXPECT_EQ(m.GetOutcome(), W::Manager::Outcome::Defeat);
    EXPECT_EQ(b.world.log().Count("<color=red>===== 游戏失败! ====</color>"), 1u);
    EXPECT_FALSE(b.world.log().Contains("游戏胜利"));
}

// With nothing in the group, no condition can break "all hold", and none can satisfy "one holds".
TEST(VictoryChecks, EmptyMustAllHoldsAtTheFirstPassAndEmptyAnyOneNever) {
    {
        Battle b;
        b.world.Held(b.player);
        auto& m = b.world.Victory({W::MakeGroup({})});
        b.world.Step();  // the first pass runs before the first Update
        EXPECT_EQ(b.world.ends, std::vector<bool>{true});
        EXPECT_TRUE(m.IsGameEnded());
        EXPECT_EQ(m.GetOutcome(), W::Manager::Outcome::Victory);
        // The game ended within the first step, so the end time is one frame long.
        EXPECT_NEAR(m.EndTime(), b.world.Dt(), 1e-6);
        EXPECT_TRUE(b.world.log().Contains("<color=green>===== 游戏胜利! ====</color>"));
    }
    {
        Battle b;
        b.world.Held(b.player);
        auto& m =
            b.world.Victory({W::MakeGroup({}, Logic::AnyOne)}, {W::MakeGroup({}, Logic::AnyOne)});
        // Five seconds span several passes, and neither the victory nor the failure group may come
        // to hold in any of them.
        b.world.AdvanceSeconds(5.0);
        EXPECT_TRUE(b.world.ends.empty());
        EXPECT_FALSE(m.IsGameEnded());
    }
}

TEST(VictoryChecks, EveryConditionOfAnEvaluatedGroupReportsButLaterGroupsWaitTheirTurn) {
    Battle b;
    b.world.Held(b.player);
    b.world.Held(b.enemy, 10, "Castle");
    // Group 1: its first condition fails, the second is still evaluated and reports.
    // Failure group 1 holds nothing; failure group 2 is evaluated too since group 1 did not hold.
    b.world.Victory(
        {W::MakeGroup({W::Make(Type::SpecificHex, 1, "Castle"), W::Make(Type::SurvivalTime, 100)})},
        {W::MakeGroup({W::Make(Type::TimeExpired, 50)}),
         W::MakeGroup({W::Make(Type::PlayerEliminated)})});
    b.world.Step();
    // Comparing with a one-element list checks the number of reports as well as the value.
    EXPECT_EQ(b.world.ProgressOf(b.VictoryCondition(0, 0)), std::vector<float>{0.0f});
    // Only the count is checked here, since the value depends on the time that passed in the first
    // frame.
    ASSERT_EQ(b.world.ProgressOf(b.VictoryCondition(0, 1)).size(), 1u);
    EXPECT_EQ(b.world.ProgressOf(b.FailureCondition(0, 0)).size(), 1u);
    EXPECT_EQ(b.world.ProgressOf(b.FailureCondition(1, 0)), std::vector<float>{0.0f});
    // Failures are checked first, so their reports come before the victory groups'.
    EXPECT_EQ(b.world.progress.front().condition, &b.FailureCondition(0, 0));
}

TEST(VictoryChecks, AGroupThatHoldsEndsThePassBeforeTheNextGroup) {
    Battle b;
    b.world.Held(b.player);
    // Surviving 0 seconds is met at once, so the first group holds in the first pass. The second
    // group's condition would have reported if it had been evaluated, so its empty list shows the
    // pass stopped.
    b.world.Victory({W::MakeGroup({W::Make(Type::SurvivalTime, 0)}),
                     W::MakeGroup({W::Make(Type::SurvivalTime, 10)})});
    b.world.Step();
    EXPECT_EQ(b.world.ends, std::vector<bool>{true});
    EXPECT_EQ(b.world.ProgressOf(b.VictoryCondition(0, 0)), std::vector<float>{1.0f});
    EXPECT_TRUE(b.world.ProgressOf(b.VictoryCondition(1, 0)).empty());
}

TEST(VictoryChecks, TotalConquestReportsOnlyChangesAboveAThousandthAndAgainAfterACapture) {
    Battle b;
    // Five player tiles and two allied ones count as 7. The first condition stands at 7/1000 =
    // 0.007 and the second at 7/1001, about 0.00699, too close to be reported. After the capture
    // they stand at 0.008 and about 0.00799, so again only the first one speaks.
    for (int i = 0; i < 5; ++i)
        b.world.Held(b.player);
    b.world.Held(b.ally);
    b.world.Held(b.ally);
    HexTile& contested = b.world.Held(b.enemy);
    b.world.Held(nullptr);  // ownerless: on nobody's side, and nobody is asked about it
    // The two share the last reported value and differ by less than 0.001 at every count.
    b.world.Victory(
        {W::MakeGroup({W::Make(Type::TotalConquest, 1000), W::Make(Type::TotalConquest, 1001)})});
    const auto& a = b.VictoryCondition(0, 0);
    const auto& next = b.VictoryCondition(0, 1);
    // The passes fall on the first frame and after 1, 2 and 3 seconds, yet one report is expected
    // from all four.
    b.world.AdvanceSeconds(3.5);  // four passes, nothing changes
    EXPECT_EQ(b.world.ProgressOf(a), std::vector<float>{0.007f});
    EXPECT_TRUE(b.world.ProgressOf(next).empty());

    // A capture is seen by the next poll, which re-reports at once, before any check pass.
    contested.SetFactionDirect(b.player);
    b.world.Step();
    EXPECT_EQ(b.world.controlChanges, std::vector<HexTile*>{&contested});
    EXPECT_EQ(b.world.ProgressOf(a), (std::vector<float>{0.007f, 0.008f}));
    EXPECT_TRUE(b.world.ProgressOf(next).empty());
    EXPECT_TRUE(b.world.log().Contains("地块 " + contested.gameObject()->GetName() +
                                       " 控制权变更: 新阵营"));
    EXPECT_FALSE(b.world.log().Contains("存在空阵营参数"));
    EXPECT_TRUE(b.world.ends.empty());
}

TEST(VictoryChecks, TotalConquestIsMetAtItsRequiredAmount) {
    Battle b;
    // Seven friendly tiles against a required 10 give 7/10 = 0.7. The five camps captured later
    // make 12, and the progress stops at 1.0 instead of reaching 1.2.
    for (int i = 0; i < 5; ++i)
        b.world.Held(b.player);
    b.world.Held(b.ally);
    b.world.Held(b.ally);
    std::vector<HexTile*> camps;
    for (int i = 0; i < 5; ++i)
        camps.push_back(&b.world.Held(b.enemy));
    b.world.Victory({W::MakeGroup({W::Make(Type::TotalConquest, 10)})});
    // Covers two passes with an unchanged count, which leave a single report.
    b.world.AdvanceSeconds(1.5);
    const auto& c = b.VictoryCondition(0, 0);
    EXPECT_EQ(b.world.ProgressOf(c), std::vector<float>{0.7f});
    EXPECT_FLOAT_EQ(b.Manager().GetConditionProgress(&c), 0.7f);
    EXPECT_TRUE(b.world.ends.empty());
    for (HexTile* camp : camps)
        camp->SetFactionDirect(b.player);
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(b.world.ProgressOf(c).back(), 1.0f);
    EXPECT_EQ(b.world.ends, std::vector<bool>{true});
}

// The two types judge the same tile differently: SpecificHex accepts an ally as holder, while
// KeyHexLost counts the tile as lost because the player's own faction does not hold it.
TEST(VictoryChecks, AnAllyHoldsAKeyTileForSpecificHexButTheKeyTileIsLost) {
    Battle b;
    b.world.Held(b.player);
    b.world.Held(b.ally, 10, "Key");
    // A never-met survival condition keeps both groups undecided.
    b.world.Victory(
        {W::MakeGroup({W::Make(Type::SpecificHex, 1, "Key"), W::Make(Type::SurvivalTime, 1000)})},
        {W::MakeGroup({W::Make(Type::KeyHexLost, 1, "Key"), W::Make(Type::TimeExpired, 1000)})});
    b.world.Step();
    EXPECT_EQ(b.world.ProgressOf(b.VictoryCondition(0, 0)), std::vector<float>{1.0f});
    EXPECT_EQ(b.world.ProgressOf(b.FailureCondition(0, 0)), std::vector<float>{1.0f});
    EXPECT_TRUE(b.world.ends.empty());
}

TEST(VictoryChecks, DestroyFactionIsMetWhenTheTargetHoldsNoTile) {
    Battle b;
    b.world.Held(b.player);
    HexTile& camp = b.world.Held(b.enemy);
    b.world.Victory({W::MakeGroup({W::Make(Type::DestroyFaction, 1, "", b.enemy)})},
                    {W::MakeGroup({W::Make(Type::PlayerEliminated)})}, 0.5f);
    b.world.Step();
    EXPECT_FLOAT_EQ(b.Manager().GetConditionProgress(&b.VictoryCondition(0, 0)), 0.0f);
    // The camp goes to the ally, not to the player: what counts is that the target has no tile
    // left, not who took it. The player still holds a tile, so the failure group stays unmet.
    camp.SetFactionDirect(b.ally);
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(b.world.ends, std::vector<bool>{true});
}

TEST(VictoryChecks, ThePlayerIsEliminatedWhenOnlyAlliesAreLeft) {
    Battle b;
    HexTile& only = b.world.Held(b.player);
    b.world.Held(b.enemy);
    b.world.Victory({W::MakeGroup({W::Make(Type::DestroyFaction, 1, "", b.enemy)})},
                    {W::MakeGroup({W::Make(Type::PlayerEliminated)})}, 0.5f);
    // The enemy still holds a tile and so does the player, so neither group is met in these two
    // seconds.
    b.world.AdvanceSeconds(2.0);
    EXPECT_TRUE(b.world.ends.empty());
    // The player's side keeps a tile through the ally, but the player's own faction has none, and
    // that is enough for the defeat.
    only.SetFactionDirect(b.ally);
    b.world.AdvanceSeconds(1.0);
    EXPECT_EQ(b.world.ends, std::vector<bool>{false});
}

TEST(VictoryChecks, NoPlayerTileIsReportedOnceAndEndsTheGameAsEliminated) {
    Battle b;
    b.world.Held(b.enemy);
    // There is no victory group at all, which differs from a group without conditions: that one
    // would hold at once.
    b.world.Victory({}, {W::MakeGroup({W::Make(Type::PlayerEliminated)})});
    b.world.AdvanceSeconds(2.0);
    // The count must stay at one although two seconds of frames go by.
    EXPECT_EQ(b.world.log().Count("未找到玩家阵营地块"), 1u);
    EXPECT_EQ(b.world.ends, std::vector<bool>{false});
}

TEST(VictoryChecks, TimersAndRequirementsOfZeroOrLess) {
    Battle b;
    b.world.Held(b.player);
    // Progress is a share of the required amount, so 0 and -5 cannot be used as divisors: 0/0
    // would be NaN, and -5 would give a negative share. Such requirements count as fully met, with
    // progress 1.
    b.world.Victory({W::MakeGroup({W::Make(Type::TotalConquest, 0), W::Make(Type::SurvivalTime, -5),
                                   W::Make(Type::TimeExpired, 0)})});
    b.world.Step();
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = b.VictoryCondition(0, i);
        EXPECT_EQ(b.world.ProgressOf(c), std::vector<float>{1.0f}) << i;
        EXPECT_FALSE(std::isnan(b.Manager().GetConditionProgress(&c)));
    }
    EXPECT_EQ(b.world.ends, std::vector<bool>{true});
}

TEST(VictoryChecks, TimeExpiredInAFailureGroupEndsInADefeatOnceThatMuchTimeHasPassed) {
    Battle b;
    b.world.Held(b.player);
    auto& m = b.world.Victory({W::MakeGroup({W::Make(Type::SurvivalTime, 5)}, Logic::MustAll)},
                              {W::MakeGroup({W::Make(Type::TimeExpired, 5)})});
    // The last pass before 4.9 seconds falls at about 4, so the latest report is 4/5 = 0.8. The
    // tolerance of 0.03 stands for 0.15 seconds of frame time.
    b.world.AdvanceSeconds(4.9);
    EXPECT_TRUE(b.world.ends.empty());
    EXPECT_NEAR(b.world.ProgressOf(b.VictoryCondition(0, 0)).back(), 4.0f / 5.0f, 0.03f);
    // Brings the total to 6 seconds, past the pass at about 5 where the survival and the expiry
    // conditions are both met.
    b.world.AdvanceSeconds(1.1);
    EXPECT_EQ(b.world.ends, std::vector<bool>{false});  // same pass: the failure comes first
    EXPECT_GE(m.SurvivalTime(), 5.0f);
}

TEST(VictoryChecks, NothingRunsWhileTimeIsStoppedAndNothingAfterTheEnd) {
    Battle b;
    b.world.Held(b.player);
    HexTile& camp = b.world.Held(b.enemy);
    auto& m = b.world.Victory({W::MakeGroup({W::Make(Type::SurvivalTime, 10)})});
    b.world.AdvanceSeconds(2.0);
    const size_t reports = b.world.progress.size();
    const float survived = m.SurvivalTime();
    // Thirty seconds of frames at time scale 0 may add neither a report nor survival time.
    b.world.SetTimeScale(0.0f);
    b.world.AdvanceSeconds(30.0);
    EXPECT_EQ(b.world.progress.size(), reports);
    EXPECT_EQ(m.SurvivalTime(), survived);
    b.world.SetTimeScale(1.0f);
    // Adds up to 2 + 9 = 11 seconds of game time, past the required 10. The stopped seconds do not
    // count.
    b.world.AdvanceSeconds(9.0);
    ASSERT_EQ(b.world.ends, std::vector<bool>{true});

    // Ended: no more tracking, no timer, no events.
    b.world.progress.clear();
    const float atEnd = m.SurvivalTime();
    // Both a new owner and a new troop count are tried, since either could wake the tracking if it
    // were still running. The list of control changes needs no clearing, as no tile has changed
    // hands before.
    camp.SetFactionDirect(b.player);
    camp.ModifyTroops(7, true);
    b.world.AdvanceSeconds(5.0);
    EXPECT_TRUE(b.world.progress.empty());
    EXPECT_TRUE(b.world.controlChanges.empty());
    EXPECT_EQ(b.world.ends.size(), 1u);
    EXPECT_EQ(m.SurvivalTime(), atEnd);
}

// A slip in a level file must not decide the game: reported once, never met.
TEST(VictoryChecks, ConditionsThatCannotWorkAreReportedOnceAndNeverMet) {
    Battle b;
    b.world.Held(b.player);
    b.world.Held(b.enemy, 10, "Castle");
    // Each condition has a group to itself, so a single one wrongly counted as met would end the
    // game. KeyHexLost is the delicate one: a tag that no tile carries must not be taken for a
    // tile that was lost.
    b.world.Victory({W::MakeGroup({W::Make(Type::SpecificHex, 1, "Castel")}),
                     W::MakeGroup({W::Make(Type::DestroyFaction)}),
                     W::MakeGroup({W::Special("Nowhere", 0.0f, 0)})},
                    {W::MakeGroup({W::Make(Type::KeyHexLost, 1, "Kastle")}),
                     W::MakeGroup({W::Make(Type::KeyHexLost)})});
    b.world.AdvanceSeconds(5.0);
    EXPECT_TRUE(b.world.ends.empty());
    // Five seconds hold several passes, so a count of one shows that a message is not repeated by
    // each of them.
    EXPECT_EQ(b.world.log().Count("未找到标签为 'Castel' 的地块"), 1u);
    EXPECT_EQ(b.world.log().Count("未找到标签为 'Kastle' 的地块"), 1u);
    EXPECT_EQ(b.world.log().Count("未找到标签为 'Nowhere' 的地块"), 1u);
    EXPECT_EQ(b.world.log().Count("没有设置 targetFaction"), 1u);
    EXPECT_EQ(b.world.log().Count("没有设置 hexTag"), 1u);
    // The message counts groups and conditions from 1, so index 0 in group 0 appears as #1 and 1.
    EXPECT_TRUE(b.world.log().Contains("胜利条件 #1 第 1 条 (SpecificHex): 未找到标签为 'Castel'"));
    // Conditions that cannot work still report, and their last value is 0.
    for (const auto* c : b.Manager().AllConditions()) {
        const auto reported = b.world.ProgressOf(*c);
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back(), 0.0f);
        EXPECT_EQ(b.Manager().GetConditionProgress(c), 0.0f);
    }
}

TEST(VictoryChecks, AllConditionsAndMonitoredTagsKeepDesignOrder) {
    Battle b;
    b.world.Held(b.player, 10, "B");
    // "B" appears on two conditions and "A" on a timer that has no use for a tag, while the last
    // condition has none. This covers duplicates, unused tags and a missing tag in one list.
    auto& m = b.world.Victory(
        {W::MakeGroup({W::Make(Type::SpecificHex, 1, "B"), W::Make(Type::SurvivalTime, 9, "A")}),
         W::MakeGroup({W::Make(Type::TotalConquest, 1, "B")})},
        {W::MakeGroup({W::Make(Type::KeyHexLost, 1, "C"), W::Make(Type::TimeExpired)})});
    // Victory groups come before failure groups: indexes 0 and 1 are the first victory group, 2 is
    // the second, and 3 and 4 are the failure group.
    const auto all = m.AllConditions();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0], &m.victoryConditionGroups[0].conditions[0]);
    EXPECT_EQ(all[2], &m.victoryConditionGroups[1].conditions[0]);
    EXPECT_EQ(all[3], &m.failureConditionGroups[0].conditions[0]);
    // Tags of every type count, in the order met, once each.
    EXPECT_EQ(m.GetAllMonitoredHexTags(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST(VictoryChecks, ALateListenerHearsAGameThatAlreadyEnded) {
    Battle b;
    b.world.Held(b.player);
    auto& m = b.world.Victory({W::MakeGroup({})});
    b.world.Step();
    std::vector<bool> heard;
    // The game is over before this call, and no step follows it, so the listener must be called
    // from within AddGameEndListener itself.
    m.AddGameEndListener([&](bool v) { heard.push_back(v); });
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST(VictoryChecks, AListenerWhoseOwnerIsDestroyedIsNeverCalled) {
    Battle b;
    b.world.Held(b.player);
    auto& m = b.world.Victory({W::MakeGroup({W::Make(Type::SurvivalTime, 2)})});
    GameObject* popup = b.world.Create("Popup");
    int calls = 0;
    // The second argument ties the listener to the popup. The lambda itself could still be called
    // later, so only the owner's end can keep the count at 0.
    m.AddGameEndListener([&](bool) { ++calls; }, popup);
    Object::Destroy(popup);
    b.world.AdvanceSeconds(3.0);
    // Shows that the end was announced to others, so the zero below means this listener was
    // skipped.
    EXPECT_EQ(b.world.ends, std::vector<bool>{true});
    EXPECT_EQ(calls, 0);
}

TEST(VictoryChecks, ASecondManagerInTheSameSceneGivesWay) {
    Battle b;
    b.world.Held(b.player);
    auto& first = b.world.Victory({W::MakeGroup({W::Make(Type::SurvivalTime, 100)})});
    b.world.engine().BeginBuild();
    // The new manager joins the scene while the first is in charge. After the step its object is
    // gone, so this pointer is not used again.
    auto* second = b.world.Create("Second")->AddComponent<W::Manager>();
    b.world.engine().CommitBuild();
    b.world.Step();
    EXPECT_EQ(AdvancedVictoryManager::Instance.Get(), &first);
    EXPECT_EQ(b.world.engine().FindGameObject("Second"), nullptr);
    (void)second;
}

TEST(VictoryFields, ConditionFieldsAreShownOnlyForTheTypesThatReadThem) {
    const auto& table = FieldTable<W::Condition>::Get();
    struct Case {
        Type type;
        std::vector<std::string> shown;
    };
    // Each list names the fields a type reads, in the order of the field table, because the
    // vectors are compared element by element.
    const std::vector<Case> cases = {
        {Type::TotalConquest, {"requiredAmount"}},
        {Type::SpecificHex, {"hexTag"}},
        {Type::SurvivalTime, {"requiredAmount"}},
        {Type::DestroyFaction, {"targetFaction"}},
        {Type::PlayerEliminated, {}},
        {Type::TimeExpired, {"requiredAmount"}},
        {Type::KeyHexLost, {"hexTag"}},
        {Type::SpecialHexWithRequirements, {"hexTag", "hexRequirement"}},
    };
    for (const Case& c : cases) {
        W::Condition condition = W::Make(c.type);
        std::vector<std::string> shown;
        // The loop goes through the whole table, so a field added later that shows for one of
        // these types changes the result and must be entered in the cases. Three fields are
        // expected for each type and are checked apart from the lists.
        for (const auto& e : table.Entries()) {
            if (e.info.name == "conditionType" || e.info.name == "groupLogic" ||
                e.info.name == "description") {
                EXPECT_TRUE(table.IsShown(condition, e.info.name));
                continue;
            }
            if (table.IsShown(condition, e.info.name)) shown.push_back(e.info.name);
        }
        // The type is printed as its number, since the enum has no text form here.
        EXPECT_EQ(shown, c.shown) << static_cast<int>(c.type);
    }
    EXPECT_EQ(table.Find("hexTag")->info.group, "地块参数");
    const auto& manager = FieldTable<W::Manager>::Get();
    EXPECT_EQ(manager.Find("checkInterval")->info.tooltip, "检测间隔（秒）");
    // The upper limit is dereferenced, so the field must have one.
    EXPECT_EQ(*manager.Find("checkInterval")->info.max, 5.0);
}

}  // namespace zarvel
