#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "Platform/Backend/Sdl/SdlGeometryBatch.h"
#include "Platform/Backend/Sdl/SdlTextureCache.h"
#include "Platform/Backend/Sdl/SdlTileLayer.h"
#include "Platform/Backend/Sdl/SdlUILayer.h"

namespace zarvel {

class SdlTextDrawer;
class Texture2D;
class TtfFont;
struct Color;
struct DrawLine;
struct DrawRect;
struct DrawList;
struct SdlScreenView;

// Draws a frame's draw list with SDL_Renderer geometry: the tile layer from its cache, path
// lines as textured strips, world labels, then the UI (rectangles, sprites, text) through its
// cache.
class SdlDrawListRenderer final : private SdlUILayer::Painter {
public:
    struct FrameStats {
        int drawCalls = 0;
        int items = 0;
    };

    // `font` may be null: text is then not drawn.
    SdlDrawListRenderer(SDL_Renderer* renderer, const TtfFont* font);
    ~SdlDrawListRenderer();
    SdlDrawListRenderer(const SdlDrawListRenderer&) = delete;
    SdlDrawListRenderer& operator=(const SdlDrawListRenderer&) = delete;

    void Draw(const DrawList& list);
    // The renderer lost its textures (device reset): build every cache again.
    void InvalidateCaches();

    // Off: the interface is drawn every frame, as on a renderer without drawable textures.
    void SetUICache(bool on) { _uiCache = on; }

    const FrameStats& LastFrame() const { return _stats; }
    const SdlTileLayer& TileLayer() const { return _tiles; }
    const SdlUILayer& UILayer() const { return _ui; }
    size_t GlyphCount() const;
    int SizedLabelCopies() const;

    // A strip through the line's points, split wherever its texture coordinate wraps, because
    // SDL takes coordinates in 0..1 only.
    static void AppendLine(const DrawList& list, const DrawLine& line, const Color& tint,
                           const SdlScreenView& view, SDL_Texture* texture, bool repeat,
                           SdlGeometryBatch& batch, float widen = 0.0f);
    // Pixels along the line between two repeats of its texture.
    static float TexturePeriod(const DrawList& list, const DrawLine& line,
                               const SdlScreenView& view);
    // A UI rectangle with rounded corners and its fill amount, textured or flat.
    static void AppendRect(const DrawRect& rect, const SdlScreenView& view,
                           SdlGeometryBatch& batch);

private:
    // The UI items of the frame being drawn, onto the current target.
    void PaintUI() override;
    bool UIRecordingHolds();

    SDL_Renderer* _renderer;
    SdlTileLayer _tiles;
    SdlUILayer _ui;
    const DrawList* _uiList = nullptr;
    size_t _uiFirst = 0;
    bool _uiCache = true;
    SdlTextureCache _textures;
    std::unique_ptr<SdlTextDrawer> _text;
    SdlGeometryBatch _batch;
    // The interface's draw calls as last painted, with the textures of its sprites in item order.
    SdlGeometryBatch::Recording _uiRecording;
    std::vector<SDL_Texture*> _uiSprites;
    int _uiRecordedWidth = 0;
    int _uiRecordedHeight = 0;
    bool _uiRecorded = false;
    bool _uiChecked = false;  // this frame's items were checked against the recording
    std::vector<uint32_t> _layerMeshes;
    struct LineRef {
        uint32_t index;
        const Texture2D* texture;  // null: drawn flat
        uint32_t style;            // its texture's place in _lineStyles
    };
    std::vector<LineRef> _lineRun;
    std::vector<const Texture2D*> _lineStyles;  // the run's textures, in order of first use
    FrameStats _stats;
};

}  // namespace zarvel
