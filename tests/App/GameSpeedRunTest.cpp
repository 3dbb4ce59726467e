#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// The same seed and step give the same battle at every speed: the speed only groups steps.
TEST(GameSpeedRun, ALevelEndsTheSameAtOneTwoAndThreeTimesTheSpeed) {
    TempDir dir;
    std::string end[3], summary[3];
    for (int speed = 1; speed <= 3; ++speed) {
        const std::string json = dir / ("speed" + std::to_string(speed) + ".json");
        const RunResult r =
            RunZarvel("--headless --scene Zarvel_02 --ai-player --until-end --seed 2 --speed " +
                          std::to_string(speed) + " --summary-json " + json + " --data-dir " +
                          (dir / ("data" + std::to_string(speed))),
                      "/dev/null");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        end[speed - 1] = r.output;
        summary[speed - 1] = ReadFile(json);
    }
    EXPECT_NE(end[0].find("victory at"), std::string::npos) << end[0];
    EXPECT_NE(summary[0].find("\"tiles\""), std::string::npos);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(end[i], end[0]);
        EXPECT_EQ(summary[i], summary[0]);
    }
}
