/*
 * Checks PO translation parsing from two sides: well-formed files are read from disk and their
 * entries looked up by id and context, while a table of broken texts goes straight through
 * PoFile::Parse under the made-up name x.po. Both routes give a result that must be tested with
 * Succeeded() before Value() is used. The error cases compare whole messages, so wording and line
 * numbers are part of what is pinned.
 */
#include "Platform/Language/PoFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

namespace zarvel {

namespace {
// Ends in a slash so that file names can be appended directly; the same string is searched for in
// the missing-file message.
const std::string DATA = std::string(ZARVEL_TEST_DATA_DIR) + "/Locale/";

// The result points into file.entries, so the file must outlive it. Leaving context out matches
// just entries with an empty context, not entries of every context.
const PoEntry* Find(const PoFile& file, const std::string& id, const std::string& context = "") {
    for (const PoEntry& e : file.entries)
        if (e.id == id && e.context == context) return &e;
    return nullptr;
}
}  // namespace

TEST(PoFile, ReadsWhatTranslatorsToolsWrite) {
    const auto r = PoFile::Read(DATA + "good.po");
    ASSERT_TRUE(r.Succeeded()) << r.ErrorText();
    EXPECT_EQ(r.Value().header, "Content-Type: text/plain; charset=UTF-8\nLanguage: en\n");
    // These are exactly the seven entries looked up below. The header is held apart and the
    // obsolete entry is not counted.
    ASSERT_EQ(r.Value().entries.size(), 7u);
    const PoEntry* start = Find(r.Value(), "开始游戏");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text, "Start Game");
    EXPECT_EQ(start->line, 10);
    EXPECT_TRUE(start->Translated());
    const PoEntry* joined = Find(r.Value(), "欢迎！\n第二行");
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->text, "Welcome!\nSecond line");
    ASSERT_NE(Find(r.Value(), "关", "button"), nullptr);
    EXPECT_EQ(Find(r.Value(), "关", "button")->text, "Off");
    EXPECT_EQ(Find(r.Value(), "关")->text, "Closed") << "another context, another entry";
    const PoEntry* escapes = Find(r.Value(), "引号 \"与\" 反斜杠 \\ 与 \t 制表符");
    ASSERT_NE(escapes, nullptr);
    EXPECT_EQ(escapes->text, "Quotes \"and\" backslash \\ and \t tab AB");
    // Fuzzy and empty entries stay in the list; Translated() is what tells them from usable ones.
    EXPECT_TRUE(Find(r.Value(), "金币: {0}")->fuzzy);
    EXPECT_FALSE(Find(r.Value(), "金币: {0}")->Translated()) << "a guess is not shown";
    EXPECT_FALSE(Find(r.Value(), "尚未翻译")->Translated());
    EXPECT_EQ(Find(r.Value(), "旧的"), nullptr) << "obsolete entries are comments";

    // The carriage return after a closing quote must not count as trailing text, which is an error
    // in the table below.
    const auto crlf = PoFile::Read(DATA + "crlf.po");
    ASSERT_TRUE(crlf.Succeeded()) << crlf.ErrorText();
    EXPECT_EQ(Find(crlf.Value(), "行尾")->text, "CRLF");
}

// Every fault is one error with the file and the line, and nothing of the file is kept.
TEST(PoFile, ABrokenFileSaysWhereAndKeepsNothing) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Lines count from 1, blank ones included. An unfinished entry is blamed on its msgid, a
    // repeated one on the second msgid. C3 28 lacks a continuation byte and ED A0 80 encodes a
    // surrogate, so neither is UTF-8. The NUL case passes its length, 19, because a plain C string
    // would end before the NUL.
    const Case cases[] = {
        {"msgid \"a\"\nmsgstr \"b\n", "x.po:2: the string has no closing quote"},
        {"msgid \"a\"\n", "x.po:1: msgid without msgstr"},
        {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", "x.po:1: msgid without msgstr"},
        {"msgstr \"b\"\n", "x.po:1: msgstr without msgid"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "x.po:3: a second msgstr for one msgid"},
        {"\"orphan\"\n", "x.po:1: a string that continues nothing"},
        {"msgid \"a\"\nmsgstr \"\\q\"\n", "x.po:2: unknown escape \\q"},
        {"msgid \"a\"\nmsgstr \"\\x\"\n", "x.po:2: \\x without hexadecimal digits"},
        {"msgid \"a\" tail\nmsgstr \"\"\n", "x.po:1: text after the closing quote"},
        {"msgid a\nmsgstr \"\"\n", "x.po:1: expected a quoted string"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"\"\n",
         "x.po:2: plural forms are not supported"},
        {"msgud \"a\"\n", "x.po:1: unknown keyword \"msgud\""},
        {"msgid \"a\"\nmsgstr \"1\"\n\nmsgid \"a\"\nmsgstr \"2\"\n",
         "x.po:4: msgid \"a\" is given twice (first on line 1)"},
        {"msgid \"\"\nmsgstr \"h\"\nmsgid \"\"\nmsgstr \"h\"\n",
         "x.po:3: a second header (empty msgid)"},
        {"msgid \"a\"\nmsgstr \"\xC3\x28\"\n", "x.po:2: not UTF-8 text"},
        {"msgid \"a\"\nmsgstr \"\xED\xA0\x80\"\n", "x.po:2: not UTF-8 text"},
        {std::string("msgid \"a\"\nmsgstr \"\0\"\n", 19), "x.po:2: a NUL byte"},
        {"msgctxt \"c\"\nmsgctxt \"d\"\nmsgid \"a\"\nmsgstr \"\"\n",
         "x.po:2: msgctxt in the middle of an entry"},
    };
    for (const Case& c : cases) {
        const auto r = PoFile::Parse(c.text, "x.po");
        EXPECT_FALSE(r.Succeeded()) << c.text;
        EXPECT_EQ(r.ErrorText(), c.error) << c.text;
        EXPECT_EQ(r.errors.size(), 1u) << c.text;
    }
    const auto missing = PoFile::Read(DATA + "none.po");
    EXPECT_FALSE(missing.Succeeded());
    // Just the path is required here, not the rest of the message.
    EXPECT_NE(missing.ErrorText().find(DATA + "none.po"), std::string::npos) << missing.ErrorText();
}

}  // namespace zarvel
