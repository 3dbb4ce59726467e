/*
 * Covers what happens when game code opens a web address or asks to quit in a test world: without
 * an opener the address goes to the log, and with one the opener's result decides whether a
 * failure is logged.
 */
#include "Platform/Core/Application.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace zarvel {

TEST(Application, WithoutAWindowAnAddressIsLoggedAndQuitEndsTheRun) {
    TestWorld world;
    Application::OpenURL("https://example.org/privacy");
    EXPECT_TRUE(world.log().Contains("Open URL: https://example.org/privacy"));
    Application::OpenURL("");
    EXPECT_TRUE(world.log().Contains("OpenURL: no address given"));

    std::vector<std::string> opened;
    // Returning false for "bad:" drives the failure branch.
    Application::SetURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return url != "bad:";
    });
    Application::OpenURL("https://example.org/");
    Application::OpenURL("bad:");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/", "bad:"}));
    EXPECT_TRUE(world.log().Contains("Could not open bad: in the browser"));

    EXPECT_FALSE(world.engine().QuitRequested());
    // Quit raises a flag on the engine, so the code after it still runs.
    Application::Quit();
    EXPECT_TRUE(world.engine().QuitRequested());
}

}  // namespace zarvel
