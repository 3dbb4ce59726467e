#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/ReadFile.h"
#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
// Taps on tiles and on the interface (by name, so at the screen the run was given), a pan and a
// pinch: every path on which a touch needs the interface's layout and hit test.
constexpr const char* SCRIPT = R"(0.2  tap Home
0.5  tap "Field A"
1.0  tap "Conditions Button"
1.6  tap "Conditions Button"
2.0  drag 1800 1000 1500 800 0.4
3.0  pinch 960 540 200 320
4.0  wheel -1
5.0  drag Home Crossing 0.3
6.0  tap Pause
6.5  tap Pause
)";

struct Case {
    const char* level;
    bool scripted;
    const char* extra;
};
}  // namespace

// A headless run draws nothing unless a frame dump asks for frames; what it plays must not
// depend on that.
TEST(DrawOnDemand, SummaryAndSaveAreTheSameWithAndWithoutDrawing) {
    const Case cases[] = {
        {"Zarvel_01", true, "--size 1920x1080 --seconds 40"},
        {"Zarvel_02", false, "--ai-player --seconds 60"},
    };
    TempDir dir;
    const fs::path root(dir.path());
    const fs::path script = root / "taps.txt";
    std::ofstream(script) << SCRIPT;
    const auto runDir = [&](const Case& c, int drawn) {
        return root / (std::string(c.level) + (drawn ? "-drawn" : "-plain"));
    };
    // Every run goes side by side with the others, each in a directory of its own.
    std::future<RunResult> runs[std::size(cases)][2];
    for (size_t k = 0; k < std::size(cases); ++k)
        for (int drawn = 0; drawn < 2; ++drawn)
            runs[k][drawn] = std::async(std::launch::async, [&, k, drawn] {
                const Case& c = cases[k];
                const fs::path run = runDir(c, drawn);
                std::string args = "--headless --scene " + std::string(c.level) + " --seed 2 " +
                                   c.extra + " --data-dir " + (run / "data").string() +
                                   " --summary-json " + (run / "summary.json").string();
                if (c.scripted) args += " --input-script " + script.string();
                if (drawn) args += " --dump-frame " + (run / "frame.json").string();
                return RunZarvel(args);
            });
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.level);
        std::string summary[2], save[2];
        for (int drawn = 0; drawn < 2; ++drawn) {
            const fs::path run = runDir(c, drawn);
            const RunResult r = runs[k][drawn].get();
            ASSERT_EQ(r.exitCode, 0) << r.output;
            summary[drawn] = ReadFile(run / "summary.json");
            save[drawn] = ReadFile(run / "data" / "game_save.json");
            if (drawn) {
                EXPECT_TRUE(fs::exists(run / "frame.json"));
            }
        }
        ASSERT_FALSE(summary[0].empty());
        ASSERT_FALSE(save[0].empty());
        EXPECT_EQ(summary[0], summary[1]);
        EXPECT_EQ(save[0], save[1]);
    }
}

}  // namespace zarvel
