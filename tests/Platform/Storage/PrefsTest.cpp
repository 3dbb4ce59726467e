/*
 * Exercises a store of typed key-value settings that live in memory and reach a JSON file on Save.
 * Most tests write through one PrefsStore and read back through a second one on the same path, so
 * the values checked come from the disk and not from the first store's memory. Bad files are
 * planted before a store is built, because the constructor is what reads, moves aside or refuses
 * them. The log sink, the name clock and the current store are shared by the whole process, so the
 * fixture installs the sink and puts all three back after a test.
 */
#include "Platform/Storage/Prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "Platform/Core/Log.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/PrefsStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

using ::testing::HasSubstr;

namespace {
using Strings = std::vector<std::string>;

// Equality on floats takes -0.0f for 0.0f and never matches NaN with itself. The bit patterns tell
// them apart: 0.0f is 0x00000000 and -0.0f is 0x80000000.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::AddSink(log); }
    // The clock and the current store are set through static calls and would otherwise carry over
    // into the next test. This runs before the members are destroyed, so the temporary directory
    // still exists when the opened store is replaced.
    void TearDown() override {
        Log::RemoveSink(log);
        PrefsStore::SetNameClockForTesting({});
        Prefs::OpenInMemory();
    }
    std::string Path() const { return dir / "prefs.json"; }

    TestWorld world;  // holds the store and the name clock
    TempDir dir;
    // AddSink and RemoveSink must get the same pointer, so the sink is made once with the fixture,
    // before SetUp runs.
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

TEST_F(PrefsTest, TypesAndFloatBitsSurviveTheFile) {
    // Values that a trip through decimal text easily spoils: fractions without an exact binary
    // form, the sign of zero, the smallest subnormal, and the infinities, for which JSON has no
    // number. The index becomes the key, so 2.0f is "f2" in the checks further down.
    const float floats[] = {0.1f,
                            -0.0f,
                            2.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    {
        PrefsStore store(Path());
        store.SetInt("CurrentLevel", 3);
        store.SetInt("Min", std::numeric_limits<int>::min());
        for (size_t i = 0; i < std::size(floats); ++i)
            store.SetFloat("f" + std::to_string(i), floats[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("GoldClickData", "2|3");
        store.SetString("name", "玩家");
        store.SetString("empty", "");
        ASSERT_TRUE(store.Save());
    }
    PrefsStore store(Path());
    EXPECT_EQ(store.GetInt("CurrentLevel"), 3);
    EXPECT_EQ(store.GetInt("Min"), std::numeric_limits<int>::min());
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i))), Bits(floats[i])) << i;
    // Only being NaN is required here; the payload bits are not compared.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString("GoldClickData"), "2|3");
    EXPECT_EQ(store.GetString("name"), "玩家");
    // HasKey shows that an empty text was stored as a value and not dropped as if it were missing.
    EXPECT_TRUE(store.HasKey("empty"));

    // An int stays an int and a float a float: the other getters give their defaults.
    EXPECT_EQ(store.GetFloat("CurrentLevel", -1.0f), -1.0f);
    // "f2" holds 2.0f, a whole number, and still does not count as an int.
    EXPECT_EQ(store.GetInt("f2", -1), -1);
    EXPECT_EQ(store.GetString("CurrentLevel", "none"), "none");
    EXPECT_EQ(store.GetInt("missing", 1000), 1000);
    // Asking for the wrong type or for a missing key is ordinary use and must not log anything.
    EXPECT_TRUE(log->lines.empty());

    const std::string text = Files::ReadText(Path()).ValueOr("");
    // The trailing comma matters: "3," would not match "3.0,". An int is written without a
    // fraction and a whole float with ".0", which keeps the two types apart in the file.
    EXPECT_THAT(text, HasSubstr("\"CurrentLevel\": 3,"));
    EXPECT_THAT(text, HasSubstr("\"f2\": 2.0,"));
}

TEST_F(PrefsTest, ChangesReachTheFileOnlyOnSave) {
    PrefsStore store(Path());
    store.SetInt("PlayerGold", 1000);
    store.SetInt("PrivacyAccepted", 1);
    EXPECT_FALSE(Files::Exists(Path()));
    ASSERT_TRUE(store.Save());

    store.SetInt("PlayerGold", 900);
    store.DeleteKey("PrivacyAccepted");
    EXPECT_FALSE(store.HasKey("PrivacyAccepted"));
    // A second store on the same path sees the last saved state, 1000, while the first already
    // holds 900 in memory.
    EXPECT_EQ(PrefsStore(Path()).GetInt("PlayerGold"), 1000);
    ASSERT_TRUE(store.Save());
    PrefsStore reread(Path());
    EXPECT_EQ(reread.GetInt("PlayerGold"), 900);
    EXPECT_FALSE(reread.HasKey("PrivacyAccepted"));

    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(PrefsStore(Path()).HasKey("PlayerGold"));
}

