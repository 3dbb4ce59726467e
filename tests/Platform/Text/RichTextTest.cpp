#include <gtest/gtest.h>

#include "Platform/Text/RichText.h"

TEST(RichText, StripsKnownTagsAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<color=#888>[系统]</color> 初始化完成", "[系统] 初始化完成"},
        {"<color=#ff4444>❌</color><b>x</b><i>y</i><size=20>z</size>", "❌xyz"},
        {"<color=green>✓</color>", "✓"},
        {"a < b and <unknown>tag</unknown>", "a < b and <unknown>tag</unknown>"},
        {"</color>stray<color=#zz>", "</color>stray<color=#zz>"},
        {"<color=#1E90FFCC>half</color>", "half"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichText::Strip(c.in), c.out) << c.in;
}

TEST(RichText, SpansCarryNestedColours) {
    auto spans = RichText::Parse("a<color=#FF0000>b<color=blue>c</color>d</color>e");
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_FALSE(spans[0].color);
    EXPECT_EQ(*spans[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(*spans[2].color, Color(0, 0, 1, 1));
    EXPECT_EQ(*spans[3].color, Color(1, 0, 0, 1));
    EXPECT_FALSE(spans[4].color);
    EXPECT_EQ(RichText::ToAnsi("<color=#F00>x</color>"), "\x1b[38;2;255;0;0mx\x1b[0m");
}
