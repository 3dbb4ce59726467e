/*
 * Checks random-map battles at two levels: the option parser is called directly in this process,
 * while whole battles run in the real program as child processes. Those runs are judged from
 * outside, by exit code, printed text and the JSON files they leave behind. The files live in a
 * temporary directory, and the data directory inside it carries state from one process to the
 * next. The order of runs therefore matters in the menu test, where the second start reads what
 * the first one saved.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "App/CommandLine.h"
#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

using ::testing::HasSubstr;

TEST(RandomMapCommandLine, ReadsTheSettingsAndNamesTheWrongKey) {
    auto r = ParseCommandLine(
        {"--headless", "--random-map", "size=small,factions=4,difficulty=hard,map-seed=9"});
    // These two checks must stop the test: Value() is read only after a successful parse, and ->
    // on an empty optional is undefined behaviour.
    ASSERT_EQ(r.ErrorText(), "");
    ASSERT_TRUE(r.Value().randomMap.has_value());
    EXPECT_EQ(r.Value().randomMap->size, RandomMapSize::Small);
    EXPECT_EQ(r.Value().randomMap->factions, 4);
    EXPECT_EQ(r.Value().randomMap->difficulty, RandomMapDifficulty::Hard);
    EXPECT_EQ(r.Value().randomMap->mapSeed, 9u);
    EXPECT_EQ(r.Value().scene, "RandomMap");
    EXPECT_FALSE(r.Value().seedGiven) << "the map seed is not the battle's seed";

    // Whole messages are compared, so a reworded one must be changed here too. In the last case
    // both options are well formed; they clash because --random-map already sets the scene.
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
        EXPECT_EQ(ParseCommandLine(args).ErrorText(), error);
}

// Played to its end without a window, the same settings and seeds give the same battle; a bad
// value stops the program with exit code 2 and a message naming the key.
TEST(RandomMapCommandLine, PlaysOneBattleToItsEndHeadless) {
    TempDir dir;
    // Both runs share these settings and seeds; only the summary path added later differs, so the
    // second run does not overwrite a.json.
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
    // Parsed values are compared, so key order and spacing do not count.
    EXPECT_EQ(nlohmann::json::parse(a), nlohmann::json::parse(b));

    const RunResult wrong = RunZarvel("--headless --random-map difficulty=insane --until-end");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_THAT(wrong.output, HasSubstr("zarvel: option --random-map: key 'difficulty' needs "
                                        "easy, normal or hard, not 'insane'"));
}

// From the menu as a player meets it: the set-up panel starts a small map against one computer
// faction; the game is closed mid-battle, and the next start offers the battle again in the
// panel, which continues it. The level battle's save is never written.
TEST(RandomMapMenu, TheSetUpPanelStartsABattleAndContinuesItAfterAClose) {
    TempDir dir;
    const std::string data = dir / "data";
    {
        // Each temporary stream closes at the end of its statement, so the scripts are complete on
        // disk before a run opens them. The last tap comes at 1.2 s and the end at 8 s, which
        // leaves about 6.8 s for the battle to start and be saved.
        std::ofstream(dir / "start.txt") << "0.1 tap Accept\n0.3 tap RandomMapButton\n"
                                            "0.6 tap SizeSmall\n0.8 tap Factions1\n"
                                            "1.0 tap DifficultyHard\n1.2 tap RandomMapStart\n"
                                            "end 8\n";
        std::ofstream(dir / "continue.txt")
            << "0.2 tap RandomMapButton\n0.5 tap RandomMapContinue\n"
               "end 1.5\n";
    }
    const RunResult first = RunZarvel("--headless --scene MainMenu --input-script " +
                                      dir / "start.txt" + " --data-dir " + data + " --verbose");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::ifstream saved(data + "/random_map_save.json");
    // With exceptions turned off, a missing or broken save gives a discarded value instead of a
    // throw, so the next check fails with the run's output.
    const nlohmann::json save = nlohmann::json::parse(saved, nullptr, false);
    ASSERT_TRUE(save.is_object()) << first.output;
    // The script sets no map seed, so the 1 comes from the program.
    EXPECT_EQ(save["randomMap"], nlohmann::json::parse(R"({"size": "small", "factions": 1,
        "difficulty": "hard", "mapSeed": 1})"));
    EXPECT_EQ(save["battle"]["global"]["sceneName"], "RandomMap");
    EXPECT_EQ(save["battle"]["hexTiles"].size(), 30u);
    // A stream on a file that does not exist is not good, so this checks its absence.
    EXPECT_FALSE(std::ifstream(data + "/game_save.json").good());

    const RunResult second = RunZarvel("--headless --scene MainMenu --input-script " +
                                       dir / "continue.txt" + " --data-dir " + data + " --verbose");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr("继续自由对战：size=small,factions=1,difficulty=hard"));
    EXPECT_THAT(second.output, HasSubstr("已恢复自由对战的存档数据"));
    EXPECT_FALSE(std::ifstream(data + "/game_save.json").good());
}

}  // namespace zarvel
