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
