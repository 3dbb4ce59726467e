#include "Platform/Storage/JsonFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "Platform/Storage/Files.h"
#include "tests/support/TempDir.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
TEST(JsonFile, ParseErrorNamesFileLineAndColumn) {
    TempDir dir;
    const std::string path = dir / "level.scene.json";
    ASSERT_TRUE(Files::WriteText(path, "{\n  \"a\": 1,\n  \"b\": x\n}\n"));

    nlohmann::ordered_json j;
    auto result = JsonFile::Read(path, j);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.error, HasSubstr(path));
    EXPECT_THAT(result.error, HasSubstr("line 3, column 8"));
    EXPECT_THAT(result.error, Not(HasSubstr("json.exception")));

    auto missing = JsonFile::Read(dir / "none.json", j);
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.error, HasSubstr(dir / "none.json"));

    FloatJson f;
    EXPECT_FALSE(JsonFile::Parse("", "empty.json", f));
}

TEST(JsonFile, FloatsReadBackBitIdentical) {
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
    FloatJson in;
    ASSERT_TRUE(JsonFile::Read(dir / "v.json", in));
    ASSERT_EQ(in.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) {
        ASSERT_TRUE(in[i].is_number_float()) << i;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(in[i].get<float>()),
                  std::bit_cast<std::uint32_t>(values[i]))
            << in[i].dump();
    }
    // Shortest form, and whole numbers keep their ".0".
    EXPECT_EQ(FloatJson(0.1f).dump(), "0.1");
    EXPECT_EQ(FloatJson(2.0f).dump(), "2.0");
}

TEST(JsonFile, WritesIndentedUtf8InOrderWithoutBom) {
    nlohmann::ordered_json j;
    j["version"] = "1.2";
    j["global"] = {{"sceneName", "关卡"}};
    j["hexTiles"] = nlohmann::ordered_json::array();

    TempDir dir;
    ASSERT_TRUE(JsonFile::Write(dir / "s.json", j));
    EXPECT_EQ(Files::ReadText(dir / "s.json").text,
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
    nlohmann::ordered_json j = {{"name", "bad \xff byte"}};

    auto result = JsonFile::Write(path, j);
    EXPECT_FALSE(result);
    EXPECT_THAT(result.error, HasSubstr(path));
    EXPECT_EQ(Files::ReadText(path).text, "{}\n");
}
}  // namespace

TEST(JsonFile, DuplicateKeysAndDepthAreErrorsWithTheirPlace) {
    nlohmann::ordered_json j;
    LoadResult r;
    EXPECT_FALSE(
        JsonFile::Parse("{\n  \"a\": 1,\n  \"b\": {\"c\": 1},\n  \"a\": 2\n}", "f.json", j, r));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].Text(), "f.json: invalid JSON at line 4, column 5: duplicate key \"a\"");
    // The same key in different objects is fine; so is a large object (members found by hash).
    std::string big = "{";
    for (int i = 0; i < 100; ++i)
        big += "\"k" + std::to_string(i) + "\": {\"a\": " + std::to_string(i) + "}, ";
    EXPECT_TRUE(JsonFile::Parse(big + "\"last\": 0}", "f.json", j, r));
    EXPECT_EQ(j["k99"]["a"], 99);
    LoadResult late;
    EXPECT_FALSE(JsonFile::Parse(big + "\"k50\": 0}", "f.json", j, late));
    EXPECT_THAT(late.errors.at(0).Text(), HasSubstr("duplicate key \"k50\""));

    const auto nested = [](int levels) {
        return std::string(static_cast<size_t>(levels), '[') +
               std::string(static_cast<size_t>(levels), ']');
    };
    FloatJson f;
    EXPECT_TRUE(JsonFile::Parse(nested(JsonFile::MAX_DEPTH), "f.json", f));
    auto deep = JsonFile::Parse(nested(JsonFile::MAX_DEPTH + 1), "f.json", f);
    EXPECT_EQ(deep.error,
              "f.json: invalid JSON at line 1, column 257: arrays and objects nest deeper than 256 "
              "levels");
    // A huge key is echoed cut short.
    const std::string key(100000, 'k');
    auto echoed = JsonFile::Parse("{\"" + key + "\": 1, \"" + key + "\": 2}", "f.json", f);
    EXPECT_EQ(echoed.error, "f.json: invalid JSON at line 1, column 200010: duplicate key \"" +
                                key.substr(0, 200) + "…\"");
}
