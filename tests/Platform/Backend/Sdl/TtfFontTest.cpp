#include "Platform/Backend/Sdl/TtfFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
constexpr char32_t WARNING = U'\u26A0';  // ⚠, which the main font lacks

std::unique_ptr<TtfFont> OpenOrSkip(const std::string& fallback) {
    std::string error;
    auto font = TtfFont::Open(TtfFont::DEFAULT_PATH, error, fallback);
    EXPECT_TRUE(font || !error.empty());
    return font;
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