TEST_F(PrefsTest, FailedSaveKeepsChangesAndTheOldFile) {
    PrefsStore store(Path());
    store.SetInt("PlayerGold", 1000);
    ASSERT_TRUE(store.Save());

    store.SetInt("PlayerGold", 5);
    // The failure hits one write only, at the step that flushes the data to disk. The Save further
    // down succeeds with no further Set call, so the failed one must have kept the value 5 and its
    // unsaved mark.
    Files::FailNextWrite(Files::WriteStep::Sync, ENOSPC);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log->Contains("preferences not saved"));
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(PrefsStore(Path()).GetInt("PlayerGold"), 1000);

    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(Path()).GetInt("PlayerGold"), 5);
}

TEST_F(PrefsTest, UnusableFileIsMovedAsideAndStoreStartsEmpty) {
    // The content is kept beside its name because the file moved aside must match it exactly.
    struct Case {
        const char* what;
        const char* content;
    };
    // The middle of the list is valid JSON that the store cannot hold: 4294967296 is 2^32, too
    // large for a 32-bit int. 1e400 is beyond the largest double, about 1.8e308.
    for (auto [what, content] :
         {Case{"not JSON", "{\"PlayerGold\": 12"}, Case{"not an object", "[1, 2]"},
          Case{"a value of another kind", "{\"PlayerGold\": true}"},
          Case{"an integer out of range", "{\"PlayerGold\": 4294967296}"},
          Case{"a number beyond a double", "{\"PlayerGold\": 1e400}"}}) {
        SCOPED_TRACE(what);
        // A directory of its own for each round keeps one round's moved file out of the next.
        TempDir here;
        const std::string path = here / "prefs.json";
        ASSERT_TRUE(Files::WriteText(path, content));
        // The sink belongs to the fixture and gathers lines over all rounds; without this the
        // count of exactly one line would fail from the second round on.
        log->Clear();

        PrefsStore store(path);
        EXPECT_FALSE(store.HasKey("PlayerGold"));
        const std::string aside = store.MovedAsidePath();
        EXPECT_THAT(aside, HasSubstr("prefs.json.corrupt-"));
        EXPECT_EQ(Files::ReadText(aside).ValueOr(""), content) << "nothing is lost";
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_EQ(log->lines[0].type, LogType::Warning);
        EXPECT_THAT(log->lines[0].text, HasSubstr(path));
        EXPECT_THAT(log->lines[0].text, HasSubstr(aside));

        // The move frees the original path, so the store is fully usable and saves there again.
        store.SetInt("PlayerGold", 7);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PrefsStore(path).GetInt("PlayerGold"), 7);
    }
}

// A file that could not be read may be a good one out of reach: it is neither moved nor
// replaced.
TEST_F(PrefsTest, UnreadableFileIsLeftAloneAndNeverOverwritten) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that opened it
    // without looking at its kind first would hang here.
    const Case cases[] = {
        {"no permission",
         [](const std::string& path) {
             // The file itself is good and only the read is made to fail, which also works for
             // root, whom permission bits would not stop. A failed ASSERT in this lambda leaves
             // the lambda only, not the test.
             ASSERT_TRUE(Files::WriteText(path, "{\"PlayerGold\": 12}"));
             Files::FailNextRead(EACCES);
         },
         "Permission denied"},
        {"a directory", [](const std::string& path) { ASSERT_TRUE(Files::CreateDirectory(path)); },
         "is a directory, not a file"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir here;
        const std::string path = here / "prefs.json";
        c.make(path);
        log->Clear();

        PrefsStore store(path);
        EXPECT_FALSE(store.HasKey("PlayerGold"));
        EXPECT_EQ(store.MovedAsidePath(), "");
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_EQ(log->lines[0].type, LogType::Warning);
        EXPECT_THAT(log->lines[0].text, HasSubstr(path));
        EXPECT_THAT(log->lines[0].text, HasSubstr(c.reason));
        EXPECT_THAT(log->lines[0].text, HasSubstr("will not be overwritten"));

        store.SetInt("PlayerGold", 7);
        // The injected read error is used up by now, as the successful ReadText below shows, yet
        // Save still refuses: what the constructor met decides.
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(here.Entries(), Strings{"prefs.json"}) << "nothing moved, nothing beside it";
        // Only this case has text to compare; the others are a directory and a FIFO.
        if (std::string(c.what) == "no permission") {
            EXPECT_EQ(Files::ReadText(path).ValueOr(""), "{\"PlayerGold\": 12}");
        }
    }
}

