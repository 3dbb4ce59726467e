#include <gtest/gtest.h>

#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

// Only a build without the window has these tests.
#ifndef ZARVEL_HAS_SDL

namespace zarvel {

// It still plays headless; asked for a window or a screenshot, it says why it has none and
// fails.
TEST(NoWindow, AWindowOrAScreenshotIsRefusedAndHeadlessRunsPlay) {
    TempDir data;
    struct Case {
        std::string args;
        std::string says;
    };
    const Case cases[] = {
        {"--scene Zarvel_01",
         "this build has no window (it was built without SDL2); run with "
         "--headless"},
        {"--scene Zarvel_01 --frames 2 --screenshot " + (data / "shot.png"),
         "this build has no window (it was built without SDL2) to take a screenshot"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunZarvel(c.args + " --data-dir " + data.path());
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.output.find("zarvel: " + c.says), std::string::npos) << r.output;
    }
    const RunResult headless =
        RunZarvel("--headless --scene Zarvel_01 --seconds 2 --data-dir " + data.path());
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
    const RunResult version = RunZarvel("--version");
    EXPECT_NE(version.output.find("built without a window"), std::string::npos) << version.output;
}

// The tests of the window's drawing and of the real font's metrics need SDL2 and SDL2_ttf: this
// build leaves them out, and says so in every test run.
TEST(NoWindow, TheWindowAndTheFontAreTestedOnlyInABuildWithThem) {
    GTEST_SKIP() << "built without SDL2, SDL2_ttf and SDL2_image: left out "
                 << ZARVEL_TESTS_LEFT_OUT;
}

}  // namespace zarvel

#endif
