#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/ReadFile.h"
#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

// The same seed and step give the same battle at every speed: the speed only groups steps.
TEST(GameSpeedRun, ALevelEndsTheSameAtOneTwoAndThreeTimesTheSpeed) {
    TempDir dir;
    std::string end[3], summary[3];
    const auto json = [&](int speed) { return dir / ("speed" + std::to_string(speed) + ".json"); };
    // The three runs go side by side, each with its own data directory.
    std::future<RunResult> runs[3];
    for (int speed = 1; speed <= 3; ++speed)
        runs[speed - 1] = std::async(std::launch::async, [&, speed] {
            return RunZarvel(
                "--headless --scene Zarvel_02 --ai-player --until-end --seed 2 "
                "--speed " +
                    std::to_string(speed) + " --summary-json " + json(speed) + " --data-dir " +
                    (dir / ("data" + std::to_string(speed))),
                "/dev/null");
        });
    for (int speed = 1; speed <= 3; ++speed) {
        const RunResult r = runs[speed - 1].get();
        ASSERT_EQ(r.exitCode, 0) << r.output;
        end[speed - 1] = r.output;
        summary[speed - 1] = ReadFile(json(speed));
    }
    EXPECT_NE(end[0].find("victory at"), std::string::npos) << end[0];
    EXPECT_NE(summary[0].find("\"tiles\""), std::string::npos);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(end[i], end[0]);
        EXPECT_EQ(summary[i], summary[0]);
    }
}

// The summary's history of a real battle: one sample a second up to the end, and the last one
// agrees with the summary's own count of tiles.
TEST(GameSpeedRun, TheSummaryHoldsTheBattlesHistory) {
    TempDir dir;
    const std::string json = dir / "summary.json";
    const RunResult r = RunZarvel(
        "--headless --scene Zarvel_02 --ai-player --until-end --speed 3 "
        "--summary-json " +
            json + " --data-dir " + (dir / "data"),
        "/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto summary = nlohmann::json::parse(ReadFile(json));
    ASSERT_TRUE(summary.contains("history"));
    const auto& h = summary["history"];
    EXPECT_EQ(h["interval"], 1.0);
    const auto& times = h["times"];
    ASSERT_GT(times.size(), 100u);
    EXPECT_EQ(times.front(), 0.0);
    EXPECT_LE(times.back().get<double>(), summary["gameTime"].get<double>());
    EXPECT_GE(h["battleTime"].get<double>(), times.back().get<double>());
    bool playerSeen = false;
    for (const auto& f : h["factions"]) {
        EXPECT_EQ(f["troops"].size(), times.size());
        EXPECT_EQ(f["tiles"].size(), times.size());
        for (const auto& line : summary["factions"])
            if (line["name"] == f["name"]) {
                EXPECT_EQ(f["tiles"].back(), line["tiles"]);
            }
        if (f["name"] == "Player") {
            playerSeen = true;
            EXPECT_GT(f["tilesCaptured"].get<int>(), 0);
            EXPECT_GT(f["packetsSent"].get<int>(), 0);
            EXPECT_GE(f["peakTroops"].get<int>(), f["troops"].back().get<int>());
        }
    }
    EXPECT_TRUE(playerSeen);
}

}  // namespace zarvel
