/*
 * Rasterises glyphs on first request and packs them into square texture pages, row by row. Get
 * looks up a packed key and, on a miss, has Rasterise render the glyph and Place find room for it.
 * Results stay cached for the atlas's lifetime, including those with nothing to draw.
 */
#include "Platform/Backend/Sdl/SdlGlyphAtlas.h"

#include <algorithm>

#include "Platform/Backend/Sdl/TtfFont.h"

namespace zarvel {

namespace {
constexpr int PADDING = 1;  // keeps neighbours out of a scaled glyph's edge
}

SdlGlyphAtlas::SdlGlyphAtlas(SDL_Renderer* renderer, const TtfFont& font)
    : _renderer(renderer), _font(font) {}

SdlGlyphAtlas::~SdlGlyphAtlas() {
    for (auto& p : _pages)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

const SdlGlyph& SdlGlyphAtlas::Get(char32_t codePoint, int bucket, bool bold, bool outline) {
    // Bits 0 and 1 hold bold and outline, bits 2 to 9 the bucket plus one, and the code point
    // starts at bit 10. A bold 'A' (65) in bucket 3 gives 66560 + 16 + 1 = 66577. A bucket above
    // 254 would spill into the code point.
    const uint64_t key = (static_cast<uint64_t>(codePoint) << 10) |
                         (static_cast<uint64_t>(bucket + 1) << 2) | (bold ? 1u : 0u) |
                         (outline ? 2u : 0u);
    auto it = _glyphs.find(key);
    if (it == _glyphs.end())
        it = _glyphs.emplace(key, Rasterise(codePoint, bucket, bold, outline)).first;
    return it->second;
}

bool SdlGlyphAtlas::Place(int w, int h, int& page, SDL_Rect& out) {
    // A glyph too big for an empty page must be refused here, or the recursion below would add
    // pages without end.
    if (w + PADDING > PAGE_SIZE || h + PADDING > PAGE_SIZE) return false;
    if (!_pages.empty()) {
        AtlasPage& p = _pages.back();
        // Only the last page is tried, and a closed shelf is not revisited. With 1000 pixels used,
        // a glyph 30 wide needs 1031, so it starts a new shelf.
        if (p.shelfX + w + PADDING > PAGE_SIZE) {  // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + h + PADDING <= PAGE_SIZE) {
            out = SDL_Rect{p.shelfX, p.shelfY, w, h};
            p.shelfX += w + PADDING;
            p.shelfHeight = std::max(p.shelfHeight, h + PADDING);
            page = static_cast<int>(_pages.size()) - 1;
            return true;
        }
    }
    AtlasPage fresh;
    fresh.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      PAGE_SIZE, PAGE_SIZE);
    if (!fresh.texture) return false;
    SDL_SetTextureBlendMode(fresh.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(fresh.texture, SDL_ScaleModeLinear);
    // A new texture's contents are undefined; clearing it keeps the padding transparent when
    // linear filtering samples past a glyph's edge.
    std::vector<Uint32> clear(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE, 0u);
    SDL_UpdateTexture(fresh.texture, nullptr, clear.data(), PAGE_SIZE * 4);
    _pages.push_back(fresh);
    // Recurses once only: the new page is empty and the size was checked above.
    return Place(w, h, page, out);
}

SdlGlyph SdlGlyphAtlas::Rasterise(char32_t codePoint, int bucket, bool bold, bool outline) {
    SdlGlyph g;
    g.bucketPixels = static_cast<float>(TtfFont::BucketPixels(bucket));
    const TtfFont& source = _font.SourceOf(codePoint);
    g.fromFallback = &source != &_font;
    TTF_Font* face = source.Face(bucket, bold, outline);
    // The early returns leave page at -1, and Get caches that too, so a failed glyph is not tried
    // again.
    if (!face || codePoint == U' ' || codePoint == U'\t') return g;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(codePoint),
                                                      SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return g;
    int page = -1;
    SDL_Rect rect{};
    if (surface->w > 0 && surface->h > 0 && Place(surface->w, surface->h, page, rect)) {
        SDL_UpdateTexture(Page(page), &rect, surface->pixels, surface->pitch);
        g.page = page;
        g.source = rect;
        // An outline face draws its ring outside the glyph's own box.
        const float ring = outline ? static_cast<float>(TtfFont::OutlinePixels(bucket)) : 0.0f;
        g.offsetX = -ring;
        g.offsetY = -ring;
        // Glyphs are placed from the main font's ascent: a fallback glyph's own baseline is
        // moved onto it.
        if (g.fromFallback)
            g.offsetY += static_cast<float>(_font.BucketAscent(bucket, bold) -
                                            source.BucketAscent(bucket, bold));
    }
    SDL_FreeSurface(surface);
    return g;
}

}  // namespace zarvel
