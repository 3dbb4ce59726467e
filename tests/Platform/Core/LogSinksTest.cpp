#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/Core/LogSinks.h"
#include "tests/support/TempDir.h"

namespace {
std::string Capture(bool verbose, bool colour, LogType type, const char* message) {
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    {
        ConsoleSink sink(verbose, f, colour);
        sink.Write(type, message);
    }
    std::fclose(f);
    std::string out(buf, len);
    std::free(buf);
    return out;
}
}  // namespace

TEST(ConsoleSink, FiltersInformationAndColoursOrStripsTags) {
    EXPECT_EQ(Capture(false, false, LogType::Info, "quiet"), "");
    EXPECT_EQ(Capture(true, false, LogType::Info, "<color=#888>[a]</color> b"), "[a] b\n");
    EXPECT_EQ(Capture(false, false, LogType::Warning, "<b>w</b>"), "warning: w\n");
    EXPECT_EQ(Capture(false, false, LogType::Error, "e"), "error: e\n");
    std::string coloured = Capture(true, true, LogType::Info, "<color=#F00>r</color>");
    EXPECT_EQ(coloured, "\x1b[38;2;255;0;0mr\x1b[0m\n");
}

TEST(FileSink, EachRunStartsAfreshAndRotatesAtTheLimit) {
    TempDir dir;
    std::string path = dir.File("zarvel.log");
    {
        auto first = FileSink::Open(path);
        first->Write(LogType::Info, "first run");
    }
    {
        auto second = FileSink::Open(path, 100);
        second->Write(LogType::Warning, "<color=red>second</color> run");
        EXPECT_NE(dir.Read("zarvel.log.1").find("first run"), std::string::npos);
        for (int i = 0; i < 2; ++i)
            second->Write(LogType::Info, "a line that fills the file up");
    }
    std::string now = dir.Read("zarvel.log");
    std::string before = dir.Read("zarvel.log.1");
    EXPECT_EQ(before.find("first run"), std::string::npos);  // rotated away
    EXPECT_NE(before.find("[Warning] second run"), std::string::npos);
    EXPECT_LT(now.size(), 200u);
    EXPECT_NE(now.find("[Info] a line"), std::string::npos);
}
