#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Render/FontService.h"
#include "Platform/UI/TextLayout.h"

namespace zarvel {

namespace {
// Lines of a text at size 2 with the fixed-advance font (one unit a character).
std::vector<std::string> Lines(std::string_view text, bool wrap, float width) {
    const FixedAdvanceFont font;
    std::vector<TextLayout::Line> lines;
    TextLayout::BreakLines(text, 2.0f, wrap, width, font, lines);
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.emplace_back(text.substr(l.begin, l.end - l.begin));
    return out;
}
}  // namespace

TEST(TextLayout, BreaksAtLineFeedsAndWrapsAtTheWidth) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Lines("", true, 5), V{});
    EXPECT_EQ(Lines("ab\ncd", false, 1), (V{"ab", "cd"}));
    EXPECT_EQ(Lines("hello world", false, 5), V{"hello world"});
    EXPECT_EQ(Lines("hello world", true, 5), (V{"hello", "world"}));
    EXPECT_EQ(Lines("hello world", true, 8), (V{"hello", "world"}));
    EXPECT_EQ(Lines("a bb ccc", true, 4), (V{"a bb", "ccc"}));
    EXPECT_EQ(Lines("abcdefgh", true, 3), (V{"abc", "def", "gh"}));  // a word too wide is cut
    // Chinese breaks between any two characters.
    EXPECT_EQ(Lines("胜利条件达成", true, 4), (V{"胜利条件", "达成"}));
    EXPECT_EQ(Lines("第 3 关", true, 3), (V{"第 3", "关"}));
    // Closing punctuation does not start a line: the character before it comes along.
    EXPECT_EQ(Lines("胜利条件。", true, 4), (V{"胜利条", "件。"}));
    EXPECT_EQ(Lines("胜利，条件", true, 2), (V{"胜", "利，", "条件"}));

    const FixedAdvanceFont font;
    const Vector2 size = TextLayout::Measure("ab\nabcd", 10.0f, false, 0, font);
    EXPECT_FLOAT_EQ(size.x, 20.0f);
    EXPECT_FLOAT_EQ(size.y, 25.0f);
}

}  // namespace zarvel
