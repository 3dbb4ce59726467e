/*
 * Opens a hidden SDL window with software drawing, passes draw lists to one drawer and reads the
 * picture back as plain numbers. Open starts the font, video driver, window, renderer and drawer
 * in turn, and Impl owns whatever has been started, so an early return cleans up after itself.
 * Pixels of the canvas and of PNG files go through the same packing, so the two can be compared
 * value by value.
 */
#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "Platform/Backend/Sdl/SdlDrawListRenderer.h"
#include "Platform/Backend/Sdl/TtfFont.h"

namespace zarvel {

namespace {
// Built by shifting, so the number does not depend on the machine's byte order: 255, 128, 0, 255
// gives 0xFF8000FF.
uint32_t Pack(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return (static_cast<uint32_t>(r) << 24) | (static_cast<uint32_t>(g) << 16) |
           (static_cast<uint32_t>(b) << 8) | a;
}

// Expects four bytes per pixel in the order red, green, blue, alpha, which is what
// SDL_PIXELFORMAT_RGBA32 means on any machine.
std::vector<uint32_t> PixelsOf(SDL_Surface* rgba) {
    std::vector<uint32_t> out(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, not by w * 4, because SDL may pad the end of a row.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = row + x * 4;
            out[static_cast<size_t>(y * rgba->w + x)] = Pack(p[0], p[1], p[2], p[3]);
        }
    }
    return out;
}
}  // namespace

struct SdlOffscreenCanvas::Impl {
    int width = 0;
    int height = 0;
    bool video = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TtfFont> font;
    std::unique_ptr<SdlDrawListRenderer> drawer;

    ~Impl() {
        // The drawer goes first, while its renderer and font still exist; the font is a member and
        // outlives this body.
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SdlOffscreenCanvas::SdlOffscreenCanvas(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
SdlOffscreenCanvas::~SdlOffscreenCanvas() = default;

Result<std::unique_ptr<SdlOffscreenCanvas>> SdlOffscreenCanvas::Open(int width, int height) {
    using Opened = Result<std::unique_ptr<SdlOffscreenCanvas>>;
    auto m = std::make_unique<Impl>();
    m->width = width;
    m->height = height;
    auto font = TtfFont::Open(TtfFont::DEFAULT_PATH);
    if (!font) return Opened::Failure(font);
    m->font = std::move(font).Value();
    // SDL picks its video driver during initialisation, so the hints have to be set before it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Opened::Failure(std::string("the offscreen video driver did not start: ") +
                               SDL_GetError());
    // Set only after a successful start, so the destructor never quits a subsystem this canvas did
    // not start.
    m->video = true;
    m->window = SDL_CreateWindow("Zarvel", 0, 0, width, height, 0);
    m->renderer = m->window ? SDL_CreateRenderer(m->window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    // A missing window also leaves the renderer null, so this one check covers both failures.
    if (!m->renderer)
        return Opened::Failure(std::string("cannot draw offscreen: ") + SDL_GetError());
    m->drawer = std::make_unique<SdlDrawListRenderer>(m->renderer, m->font.get());
    return Opened::Success(
        std::unique_ptr<SdlOffscreenCanvas>(new SdlOffscreenCanvas(std::move(m))));
}

void SdlOffscreenCanvas::DrawOnly(const DrawList& list) {
    _impl->drawer->Draw(list);
    // SDL queues drawing commands; the flush carries them out without presenting the frame.
    SDL_RenderFlush(_impl->renderer);
}

void SdlOffscreenCanvas::Draw(const DrawList& list) {
    _impl->drawer->Draw(list);
    SDL_RenderPresent(_impl->renderer);
}

std::vector<uint32_t> SdlOffscreenCanvas::ReadPixels() const {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, _impl->width, _impl->height, 32, SDL_PIXELFORMAT_RGBA32);
    // An empty vector means that the surface could not be created.
    if (!s) return {};
    SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    std::vector<uint32_t> out = PixelsOf(s);
    SDL_FreeSurface(s);
    return out;
}

SdlOffscreenCanvas::Stats SdlOffscreenCanvas::GetStats() const {
    Stats s;
    s.drawCalls = _impl->drawer->LastFrame().drawCalls;
    const SdlTileLayer::Stats& t = _impl->drawer->TileLayer().GetStats();
    s.fullRedraws = t.fullRedraws;
    s.partialRedraws = t.partialRedraws;
    s.tilesDrawn = t.tilesDrawn;
    s.scrolls = t.scrolls;
    s.scaled = t.scaled;
    s.glyphs = _impl->drawer->GlyphCount();
    const SdlUILayer::Stats& ui = _impl->drawer->UILayer().GetStats();
    s.uiRedraws = ui.redraws;
    s.uiReuses = ui.reuses;
    s.uiLiveCells = ui.liveCells;
    s.sizedLabels = _impl->drawer->SizedLabelCopies();
    return s;
}

void SdlOffscreenCanvas::SetUICache(bool on) {
    _impl->drawer->SetUICache(on);
}

void SdlOffscreenCanvas::InvalidateCaches() {
    _impl->drawer->InvalidateCaches();
}

Result<PngPixels> ReadPngPixels(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return Result<PngPixels>::Failure("cannot read " + path + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The loaded picture is freed before the conversion is checked, so neither outcome leaks it.
    SDL_FreeSurface(loaded);
    if (!rgba) return Result<PngPixels>::Failure("cannot convert " + path + ": " + SDL_GetError());
    PngPixels png{rgba->w, rgba->h, PixelsOf(rgba)};
    SDL_FreeSurface(rgba);
    return Result<PngPixels>::Success(std::move(png));
}

}  // namespace zarvel
