/*
 * Pins down the file layer under saves and preferences: a write either replaces the whole file or
 * leaves the old one, and failures come back as results that name the path. Each test works in its
 * own TempDir and often compares the full directory listing, so a leftover temporary fails it.
 * Faults are injected with one-shot hooks that hit the next read or write and are then used up.
 */
#include "Platform/Storage/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

using ::testing::HasSubstr;

namespace {
using Strings = std::vector<std::string>;

TEST(Files, WriteReplacesWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir / "save.json";
    ASSERT_TRUE(Files::WriteText(path, "first version, rather long"));
    // The second text is much shorter than the first, so bytes left over from an overwrite in
    // place would show in the read.
    ASSERT_TRUE(Files::WriteText(path, "二"));

    auto read = Files::ReadText(path);
    ASSERT_TRUE(read) << read.ErrorText();
    EXPECT_EQ(read.Value(), "二");
    EXPECT_EQ(dir.Entries(), Strings{"save.json"});
}

TEST(Files, FailedWriteKeepsOldFileAndRemovesTemporary) {
    TestWorld world;
    struct Case {
        Files::WriteStep step;
        int error;
    };
    // The faults go up to the Rename that would put the new text in place. After each one the
    // directory must hold prefs.json alone, with its old text.
    for (auto [step, error] :
         {Case{Files::WriteStep::Open, EACCES}, Case{Files::WriteStep::Write, ENOSPC},
          Case{Files::WriteStep::Sync, EIO}, Case{Files::WriteStep::Rename, EXDEV}}) {
        SCOPED_TRACE(static_cast<int>(step));
        TempDir dir;
        const std::string path = dir / "prefs.json";
        ASSERT_TRUE(Files::WriteText(path, "old"));

        Files::FailNextWrite(step, error);
        auto result = Files::WriteText(path, "new text that never lands");
        EXPECT_FALSE(result);
        EXPECT_THAT(result.ErrorText(), HasSubstr(path));
        EXPECT_THAT(result.ErrorText(), HasSubstr(std::strerror(error)));
        EXPECT_EQ(Files::ReadText(path).ValueOr(""), "old");
        EXPECT_EQ(dir.Entries(), Strings{"prefs.json"});

        // The fault is spent: the next write goes through.
        EXPECT_TRUE(Files::WriteText(path, "new"));
        EXPECT_EQ(Files::ReadText(path).ValueOr(""), "new");
    }
}

TEST(Files, DirectoryInTheWayIsReportedAndLeftAlone) {
    TempDir dir;
    const std::string path = dir / "game_save.json";
    std::filesystem::create_directory(path);
    // A file inside makes the directory's contents checkable: a write that cleared the way by
    // deleting it would lose "keep".
    ASSERT_TRUE(Files::WriteText(path + "/inside", "keep"));

    auto result = Files::WriteText(path, "text");
    EXPECT_FALSE(result);
    EXPECT_THAT(result.ErrorText(), HasSubstr(path));
    EXPECT_EQ(Files::ReadText(path + "/inside").ValueOr(""), "keep");
    EXPECT_EQ(dir.Entries(), Strings{"game_save.json"});
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::DirectoryExists(path));
}

TEST(Files, ErrorsNameTheFileAndTheReason) {
    TempDir dir;
    const std::string missing = dir / "nothing.json";
    // WriteText does not create parent directories, so this write must fail with ENOENT.
    const std::string noParent = dir / "no/such/dir/file.json";

    auto read = Files::ReadText(missing);
    EXPECT_FALSE(read);
    EXPECT_THAT(read.ErrorText(), HasSubstr(missing));
    EXPECT_THAT(read.ErrorText(), HasSubstr(std::strerror(ENOENT)));

    auto write = Files::WriteText(noParent, "x");
    EXPECT_FALSE(write);
    EXPECT_THAT(write.ErrorText(), HasSubstr(noParent));
    EXPECT_THAT(write.ErrorText(), HasSubstr(std::strerror(ENOENT)));

    ASSERT_TRUE(Files::WriteText(dir / "file", "x"));
    auto mkdir = Files::CreateDirectory(dir / "file");
    EXPECT_FALSE(mkdir);
    EXPECT_THAT(mkdir.ErrorText(), HasSubstr(dir / "file"));
}

