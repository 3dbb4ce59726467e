#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "Platform/Backend/Sdl/SdlGeometryBatch.h"
#include "Platform/Backend/Sdl/SdlScreenView.h"
#include "Platform/Render/DrawList.h"

namespace zarvel {

// The map's tiles, kept in a screen-sized texture. Tiles rarely change, so a frame copies the
// texture and redraws only the screen areas where a tile changed (colour, size, position);
// a pan moves the picture and draws only the strip it uncovers. While the zoom eases, the
// picture is shown scaled to the new view, with the screen edges it no longer covers drawn
// afresh; once the zoom settles (or has changed the size by more than MAX_ZOOM_SCALE) the whole
// layer is drawn again at the new zoom, as it is when the window size changes or many tiles
// come and go (a few that come or go while the view holds redraw their own areas).
class SdlTileLayer {
public:
    struct Stats {
        int fullRedraws = 0;
        int partialRedraws = 0;
        int tilesDrawn = 0;
        int scrolls = 0;  // pans that moved the picture instead of drawing it again
        int scaled = 0;   // zooming frames that showed the picture scaled
    };
    // More changed areas than this in one frame: redrawing everything is cheaper.
    static constexpr size_t MAX_DIRTY_AREAS = 48;
    // A zoom beyond this factor from the drawn picture draws it again, even while it eases.
    static constexpr float MAX_ZOOM_SCALE = 1.5f;

    explicit SdlTileLayer(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~SdlTileLayer();
    SdlTileLayer(const SdlTileLayer&) = delete;
    SdlTileLayer& operator=(const SdlTileLayer&) = delete;

    // Brings the cache up to date with these meshes (in drawing order) over the background, and
    // copies it to the current render target.
    void Draw(const DrawList& list, const std::vector<uint32_t>& meshes, const SdlScreenView& view);
    // Forget the cached picture (the renderer lost its textures, or a test asks for it).
    void Invalidate() { _valid = false; }
    const Stats& GetStats() const { return _stats; }

    // Adds a tile's outline and fill to a batch, in SDL pixels.
    // Whether any of the mesh can show on the screen.
    static bool OnScreen(const DrawMesh& mesh, const SdlScreenView& view);
    static void AppendMesh(const DrawMesh& mesh, const SdlScreenView& view,
                           SdlGeometryBatch& batch);
    // The pixel box a mesh covers, with a pixel to spare for rounding.
    static SDL_Rect Bounds(const DrawMesh& mesh, const SdlScreenView& view);

private:
    struct Tile {
        DrawMesh mesh;
        SDL_Rect bounds;
    };
    static bool Same(const DrawMesh& a, const DrawMesh& b);
    Uint32 PictureFormat() const;
    bool EnsureTexture(const SdlScreenView& view);
    // Brings the kept tiles to a set that differs by a few meshes taken out or put in, and
    // lists the areas they cover in _spliced; false when too many changed.
    bool Splice(const DrawList& list, const std::vector<uint32_t>& meshes,
                const SdlScreenView& view);
    void DrawUncached(const DrawList& list, const std::vector<uint32_t>& meshes,
                      const SdlScreenView& view);
    // Moves the picture to a view panned by less than a screen; false when it cannot.
    bool Scroll(const SdlScreenView& view);
    void RedrawAll();
    void RedrawArea(const SDL_Rect& area);
    // Copies the picture scaled from its view to `view` onto the current target, and draws the
    // screen edges it leaves uncovered at that view.
    void DrawScaled(const SdlScreenView& view);
    // Fills the area with the background and draws the tiles in it at the view (with the
    // tiles' kept bounds when the view is the layer's own).
    void DrawTiles(const SDL_Rect& area, const SdlScreenView& view, bool atLayerView);
    void DrawAreaAt(const SDL_Rect& area, const SdlScreenView& view);

    SDL_Renderer* _renderer;
    SDL_Texture* _texture = nullptr;
    SDL_Texture* _back = nullptr;  // the other picture of a pan
    int _width = 0;
    int _height = 0;
    Uint32 _format = SDL_PIXELFORMAT_ARGB8888;
    bool _valid = false;
    SdlScreenView _view;
    float _lastPixelsPerUnit = 0.0f;  // the zoom asked for in the frame before
    Color _background;
    std::vector<Tile> _tiles;
    std::vector<SDL_Rect> _dirty;
    std::vector<SDL_Rect> _spliced;
    std::vector<Tile> _spliceTiles;
    SdlGeometryBatch _batch;
    Stats _stats;
};

}  // namespace zarvel
