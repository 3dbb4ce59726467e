/*
 * Checks the JSON layer on top of Files: what is written reads back bit for bit, and what cannot
 * be read gives an error that names the file and the place. The reader is also compared with
 * nlohmann's own parser, over a list of tricky texts and a corpus directory, for both ordered_json
 * and FloatJson. It may be stricter than the library, on duplicate keys, depth and number range,
 * but may never accept what the library refuses or read a different value.
 */
#include "Platform/Storage/JsonFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Storage/Files.h"
#include "tests/support/TempDir.h"

namespace zarvel {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
TEST(JsonFile, ParseErrorNamesFileLineAndColumn) {
    TempDir dir;
    const std::string path = dir / "level.scene.json";
    // On the third line two spaces, the quoted key, the colon and a space fill columns 1 to 7, so
    // the stray x stands at column 8.
    ASSERT_TRUE(Files::WriteText(path, "{\n  \"a\": 1,\n  \"b\": x\n}\n"));

    auto result = JsonFile::Read(path);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.ErrorText(), HasSubstr(path));
    EXPECT_THAT(result.ErrorText(), HasSubstr("line 3, column 8"));
    // The library's exception prefix must not reach the message a user sees.
    EXPECT_THAT(result.ErrorText(), Not(HasSubstr("json.exception")));

    auto missing = JsonFile::Read(dir / "none.json");
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.Missing());
    EXPECT_THAT(missing.ErrorText(), HasSubstr(dir / "none.json"));
    // A loader's name for the file goes before the system's message.
    auto named = JsonFile::Read(dir / "none.json", "Factions/None.json");
    EXPECT_TRUE(named.Missing());
    // rfind with position 0 matches only at the very start, so this checks that the given name
    // comes first.
    EXPECT_EQ(named.ErrorText().rfind("Factions/None.json: could not open", 0), 0u)
        << named.ErrorText();

    EXPECT_FALSE(JsonFile::ParseFloat("", "empty.json"));
}

TEST(JsonFile, FloatsReadBackBitIdentical) {
    // The values sit at the edges where a text round trip tends to lose bits: fractions with no
    // exact binary form, negative zero, 2^24, and the smallest and largest floats.
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            2.0f,
                            -123456.789f,
                            16777216.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max()};
    FloatJson out = FloatJson::array();
    for (float v : values)
        out.push_back(v);

    TempDir dir;
    ASSERT_TRUE(JsonFile::Write(dir / "v.json", out));
    auto read = JsonFile::ReadFloat(dir / "v.json");
    ASSERT_TRUE(read) << read.ErrorText();
    const FloatJson& in = read.Value();
    ASSERT_EQ(in.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) {
        // A whole number such as 2.0 must come back as a float, which it does only if its text
        // kept the decimal point.
        ASSERT_TRUE(in[i].is_number_float()) << i;
        // Comparing bits rather than values catches a lost sign on -0.0f, since -0.0f == 0.0f is
        // true.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(in[i].get<float>()),
                  std::bit_cast<std::uint32_t>(values[i]))
            << in[i].dump();
    }
    // Shortest form, and whole numbers keep their ".0".
    EXPECT_EQ(FloatJson(0.1f).dump(), "0.1");
    EXPECT_EQ(FloatJson(2.0f).dump(), "2.0");
}

TEST(JsonFile, WritesIndentedUtf8InOrderWithoutBom) {
    // ordered_json keeps members in the order they were added. The exact text below depends on
    // that, since the keys are not in alphabetical order.
    nlohmann::ordered_json j;
    j["version"] = "1.2";
    j["global"] = {{"sceneName", "关卡"}};
    j["hexTiles"] = nlohmann::ordered_json::array();

    TempDir dir;
    ASSERT_TRUE(JsonFile::Write(dir / "s.json", j));
    EXPECT_EQ(Files::ReadText(dir / "s.json").Value(),
              "{\n"
              "  \"version\": \"1.2\",\n"
              "  \"global\": {\n"
              "    \"sceneName\": \"关卡\"\n"
              "  },\n"
              "  \"hexTiles\": []\n"
              "}\n");
}

