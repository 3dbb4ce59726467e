#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Result.h"

namespace zarvel {

struct DrawList;

// A window on SDL's offscreen driver with software drawing, the way screenshots are drawn, for
// tests and benchmarks that draw draw lists without a display. Needs the game's font.
class SdlOffscreenCanvas {
public:
    struct Stats {
        int drawCalls = 0;       // geometry calls of the last frame, the tile layer's aside
        int fullRedraws = 0;     // of the tile layer, since opening
        int partialRedraws = 0;  // areas of the tile layer redrawn, since opening
        int tilesDrawn = 0;      // into the tile layer, since opening
        int scrolls = 0;         // pans that moved the tile layer's picture, since opening
        int scaled = 0;          // zooming frames that showed the picture scaled, since opening
        size_t glyphs = 0;       // in the atlas
        int uiRedraws = 0;       // frames whose interface was drawn into its cache, since opening
        int uiReuses = 0;        // frames that showed the cached interface, since opening
        int uiLiveCells = 0;     // interface cells drawn afresh every frame (see SdlUILayer)
        int sizedLabels = 0;  // world labels copied from a copy kept at their size, since opening
    };

    // Fails with a reason when the offscreen driver or the font is missing.
    static Result<std::unique_ptr<SdlOffscreenCanvas>> Open(int width, int height);
    ~SdlOffscreenCanvas();
    SdlOffscreenCanvas(const SdlOffscreenCanvas&) = delete;
    SdlOffscreenCanvas& operator=(const SdlOffscreenCanvas&) = delete;

    // Draws one frame and shows it.
    void Draw(const DrawList& list);
    // Draws without showing (read the pixels next).
    void DrawOnly(const DrawList& list);
    // The picture drawn last, row by row from the top, each pixel 0xRRGGBBAA.
    std::vector<uint32_t> ReadPixels() const;
    Stats GetStats() const;
    void InvalidateCaches();
    // Off: the interface is drawn every frame, without its cache.
    void SetUICache(bool on);

private:
    struct Impl;
    explicit SdlOffscreenCanvas(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

// A PNG file's pixels, row by row from the top, each 0xRRGGBBAA.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
Result<PngPixels> ReadPngPixels(const std::string& path);

}  // namespace zarvel
