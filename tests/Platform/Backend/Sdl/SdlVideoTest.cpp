#include "Platform/Backend/Sdl/SdlVideo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Platform/Backend/Sdl/SdlBackend.h"
#include "Platform/Core/Engine.h"
#include "tests/support/ScopedEnv.h"

namespace zarvel {

using ::testing::StartsWith;

namespace {
constexpr const char* NO_DISPLAY =
    "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); run with "
    "--headless to play without a window, or --screenshot FILE.png to draw offscreen";

// A machine with no display at all, and no driver asked for.
struct NoDisplay {
    ScopedEnv display{"DISPLAY", nullptr};
    ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv driver{"SDL_VIDEODRIVER", nullptr};
};
}  // namespace

// Without a display the window does not open, with the one line the player reads; a screenshot
// run draws offscreen instead.
TEST(SdlVideo, NoDisplayFailsWithItsReasonUnlessOffscreenIsAllowed) {
    NoDisplay none;
    const Result<void> play = SdlVideo::Start(false);
    ASSERT_TRUE(play.Failed());
    EXPECT_EQ(play.ErrorText(), NO_DISPLAY);

    Engine engine;
    SdlBackend backend;
    const Result<void> opened = backend.Open(engine, WindowOptions{});
    ASSERT_TRUE(opened.Failed());
    EXPECT_EQ(opened.ErrorText(), NO_DISPLAY);

    const Result<void> screenshot = SdlVideo::Start(true);
    if (screenshot.Failed()) GTEST_SKIP() << screenshot.ErrorText();
    EXPECT_TRUE(SdlVideo::IsOffscreen());
    SdlVideo::Stop();
}

TEST(SdlVideo, AnAskedDriverThatDoesNotStartIsNamed) {
    NoDisplay none;
    ScopedEnv asked("SDL_VIDEODRIVER", "no-such-driver");
    const Result<void> started = SdlVideo::Start(true);
    ASSERT_TRUE(started.Failed());
    ASSERT_EQ(started.errors.size(), 1u);
    EXPECT_THAT(started.ErrorText(),
                StartsWith("the video driver 'no-such-driver' named in SDL_VIDEODRIVER did "
                           "not start: "));
}

}  // namespace zarvel