TEST(JsonFile, InvalidUtf8IsAnErrorAndTheOldFileStays) {
    TempDir dir;
    const std::string path = dir / "s.json";
    ASSERT_TRUE(Files::WriteText(path, "{}\n"));
    // The byte 0xFF never occurs in UTF-8, so the text cannot be written as JSON. The error must
    // come before the old file is touched.
    nlohmann::ordered_json j = {{"name", "bad \xff byte"}};

    auto result = JsonFile::Write(path, j);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.ErrorText(), HasSubstr(path));
    EXPECT_EQ(Files::ReadText(path).Value(), "{}\n");
}
}  // namespace

TEST(JsonFile, DuplicateKeysAndDepthAreErrorsWithTheirPlace) {
    auto r = JsonFile::Parse("{\n  \"a\": 1,\n  \"b\": {\"c\": 1},\n  \"a\": 2\n}", "f.json");
    EXPECT_FALSE(r);
    ASSERT_EQ(r.errors.size(), 1u);
    // The place given is the closing quote of the second "a": two spaces, then the quoted key in
    // columns 3 to 5.
    EXPECT_EQ(r.errors[0].Text(), "f.json: invalid JSON at line 4, column 5: duplicate key \"a\"");
    // The same key in different objects is fine; so is a large object (members found by hash).
    std::string big = "{";
    // Each of the hundred members holds its own "a", so a check that remembered keys across
    // objects would refuse this text.
    for (int i = 0; i < 100; ++i)
        big += "\"k" + std::to_string(i) + "\": {\"a\": " + std::to_string(i) + "}, ";
    auto j = JsonFile::Parse(big + "\"last\": 0}", "f.json");
    ASSERT_TRUE(j);
    EXPECT_EQ(j.Value()["k99"]["a"], 99);
    // k50 was already added by the loop, so a repeat far from the first use must still be found in
    // a large object.
    auto late = JsonFile::Parse(big + "\"k50\": 0}", "f.json");
    EXPECT_FALSE(late);
    EXPECT_THAT(late.errors.at(0).Text(), HasSubstr("duplicate key \"k50\""));

    // Builds levels opening brackets followed by as many closing ones, so 2 gives [[]].
    const auto nested = [](int levels) {
        return std::string(static_cast<size_t>(levels), '[') +
               std::string(static_cast<size_t>(levels), ']');
    };
    EXPECT_TRUE(JsonFile::ParseFloat(nested(JsonFile::MAX_DEPTH), "f.json"));
    // One level too many is reported at the bracket that opens it: with a limit of 256 that is the
    // 257th character.
    auto deep = JsonFile::ParseFloat(nested(JsonFile::MAX_DEPTH + 1), "f.json");
    EXPECT_EQ(deep.ErrorText(),
              "f.json: invalid JSON at line 1, column 257: arrays and objects nest deeper than 256 "
              "levels");
    // A huge key is echoed cut short.
    const std::string key(100000, 'k');
    // The column is again the closing quote of the second key. The first key ends at column
    // 100002, the second opens with a quote at 100009 and fills 100010 to 200009, so its closing
    // quote is at 200010. Only the first 200 characters of the key are echoed.
    auto echoed = JsonFile::ParseFloat("{\"" + key + "\": 1, \"" + key + "\": 2}", "f.json");
    EXPECT_EQ(echoed.ErrorText(),
              "f.json: invalid JSON at line 1, column 200010: duplicate key \"" +
                  key.substr(0, 200) + "…\"");
}

