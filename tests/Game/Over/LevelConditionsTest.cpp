/*
 * Guards the conditions of the two shipped levels against drifting away from their maps. The first
 * tests load a level into a test world and compare the manager's groups, types and tags with what
 * the scene holds; the last one starts the real game binary and lets the computer play until the
 * battle is decided. A change to a level's tiles, tags or condition groups may need a matching
 * change here.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Game/Core/HexTile.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/UI/Game/InGameConditionHUD.h"
#include "Platform/Assets/Resources.h"
#include "tests/support/LevelWorld.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
using AVM = AdvancedVictoryManager;
using Type = AVM::ConditionType;

// Returns what the game wrote to standard output; its log on standard error is dropped. The
// temporary data directory keeps the run apart from real saves and outlives the process, since
// pclose waits for it. If popen fails, the text stays empty and the caller's pattern does not
// match.
std::string RunToTheEnd(const std::string& args) {
    TempDir data;
    const std::string cmd =
        std::string(ZARVEL_BINARY) + " " + args + " --data-dir " + data.path() + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}
}  // namespace

// Victory: every tile; defeat: the player is gone. The conquest count must follow the map.
TEST(LevelConditions, TheFirstLevelIsWonByConqueringEveryTile) {
    LevelWorld level;
    ASSERT_TRUE(level.Load("Zarvel_01"));
    const AVM* m = AVM::Instance.Get();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->victoryConditionGroups.size(), 1u);
    ASSERT_EQ(m->victoryConditionGroups[0].conditions.size(), 1u);
    const auto& conquest = m->victoryConditionGroups[0].conditions[0];
    EXPECT_EQ(conquest.conditionType, Type::TotalConquest);
    EXPECT_EQ(conquest.requiredAmount,
              static_cast<int>(level.world.engine().FindObjectsOfType<HexTile>().size()));
    ASSERT_EQ(m->failureConditionGroups.size(), 1u);
    // at(0) throws on an empty group, which fails the test cleanly where [0] would be undefined
    // behaviour.
    EXPECT_EQ(m->failureConditionGroups[0].conditions.at(0).conditionType, Type::PlayerEliminated);
    EXPECT_NE(level.world.engine().FindObjectOfType<InGameConditionHUD>(), nullptr);
    EXPECT_FALSE(m->IsGameEnded());
}

TEST(LevelConditions, TheSecondLevelHasTwoWaysToWinAndTwoToLose) {
    LevelWorld level;
    ASSERT_TRUE(level.Load("Zarvel_02"));
    const AVM* m = AVM::Instance.Get();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->victoryConditionGroups.size(), 2u);
    const auto& destroy = m->victoryConditionGroups[0];
    ASSERT_EQ(destroy.conditions.size(), 2u);
    EXPECT_EQ(destroy.groupRelation, AVM::LogicType::MustAll);
    for (const auto& c : destroy.conditions) {
        EXPECT_EQ(c.conditionType, Type::DestroyFaction);
        EXPECT_NE(c.targetFaction.Get(), nullptr);
    }
    // Two conditions on one faction would pass the checks above and yet ask for a single kill.
    EXPECT_NE(destroy.conditions[0].targetFaction, destroy.conditions[1].targetFaction);
    const auto& hold = m->victoryConditionGroups[1].conditions.at(0);
    EXPECT_EQ(hold.conditionType, Type::SpecialHexWithRequirements);
    EXPECT_GT(hold.hexRequirement.requiredDuration, 0.0f);
    EXPECT_GT(hold.hexRequirement.requiredTroops, 0);
    ASSERT_EQ(m->failureConditionGroups.size(), 2u);
    EXPECT_EQ(m->failureConditionGroups[0].conditions.at(0).conditionType, Type::PlayerEliminated);
    const auto& keyLost = m->failureConditionGroups[1].conditions.at(0);
    EXPECT_EQ(keyLost.conditionType, Type::KeyHexLost);
    // Both tags name tiles of the map (a missing tag would be logged), the player's own for the
    // one it must not lose.
    EXPECT_EQ(m->GetAllMonitoredHexTags(), (std::vector<std::string>{"Key", "Capital"}));
    EXPECT_FALSE(level.world.log().Contains("未找到"));
    EXPECT_EQ(m->GetConditionProgress(&keyLost), 0.0f);
    // Gives the manager time to judge the conditions, so one that is already met at the start
    // would show up here.
    level.world.AdvanceSeconds(1.5);
    EXPECT_FALSE(m->IsGameEnded());
}

TEST(LevelConditions, TheComputerPlaysTheFirstLevelToItsEnd) {
    const std::string out = RunToTheEnd("--headless --scene Zarvel_01 --ai-player --until-end");
    // regex_match has to cover the whole output, so a single extra line on standard output fails
    // the test as well.
    EXPECT_TRUE(std::regex_match(out, std::regex("(victory|defeat) at [0-9]+\\.[0-9] s\n"))) << out;
}

}  // namespace zarvel
