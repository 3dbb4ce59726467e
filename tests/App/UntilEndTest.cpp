/*
 * Runs the real program with --until-end and compares its standard output with the one line that
 * tells how the game ended and at what game time. Levels come from the test data or are written on
 * the spot, and each run gets a data directory in a temporary place. Parsing is also checked
 * directly, to tell the option's own effect from the default length of a run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "App/CommandLine.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
// An exit code of -1 means the program could not be started or did not exit normally.
struct RunOutput {
    int exitCode = -1;
    std::string out;  // standard output only
};

// Error output is thrown away by the shell, so the callers can compare the whole text exactly.
RunOutput Zarvel(const std::string& args) {
    const std::string cmd = std::string(ZARVEL_BINARY) + " " + args + " 2>/dev/null";
    RunOutput r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    // The pipe is read to its end before pclose, since a child with much to print would otherwise
    // block or be cut off.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Scene(const char* name) {
    return std::string(ZARVEL_TEST_DATA_DIR) + "/Scenes/" + name + ".scene.json";
}
}  // namespace

TEST(UntilEnd, PrintsHowAndWhenTheGameEndedAndExitsWithZero) {
    TempDir data;
    // A level that loses once 3 s of game time have passed.
    const std::string timeUp = data / "TimeUp.scene.json";
    {
        FILE* f = std::fopen(timeUp.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // One failure condition with an amount of 3 gives the "defeat at 3.0 s" expected below.
        std::fputs(R"({"objects": [
  {"id": "fm", "components": [{"type": "FactionManager",
                               "fields": {"relationshipConfig": "Factions/Relationships"}}]},
  {"id": "vm", "components": [{"type": "AdvancedVictoryManager", "fields": {
    "failureConditionGroups": [{"conditions": [{"conditionType": "TimeExpired",
                                                "requiredAmount": 3}]}]}}]},
  {"id": "home", "prefab": "HexTile",
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/Player"}}]}
]})",
                   f);
        // Closing flushes the level to disk before the program reads it.
        std::fclose(f);
    }
    const std::string common = " --headless --until-end --data-dir " + data.path();
    struct Case {
        std::string args;
        std::string line;
    };
    // An undecided game is no failure: the third level is cut off at 4 s and must still exit with
    // 0.
    const Case cases[] = {
        {"--scene " + Scene("VictoryLevelA"), "victory at 2.0 s\n"},
        {"--scene " + timeUp, "defeat at 3.0 s\n"},
        {"--scene " + Scene("VictoryLevelB") + " --seconds 4", "undecided after 4.0 s\n"},
    };
    for (const Case& c : cases) {
        const RunOutput r = Zarvel(c.args + common);
        EXPECT_EQ(r.exitCode, 0) << c.args;
        EXPECT_EQ(r.out, c.line) << c.args;
    }
}

TEST(UntilEnd, RunsAnHourByDefault) {
    const auto plain = ParseCommandLine({"--headless"});
    EXPECT_FALSE(plain.Value().untilEnd);
    const auto r = ParseCommandLine({"--headless", "--until-end"});
    ASSERT_TRUE(r.ErrorText().empty());
    EXPECT_TRUE(r.Value().untilEnd);
    EXPECT_FALSE(r.Value().seconds.has_value());  // the run takes 3600 s then
    // Without a decision the run stops at the hour: shown with a level that never ends.
    TempDir data;
    // Steps of one second keep the simulated hour to about 3600 steps.
    const RunOutput run = Zarvel("--headless --until-end --fixed-dt 1 --scene " +
                                 Scene("VictoryLevelB") + " --data-dir " + data.path());
    EXPECT_EQ(run.out, "undecided after 3600.0 s\n");
}

}  // namespace zarvel
