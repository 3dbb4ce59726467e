#include <gtest/gtest.h>

#include <cmath>

#include "Game/Over/BattleHistory.h"
#include "Game/UI/Game/BattleReportView.h"
#include "tests/support/LevelWorld.h"

namespace zarvel {

namespace {
// Two factions that never fight: a battle that lasts as long as the test runs it.
constexpr const char* QUIET_FIELD = R"({"objects": [
  {"id": "fm", "components": [{"type": "FactionManager",
                               "fields": {"relationshipConfig": "Factions/Relationships"}}]},
  {"id": "home", "name": "Home", "prefab": "HexTile", "position": [0, 0, 0],
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/Player",
                                                 "startTroops": 5}}]},
  {"id": "far", "name": "Far", "prefab": "HexTile", "position": [5000, 0, 0],
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/EnemyRed",
                                                 "startTroops": 7}}]},
  {"id": "history", "components": [{"type": "BattleHistory"}]}
]})";

// Whole seconds of game time, one step each; the frame that loads the scene is the first.
BattleHistory& RunFor(LevelWorld& level, int seconds) {
    level.world.SetDt(1.0f);
    level.AddScene("Quiet", QUIET_FIELD);
    EXPECT_TRUE(level.Load("Quiet"));
    level.world.Step(seconds - 1);
    BattleHistory* history = BattleHistory::Find();
    EXPECT_NE(history, nullptr);
    return *history;
}

void ExpectEvenlySpread(const BattleHistory& h) {
    ASSERT_FALSE(h.Times().empty());
    EXPECT_EQ(h.Times().front(), 0.0);
    for (size_t i = 1; i < h.Times().size(); ++i)
        ASSERT_DOUBLE_EQ(h.Times()[i] - h.Times()[i - 1], h.Interval()) << i;
    for (const auto& s : h.Factions()) {
        EXPECT_EQ(s.troops.size(), h.Times().size());
        EXPECT_EQ(s.tiles.size(), h.Times().size());
    }
}
}  // namespace

// 3,600 samples fit as they are; the next one thins them.
TEST(BattleHistory, AFullHourOfSamplesIsKeptWhole) {
    LevelWorld level;
    const BattleHistory& h = RunFor(level, 3599);  // samples at 0 .. 3599 s
    EXPECT_EQ(h.Times().size(), BattleHistory::MAX_POINTS);
    EXPECT_EQ(h.Interval(), 1.0);
    ExpectEvenlySpread(h);
    ASSERT_EQ(h.Factions().size(), 2u);
    EXPECT_EQ(h.Factions()[0].name, "Player");
    EXPECT_EQ(h.Factions()[0].tiles.back(), 1);
    EXPECT_EQ(h.Factions()[1].troops.front(), 7);
}

TEST(BattleHistory, TwoHoursAreThinnedEvenlyToAtMost3600Points) {
    LevelWorld level;
    const BattleHistory& h = RunFor(level, 7200);
    EXPECT_LE(h.Times().size(), BattleHistory::MAX_POINTS);
    EXPECT_GE(h.Times().size(), BattleHistory::MAX_POINTS / 2);
    EXPECT_EQ(h.Interval(), 4.0);
    ExpectEvenlySpread(h);
    // The thinned set still reaches the end of the battle.
    EXPECT_GE(h.Times().back(), 7200.0 - h.Interval());
    // Troops grow to their cap; the series holds the grown values, not the first ones.
    EXPECT_GT(h.Factions()[0].troops.back(), h.Factions()[0].troops.front());
    EXPECT_EQ(h.Factions()[0].peakTroops, h.Factions()[0].troops.back());
}

TEST(BattleReportView, TimesScalesAndFigures) {
    EXPECT_EQ(BattleReportView::TimeText(0), "0:00");
    EXPECT_EQ(BattleReportView::TimeText(125.9), "2:05");
    EXPECT_EQ(BattleReportView::TimeText(3723), "1:02:03");
    EXPECT_EQ(BattleReportView::NiceMax(1), 1);
    EXPECT_EQ(BattleReportView::NiceMax(3), 5);
    EXPECT_EQ(BattleReportView::NiceMax(601), 1000);
    EXPECT_EQ(BattleReportView::NiceMax(1500), 2000);
}

}  // namespace zarvel