namespace {
// The same value, member for member and of the same kind: the library's == takes 1 and 1u (and
// 1.0) for equal, but a reader tells them apart (a layer must be a whole number).
template <typename Json>
::testing::AssertionResult SameValue(const Json& a, const Json& b, const std::string& at = "$") {
    // Checked first because the library compares numbers across kinds, and because the code below
    // reads b as the same kind as a. The argument at grows with each level, so a difference is
    // reported with its path, such as $.b[1].c.
    if (a.type() != b.type())
        return ::testing::AssertionFailure()
               << at << ": " << a.type_name() << " against " << b.type_name();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": member count";
        auto ia = a.begin();
        auto ib = b.begin();
        // Members are compared in iteration order, so a different order of keys counts as a
        // difference. The sizes were found equal above, which keeps ib from running past its end.
        for (; ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key())
                return ::testing::AssertionFailure()
                       << at << ": key " << ia.key() << " against " << ib.key();
            if (auto r = SameValue(ia.value(), ib.value(), at + "." + ia.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": length";
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = SameValue(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    // Bits are compared so that -0.0 and 0.0 differ. Widening to double first lets one comparison
    // serve Json types with float or double numbers, and it loses nothing.
    if (a.is_number_float() && std::bit_cast<std::uint64_t>(static_cast<double>(
                                   a.template get<typename Json::number_float_t>())) !=
                                   std::bit_cast<std::uint64_t>(static_cast<double>(
                                       b.template get<typename Json::number_float_t>())))
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    // Strings, integers, booleans and null are left to the library's own comparison, which is
    // enough once the kinds are known to match.
    if (a != b)
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

// Whatever the library's own reader makes of the text, ours makes the same, or refuses it for a
// reason of its own (a key twice, too deep, a number beyond the type).
// How deep arrays and objects nest in the text (outside strings), for texts the library's own
// value would overflow the stack with.
int Nesting(const std::string& text) {
    // One pass with no recursion, so very deep text costs no stack. The kinds of brackets are not
    // matched against each other, and the text may be malformed: {"a":1}} ends at depth -1 but
    // still gives 1.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string and
            // brackets after it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Picks the reader that belongs to the Json type. The choice must be made at compile time, since
// the two readers return different Result types and only one converts to Result<Json>.
template <typename Json>
Result<Json> ParseAs(const std::string& text) {
    if constexpr (std::is_same_v<Json, FloatJson>)
        return JsonFile::ParseFloat(text, "f.json");
    else
        return JsonFile::Parse(text, "f.json");
}

// Compares one text in up to four steps: too deep must be refused, refused by the library must be
// refused here, a refusal of our own must give one of the known reasons, and anything else must
// hold the same value.
template <typename Json>
void ReadsAsTheLibrary(const std::string& text) {
    SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) + "…" : text);
    // This must come before Json::parse, which is never given text nested deeper than the limit.
    if (Nesting(text) > JsonFile::MAX_DEPTH) {
        EXPECT_FALSE(ParseAs<Json>(text));
        return;
    }
    // The false turns exceptions off: a malformed text then yields a discarded value instead of a
    // throw.
    const Json library = Json::parse(text, nullptr, false);
    const auto read = ParseAs<Json>(text);
    if (library.is_discarded()) {
        EXPECT_FALSE(read);
        return;
    }
    // The library took this text, so only the reader's stricter rules may explain the refusal. Any
    // other message, such as a plain syntax error, fails here.
    if (!read) {
        EXPECT_THAT(read.ErrorText(),
                    ::testing::AnyOf(HasSubstr("duplicate key"), HasSubstr("nest deeper"),
                                     HasSubstr("range")));
        return;
    }
    EXPECT_TRUE(SameValue(read.Value(), library));
}
}  // namespace

TEST(JsonFile, ReadsEveryTextAsTheLibraryDoes) {
    // Many entries come in pairs around a limit. 18446744073709551615 is the largest 64-bit
    // unsigned integer, and one more makes the library fall back to a floating-point number.
    // 3.4028235e38 fits a float while 3.5e38 fits only a double. Among the byte sequences, C0 80
    // is an overlong form, ED A0 80 an encoded surrogate and F4 90 80 80 lies above U+10FFFF. The
    // entry with a zero byte gives its length, since the string would otherwise end there.
    const std::vector<std::string> texts = {"",
                                            " ",
                                            "{}",
                                            "[]",
                                            " { } ",
                                            "[ ]",
                                            "null",
                                            "true",
                                            "false",
                                            "tru",
                                            "truex",
                                            "nul",
                                            "0",
                                            "-0",
                                            "-",
                                            "01",
                                            "1.",
                                            ".5",
                                            "1e",
                                            "1e+",
                                            "1E-2",
                                            "-1.5e3",
                                            "2.0",
                                            "0.1",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "4e-320",
                                            "18446744073709551615",
                                            "18446744073709551616",
                                            "-9223372036854775808",
                                            "-9223372036854775809",
                                            "123456789012345678901234567890",
                                            "3.4028235e38",
                                            "3.5e38",
                                            "1e-46",
                                            "\"\"",
                                            "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"",
                                            "\"\\u0041\\u00e9\\u4E2D\\ud83d\\ude00\"",
                                            "\"\\u0000\"",
                                            "\"\\ud83d\"",
                                            "\"\\ude00\"",
                                            "\"\\ud83d\\u0041\"",
                                            "\"\\u12\"",
                                            "\"\\x\"",
                                            "\"tab\there\"",
                                            "\"a\nb\"",
                                            "\"open",
                                            "\"中文\"",
                                            "\"\xC3\xA9\"",
                                            "\"\xC3\"",
                                            "\"\xC0\x80\"",
                                            "\"\xED\xA0\x80\"",
                                            "\"\xF4\x90\x80\x80\"",
                                            "\"\xF0\x9F\x98\x80\"",
                                            "\"\xE0\x80\xAF\"",
                                            "\"\xFF\"",
                                            "\xEF\xBB\xBF{}",
                                            "\xEF\xBB{}",
                                            "{\"a\":1,}",
                                            "[1,]",
                                            "[1 2]",
                                            "{\"a\" 1}",
                                            "{a:1}",
                                            "{\"a\":1}}",
                                            "[1]]",
                                            "{} {}",
                                            "[1] x",
                                            "// c\n{}",
                                            "{\"a\":1} // c",
                                            "{\"b\":[1,{\"c\":null}],\"a\":-2,\"d\":\"e\"}",
                                            "[0.5, -7, 7, 1e2, \"x\", [], {}]",
                                            "{\"a\":1,\"a\":2}",
                                            std::string("[1\0]", 4),
                                            "[\"\x7F\"]",
                                            "\t[\r\n1\n]\r\n"};
    // Both Json types run over every text, because a number can be in range for one and not for
    // the other.
    for (const auto& text : texts) {
        ReadsAsTheLibrary<nlohmann::ordered_json>(text);
        ReadsAsTheLibrary<FloatJson>(text);
    }
    std::string big = "{";
    for (int i = 0; i < 40; ++i)
        big += "\"k" + std::to_string(i) + "\": [" + std::to_string(i * 0.37) + "], ";
    // k7 is already among the forty members, so the reader refuses this as a duplicate. The next
    // text, with a new last key, must read as the same value.
    ReadsAsTheLibrary<nlohmann::ordered_json>(big + "\"k7\": 0}");
    ReadsAsTheLibrary<nlohmann::ordered_json>(big + "\"last\": 0}");
    const auto nested = [](int levels, char open, char close) {
        return std::string(static_cast<size_t>(levels), open) +
               std::string(static_cast<size_t>(levels), close);
    };
    // At exactly the limit both parsers run and their values are compared. One level more only has
    // to be refused, and the library is not asked.
    ReadsAsTheLibrary<nlohmann::ordered_json>(nested(JsonFile::MAX_DEPTH, '[', ']'));
    ReadsAsTheLibrary<nlohmann::ordered_json>(nested(JsonFile::MAX_DEPTH + 1, '[', ']'));

    // Every hostile file the fuzz corpus keeps.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(ZARVEL_FUZZ_CORPUS_DIR)) {
        // The recursive walk also yields directories, which cannot be read as text.
        if (!entry.is_regular_file()) continue;
        const auto read = Files::ReadText(entry.path().string());
        ASSERT_TRUE(read) << entry.path();
        ReadsAsTheLibrary<nlohmann::ordered_json>(read.Value());
        ReadsAsTheLibrary<FloatJson>(read.Value());
    }
}

}  // namespace zarvel
