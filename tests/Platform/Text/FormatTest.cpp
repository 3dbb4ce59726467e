/*
 * Pins down the text that Format and its helpers produce: indexed placeholders, fixed, grouped and
 * custom number formats, alignment, and durations. Expected texts are written out in full, because
 * rounding and signs are what goes wrong unnoticed. Rounding works on the exact stored value with
 * halves away from zero, and a result that rounds to zero carries no minus sign. A placeholder
 * that cannot be filled stays in the text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Platform/Text/Format.h"

namespace zarvel {

TEST(Format, PlaceholdersByIndexWithEscapedBraces) {
    EXPECT_EQ(Format("[{0}] {1}: {2}", 42, "地块A", "开始攻击"), "[42] 地块A: 开始攻击");
    // An index may repeat and come in another order than the arguments.
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(Format("{{0}} is {0}", 7), "{0} is 7");
    EXPECT_EQ(Format("}}{{"), "}{");
    EXPECT_EQ(Format("{0}/{1}", 3, 5), "3/5");
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0:N0}", true), "True");  // formats do not apply to bools and texts
    EXPECT_EQ(Format("{0}{1}", 'x', std::string("yz")), "xyz");
}

TEST(Format, UnfillablePlaceholdersAreKeptVisible) {
    // Only argument 0 exists, so {1} stays as written while {0} is filled; one bad placeholder
    // does not spoil the rest.
    EXPECT_EQ(Format("{1} of {0}", 1), "{1} of 1");
    EXPECT_EQ(Format("{0"), "{0");
    EXPECT_EQ(Format("{x}", 1), "{x}");
    EXPECT_EQ(Format("{0:Q4}", 1.5), "{0:Q4}");
    EXPECT_EQ(Format("{0:D2}", 1.5), "{0:D2}");  // D is for whole numbers
    EXPECT_EQ(Format("a } b {", 1), "a } b {");
}

TEST(Format, FixedDecimalsRoundTheExactValueWithHalvesAwayFromZero) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // Whether a value is a half depends on its binary form: 0.125 is stored exactly and goes up to
    // 0.13, while 2.675 is stored slightly lower and gives 2.67. Working on value × 100 would lose
    // that difference, since the product is rounded again.
    const Case cases[] = {
        {"{0:F2}", 0.125, "0.13"},  // exact half: away from zero
        {"{0:F2}", -0.125, "-0.13"},
        {"{0:F2}", 2.675, "2.67"},  // stored just below the half
        {"{0:F1}", 0.25, "0.3"},
        {"{0:F1}", 0.35, "0.3"},  // 0.34999...
        {"{0:F3}", 0.0005, "0.001"},
        {"{0:F2}", 1.005, "1.00"},    // 1.00499...
        {"{0:F3}", 0.9995, "1.000"},  // 0.99950000000000005...: carry into the whole part
        {"{0:F2}", 9.999, "10.00"},
        {"{0:F2}", 0.0, "0.00"},
        {"{0:F2}", -0.001, "0.00"},  // no "-0.00"
        {"{0:F0}", 2.5, "3"},
        {"{0:F0}", -2.5, "-3"},
        {"{0:F2}", 1e20, "100000000000000000000.00"},
        {"{0:F2}", 1e-300, "0.00"},
        {"{0:F}", 1.0, "1.00"},
        {"{0:f1}", 1.25, "1.3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.value), c.text) << c.format << " " << c.value;
    // The game's own lines, from 32-bit floats.
    EXPECT_EQ(Format("(累积剩余: {0:F3})", 0.5f), "(累积剩余: 0.500)");
    EXPECT_EQ(Format("清除无效攻击者ID：{0} 累积伤害 {1:F2}", -1234, 2.4166667f),
              "清除无效攻击者ID：-1234 累积伤害 2.42");
    EXPECT_EQ(Format("目标地块距离 {0:F2}，", 412.3456f), "目标地块距离 412.35，");
    // A whole number is accepted by F and gets its decimals as zeros.
    EXPECT_EQ(Format("{0:F2}", 7), "7.00");
}

TEST(Format, GroupedDigits) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    // Rounding comes before grouping, since a carry can add a digit: 999999.96 becomes 1000000.0
    // and only then gets its two commas.
    const Case cases[] = {
        {"{0:N0}", 0, "0"},
        {"{0:N0}", 999, "999"},
        {"{0:N0}", 1000, "1,000"},
        {"{0:N0}", 1234567.5, "1,234,568"},
        {"{0:N0}", -1234567, "-1,234,567"},
        {"{0:N0}", -0.4, "0"},
        {"{0:N2}", 1234.005, "1,234.01"},  // 1234.00500000000011...
        {"{0:N1}", 999999.96, "1,000,000.0"},
        {"{0:N0}", 1e21, "1,000,000,000,000,000,000,000"},
        {"{0:#,##0}", 12345.6, "12,346"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.format, c.value), c.text) << c.format << " " << c.value;
    // The smallest int64_t has no positive counterpart, so its sign cannot be removed by plain
    // negation.
    EXPECT_EQ(Format("{0:N0}", std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
    // 2^64 - 1 does not fit a double's 53 bits; passed through one, it would end in 616.
    EXPECT_EQ(Format("{0:N0}", std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615");
    EXPECT_EQ(Format("{0:N0}", 1000000), "1,000,000");
    EXPECT_EQ(FormatGrouped(-1000), "-1,000");
}

TEST(Format, CustomDigitPictures) {
    // The condition HUD's percentage: "{0:0}%" with p × 100.
    EXPECT_EQ(Format("{0:0}%", 0.456f * 100.0f), "46%");
    // 0.125 × 100 is exactly 12.5, a half, so it goes up to 13.
    EXPECT_EQ(Format("{0:0}%", 0.125f * 100.0f), "13%");
    EXPECT_EQ(Format("{0:0}%", 0.0f), "0%");
    EXPECT_EQ(Format("{0:0}", -0.5), "-1");
    EXPECT_EQ(Format("{0:0}", -0.4), "0");
    EXPECT_EQ(Format("{0:00}:{1:00}", 5, 7), "05:07");
    EXPECT_EQ(Format("{0:0.0}", 2.25), "2.3");
    // A # place shows a digit only where one is needed; with none left, as for 2.0, the decimal
    // point goes too.
    EXPECT_EQ(Format("{0:0.##}", 2.5), "2.5");
    EXPECT_EQ(Format("{0:0.##}", 2.0), "2");
    EXPECT_EQ(Format("{0:D3}", 7), "007");
    // The minus sign does not count towards the three digits.
    EXPECT_EQ(Format("{0:D3}", -7), "-007");
    EXPECT_EQ(FormatFixed(2.5, 0), "3");
}

TEST(Format, PlainNumbersUseTheShortestExactText) {
    // The float must be shortened as a float: widened to double first, it would print as
    // 0.10000000149011612.
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    EXPECT_EQ(Format("{0}", 0.1), "0.1");
    EXPECT_EQ(Format("{0}", 1.0f), "1");
    EXPECT_EQ(Format("{0}", -2.5), "-2.5");
    EXPECT_EQ(Format("{0}", 400.0f), "400");
    EXPECT_EQ(Format("{0}", 123456789012.0), "123456789012");
    // The switch to an exponent lies between the values here: 123456789012 is written out and 1e15
    // is not, just as 0.0001 is and 0.00001 is not.
    EXPECT_EQ(Format("{0}", 1e15), "1E+15");
    EXPECT_EQ(Format("{0}", 0.0001), "0.0001");
    EXPECT_EQ(Format("{0}", 0.00001), "1E-05");
    EXPECT_EQ(Format("{0}", -0.0), "0");
    EXPECT_EQ(Format("{0}", std::numeric_limits<int>::min()), "-2147483648");
    const double inf = std::numeric_limits<double>::infinity();
    // Values that are not finite ignore the number format and print as words.
    EXPECT_EQ(Format("{0} {1:F2} {2:N0}", std::numeric_limits<double>::quiet_NaN(), inf, -inf),
              "NaN Infinity -Infinity");
}

TEST(Format, Alignment) {
    // A positive width pads on the left and a negative one on the right.
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    EXPECT_EQ(Format("[{0,-6}]", "玩家"), "[玩家    ]");  // counted in characters, not bytes
    EXPECT_EQ(Format("[{0,2}]", "longer"), "[longer]");   // never cut
    // The number is formatted first, 3.14, and then padded with four spaces to width 8.
    EXPECT_EQ(Format("[{0,8:F2}]", 3.14159), "[    3.14]");
}

TEST(Duration, MinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are dropped, not rounded: 299.9 is still 04:59. Minutes run on past an hour: 3725
    // = 62 × 60 + 5. For -0.5 nothing is left after dropping the fraction, so there is no sign
    // either.
    const Case cases[] = {{300, "05:00"},  {299.9, "04:59"}, {0, "00:00"},    {59.999, "00:59"},
                          {3725, "62:05"}, {6000, "100:00"}, {-65, "-01:05"}, {-0.5, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatMinutesSeconds(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(FormatMinutesSeconds(std::numeric_limits<double>::quiet_NaN()), "00:00");
}

TEST(Duration, PartsOfADuration) {
    DurationParts p = SplitDuration(24 * 3600 + 23 * 3600 + 59 * 60 + 59.7);
    EXPECT_FALSE(p.negative);
    EXPECT_EQ(p.days, 1);
    EXPECT_EQ(p.hours, 23);
    EXPECT_EQ(p.minutes, 59);
    EXPECT_EQ(p.seconds, 59);
    // The total counts the day as well, 24 + 23, while hours holds only what is left after whole
    // days.
    EXPECT_EQ(p.totalHours, 47);
    EXPECT_EQ(p.totalMinutes, 47 * 60 + 59);
    // A 30-hour restock: the hours part shows 5 after the first second, the day is not shown.
    DurationParts restock = SplitDuration(30 * 3600 - 1);
    EXPECT_EQ(Format("{0}时{1}分{2}秒", restock.hours, restock.minutes, restock.seconds),
              "5时59分59秒");
    // The sign sits in its own flag and the parts stay positive: 90 seconds are 1 minute and 30
    // seconds.
    DurationParts back = SplitDuration(-90);
    EXPECT_TRUE(back.negative);
    EXPECT_EQ(back.minutes, 1);
    EXPECT_EQ(back.seconds, 30);
    // Infinity is limited to 10^15 seconds, which gives 11,574,074,074 whole days.
    EXPECT_EQ(SplitDuration(std::numeric_limits<double>::infinity()).days,
              1000000000000000 / 86400);
}

}  // namespace zarvel
