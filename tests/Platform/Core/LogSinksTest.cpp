/*
 * Checks the two places log lines end up: a console sink that writes through a callback, and a
 * file sink that stamps its lines and rotates its files. Console output is caught in a string,
 * while the file tests work in a temporary directory and compare file names and contents. Logs of
 * earlier runs must be on disk before the sink is constructed, because opening it is what moves
 * them aside.
 */
#include "Platform/Core/LogSinks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "Platform/Storage/DataDirectory.h"
#include "Platform/Storage/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
struct Console {
    std::string out;
    // The callback captures this Console, so the Console must outlive the sink returned.
    std::shared_ptr<ConsoleSink> Sink(bool colors, bool verbose) {
        return std::make_shared<ConsoleSink>([this](std::string_view s) { out += s; }, colors,
                                             verbose);
    }
};

TEST(ConsoleSink, ShowsWarningsAndErrorsAndInfoOnlyWhenVerbose) {
    Console quiet;
    auto sink = quiet.Sink(false, false);
    sink->Write(LogType::Info, "hidden");
    sink->Write(LogType::Warning, "low troops");
    sink->Write(LogType::Error, "no faction");
    EXPECT_EQ(quiet.out, "warning: low troops\nerror: no faction\n");

    Console verbose;
    verbose.Sink(false, true)->Write(LogType::Info, "shown");
    EXPECT_EQ(verbose.out, "shown\n");
}

TEST(ConsoleSink, ColourTagsBecomeTerminalColoursOrAreStripped) {
    // The short form #888 doubles each digit, and 0x88 is 136, hence 136;136;136 below. With
    // colours off the tags drop out and only the text between them stays.
    const char* message = "<color=#888>[</color>AI<color=#888>]</color> <color=red>lost</color>";
    EXPECT_EQ(ConsoleSink::Format(LogType::Error, message, false), "error: [AI] lost\n");
    EXPECT_EQ(ConsoleSink::Format(LogType::Info, message, true),
              "\x1b[38;2;136;136;136m[\x1b[0mAI\x1b[38;2;136;136;136m]\x1b[0m "
              "\x1b[38;2;235;87;87mlost\x1b[0m\n");
    EXPECT_EQ(ConsoleSink::Format(LogType::Warning, "<b>x</b>", true),
              "\x1b[1;33mwarning:\x1b[0m \x1b[1mx\x1b[0m\n");
    // Escape bytes inside a message are shown, not sent to the terminal.
    EXPECT_EQ(ConsoleSink::Format(LogType::Info, "a\x1b[2Jb", true), "a\\x1b[2Jb\n");
}

TEST(FileSink, EveryLineStampedAndStartedAfreshEachRunKeepingTheLastRun) {
    TempDir dir;
    const std::string path = dir / "zarvel.log";
    ASSERT_TRUE(Files::WriteText(path, "last run\n"));
    {
        // The sink's scope ends before the files are read back, so it is closed by then.
        FileSink sink(path);
        ASSERT_TRUE(sink.IsOpen()) << sink.Error();
        sink.Write(LogType::Info, "<color=green>胜利</color>");
        sink.Write(LogType::Error, "two\nlines");
    }
    EXPECT_EQ(Files::ReadText(path + ".1").ValueOr(""), "last run\n");
    const std::string text = Files::ReadText(path).ValueOr("");
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})";
    // The match covers the whole text, so a stray or unstamped line fails. The message with a line
    // break must give two lines, each with its own stamp and type.
    EXPECT_TRUE(
        std::regex_match(text, std::regex(stamp + R"( \[Info\] 胜利\n)" + stamp +
                                          R"( \[Error\] two\n)" + stamp + R"( \[Error\] lines\n)")))
        << text;
}

TEST(FileSink, RotatesAtTheSizeLimitKeepingThePreviousRunsLog) {
    TempDir dir;
    const std::string path = dir / "zarvel.log";
    ASSERT_TRUE(Files::WriteText(path, "last run\n"));
    ASSERT_TRUE(Files::WriteText(path + ".0", "two runs ago\n"));
    const std::string line(60, 'x');  // about 90 bytes with the stamp
    FileSink sink(path, 200);
    // Opening drops the .0 file of an older run and moves the last log to .1.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"zarvel.log", "zarvel.log.1"}));
    // Each line is 93 bytes: 23 of stamp, 8 for the type and its spaces, 61 of message and a line
    // break. Two make 186 and fit in 200; a third would make 279.
    for (int i = 0; i < 2; ++i)
        sink.Write(LogType::Info, line + std::to_string(i));
    EXPECT_FALSE(Files::Exists(sink.EarlierPath()));

    sink.Write(LogType::Info, line + "2");
    EXPECT_THAT(Files::ReadText(sink.EarlierPath()).ValueOr(""), HasSubstr(line + "1"));
    EXPECT_THAT(Files::ReadText(path).ValueOr(""), Not(HasSubstr(line + "1")));

    for (int i = 3; i < 6; ++i)
        sink.Write(LogType::Info, line + std::to_string(i));
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"zarvel.log", "zarvel.log.0", "zarvel.log.1"}));
    EXPECT_THAT(Files::ReadText(sink.EarlierPath()).ValueOr(""), HasSubstr(line + "3"));
    EXPECT_THAT(Files::ReadText(path).ValueOr(""), HasSubstr(line + "5"));
    EXPECT_LE(Files::ReadText(path).ValueOr("").size(), 200u);
    EXPECT_EQ(Files::ReadText(sink.PreviousPath()).ValueOr(""), "last run\n")
        << "the previous run stays";
}

TEST(FileSink, LivesInTheDataDirectoryAndReportsAnUnopenableFile) {
    TestWorld world;
    TempDir dir;
    DataDirectory::Set(dir.path());
    auto sink = std::make_shared<FileSink>(DataDirectory::Combine(FileSink::FILE_NAME));
    // The sink's path was combined while the directory was set, so the reset does not move it.
    DataDirectory::Reset();
    EXPECT_EQ(sink->Path(), dir / "zarvel.log");
    EXPECT_TRUE(sink->IsOpen());

    FileSink broken(dir / "missing/zarvel.log");
    EXPECT_FALSE(broken.IsOpen());
    EXPECT_THAT(broken.Error(), HasSubstr(dir / "missing/zarvel.log"));
    broken.Write(LogType::Error, "goes nowhere, quietly");
}
}  // namespace

}  // namespace zarvel
