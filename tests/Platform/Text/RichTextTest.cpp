/*
 * Checks a small markup for colour, bold, italic and size, which Parse turns into a flat list of
 * styled spans and Strip removes. Nested tags are resolved while parsing, so a span carries its
 * final style and needs no knowledge of its neighbours. Text that only looks like a tag is kept as
 * it stands.
 */
#include "Platform/Text/RichText.h"

#include <gtest/gtest.h>

namespace zarvel {

namespace {
TEST(RichText, ColourTagsMakeSpansThatNest) {
    const Color base(0.2f, 0.2f, 0.2f, 1.0f);
    auto spans =
        RichText::Parse("[<color=red>A<color=#00F>B</color>C</color>] <color=#88888880>D", base);
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_EQ(spans[0].text, "[");
    EXPECT_FALSE(spans[0].colored);
    EXPECT_EQ(spans[0].color, base);
    EXPECT_EQ(spans[1].text, "A");
    const Color red(235 / 255.0f, 87 / 255.0f, 87 / 255.0f, 1);  // the game's losses mark
    EXPECT_EQ(spans[1].color, red);
    EXPECT_EQ(spans[2].text, "B");
    // A short form doubles its digits, so #00F is 0000FF.
    EXPECT_EQ(spans[2].color, Color(0, 0, 1, 1));
    EXPECT_EQ(spans[3].text, "C");
    EXPECT_EQ(spans[3].color, red);
    EXPECT_EQ(spans[4].text, "] ");
    EXPECT_FALSE(spans[4].colored);
    // An unclosed tag holds to the end.
    EXPECT_EQ(spans[5].text, "D");
    // The last two of eight digits are the alpha: 0x88 is 136 and 0x80 is 128.
    EXPECT_EQ(spans[5].color, Color(136 / 255.0f, 136 / 255.0f, 136 / 255.0f, 128 / 255.0f));
}

TEST(RichText, BoldItalicAndSize) {
    auto spans = RichText::Parse("<b>a<i>b</i></b><size=24>c</size><b></b>d");
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_TRUE(spans[0].bold && !spans[0].italic);
    EXPECT_TRUE(spans[1].bold && spans[1].italic);
    EXPECT_EQ(spans[2].size, 24.0f);
    EXPECT_FALSE(spans[2].bold);
    EXPECT_EQ(spans[3].text, "d") << "an empty tag pair does not split a run";
    // Size 0 stands for text outside a size tag, which is why a tag asking for 0 is not accepted
    // as one.
    EXPECT_EQ(spans[3].size, 0.0f);
}

TEST(RichText, ColourValues) {
    struct Case {
        const char* value;
        std::optional<Color> expected;
    };
    // After the # there must be 3, 6 or 8 hex digits; 2 and 5 are refused. Names match in spite of
    // capitals, but only known ones do, and hex digits without the # are not a colour.
    const Case cases[] = {
        {"#888", Color(136 / 255.0f, 136 / 255.0f, 136 / 255.0f, 1)},
        {"#ffcc00", Color(1, 204 / 255.0f, 0, 1)},
        {"#FF444480", Color(1, 68 / 255.0f, 68 / 255.0f, 128 / 255.0f)},
        {"green", Color(39 / 255.0f, 174 / 255.0f, 96 / 255.0f, 1)},  // the gains mark
        {"Gray", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
        {"magenta", Color(1, 0, 1, 1)},
        {"#12", std::nullopt},
        {"#12345", std::nullopt},
        {"##123456", std::nullopt},
        {"#ggg", std::nullopt},
        {"ff0000", std::nullopt},
        {"purple", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichText::ParseColor(c.value), c.expected) << c.value;
}

TEST(RichText, StripRemovesOurTagsAndKeepsEverythingElse) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A refused opening tag leaves its closing tag without a partner, so both stay:
    // <color=#12>x</color> comes back unchanged. In "<<b>x</b>" the first < is plain text and the
    // tag after it still counts.
    const Case cases[] = {
        {"<color=#888>[</color>Tile<color=#888>]</color> 攻击", "[Tile] 攻击"},
        {"<color=green>ok</color> <b>bold</b> <i>it</i> <size=12>s</size>", "ok bold it s"},
        {"a < b and c > d", "a < b and c > d"},
        {"<color=#12>x</color>", "<color=#12>x</color>"},
        {"<colour=red>x", "<colour=red>x"},
        {"<size=abc>x<size=-1>y<size=0>", "<size=abc>x<size=-1>y<size=0>"},
        {"</b>x</color>", "</b>x</color>"},
        {"<<b>x</b>", "<x"},
        {"<color=red", "<color=red"},
        {"<B>x</B>", "x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichText::Strip(c.input), c.expected) << c.input;
}
}  // namespace

}  // namespace zarvel
