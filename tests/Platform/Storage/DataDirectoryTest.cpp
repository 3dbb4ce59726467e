/*
 * Checks where DataDirectory places saved data: a directory given to Set wins, then an absolute
 * XDG_DATA_HOME, then .local/share/zarvel under HOME. Each test points the variables it needs at
 * temporary directories, and the fixture calls Reset before and after so no override passes from
 * one test to the next.
 */
#include "Platform/Storage/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Platform/Storage/Files.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override { DataDirectory::Reset(); }
    void TearDown() override { DataDirectory::Reset(); }
    TestWorld world;  // holds the override
    TempDir home;
    TempDir xdg;
};

TEST_F(DataDirectoryTest, FollowsXdgDataHomeElseHome) {
    ScopedEnv homeEnv("HOME", home.path().c_str());
    const std::string underHome = home / ".local/share/zarvel";
    struct Case {
        std::optional<std::string> xdgValue;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, as the XDG convention asks, so the last
    // three cases expect the folder under HOME.
    for (const auto& [xdgValue, expected] :
         {Case{xdg.path(), xdg / "zarvel"}, Case{std::nullopt, underHome}, Case{"", underHome},
          Case{"relative/dir", underHome}}) {
        SCOPED_TRACE(xdgValue.value_or("(unset)"));
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdgValue ? xdgValue->c_str() : nullptr);
        EXPECT_EQ(DataDirectory::Path(), expected);
        EXPECT_TRUE(Files::DirectoryExists(expected)) << "created on demand";
        EXPECT_EQ(DataDirectory::Combine("prefs.json"), expected + "/prefs.json");
    }
}

TEST_F(DataDirectoryTest, OverrideWinsAndIsMadeAbsolute) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.path().c_str());

    DataDirectory::Set(home / "custom/");
    EXPECT_EQ(DataDirectory::Path(), home / "custom");
    EXPECT_TRUE(Files::DirectoryExists(home / "custom"));

    auto cwd = std::filesystem::current_path();
    // The relative path is set while home is the working directory and resolved after the old one
    // is back, so the check holds only if Set fixes it at once.
    std::filesystem::current_path(home.path());
    DataDirectory::Set("rel");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(DataDirectory::Resolve(), home / "rel") << "still there after a change of directory";

    DataDirectory::Reset();
    EXPECT_EQ(DataDirectory::Path(), xdg / "zarvel");
}
}  // namespace

}  // namespace zarvel