TEST_F(PrefsTest, MovingAsideNeverOverwritesAnEarlierFile) {
    // A fixed name makes the three moves collide, which forces the suffixes: the first file gets
    // the plain name, the next two get -2 and -3.
    PrefsStore::SetNameClockForTesting([] { return std::string("20240101-120000"); });
    for (const char* content : {"first bad", "second bad", "third bad"}) {
        ASSERT_TRUE(Files::WriteText(Path(), content));
        // Building the store moves the bad file away, which leaves the path free for the next
        // round. Nothing is saved, so no prefs.json appears among the entries.
        PrefsStore store(Path());
    }
    EXPECT_EQ(dir.Entries(),
              (Strings{"prefs.json.corrupt-20240101-120000", "prefs.json.corrupt-20240101-120000-2",
                       "prefs.json.corrupt-20240101-120000-3"}));
    EXPECT_EQ(Files::ReadText(dir / "prefs.json.corrupt-20240101-120000").ValueOr(""), "first bad");
}

TEST_F(PrefsTest, FileThatCannotBeMovedAsideIsNeverOverwritten) {
    // A name in a directory that does not exist makes the move fail.
    PrefsStore::SetNameClockForTesting([] { return std::string("x/y"); });
    ASSERT_TRUE(Files::WriteText(Path(), "garbage"));
    PrefsStore store(Path());
    EXPECT_TRUE(log->Contains("could not be moved aside"));

    store.SetInt("PlayerGold", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Files::ReadText(Path()).ValueOr(""), "garbage");

    // With a usable name the same store tries the move again inside Save: the garbage goes aside
    // first, and only then is the value set earlier written.
    PrefsStore::SetNameClockForTesting([] { return std::string("later"); });
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Files::ReadText(Path() + ".corrupt-later").ValueOr(""), "garbage");
    EXPECT_EQ(PrefsStore(Path()).GetInt("PlayerGold"), 1);
}

TEST_F(PrefsTest, InvalidUtf8TextIsRepairedSoTheStoreStillSaves) {
    PrefsStore store(Path());
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte character that does not follow. Each
    // becomes one U+FFFD (EF BF BD), so 4 bytes turn into 8. The repair happens on Set, so memory
    // and file agree.
    store.SetString("name", "ab\xff\xc3");
    EXPECT_TRUE(log->Contains("not valid UTF-8"));
    EXPECT_EQ(store.GetString("name"), "ab\xEF\xBF\xBD\xEF\xBF\xBD");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(Path()).GetString("name"), store.GetString("name"));
}

TEST_F(PrefsTest, FacadeWorksOnTheCurrentStore) {
    EXPECT_TRUE(Prefs::Current().Path().empty()) << "nothing opened: memory only";
    Prefs::Open(Path());
    EXPECT_EQ(Prefs::GetInt("CurrentLevel", -1), -1);
    Prefs::SetInt("CurrentLevel", 2);
    Prefs::SetFloat("RecoveryProgress", 12.5f);
    Prefs::SetString("LastExitTime", "638400000000000000");
    EXPECT_TRUE(Prefs::HasKey("CurrentLevel"));

    // Opening another store saves the current one first.
    Prefs::Open(dir / "other.json");
    EXPECT_FALSE(Prefs::HasKey("CurrentLevel"));
    // Save has not been called so far; the values below can only come from the save that opening
    // the other store made.
    Prefs::Open(Path());
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 2);
    EXPECT_EQ(Prefs::GetFloat("RecoveryProgress"), 12.5f);
    EXPECT_EQ(Prefs::GetString("LastExitTime"), "638400000000000000");

    Prefs::DeleteKey("CurrentLevel");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_FALSE(PrefsStore(Path()).HasKey("CurrentLevel"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("RecoveryProgress"));
}
}  // namespace

// Floats compare by their bits: -0 over 0 is a change that reaches the file, NaN over NaN is
// none.
TEST_F(PrefsTest, NegativeZeroOverZeroIsAChange) {
    {
        PrefsStore store(Path());
        store.SetFloat("volume", 0.0f);
        store.SetFloat("gain", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store.Save());
        // Comparing with == would call this a change each time, since NaN differs from itself.
        store.SetFloat("gain", std::numeric_limits<float>::quiet_NaN());
        EXPECT_FALSE(store.HasUnsavedChanges());
        // Here == would miss the change, since -0.0f equals 0.0f.
        store.SetFloat("volume", -0.0f);
        EXPECT_TRUE(store.HasUnsavedChanges());
        ASSERT_TRUE(store.Save());
    }
    PrefsStore store(Path());
    EXPECT_EQ(Bits(store.GetFloat("volume")), Bits(-0.0f));
}

}  // namespace zarvel
