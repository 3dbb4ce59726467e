#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zarvel {

class TtfFont;

// Where one rasterised glyph sits in the atlas, and where to put it relative to the pen (left
// edge) and the top of the line, in pixels of its bucket.
struct SdlGlyph {
    int page = -1;  // -1: nothing to draw (a space)
    SDL_Rect source{0, 0, 0, 0};
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float bucketPixels = 1.0f;
    bool fromFallback = false;  // drawn from the fallback font (the main one lacks it)
};

// Glyphs rasterised once, white on transparent, into large textures; text is then drawn as
// tinted quads from them in one geometry call per page.
class SdlGlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    SdlGlyphAtlas(SDL_Renderer* renderer, const TtfFont& font);
    ~SdlGlyphAtlas();
    SdlGlyphAtlas(const SdlGlyphAtlas&) = delete;
    SdlGlyphAtlas& operator=(const SdlGlyphAtlas&) = delete;

    const SdlGlyph& Get(char32_t codePoint, int bucket, bool bold, bool outline);
    SDL_Texture* Page(int index) const { return _pages[static_cast<size_t>(index)].texture; }
    int PageCount() const { return static_cast<int>(_pages.size()); }
    size_t GlyphCount() const { return _glyphs.size(); }
    const TtfFont& Font() const { return _font; }

private:
    struct AtlasPage {
        SDL_Texture* texture = nullptr;
        int shelfX = 0;
        int shelfY = 0;
        int shelfHeight = 0;
    };
    SdlGlyph Rasterise(char32_t codePoint, int bucket, bool bold, bool outline);
    bool Place(int w, int h, int& page, SDL_Rect& out);

    SDL_Renderer* _renderer;
    const TtfFont& _font;
    std::vector<AtlasPage> _pages;
    std::unordered_map<uint64_t, SdlGlyph> _glyphs;
};

}  // namespace zarvel
