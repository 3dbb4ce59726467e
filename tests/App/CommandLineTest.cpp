#include <gtest/gtest.h>

#include "App/CommandLine.h"

TEST(CommandLine, ReadsEveryOption) {
    auto r =
        ParseCommandLine({"--headless", "--scene", "Skirmish", "--seconds", "2.5", "--fixed-dt",
                          "0.02", "--seed", "7", "--data-dir", "/tmp/z", "--verbose"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scene, "Skirmish");
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_FLOAT_EQ(r.options.fixedDt, 0.02f);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/z");
    EXPECT_TRUE(r.options.verbose);
}

TEST(CommandLine, BadOptionsAreOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
        {{"--scene"}, "option --scene needs a value"},
        {{"--seconds", "soon"},
         "option --seconds needs a number of seconds of at least 0, not 'soon'"},
        {{"--seconds", "-1"}, "option --seconds needs a number of seconds of at least 0, not '-1'"},
        {{"--fixed-dt", "0"},
         "option --fixed-dt needs seconds per frame above 0 and at most 1, not '0'"},
        {{"--seed", "-3"}, "option --seed needs a whole number from 0 to 4294967295, not '-3'"},
        {{"--seed", "99999999999"},
         "option --seed needs a whole number from 0 to 4294967295, not '99999999999'"},
        {{"--size", "1280"},
         "option --size needs WIDTHxHEIGHT in pixels (1 to 16384), such as 1280x720, not '1280'"},
        {{"--size", "0x720"},
         "option --size needs WIDTHxHEIGHT in pixels (1 to 16384), such as 1280x720, not '0x720'"},
        {{"--size", "800x600x2"},
         "option --size needs WIDTHxHEIGHT in pixels (1 to 16384), such as 1280x720, not "
         "'800x600x2'"},
        {{"--dump-frame", ""}, "option --dump-frame needs a file name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
}

TEST(CommandLine, ScreenSizeAndFrameDump) {
    auto defaults = ParseCommandLine({});
    EXPECT_EQ(defaults.options.screenWidth, 1280);
    EXPECT_EQ(defaults.options.screenHeight, 720);
    EXPECT_EQ(defaults.options.dumpFrame, "");
    auto r = ParseCommandLine({"--size", "800x600", "--dump-frame", "frame.json"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.screenWidth, 800);
    EXPECT_EQ(r.options.screenHeight, 600);
    EXPECT_EQ(r.options.dumpFrame, "frame.json");
}
