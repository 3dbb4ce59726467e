#include "Platform/Storage/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

using ::testing::HasSubstr;

namespace {
using Strings = std::vector<std::string>;

TEST(Files, WriteReplacesWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir / "save.json";
    ASSERT_TRUE(Files::WriteText(path, "first version, rather long"));
    ASSERT_TRUE(Files::WriteText(path, "二"));

    auto read = Files::ReadText(path);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.text, "二");
    EXPECT_EQ(dir.Entries(), Strings{"save.json"});
}

TEST(Files, FailedWriteKeepsOldFileAndRemovesTemporary) {
    TestWorld world;
    struct Case {
        Files::WriteStep step;
        int error;
    };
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
        EXPECT_THAT(result.error, HasSubstr(path));
        EXPECT_THAT(result.error, HasSubstr(std::strerror(error)));
        EXPECT_EQ(Files::ReadText(path).text, "old");
        EXPECT_EQ(dir.Entries(), Strings{"prefs.json"});

        // The fault is spent: the next write goes through.
        EXPECT_TRUE(Files::WriteText(path, "new"));
        EXPECT_EQ(Files::ReadText(path).text, "new");
    }
}

TEST(Files, DirectoryInTheWayIsReportedAndLeftAlone) {
    TempDir dir;
    const std::string path = dir / "game_save.json";
    std::filesystem::create_directory(path);
    ASSERT_TRUE(Files::WriteText(path + "/inside", "keep"));

    auto result = Files::WriteText(path, "text");
    EXPECT_FALSE(result);
    EXPECT_THAT(result.error, HasSubstr(path));
    EXPECT_EQ(Files::ReadText(path + "/inside").text, "keep");
    EXPECT_EQ(dir.Entries(), Strings{"game_save.json"});
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::DirectoryExists(path));
}

TEST(Files, ErrorsNameTheFileAndTheReason) {
    TempDir dir;
    const std::string missing = dir / "nothing.json";
    const std::string noParent = dir / "no/such/dir/file.json";

    auto read = Files::ReadText(missing);
    EXPECT_FALSE(read);
    EXPECT_THAT(read.error, HasSubstr(missing));
    EXPECT_THAT(read.error, HasSubstr(std::strerror(ENOENT)));

    auto readDir = Files::ReadText(dir.path());
    EXPECT_FALSE(readDir);
    EXPECT_THAT(readDir.error, HasSubstr(std::strerror(EISDIR)));

    auto write = Files::WriteText(noParent, "x");
    EXPECT_FALSE(write);
    EXPECT_THAT(write.error, HasSubstr(noParent));
    EXPECT_THAT(write.error, HasSubstr(std::strerror(ENOENT)));

    ASSERT_TRUE(Files::WriteText(dir / "file", "x"));
    auto mkdir = Files::CreateDirectory(dir / "file");
    EXPECT_FALSE(mkdir);
    EXPECT_THAT(mkdir.error, HasSubstr(dir / "file"));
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

    auto deleteDir = Files::Delete(dir / "a");
    EXPECT_FALSE(deleteDir);
    EXPECT_THAT(deleteDir.error, HasSubstr(dir / "a"));
}
}  // namespace
