#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Render/DrawList.h"

namespace zarvel {

// The interface drawn over the world, kept as pixels. Software drawing blends every pixel of
// every panel and glyph, frame after frame, though the interface seldom changes; so when a
// frame's UI items are the same as the last frame's, the picture is copied from the cache.
//
// The copy must give the very pixels that drawing would. A pixel whose drawn value does not
// depend on what lies under it (an opaque panel, text on it) is cached as it is. A pixel of
// translucent drawing over the world (an outline's edge, a shaded backdrop) depends on the world
// below, which changes; those screen cells are drawn afresh each frame, clipped to them. The
// kind of each pixel is found by drawing the interface once over black and once over white:
// where both agree, nothing below shows through.
class SdlUILayer {
public:
    struct Stats {
        int redraws = 0;    // frames whose interface was drawn into the cache, since opening
        int reuses = 0;     // frames that showed the cached interface unchanged
        int direct = 0;     // frames whose interface had changed since the frame before
        int liveCells = 0;  // cells drawn afresh each frame, in the current cache
    };
    // Draws the frame's UI items onto the current render target, clipped as it is.
    class Painter {
    public:
        virtual void PaintUI() = 0;

    protected:
        ~Painter() = default;
    };
    // Screen cells, in pixels, that are copied or drawn afresh as one.
    static constexpr int CELL = 32;

    explicit SdlUILayer(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SdlUILayer();
    SdlUILayer(const SdlUILayer&) = delete;
    SdlUILayer& operator=(const SdlUILayer&) = delete;

    // Draws the UI items of `list` from item `first` on, through the cache; false when the
    // renderer is not software drawing or has no drawable textures (the caller then draws
    // them itself).
    bool Draw(const DrawList& list, size_t first, Painter& painter);
    void Invalidate() { _valid = false; }
    // Whether the items of the last Draw were those of the Draw before (its painter is called
    // only then, but for the one direct paint of a changed interface).
    bool Held() const { return _held; }
    const Stats& GetStats() const { return _stats; }

private:
    struct Item {
        DrawItemKind kind;
        DrawRect rect;
        uint32_t spriteRevision = 0;
        DrawText text;
    };
    // Whether the UI items of `list` are the last frame's; records them when not.
    bool SameAsCached(const DrawList& list, size_t first);
    bool EnsureTextures(int width, int height);
    void Rebuild(Painter& painter);
    void Show(Painter& painter);

    SDL_Renderer* _renderer;
    SDL_Texture* _overBlack = nullptr;
    SDL_Texture* _overWhite = nullptr;
    SDL_Texture* _cache = nullptr;
    int _width = 0;
    int _height = 0;
    bool _valid = false;
    bool _unsupported = false;
    bool _held = false;
    std::vector<Item> _items;
    std::vector<std::string> _contents;  // of the texts, in item order
    enum class Cell : uint8_t { Empty, Cached, Live };
    std::vector<Cell> _cells;  // row by row
    std::vector<uint32_t> _black, _white, _pixels;
    std::vector<SDL_Rect> _copies, _live;
    Stats _stats;
};

}  // namespace zarvel