// Only regular files are read, up to a size: a device or FIFO in a data file's place must not
// block the game or fill its memory.
TEST(Files, ReadsOnlyRegularFilesUpToTheLimit) {
    TestWorld world;  // the fault hook is a service of the engine
    TempDir dir;
    // Nobody opens this FIFO for writing, so a plain blocking open would hang the test rather than
    // fail it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // One byte over the limit of 100 passed below. The same file reads with a limit of 101, so a
    // file exactly as large as the limit is accepted.
    ASSERT_TRUE(Files::WriteText(dir / "big", std::string(101, 'x')));
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {dir.path(), "\"" + dir.path() + "\" is a directory, not a file"},
        {dir / "fifo", "\"" + (dir / "fifo") + "\" is not a regular file"},
        {"/dev/zero", "\"/dev/zero\" is not a regular file"},
        {dir / "big", "\"" + (dir / "big") + "\" is larger than the limit of 100 bytes"},
    };
    for (const auto& c : cases) {
        auto read = Files::ReadText(c.path, 100);
        EXPECT_FALSE(read) << c.path;
        EXPECT_EQ(read.ErrorText(), c.error);
        // Missing is kept for a path where nothing stands, so a caller can tell an absent file
        // from one that is there but refused.
        EXPECT_FALSE(read.Missing());
    }
    EXPECT_TRUE(Files::ReadText(dir / "big", 101));
    EXPECT_TRUE(Files::ReadText(dir / "nothing").Missing());

    Files::FailNextRead(EACCES);
    auto denied = Files::ReadText(dir / "big");
    EXPECT_EQ(denied.ErrorText(), "could not read \"" + (dir / "big") + "\": Permission denied");
    EXPECT_TRUE(Files::ReadText(dir / "big")) << "the fault is spent";
}

// A game killed mid-write leaves its temporary beside the file; the next start removes it, but
// never the temporary of a game that is still writing.
TEST(Files, StaleTemporariesOfGoneWritersAreRemoved) {
    pid_t gone = ::fork();
    // _exit skips the exit handlers and stdio buffers the child inherited, which would otherwise
    // run and flush a second time.
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an exited child stays a zombie and its pid still counts as existing.
    // Reaping it makes the pid that of a gone writer.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    // The process that started the test is still running, so its pid stands for a live writer.
    const std::string alive = std::to_string(::getppid());

    TempDir dir;
    // Only names ending in .tmp-, a pid, a dash and a number belong to a writer. The two notes
    // files lack the number or a numeric pid and must stay, as must the folder, whose name fits
    // but which is no regular file.
    for (const std::string& name :
         Strings{"prefs.json", "prefs.json.tmp-" + dead + "-1", "save.json.tmp-" + dead + "-12",
                 "prefs.json.tmp-" + alive + "-3", "notes.tmp-" + dead, "notes.tmp-x-1"})
        ASSERT_TRUE(Files::WriteText(dir / name, "x"));
    ASSERT_TRUE(Files::CreateDirectory(dir / ("folder.tmp-" + dead + "-1")));

    EXPECT_EQ(Files::RemoveStaleTemporaries(dir.path()),
              (Strings{dir / ("prefs.json.tmp-" + dead + "-1"),
                       dir / ("save.json.tmp-" + dead + "-12")}));
    EXPECT_EQ(dir.Entries(),
              (Strings{"folder.tmp-" + dead + "-1", "notes.tmp-" + dead, "notes.tmp-x-1",
                       "prefs.json", "prefs.json.tmp-" + alive + "-3"}));
    // A directory that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(Files::RemoveStaleTemporaries(dir / "nowhere").empty());
}

TEST(Files, DeleteAndCreateDirectory) {
    TempDir dir;
    const std::string nested = dir / "a/b/c";
    ASSERT_TRUE(Files::CreateDirectory(nested));
    EXPECT_TRUE(Files::DirectoryExists(nested));
    EXPECT_TRUE(Files::CreateDirectory(nested)) << "an existing directory is fine";

    const std::string file = nested + "/f.txt";
    ASSERT_TRUE(Files::WriteText(file, "x"));
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_TRUE(Files::Delete(file));
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(Files::Delete(file)) << "deleting a missing file succeeds";

    // The directory still holds b/c, and Delete must refuse it rather than remove a tree.
    auto deleteDir = Files::Delete(dir / "a");
    EXPECT_FALSE(deleteDir);
    EXPECT_THAT(deleteDir.ErrorText(), HasSubstr(dir / "a"));
}
}  // namespace

}  // namespace zarvel
