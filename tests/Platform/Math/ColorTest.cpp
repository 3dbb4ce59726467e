/*
 * Converts colours to and from hexadecimal text and blends them. Writing gives six digits without
 * a hash, while reading takes six or eight digits with or without one and returns an empty result
 * for anything else.
 */
#include <gtest/gtest.h>

#include "Platform/Math/Color.h"

namespace zarvel {

TEST(Color, HexOfRgbRoundsEachChannelAndDropsAlpha) {
    EXPECT_EQ(Color(1, 0, 0, 0.5f).ToHexRGB(), "FF0000");
    EXPECT_EQ(Color::Yellow().ToHexRGB(), "FFEB04");
    EXPECT_EQ(Color(0.18431373f, 0.50196081f, 0.92941177f).ToHexRGB(), "2F80ED");
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hexadecimal.
    EXPECT_EQ(Color(2.0f, -1.0f, 0.5f).ToHexRGB(), "FF0080");  // out-of-range channels clamp
}

TEST(Color, ParsesSixAndEightDigitHex) {
    auto c = Color::FromHex("#2F80EDFF");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ToHexRGB(), "2F80ED");
    EXPECT_FLOAT_EQ(c->a, 1.0f);
    auto half = Color::FromHex("ff000080");
    ASSERT_TRUE(half);
    EXPECT_FLOAT_EQ(half->r, 1.0f);
    EXPECT_FLOAT_EQ(half->a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(Color::FromHex("#000000")->a, 1.0f);  // alpha defaults to opaque
    // "#GG0000" and "12 456" have the right length, so only the check of each character can refuse
    // them.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "#FF0000FF0", "12 456"})
        EXPECT_FALSE(Color::FromHex(bad)) << bad;
}

TEST(Color, LerpClampsT) {
    Color mid = Color::Lerp(Color::Black(), Color::White(), 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.5f);
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
}

}  // namespace zarvel
