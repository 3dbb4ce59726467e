#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "Platform/Backend/Sdl/SdlGlyphAtlas.h"
#include "Platform/Backend/Sdl/SdlLabelCache.h"
#include "Platform/Math/Color.h"
#include "Platform/UI/TextLayout.h"

namespace zarvel {

class SdlGeometryBatch;
class TtfFont;
struct DrawText;
struct SdlScreenView;

// Lays out world labels and UI text (rich-text colours, bold, sizes, line breaks, wrapping,
// alignment) and adds their glyph quads, with an outline or shadow, to the frame's batch.
class SdlTextDrawer {
public:
    // Text smaller than this many pixels is an unreadable smudge; it is not drawn.
    static constexpr float MIN_PIXELS = 3.0f;

    SdlTextDrawer(SDL_Renderer* renderer, const TtfFont& font);

    void DrawWorld(const DrawText& text, const SdlScreenView& view, SdlGeometryBatch& batch);
    void DrawUI(const DrawText& text, const SdlScreenView& view, SdlGeometryBatch& batch);
    const SdlGlyphAtlas& Atlas() const { return _atlas; }
    const SdlLabelCache& Labels() const { return _labels; }
    void EndFrame() { _labels.EndFrame(); }

private:
    struct LaidGlyph {
        char32_t codePoint;
        Color color;
        float size;
        float x;  // pen position from the line's left edge
        bool bold;
    };
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        float width = 0.0f;
    };
    void Layout(const DrawText& text, float pixelSize, float wrapWidth);
    // Emits the laid-out lines into a box (SDL pixels) with the text's alignment.
    void Emit(const DrawText& text, float pixelSize, float left, float top, float right,
              float bottom, int horizontal, int vertical, SdlGeometryBatch& batch);
    void EmitGlyph(const LaidGlyph& g, float x, float baseline, bool outline, const Color& color,
                   SdlGeometryBatch& batch);

    SDL_Renderer* _renderer;
    const TtfFont& _font;
    SdlGlyphAtlas _atlas;
    SdlLabelCache _labels;
    std::vector<LaidGlyph> _glyphs;
    std::vector<Line> _lines;
    std::string _plain;            // the text without its tags
    std::vector<size_t> _offsets;  // each glyph's byte offset in _plain
    std::vector<TextLayout::Line> _breaks;
};

}  // namespace zarvel
