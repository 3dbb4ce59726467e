/*
 * Checks storage at the level of real files: atomic replacement, error texts, the choice of the
 * data directory, and a preferences store that meets good and broken files. The write limit, the
 * environment variables and the directory override belong to the whole process, so the tests that
 * change them put them back before they end. The store tests read back through a new PrefsStore or
 * look into the directory itself.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>

#include "Platform/Storage/DataDirectory.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/PrefsStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

TEST(Files, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir dir;
    std::string path = dir.Write("save.json", "old contents");
    // Writing stops after 3 bytes. The limit is lifted with -1 right after the call, before the
    // checks, so that no later write meets it.
    Files::FailWritesAfterBytesForTesting(3);
    FileResult r = Files::WriteTextAtomic(path, "new contents that do not fit");
    Files::FailWritesAfterBytesForTesting(-1);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    EXPECT_EQ(dir.Read("save.json"), "old contents");
    // One entry means save.json alone; a temporary left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    ASSERT_TRUE(Files::WriteTextAtomic(path, "new").ok);
    EXPECT_EQ(dir.Read("save.json"), "new");
}

TEST(Files, ErrorsNameTheFile) {
    TempDir dir;
    std::string text;
    FileResult read = Files::ReadText(dir.File("missing.json"), text);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find("missing.json"), std::string::npos);
    EXPECT_TRUE(Files::Delete(dir.File("missing.json")).ok);  // nothing to delete is fine

    // A plain file stands where a directory is needed, so both creating a directory below it and
    // writing a file below it must fail.
    dir.Write("blocker", "x");
    FileResult mk = Files::CreateDirectories(dir.File("blocker") + "/sub");
    EXPECT_FALSE(mk.ok);
    EXPECT_NE(mk.error.find("blocker"), std::string::npos);
    EXPECT_FALSE(Files::WriteTextAtomic(dir.File("blocker") + "/f.txt", "x").ok);
}

TEST(DataDirectory, FollowsXdgThenHomeAndTheOverride) {
    // getenv may return null, which std::string must not be built from, and a later setenv may
    // invalidate its pointer. Hence the test for null and the copies taken before the first
    // change.
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(DataDirectory::Default(), "/xdg/zarvel");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(DataDirectory::Default(), "/home/player/.local/share/zarvel");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataDirectory::Path(), "/home/player/.local/share/zarvel");
    // The override wins over HOME, and its trailing slash is not doubled when a name is added.
    DataDirectory::Set("/tmp/elsewhere/");
    EXPECT_EQ(DataDirectory::Combine("prefs.json"), "/tmp/elsewhere/prefs.json");
    DataDirectory::Set("");
    setenv("HOME", savedHome.c_str(), 1);
    if (!savedXdg.empty()) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST(Prefs, ValuesKeepTheirTypeAndFloatBitsAcrossSave) {
    TempDir dir;
    const float third = 1.0f / 3.0f;
    {
        PrefsStore store(dir.File("prefs.json"));
        store.SetInt("CurrentLevel", 3);
        store.SetFloat("RecoveryProgress", third);
        store.SetFloat("Whole", 120.0f);
        store.SetString("GoldClickData", "3|5");
        // Set and deleted before the only Save, so the key must not reach the file.
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
        ASSERT_TRUE(store.Save());
    }
    PrefsStore again(dir.File("prefs.json"));
    EXPECT_EQ(again.GetInt("CurrentLevel", -1), 3);
    EXPECT_EQ(std::bit_cast<uint32_t>(again.GetFloat("RecoveryProgress")),
              std::bit_cast<uint32_t>(third));
    EXPECT_EQ(again.GetFloat("Whole"), 120.0f);
    EXPECT_EQ(again.GetInt("Whole", 7), 7);  // a float is not an int
    EXPECT_EQ(again.GetString("GoldClickData"), "3|5");
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_EQ(again.GetInt("PlayerGold", 1000), 1000);
}

TEST(Prefs, CorruptStoreIsMovedAsideAndTheGameStartsEmpty) {
    TestWorld world;
    TempDir dir;
    // The same path is used in each round: Save leaves a good prefs.json there, which the next
    // round overwrites with broken text. The rounds may fall within the same second, so the names
    // of the moved files must differ even then.
    for (const char* broken :
         {"{\"ints\": {\"CurrentLevel\": ", "[1, 2]", "{\"ints\": {\"x\": \"y\"}}"}) {
        std::string path = dir.Write("prefs.json", broken);
        PrefsStore store(path);
        EXPECT_FALSE(store.HasKey("CurrentLevel"));
        EXPECT_FALSE(fs::exists(path)) << broken;
        store.SetInt("CurrentLevel", 1);
        EXPECT_TRUE(store.Save());
    }
    // Each broken file was kept under its own name.
    int kept = 0;
    // The last Save left a prefs.json as well; the prefix keeps it out of the count.
    for (const auto& e : fs::directory_iterator(dir.path()))
        kept += e.path().filename().string().starts_with("prefs.json.corrupt-");
    EXPECT_EQ(kept, 3);
    ASSERT_EQ(world.log().Count("could not be read"), 3u);
    EXPECT_NE(world.log().lines[0].text.find(dir.File("prefs.json") + ".corrupt-"),
              std::string::npos);
    EXPECT_EQ(world.log().lines[0].type, LogType::Warning);
}
