/*
 * Opens a font file through SDL2_ttf and answers questions about glyph and line sizes from it. The
 * file is held in memory, and a face is opened from it for each combination of bucket, bold and
 * outline when first needed. Widths come from cached advances of the bucket faces, while line
 * height, ascent and capital height are scaled from one reference face. The caches fill inside
 * const methods without a lock, so one font must not be used from several threads at once.
 */
#include "Platform/Backend/Sdl/TtfFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace zarvel {

namespace {
// Sizes a quarter octave apart: scaling a glyph down by at most 16 % keeps it crisp.
constexpr std::array<int, 22> BUCKETS = {6,  7,  8,  10, 12, 14, 16,  19,  22,  27,  32,
                                         38, 45, 54, 64, 76, 90, 108, 128, 152, 181, 215};
// Size of the face kept as bucket -1. Vertical measures are read from it and scaled linearly.
constexpr int REFERENCE_SIZE = 64;
}  // namespace

// Needs `i` below the text's size. The mask keeps the payload bits of the lead byte, and each
// following byte adds six: E2 96 B2 gives 2, then 0x96, then 0x25B2, the mark ▲.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call decodes from it and no valid
        // character after a broken one is lost.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

Result<std::unique_ptr<TtfFont>> TtfFont::Open(const std::string& path,
                                               const std::string& fallbackPath) {
    auto opened = OpenFace(path, PACKAGE);
    if (opened && !fallbackPath.empty()) {
        // Without the fallback, missing symbols show the main font's box.
        auto fallback = OpenFace(fallbackPath, "fonts-dejavu-core");
        if (fallback) opened.Value()->_fallback = std::move(fallback).Value();
    }
    return opened;
}

Result<std::unique_ptr<TtfFont>> TtfFont::OpenFace(const std::string& path, const char* package) {
    using Opened = Result<std::unique_ptr<TtfFont>>;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Opened::Failure("the font " + path + " is missing; install the Debian package " +
                               std::string(package));
    std::unique_ptr<TtfFont> font(new TtfFont());
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which becomes an empty buffer; no face opens from that, and the
    // reference check below reports it.
    font->_data.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(font->_data.data()),
            static_cast<std::streamsize>(font->_data.size()));
    if (TTF_Init() != 0)
        return Opened::Failure(std::string("the font library did not start: ") + TTF_GetError());
    // Set only after TTF_Init succeeds, so the destructor calls TTF_Quit exactly when there is a
    // start to undo.
    font->_started = true;
    font->_reference = font->Face(-1, false, false);
    if (!font->_reference)
        return Opened::Failure("the font " + path + " cannot be read (" + TTF_GetError() +
                               "); reinstall the Debian package " + std::string(package));
    int maxY = 0;
    if (TTF_GlyphMetrics32(font->_reference, 'H', nullptr, nullptr, nullptr, &maxY, nullptr) == 0 &&
        maxY > 0)
        font->_capHeight = static_cast<float>(maxY) / REFERENCE_SIZE;
    return Opened::Success(std::move(font));
}

// Faces must be closed before TTF_Quit and while _data still exists, since they read from it. The
// reference face is one of _faces and is closed with them.
TtfFont::~TtfFont() {
    _fallback.reset();
    for (auto& [key, face] : _faces)
        TTF_CloseFont(face);
    _faces.clear();
    if (_started) TTF_Quit();  // counted: other users of the library keep it running
}

int TtfFont::BucketCount() {
    return static_cast<int>(BUCKETS.size());
}

// The 0.01 absorbs rounding: 14.005 still takes the 14 pixel bucket, while 14.5 takes 16. Above
// 215 the largest bucket is used and its glyphs are scaled up.
int TtfFont::BucketFor(float pixelSize) {
    for (int b = 0; b < BucketCount(); ++b)
        if (static_cast<float>(BUCKETS[static_cast<size_t>(b)]) >= pixelSize - 0.01f) return b;
    return BucketCount() - 1;
}

int TtfFont::BucketPixels(int bucket) {
    if (bucket < 0) return REFERENCE_SIZE;
    return BUCKETS[static_cast<size_t>(std::min(bucket, BucketCount() - 1))];
}

