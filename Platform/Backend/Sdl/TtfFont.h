#pragma once

#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Core/Result.h"
#include "Platform/Render/FontService.h"

namespace zarvel {

// The game's font through SDL2_ttf: WenQuanYi Micro Hei, which has the Chinese texts and the
// ▲ ▼ marks. Symbols it lacks (the ⚠ of the failure title) come from a fallback font, DejaVu
// Sans, when that is installed; without it they show the main font's box, as before. Glyphs are
// rasterised at a ladder of sizes ("buckets") and scaled to the size asked for, so a zoom that
// changes the text size every frame reuses the same cached glyphs; widths are measured the same
// way, so layouts match what is drawn.
class TtfFont final : public FontService {
public:
    static constexpr const char* DEFAULT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr const char* PACKAGE = "fonts-wqy-microhei";
    static constexpr const char* FALLBACK_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // The font at a path (face 0 of a collection); fails with a reason naming the package when
    // it cannot be read. The fallback font is optional: when it cannot be read, there is none.
    static Result<std::unique_ptr<TtfFont>> Open(const std::string& path,
                                                 const std::string& fallbackPath = FALLBACK_PATH);
    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    using FontService::MeasureWidth;
    float MeasureWidth(std::string_view text, float pixelSize, bool bold) const override;
    float LineHeight(float pixelSize) const override;
    // From the top of a line to its baseline, at a pixel size.
    float Ascent(float pixelSize) const;
    // Height of the capital letters and digits above the baseline, at a pixel size.
    float CapHeight(float pixelSize) const;
    // The ascent of a bucket's face in its own pixels (hinting rounds it per size).
    int BucketAscent(int bucket, bool bold) const;

    static int BucketCount();
    // The smallest bucket at least as large as the pixel size (the largest above the ladder).
    static int BucketFor(float pixelSize);
    static int BucketPixels(int bucket);
    // The face of a bucket, opened on first use; outline faces draw a ring around each glyph.
    TTF_Font* Face(int bucket, bool bold, bool outline) const;
    static int OutlinePixels(int bucket);
    // Horizontal advance of a code point, in pixels per pixel of size.
    float Advance(char32_t codePoint, bool bold, int bucket) const;
    // Whether the main font has the glyph.
    bool HasGlyph(char32_t codePoint) const;
    const TtfFont* Fallback() const { return _fallback.get(); }
    // The font that draws a code point: the fallback when only it has the glyph, else this one.
    const TtfFont& SourceOf(char32_t codePoint) const;
    // Whether any code point of the text is drawn from the fallback.
    bool UsesFallback(std::string_view text) const;

private:
    TtfFont() = default;
    static Result<std::unique_ptr<TtfFont>> OpenFace(const std::string& path, const char* package);
    std::vector<uint8_t> _data;  // the font file; faces read from it for as long as they live
    TTF_Font* _reference = nullptr;
    bool _started = false;
    float _capHeight = 0.7f;  // per pixel of size
    mutable std::unordered_map<int, TTF_Font*> _faces;
    mutable std::unordered_map<uint64_t, float> _advances;
    std::unique_ptr<TtfFont> _fallback;
};

// Decodes one UTF-8 code point at `i` and moves past it; malformed bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace zarvel
