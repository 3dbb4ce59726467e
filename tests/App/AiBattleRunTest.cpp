/*
 * Runs the built game headless, as a separate process, through whole battles and judges them by
 * its exit code, its printed summary and the JSON file it writes. Battle() gives each run a JSON
 * file and a data directory under the test's RunDir, so two runs can share one RunDir as long as
 * their names differ. The JSON text then goes to the checks on factions, tiles and computer
 * players. The last test parses options in this process and starts no game.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/ReadFile.h"
#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
// Standard output only: the summary.
RunResult Zarvel(const std::string& args) {
    // The first test matches each line of the output against one pattern, so a log line mixed in
    // would fail it.
    return RunZarvel(args, "/dev/null");
}

// A fresh directory of its own: other checkouts on the machine run these tests at the same time.
struct RunDir {
    // Declared before path, which is initialised from it: members are initialised in the order of
    // their declaration.
    TempDir dir;
    fs::path path{dir.path()};
};

// A three-minute battle on the second level, with a data directory of its own (so that runs can
// go side by side); the summary JSON's text.
std::string Battle(const RunDir& dir, const std::string& name, const std::string& extra,
                   std::string* summaryText = nullptr) {
    const fs::path json = dir.path / (name + ".json");
    RunResult r = Zarvel(
        "--headless --scene Zarvel_02 --seconds 180 --seed 5 --summary "
        "--summary-json " +
        json.string() + " --data-dir " + (dir.path / (name + "-data")).string() + " " + extra);
    // ASSERT_ macros need a void function, so a failed run is only recorded here and the JSON file
    // is read all the same.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    if (summaryText) *summaryText = r.output;
    return ReadFile(json);
}

void EveryComputerCapturedAndDefended(const nlohmann::json& summary, size_t computers) {
    ASSERT_EQ(summary["computerPlayers"].size(), computers) << summary["computerPlayers"];
    for (const auto& ai : summary["computerPlayers"]) {
        EXPECT_GE(ai["captures"].get<int>(), 1) << ai;
        EXPECT_GE(ai["defenceTransfers"].get<int>(), 1) << ai;
    }
}
}  // namespace

TEST(AiBattleRun, ComputerFactionsFightOnZarvel02AndTheSameSeedEndsTheSame) {
    RunDir dir;
    std::string text;
    // Both runs get the same level, seed and length; only the names of their files differ. get()
    // waits for the second run, then the two texts are compared byte for byte, so even a different
    // order of keys would fail.
    auto second = std::async(std::launch::async, [&] { return Battle(dir, "second", ""); });
    const std::string first = Battle(dir, "first", "", &text);
    EXPECT_EQ(second.get(), first);

    const nlohmann::json summary = nlohmann::json::parse(first);
    EXPECT_EQ(summary["result"], "defeat");  // the purple army takes the player's home
    // The result popup stops the game clock at the end.
    EXPECT_GT(summary["gameTime"].get<double>(), 10.0);
    EXPECT_LT(summary["gameTime"].get<double>(), 180.0);
    EXPECT_EQ(summary["tiles"].size(), 49u);
    EveryComputerCapturedAndDefended(summary, 2);

    // The text summary: one line per faction with tiles, as the JSON lists them.
    std::istringstream lines(text);
    std::string line;
    size_t n = 0;
    // regex_match needs the whole line to fit: "Player  tiles 12  troops 340" gives m[1] = Player
    // and m[2] = 12. A faction name with a space in it would not match.
    const std::regex shape(R"((\S+)  tiles (\d+)  troops (\d+))");
    while (std::getline(lines, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        ASSERT_LT(n, summary["factions"].size());
        EXPECT_EQ(m[1], summary["factions"][n]["name"].get<std::string>());
        EXPECT_EQ(std::stoi(m[2]), summary["factions"][n]["tiles"].get<int>());
        ++n;
    }
    EXPECT_EQ(n, summary["factions"].size());
    int tiles = 0;
    for (const auto& f : summary["factions"])
        tiles += f["tiles"].get<int>();
    int owned = 0;
    for (const auto& t : summary["tiles"]) {
        // The bool adds 1 for a tile with a faction and 0 for one whose faction is null, so with
        // 45 of 49 tiles held, the factions' counts must add up to 45.
        owned += !t["faction"].is_null();
        EXPECT_EQ(t["position"].size(), 3u);
        EXPECT_TRUE(t["operations"].is_array());
    }
    EXPECT_EQ(tiles, owned);
}

TEST(AiBattleRun, AiPlayerPlaysThePlayersFactionWithTheLevelsController) {
    RunDir dir;
    const nlohmann::json summary = nlohmann::json::parse(Battle(dir, "ai", "--ai-player"));
    EveryComputerCapturedAndDefended(summary, 3);
    EXPECT_EQ(summary["computerPlayers"][2]["name"], "Player");

    // A level without a controller for the player gets one with the default settings.
    const fs::path scene = dir.path / "Duel.scene.json";
    // The temporary stream is closed at the end of this statement, so the scene is complete on
    // disk before the game starts. The test counts on 40 troops beating 3 that do not grow within
    // 20 seconds.
    std::ofstream(scene) << R"({"objects": [
  {"id": "fm", "components": [{"type": "FactionManager",
                               "fields": {"relationshipConfig": "Factions/Relationships"}}]},
  {"id": "a", "name": "Home", "prefab": "HexTile", "position": [0, 0, 0],
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/Player",
                                                 "startTroops": 40}}]},
  {"id": "b", "name": "Camp", "prefab": "HexTile", "position": [100, 0, 0],
   "components": [{"type": "HexTile", "fields": {"factionConfig": "Factions/EnemyRed",
                                                 "startTroops": 3, "enableAutoGrowth": false}}]}
]})";
    const fs::path json = dir.path / "duel.json";
    RunResult r =
        Zarvel("--headless --ai-player --seconds 20 --scene " + scene.string() +
               " --summary-json " + json.string() + " --data-dir " + (dir.path / "data").string());
    ASSERT_EQ(r.exitCode, 0);
    const nlohmann::json duel = nlohmann::json::parse(ReadFile(json));
    ASSERT_EQ(duel["computerPlayers"].size(), 1u);
    EXPECT_GE(duel["computerPlayers"][0]["captures"].get<int>(), 1);
    EXPECT_EQ(duel["tiles"][1]["faction"], "Player");
}

TEST(AiBattleRun, UnwritableSummaryFileFailsWithItsName) {
    RunDir dir;
    // The directory "missing" is never created, so the summary file cannot be opened; 2>&1 brings
    // the error message into the pipe.
    const std::string cmd = std::string(ZARVEL_BINARY) +
                            " --headless --seconds 0.1 --summary-json " +
                            (dir.path / "missing" / "s.json").string() + " --data-dir " +
                            (dir.path / "data").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf{};
    std::string out;
    size_t n;
    // Read to the end before pclose waits for the process: with nobody reading, a full pipe could
    // block it.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    const int status = pclose(p);
    // pclose returns a wait status, not the exit code: exit code 1 usually comes back as 256, from
    // which WEXITSTATUS takes the 1.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("s.json"), std::string::npos) << out;
}

}  // namespace zarvel

#include "App/CommandLine.h"

namespace zarvel {

TEST(CommandLine, SummaryAndAiPlayerOptions) {
    auto r =
        ParseCommandLine({"--headless", "--summary", "--summary-json", "out.json", "--ai-player"});
    ASSERT_EQ(r.ErrorText(), "");
    EXPECT_TRUE(r.Value().summary);
    EXPECT_TRUE(r.Value().aiPlayer);
    EXPECT_EQ(r.Value().summaryJson, "out.json");
    // A missing value and an empty one are different errors.
    EXPECT_NE(ParseCommandLine({"--summary-json"}).ErrorText().find("needs a value"),
              std::string::npos);
    EXPECT_NE(ParseCommandLine({"--summary-json", ""}).ErrorText().find("needs a file name"),
              std::string::npos);
    EXPECT_FALSE(ParseCommandLine({}).Value().summary);
}

}  // namespace zarvel