// The ring grows with the size but is at least one pixel: 1 at bucket size 14, 4 at 64.
int TtfFont::OutlinePixels(int bucket) {
    return std::max(1, BucketPixels(bucket) / 14);
}

TTF_Font* TtfFont::Face(int bucket, bool bold, bool outline) const {
    // The low two bits hold the style and the rest the bucket, shifted by one so that the
    // reference's -1 becomes 0. Bucket 5 in bold gives 6 * 4 + 1 = 25.
    const int key = (bucket + 1) * 4 + (bold ? 1 : 0) + (outline ? 2 : 0);
    if (auto it = _faces.find(key); it != _faces.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(_data.data(), static_cast<int>(_data.size()));
    // The 1 makes SDL_ttf close `rw` even when opening fails. A failed face is not cached, so the
    // next call tries again.
    TTF_Font* face = rw ? TTF_OpenFontIndexRW(rw, 1, BucketPixels(bucket), 0) : nullptr;
    if (!face) return nullptr;
    TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
    if (bold) TTF_SetFontStyle(face, TTF_STYLE_BOLD);
    if (outline) TTF_SetFontOutline(face, OutlinePixels(bucket));
    _faces.emplace(key, face);
    return face;
}

bool TtfFont::HasGlyph(char32_t codePoint) const {
    return TTF_GlyphIsProvided32(_reference, static_cast<Uint32>(codePoint)) != 0;
}

const TtfFont& TtfFont::SourceOf(char32_t codePoint) const {
    if (_fallback && !HasGlyph(codePoint) && _fallback->HasGlyph(codePoint)) return *_fallback;
    return *this;
}

bool TtfFont::UsesFallback(std::string_view text) const {
    if (!_fallback) return false;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {  // the main font has all of ASCII
            ++i;
            continue;
        }
        // Decoding moves `i` past the whole character, so the loop has no step of its own.
        if (&SourceOf(NextCodePoint(text, i)) != this) return true;
    }
    return false;
}

float TtfFont::Advance(char32_t codePoint, bool bold, int bucket) const {
    // The low eight bits hold bucket and weight: the top bucket 21 in bold gives 45, so they never
    // run into the code point.
    const uint64_t key = (static_cast<uint64_t>(codePoint) << 8) |
                         (static_cast<uint64_t>(bucket + 1) << 1) | (bold ? 1u : 0u);
    if (auto it = _advances.find(key); it != _advances.end()) return it->second;
    TTF_Font* face = SourceOf(codePoint).Face(bucket, bold, false);
    int advance = 0;
    if (face && TTF_GlyphMetrics32(face, static_cast<Uint32>(codePoint), nullptr, nullptr, nullptr,
                                   nullptr, &advance) != 0)
        advance = 0;
    // Dividing by the bucket size makes the value independent of it: 7 pixels at size 14 is 0.5,
    // which MeasureWidth turns into 6.5 at size 13. A failed lookup is cached as zero width.
    const float perPixel = static_cast<float>(advance) / static_cast<float>(BucketPixels(bucket));
    _advances.emplace(key, perPixel);
    return perPixel;
}

float TtfFont::MeasureWidth(std::string_view text, float pixelSize, bool bold) const {
    const int bucket = BucketFor(pixelSize);
    float width = 0.0f;
    for (size_t i = 0; i < text.size();)
        width += Advance(NextCodePoint(text, i), bold, bucket);
    return width * pixelSize;
}

float TtfFont::LineHeight(float pixelSize) const {
    return static_cast<float>(TTF_FontLineSkip(_reference)) / REFERENCE_SIZE * pixelSize;
}

float TtfFont::Ascent(float pixelSize) const {
    return static_cast<float>(TTF_FontAscent(_reference)) / REFERENCE_SIZE * pixelSize;
}

float TtfFont::CapHeight(float pixelSize) const {
    return _capHeight * pixelSize;
}

int TtfFont::BucketAscent(int bucket, bool bold) const {
    TTF_Font* face = Face(bucket, bold, false);
    return face ? TTF_FontAscent(face) : BucketPixels(bucket);
}

}  // namespace zarvel
