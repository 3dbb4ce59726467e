#include "Platform/Backend/Sdl/TtfFont.h"

#include "Platform/UI/TextLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zarvel {

namespace {
constexpr char32_t WARNING = U'\u26A0';  // ⚠, which the main font lacks

std::unique_ptr<TtfFont> OpenOrSkip(const std::string& fallback) {
    auto font = TtfFont::Open(TtfFont::DEFAULT_PATH, fallback);
    EXPECT_TRUE(font || !font.ErrorText().empty());
    return font ? std::move(font).Value() : nullptr;
}
}  // namespace

// Symbols the main font lacks are measured from the fallback font; the rest stay the main font's.
TEST(TtfFont, SymbolsTheMainFontLacksComeFromTheFallback) {
    if (!std::filesystem::exists(TtfFont::FALLBACK_PATH)) GTEST_SKIP() << "no fallback font";
    auto font = OpenOrSkip(TtfFont::FALLBACK_PATH);
    if (!font) GTEST_SKIP() << "no main font";
    ASSERT_NE(font->Fallback(), nullptr);
    EXPECT_FALSE(font->HasGlyph(WARNING));
    EXPECT_EQ(&font->SourceOf(WARNING), font->Fallback());
    EXPECT_EQ(&font->SourceOf(U'失'), font.get());
    EXPECT_EQ(&font->SourceOf(U'A'), font.get());
    // Neither font has it: the main font's box, as without a fallback.
    EXPECT_EQ(&font->SourceOf(U'\U0010FFFD'), font.get());
    EXPECT_TRUE(font->UsesFallback("⚠失败条件⚠"));
    EXPECT_FALSE(font->UsesFallback("失败条件 ▲12"));
    const int bucket = TtfFont::BucketFor(32.0f);
    EXPECT_FLOAT_EQ(font->Advance(WARNING, false, bucket),
                    font->Fallback()->Advance(WARNING, false, bucket));
    EXPECT_FLOAT_EQ(font->MeasureWidth("⚠", 32.0f),
                    font->Fallback()->Advance(WARNING, false, bucket) * 32.0f);
}

TEST(TtfFont, WithoutTheFallbackFontEverythingIsTheMainFonts) {
    auto font = OpenOrSkip("/nonexistent/DejaVuSans.ttf");
    if (!font) GTEST_SKIP() << "no main font";
    EXPECT_EQ(font->Fallback(), nullptr);
    EXPECT_EQ(&font->SourceOf(WARNING), font.get());
    EXPECT_FALSE(font->UsesFallback("⚠失败条件⚠"));
    EXPECT_GT(font->MeasureWidth("⚠", 32.0f), 0.0f);  // the box still takes its place
}

// Bold labels are measured with the bold face that draws them, so the box the layout gives them
// is as wide as the glyphs drawn (the drawer advances by the same bold advances).
TEST(TtfFont, BoldTextIsMeasuredWithTheBoldFace) {
    auto font = OpenOrSkip(TtfFont::FALLBACK_PATH);
    if (!font) GTEST_SKIP() << "no main font";
    const std::string label = "免费金币";
    const int bucket = TtfFont::BucketFor(22.0f);
    float drawn = 0.0f;
    for (char32_t c : {U'免', U'费', U'金', U'币'})
        drawn += font->Advance(c, true, bucket) * 22.0f;
    EXPECT_FLOAT_EQ(font->MeasureWidth(label, 22.0f, true), drawn);
    EXPECT_FLOAT_EQ(TextLayout::Measure(label, 22.0f, false, 0.0f, *font, true).x, drawn);
    EXPECT_GE(drawn, font->MeasureWidth(label, 22.0f));
    // A bold line wraps where its bold width passes the box, not its regular one.
    std::vector<TextLayout::Line> lines;
    TextLayout::BreakLines(label, 22.0f, true, drawn - 1.0f, *font, lines, true);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace zarvel
