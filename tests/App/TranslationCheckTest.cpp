#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/RunZarvel.h"
#include "tests/support/TempDir.h"

namespace zarvel {

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes one entry (its msgid line and msgstr line) out of the catalogue text.
void Drop(std::string& po, const std::string& id) {
    const std::string entry = "msgid \"" + id + "\"\n";
    const size_t at = po.find(entry);
    ASSERT_NE(at, std::string::npos) << id;
    const size_t end = po.find("\n\n", at);
    po.erase(at, end - at + 2);
}

struct Copy {
    TempDir dir;
    fs::path assets = fs::path(dir.path()) / "assets";
    fs::path po = assets / "Locale/en.po";
    Copy() { fs::copy(ZARVEL_ASSETS_DIR, assets, fs::copy_options::recursive); }
    RunResult Check() { return RunZarvel("--check-assets --assets-dir " + assets.string()); }
};
}  // namespace

// A text a player sees without its English, an entry nothing uses and a translation whose
// placeholders are not the Chinese's: each is said with the file and the text. Only the
// placeholders are an error, since they would show the wrong numbers.
TEST(TranslationCheck, MissingUnusedAndMismatchedEntriesAreNamed) {
    Copy c;
    std::string po = Read(c.po);
    Drop(po, "新游戏");    // a label of a scene file
    Drop(po, "超出范围");  // a text of the code only
    Drop(po, "紫晶军");    // a faction's name
    const std::string gold = "msgstr \"Gold: {0}\"";
    ASSERT_NE(po.find(gold), std::string::npos);
    po.replace(po.find(gold), gold.size(), "msgstr \"Gold: {1:N0}\"");
    po += "\nmsgid \"没有人用的话\"\nmsgstr \"Words nobody uses\"\n";
    std::ofstream(c.po) << po;

    const RunResult r = c.Check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    for (const std::string& line : {
             std::string("warning: MainMenu.scene.json: \"新游戏\" has no entry in Locale/en.po\n"),
             std::string("warning: Game/Core/TileMarks.h:"),
             std::string(": \"超出范围\" has no entry in Locale/en.po\n"),
             std::string("warning: Factions/EnemyPurple.json: \"紫晶军\" has no entry in "
                         "Locale/en.po\n"),
             std::string("\"没有人用的话\" is used by no text\n"),
             std::string("\"金币: {0}\": the translation has the placeholders {1:N0}, the "
                         "source {0}\n"),
             std::string(": 1 errors, 4 warnings\n"),
         })
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    // The unused entry is named by its line.
    const size_t lines = static_cast<size_t>(std::count(po.begin(), po.end(), '\n'));
    EXPECT_NE(r.output.find("warning: Locale/en.po:" + std::to_string(lines - 1) +
                            ": the entry \"没有人用的话\""),
              std::string::npos)
        << r.output;
}

// A catalogue that is not a .po file is one error with its line; a missing one is an error too,
// while an assets directory without the Locale folder speaks its source language only.
TEST(TranslationCheck, ABrokenOrMissingCatalogueIsAnError) {
    Copy c;
    std::ofstream(c.po) << "msgid \"\"\nmsgstr \"\"\n\nmsgid \"开始游戏\"\nmsgstr \"Start\n";
    RunResult r = c.Check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("error: Locale/en.po:5: the string has no closing quote\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("has no entry"), std::string::npos) << "one error, not 150";

    fs::remove(c.po);
    r = c.Check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("error: could not open \"" + c.po.string() + "\""), std::string::npos)
        << r.output;

    fs::remove_all(c.assets / "Locale");
    r = c.Check();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(": 0 errors, 0 warnings\n"), std::string::npos) << r.output;

    // The game itself says which file is broken, and plays on in Chinese.
    fs::create_directories(c.assets / "Locale");
    std::ofstream(c.po) << "msgid \"开始游戏\"\n";
    r = RunZarvel("--headless --scene MainMenu --seconds 0.1 --lang en --assets-dir " +
                  c.assets.string() + " --data-dir " + (fs::path(c.dir.path()) / "d").string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("translations: " + c.po.string() +
                            ":1: msgid without msgstr; en shows the Chinese texts"),
              std::string::npos)
        << r.output;
}

}  // namespace zarvel
