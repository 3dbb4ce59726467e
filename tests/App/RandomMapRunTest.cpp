#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "App/CommandLine.h"
#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

using ::testing::HasSubstr;

TEST(RandomMapCommandLine, ReadsTheSettingsAndNamesTheWrongKey) {
    ParseResult r = ParseCommandLine(
        {"--headless", "--random-map", "size=small,factions=4,difficulty=hard,map-seed=9"});
    ASSERT_EQ(r.error, "");
    ASSERT_TRUE(r.options.randomMap.has_value());
    EXPECT_EQ(r.options.randomMap->size, RandomMapSize::Small);
    EXPECT_EQ(r.options.randomMap->factions, 4);
    EXPECT_EQ(r.options.randomMap->difficulty, RandomMapDifficulty::Hard);
    EXPECT_EQ(r.options.randomMap->mapSeed, 9u);
    EXPECT_EQ(r.options.scene, "RandomMap");
    EXPECT_FALSE(r.options.seedGiven) << "the map seed is not the battle's seed";

    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--random-map"}, "option --random-map needs a value"},
        {{"--random-map", "size=tiny"},
         "option --random-map: key 'size' needs small, medium or large, not 'tiny'"},
        {{"--random-map", "factions=7"},
         "option --random-map: key 'factions' needs a whole number from 1 to 5, not '7'"},
        {{"--random-map", "colour=red"},
         "option --random-map: unknown key 'colour' (size, factions, difficulty, map-seed)"},
        {{"--random-map", "size=small", "--scene", "Zarvel_01"},
         "--random-map makes its own scene; leave out --scene"},
    };
    for (const auto& [args, error] : bad)
        EXPECT_EQ(ParseCommandLine(args).error, error);
}

// Played to its end without a window, the same settings and seeds give the same battle; a bad
// value stops the program with exit code 2 and a message naming the key.
TEST(RandomMapCommandLine, PlaysOneBattleToItsEndHeadless) {
    TempDir dir;
    const std::string args =
        "--headless --random-map size=small,factions=1,difficulty=easy,map-seed=42 --until-end "
        "--ai-player --seconds 600 --seed 3 --data-dir " +
        dir / "data";
    const RunResult first = RunZarvel(args + " --summary-json " + dir / "a.json", "/dev/null");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, ::testing::ContainsRegex("^(victory|defeat) at [0-9.]+ s\n"));
    const RunResult second = RunZarvel(args + " --summary-json " + dir / "b.json", "/dev/null");
    EXPECT_EQ(second.output, first.output);
    std::ifstream a(dir / "a.json"), b(dir / "b.json");
    EXPECT_EQ(nlohmann::json::parse(a), nlohmann::json::parse(b));

    const RunResult wrong = RunZarvel("--headless --random-map difficulty=insane --until-end");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_THAT(wrong.output, HasSubstr("zarvel: option --random-map: key 'difficulty' needs "
                                        "easy, normal or hard, not 'insane'"));
}
