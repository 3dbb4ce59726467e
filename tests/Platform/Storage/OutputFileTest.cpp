#include "Platform/Storage/OutputFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Storage/Files.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {
using Strings = std::vector<std::string>;

// Every entry under dir, as relative paths, sorted: a temporary left anywhere shows.
Strings Tree(const TempDir& dir) {
    Strings names;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        names.push_back(e.path().lexically_relative(dir.path()).string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}
}  // namespace

// What stands at an output's path decides how it is written; nothing but a regular file (or
// nothing) is ever replaced, and a link leads to the file that is.
TEST(OutputFile, WhatStandsAtThePathIsRespected) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> setUp;
        std::string error;     // empty: written
        std::string written;   // the file that must then hold the text ("" for none)
        mode_t typeAfter;      // what "out" is afterwards
        Strings entriesAfter;  // of the directory, to see that no temporary is left
    };
    const Case cases[] = {
        {"nothing", [](const TempDir&) {}, "", "out", S_IFREG, {"out"}},
        {"a regular file",
         [](const TempDir& d) { ASSERT_TRUE(Files::WriteText(d / "out", "old")); },
         "",
         "out",
         S_IFREG,
         {"out"}},
        {"a relative link to a file elsewhere",
         [](const TempDir& d) {
             fs::create_directories(d / "sub");
             ASSERT_TRUE(Files::WriteText(d / "sub/real", "old"));
             fs::create_symlink("sub/real", d / "out");
         },
         "",
         "sub/real",
         S_IFLNK,
         {"out", "sub", "sub/real"}},
        {"a chain of links",
         [](const TempDir& d) {
             fs::create_directories(d / "sub");
             ASSERT_TRUE(Files::WriteText(d / "sub/real", "old"));
             fs::create_symlink(d / "sub/real", d / "sub/hop");
             fs::create_symlink("sub/hop", d / "out");
         },
         "",
         "sub/real",
         S_IFLNK,
         {"out", "sub", "sub/hop", "sub/real"}},
        {"a link to nothing",
         [](const TempDir& d) { fs::create_symlink("made", d / "out"); },
         "",
         "made",
         S_IFLNK,
         {"made", "out"}},
        {"a loop of links",
         [](const TempDir& d) {
             fs::create_symlink("back", d / "out");
             fs::create_symlink("out", d / "back");
         },
         "Too many levels of symbolic links",
         "",
         S_IFLNK,
         {"back", "out"}},
        {"a directory",
         [](const TempDir& d) { fs::create_directories(d / "out"); },
         "it is a directory",
         "",
         S_IFDIR,
         {"out"}},
        {"a FIFO nobody reads",
         [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "out").c_str(), 0644), 0); },
         "nothing is reading from it",
         "",
         S_IFIFO,
         {"out"}},
        {"a link to a device",
         [](const TempDir& d) { fs::create_symlink("/dev/null", d / "out"); },
         "",
         "",
         S_IFLNK,
         {"out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.setUp(dir);
        const std::string out = dir / "out";
        Result<void> r = OutputFile::WriteWhole(out, "new");
        if (c.error.empty()) {
            EXPECT_TRUE(r) << r.ErrorText();
        } else {
            EXPECT_FALSE(r);
            EXPECT_THAT(r.ErrorText(), HasSubstr("could not write \"" + out + "\": " + c.error));
        }
        if (!c.written.empty()) {
            EXPECT_EQ(Files::ReadText(dir / c.written).ValueOr(""), "new");
        }
        EXPECT_EQ(TypeOf(out), c.typeAfter);
        EXPECT_EQ(Tree(dir), c.entriesAfter);
    }
    EXPECT_EQ(TypeOf("/dev/null"), S_IFCHR);
}

// A FIFO with a reader is written in place, as a stream: the reader gets every write, and the
// FIFO stays. A reader that goes away makes the next write an error, not the end of the game.
TEST(OutputFile, AFifoIsAStreamToItsReader) {
    TempDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string received;
    std::thread reader([&] {
        int fd = ::open(fifo.c_str(), O_RDONLY);
        char buffer[256];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(n));
        ::close(fd);
    });
    {
        OutputFile out;
        Result<void> opened;
        // The reader's open may come a moment later.
        for (int i = 0; i < 500; ++i) {
            opened = out.Open(fifo);
            if (opened) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(opened) << opened.ErrorText();
        EXPECT_TRUE(out.IsStream());
        EXPECT_TRUE(out.Write("first "));
        EXPECT_TRUE(out.Write("second"));
    }
    reader.join();
    EXPECT_EQ(received, "first second");
    EXPECT_EQ(TypeOf(fifo), S_IFIFO);

    const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    OutputFile out;
    ASSERT_TRUE(out.Open(fifo));
    ::close(readEnd);
    Result<void> r = out.Write("nobody hears this");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.ErrorText(), "could not write \"" + fifo + "\": Broken pipe");
}

// The system's own links (/dev/stdout is one to /proc/self/fd/1) lead to a pipe that has no
// path of its own: the output is opened through the link and written in place.
TEST(OutputFile, ALinkToAPipeIsWrittenThroughTheLink) {
    TempDir dir;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), dir / "out");
    Result<void> r = OutputFile::WriteWhole(dir / "out", "through the pipe");
    ::close(ends[1]);
    EXPECT_TRUE(r) << r.ErrorText();
    char buffer[64] = {};
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    ::close(ends[0]);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "through the pipe");
    EXPECT_EQ(TypeOf(dir / "out"), S_IFLNK);
    EXPECT_EQ(dir.Entries(), Strings{"out"});
}

}  // namespace zarvel
