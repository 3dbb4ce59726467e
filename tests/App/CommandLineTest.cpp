/*
 * Calls ParseCommandLine directly, with no game started, and compares the parsed values or the
 * exact text of the error. An empty ErrorText() means the arguments were accepted; where that is
 * asserted, a failure stops the test before Value() is read. The earlier tests spell out single
 * options, their bounds and the outputs that clash on standard output. The last two walk the table
 * from CommandLineOptions(), so an option added there is tested too: one demands a case written
 * for it, the other feeds it a huge value by itself.
 */
#include <gtest/gtest.h>

#include "App/CommandLine.h"

#include <set>

namespace zarvel {

TEST(CommandLine, ReadsEveryOption) {
    auto r =
        ParseCommandLine({"--headless", "--scene", "Skirmish", "--seconds", "2.5", "--fixed-dt",
                          "0.02", "--seed", "7", "--data-dir", "/tmp/z", "--verbose"});
    ASSERT_EQ(r.ErrorText(), "");
    EXPECT_TRUE(r.Value().headless);
    EXPECT_EQ(r.Value().scene, "Skirmish");
    EXPECT_DOUBLE_EQ(*r.Value().seconds, 2.5);
    // fixedDt is a float, so the expected value has to be 0.02f; the double 0.02 differs from it
    // in the last digits.
    EXPECT_FLOAT_EQ(r.Value().fixedDt, 0.02f);
    EXPECT_EQ(r.Value().seed, 7u);
    EXPECT_EQ(r.Value().dataDir, "/tmp/z");
    EXPECT_TRUE(r.Value().verbose);
    // Speed, palette and language were not given above, so these are the defaults; the second
    // parse shows that each can be changed.
    EXPECT_EQ(r.Value().speed, 1);
    EXPECT_EQ(r.Value().palette, "standard");
    EXPECT_EQ(r.Value().language, "") << "the stored setting";
    auto fast = ParseCommandLine({"--speed", "3", "--palette", "safe", "--lang", "en"});
    ASSERT_EQ(fast.ErrorText(), "");
    EXPECT_EQ(fast.Value().speed, 3);
    EXPECT_EQ(fast.Value().palette, "safe");
    EXPECT_EQ(fast.Value().language, "en");
}

TEST(CommandLine, BadOptionsAreOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The whole message has to match, so a change of wording in the parser must be made here too.
    // "nan" is false in every ordered comparison, so a test such as v < 0 || v > max would let it
    // through. "2x" and "800x600x2" start with a good value and catch a parser that stops reading
    // early. The last row breaks two rules at once: two outputs share "-", and --summary prints
    // there as well; the clash between the outputs is the one reported.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
        {{"--scene"}, "option --scene needs a value"},
        {{"--seconds", "soon"},
         "option --seconds needs a number of seconds from 0 to 1000000000, not 'soon'"},
        {{"--seconds", "-1"},
         "option --seconds needs a number of seconds from 0 to 1000000000, not '-1'"},
        {{"--fixed-dt", "0"},
         "option --fixed-dt needs seconds per frame from 0.000001 to 1, not '0'"},
        {{"--seconds", "1e300"},
         "option --seconds needs a number of seconds from 0 to 1000000000, not '1e300'"},
        {{"--seconds", "nan"},
         "option --seconds needs a number of seconds from 0 to 1000000000, not 'nan'"},
        // Values a double holds but the float clock does not: 1e-40 is subnormal, 1e-300 is 0.
        {{"--fixed-dt", "1e-40"},
         "option --fixed-dt needs seconds per frame from 0.000001 to 1, not '1e-40'"},
        {{"--fixed-dt", "1e-300"},
         "option --fixed-dt needs seconds per frame from 0.000001 to 1, not '1e-300'"},
        {{"--fixed-dt", "1.5"},
         "option --fixed-dt needs seconds per frame from 0.000001 to 1, not '1.5'"},
        {{"--data-dir", ""}, "option --data-dir needs a directory, not an empty name"},
        {{"--assets-dir", ""}, "option --assets-dir needs a directory, not an empty name"},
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
        {{"--speed", "4"}, "option --speed needs 1, 2 or 3, not '4'"},
        {{"--speed", "0"}, "option --speed needs 1, 2 or 3, not '0'"},
        {{"--speed", "2x"}, "option --speed needs 1, 2 or 3, not '2x'"},
        {{"--speed"}, "option --speed needs a value"},
        {{"--palette", "bright"}, "option --palette needs standard or safe, not 'bright'"},
        {{"--lang", "EN"}, "option --lang needs zh-CN or en, not 'EN'"},
        {{"--lang"}, "option --lang needs a value"},
        // Standard output ("-") takes one output, and none beside the lines printed there.
        {{"--summary-json", "-", "--dump-frame", "-"},
         "only one output can go to standard output ('-'), not both --summary-json and "
         "--dump-frame"},
        {{"--record", "-", "--screenshot", "-"},
         "only one output can go to standard output ('-'), not both --record and --screenshot"},
        {{"--headless", "--summary-json", "-", "--summary"},
         "--summary-json - would write to standard output, where --summary prints; give it a "
         "file"},
        {{"--headless", "--record", "-", "--until-end"},
         "--record - would write to standard output, where --until-end prints; give it a file"},
        {{"--headless", "--dump-frame", "-", "--record", "out.txt", "--summary-json", "s.json",
          "--summary"},
         "--dump-frame - would write to standard output, where --summary prints; give it a file"},
        {{"--dump-frame", "-", "--record", "-", "--summary"},
         "only one output can go to standard output ('-'), not both --dump-frame and --record"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandLine(c.args).ErrorText(), c.error);
}

// The counterpart of the refused pairs above: one "-" is accepted while the other output goes to a
// file and neither --summary nor --until-end is there to print beside it.
TEST(CommandLine, OneOutputMayGoToStandardOutput) {
    auto r = ParseCommandLine({"--headless", "--summary-json", "-", "--record", "r.txt"});
    ASSERT_EQ(r.ErrorText(), "");
    EXPECT_EQ(r.Value().summaryJson, "-");
    EXPECT_EQ(ParseCommandLine({"--screenshot", "-", "--frames", "3"}).ErrorText(), "");
}

TEST(CommandLine, TheBoundsThemselvesAreAccepted) {
    auto r = ParseCommandLine({"--seconds", "1e9", "--fixed-dt", "0.000001"});
    ASSERT_EQ(r.ErrorText(), "");
    EXPECT_EQ(*r.Value().seconds, 1e9);
    // 1e-6f is about 9.99999997e-7, a little below the double 0.000001. A check that narrowed to
    // float first and then compared with the double bound would refuse the smallest step allowed.
    EXPECT_EQ(r.Value().fixedDt, 1e-6f);
    EXPECT_EQ(ParseCommandLine({"--fixed-dt", "1"}).Value().fixedDt, 1.0f);
}

TEST(CommandLine, ScreenSizeAndFrameDump) {
    auto defaults = ParseCommandLine({});
    EXPECT_EQ(defaults.Value().screenWidth, 1280);
    EXPECT_EQ(defaults.Value().screenHeight, 720);
    EXPECT_EQ(defaults.Value().dumpFrame, "");
    // Both numbers differ from the defaults and from each other, so neither a size left at its
    // default nor a swap of width and height would pass.
    auto r = ParseCommandLine({"--size", "800x600", "--dump-frame", "frame.json"});
    ASSERT_EQ(r.ErrorText(), "");
    EXPECT_EQ(r.Value().screenWidth, 800);
    EXPECT_EQ(r.Value().screenHeight, 600);
    EXPECT_EQ(r.Value().dumpFrame, "frame.json");
}

// Every entry of the table, in a form it takes and a form it refuses with the table's message;
// an entry added to the table without a case here fails.
TEST(CommandLine, EveryOptionOfTheTableTakesItsFormAndRefusesAnother) {
    struct Case {
        std::string option;  // the entry: its name, and "=" for the --name=VALUE form
        // good and bad are whole argument lists, not single values, so a row can also test a
        // missing value, a joined "=value" or a short form such as -h.
        std::vector<std::string> good;
        std::vector<std::string> bad;
        std::string error;
    };
    // Some pairs sit on either side of a limit: 4294967295 is the largest 32-bit unsigned number
    // and 4294967296 is one more, and a width of 16384 passes where 16385 does not. A switch takes
    // no value, so in "--until-end now" the second word is read as an option of its own and
    // refused as unknown. --ai-player stands here twice, as a switch and in its joined form,
    // because the two count as separate entries.
    const Case cases[] = {
        {"--headless",
         {"--headless"},
         {"--headless=1"},
         "unknown option '--headless=1' (see --help)"},
        {"--scene",
         {"--scene", "Zarvel_01"},
         {"--scene", ""},
         "option --scene needs a scene name or file"},
        {"--seconds",
         {"--seconds", "0"},
         {"--seconds", ""},
         "option --seconds needs a number of seconds from 0 to 1000000000, not ''"},
        {"--random-map",
         {"--random-map", "size=small"},
         {"--random-map", "size"},
         "option --random-map: 'size' needs a value (KEY=VALUE)"},
        {"--until-end",
         {"--until-end"},
         {"--until-end", "now"},
         "unknown option 'now' (see --help)"},
        {"--fixed-dt", {"--fixed-dt", "0.5"}, {"--fixed-dt"}, "option --fixed-dt needs a value"},
        {"--seed",
         {"--seed", "4294967295"},
         {"--seed", "4294967296"},
         "option --seed needs a whole number from 0 to 4294967295, not '4294967296'"},
        {"--size",
         {"--size", "16384x1"},
         {"--size", "16385x1"},
         "option --size needs WIDTHxHEIGHT in pixels (1 to 16384), such as 1280x720, not "
         "'16385x1'"},
        {"--dump-frame",
         {"--dump-frame", "f.json"},
         {"--dump-frame"},
         "option --dump-frame needs a value"},
        {"--frames",
         {"--frames", "1"},
         {"--frames", "0"},
         "option --frames needs a whole number of at least 1, not '0'"},
        {"--screenshot",
         {"--screenshot", "s.png"},
         {"--screenshot", ""},
         "option --screenshot needs a file name"},
        {"--data-dir", {"--data-dir", "d"}, {"--data-dir"}, "option --data-dir needs a value"},
        {"--assets-dir",
         {"--assets-dir", "a"},
         {"--assets-dir", ""},
         "option --assets-dir needs a directory, not an empty name"},
        {"--input-script",
         {"--input-script", "i.txt"},
         {"--input-script", ""},
         "option --input-script needs a file"},
        {"--record", {"--record", "r.txt"}, {"--record", ""}, "option --record needs a file"},
        {"--verbose", {"--verbose"}, {"-verbose"}, "unknown option '-verbose' (see --help)"},
        {"--check-assets",
         {"--check-assets"},
         {"--check-asset"},
         "unknown option '--check-asset' (see --help)"},
        {"--summary", {"--summary"}, {"--summary="}, "unknown option '--summary=' (see --help)"},
        {"--summary-json",
         {"--summary-json", "s.json"},
         {"--summary-json", ""},
         "option --summary-json needs a file name"},
        {"--ai-player",
         {"--ai-player"},
         {"--ai-player", "human"},
         "unknown option 'human' (see --help)"},
        {"--ai-player=",
         {"--ai-player=machine"},
         {"--ai-player=robot"},
         "option --ai-player=robot: the model is machine or human"},
        {"--speed",
         {"--speed", "2"},
         {"--speed", "02"},
         "option --speed needs 1, 2 or 3, not '02'"},
        {"--palette",
         {"--palette", "safe"},
         {"--palette", ""},
         "option --palette needs standard or safe, not ''"},
        {"--lang",
         {"--lang", "zh-CN"},
         {"--lang", "zh"},
         "option --lang needs zh-CN or en, not 'zh'"},
        {"--help", {"-h"}, {"-help"}, "unknown option '-help' (see --help)"},
        {"--version", {"--version"}, {"--version=2"}, "unknown option '--version=2' (see --help)"},
    };
    std::set<std::string> covered;
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCommandLine(c.good).ErrorText(), "") << c.option;
        EXPECT_EQ(ParseCommandLine(c.bad).ErrorText(), c.error) << c.option;
        // Reached even when a check above fails, as EXPECT does not stop the loop, so the loop
        // below reports only entries with no row at all.
        covered.insert(c.option);
    }
    for (const CommandLineOption& option : CommandLineOptions()) {
        // The switch stays "--ai-player" and the joined form becomes "--ai-player=". Without the
        // "=", one row would count for both.
        const std::string entry = std::string(option.name) +
                                  (option.form == CommandLineOption::Form::Attached ? "=" : "");
        EXPECT_TRUE(covered.count(entry)) << entry << " has no case here";
    }
}

// A refused value is repeated cut short, whichever option it was given to, so that a 100 KB
// value cannot flood the console.
TEST(CommandLine, EveryOptionEchoesAHugeValueCutShort) {
    // Parentheses, not braces: this asks for 100000 copies of 'x', while braces would be read as a
    // list of two characters.
    const std::string huge(100000, 'x');
    for (const CommandLineOption& option : CommandLineOptions()) {
        const std::string name(option.name);
        // A switch takes no value, so it has none to repeat.
        if (option.form == CommandLineOption::Form::Switch) continue;
        // A Value option gets the text as the next argument; the other form left after the
        // switches are skipped takes it in the same argument, as in --ai-player=xxx.
        const auto r = option.form == CommandLineOption::Form::Value
                           ? ParseCommandLine({name, huge})
                           : ParseCommandLine({name + "=" + huge});
        // The limit leaves room for the fixed wording and a shortened value, but not for 100000
        // characters. An option that accepts the text has no error, and its empty message passes
        // too.
        EXPECT_LT(r.ErrorText().size(), 1000u) << name;
    }
}

}  // namespace zarvel
