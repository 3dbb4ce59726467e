/*
 * Turns a text into glyph quads in the frame's batch, or into one copy of a cached label. Layout
 * fills the shared glyph, offset and line buffers, and Emit reads them to place the lines in a
 * box, so an Emit belongs right after the Layout of the same text. UI text and world labels with
 * tags, line breaks or fallback symbols take this path. Plain one-line world labels skip it and
 * are copied from the label cache straight to the renderer.
 */
#include "Platform/Backend/Sdl/SdlTextDrawer.h"

#include <algorithm>
#include <cmath>

#include "Platform/Backend/Sdl/SdlGeometryBatch.h"
#include "Platform/Backend/Sdl/SdlScreenView.h"
#include "Platform/Backend/Sdl/TtfFont.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Text/RichText.h"
#include "Platform/UI/TextLayout.h"

namespace zarvel {

namespace {
// 0 left/upper, 1 centre/middle, 2 right/lower.
int HorizontalOf(TextAlign a) {
    // The values run row by row, three to a row: 5 gives column 2 (right) here and row 1 (middle)
    // in VerticalOf.
    return static_cast<int>(a) % 3;
}
int VerticalOf(TextAlign a) {
    return static_cast<int>(a) / 3;
}
}  // namespace

SdlTextDrawer::SdlTextDrawer(SDL_Renderer* renderer, const TtfFont& font)
    : _renderer(renderer), _font(font), _atlas(renderer, font), _labels(renderer, font) {}

// Fills _glyphs, _offsets, _plain and _lines, replacing the previous text's. pixelSize is the size
// on screen, and a wrapWidth of 0 turns wrapping off.
void SdlTextDrawer::Layout(const DrawText& text, float pixelSize, float wrapWidth) {
    _glyphs.clear();
    _lines.clear();
    _offsets.clear();
    _plain.clear();
    std::vector<RichTextSpan> spans;
    if (text.richText) {
        spans = RichText::Parse(*text.text, text.color);
    } else {
        spans.push_back(RichTextSpan{*text.text, text.color});
    }
    // Sizes in tags are in the same units as fontSize. With fontSize 20 drawn at 40 pixels the
    // scale is 2, so a span of size 10 comes out at 20 pixels.
    const float sizeScale = text.fontSize > 0.0f ? pixelSize / text.fontSize : 1.0f;
    for (const RichTextSpan& span : spans) {
        const float size = span.size > 0.0f ? span.size * sizeScale : pixelSize;
        const bool bold = text.bold || span.bold;
        Color color = span.color;
        // A span with its own colour still has to fade with the whole text. An uncoloured one
        // already carries the text's alpha, and multiplying again would turn 0.5 into 0.25.
        color.a *= span.colored ? text.color.a : 1.0f;
        for (size_t i = 0; i < span.text.size();) {
            // The offset is in bytes, not characters, because the line breaker reports its lines
            // as byte ranges of _plain. NextCodePoint moves i on by the bytes it reads.
            const size_t at = _plain.size() + i;
            const char32_t cp = NextCodePoint(span.text, i);
            _glyphs.push_back(LaidGlyph{cp, color, size, 0.0f, bold});
            _offsets.push_back(at);
        }
        _plain += span.text;
    }
    // Lines break where the UI's own layout breaks them, with the same font, so the text fills
    // exactly the box the UI measured for it.
    TextLayout::BreakLines(_plain, pixelSize, wrapWidth > 0.0f, wrapWidth, _font, _breaks,
                           text.bold);
    size_t k = 0;
    for (const TextLayout::Line& b : _breaks) {
        // Passes over glyphs that belong to no line, those before the line's first byte. k never
        // goes back, so the breaks have to be in text order.
        while (k < _glyphs.size() && _offsets[k] < b.begin)
            ++k;
        Line line;
        line.begin = k;
        float pen = 0.0f;
        for (; k < _glyphs.size() && _offsets[k] < b.end; ++k) {
            LaidGlyph& g = _glyphs[k];
            g.x = pen;
            // The advance is taken from the bucket that EmitGlyph draws from and scaled to the
            // glyph's own size, so spans of different sizes share one pen.
            pen += _font.Advance(g.codePoint, g.bold, TtfFont::BucketFor(g.size)) * g.size;
        }
        line.end = k;
        line.width = pen;
        _lines.push_back(line);
    }
}

void SdlTextDrawer::EmitGlyph(const LaidGlyph& g, float x, float baseline, bool outline,
                              const Color& color, SdlGeometryBatch& batch) {
    const int bucket = TtfFont::BucketFor(g.size);
    const SdlGlyph& glyph = _atlas.Get(g.codePoint, bucket, g.bold, outline);
    // No picture to draw. The glyph's advance is already in the positions of those after it, so
    // the gap stays.
    if (glyph.page < 0) return;
    // Atlas pictures exist at bucket sizes only: an 18 pixel glyph from a 24 pixel picture is
    // drawn at 0.75, offsets and ascent included.
    const float scale = g.size / glyph.bucketPixels;
    const float top = baseline - static_cast<float>(_font.BucketAscent(bucket, g.bold)) * scale;
    const float x0 = x + g.x + glyph.offsetX * scale;
    const float y0 = top + glyph.offsetY * scale;
    // Texture coordinates run from 0 to 1 across a page, so atlas pixels are divided by the page
    // size.
    const float inv = 1.0f / static_cast<float>(SdlGlyphAtlas::PAGE_SIZE);
    batch.UseTexture(_atlas.Page(glyph.page));
    batch.AddQuad(x0, y0, x0 + static_cast<float>(glyph.source.w) * scale,
                  y0 + static_cast<float>(glyph.source.h) * scale, SdlGeometryBatch::ToSdl(color),
                  static_cast<float>(glyph.source.x) * inv,
                  static_cast<float>(glyph.source.y) * inv,
                  static_cast<float>(glyph.source.x + glyph.source.w) * inv,
                  static_cast<float>(glyph.source.y + glyph.source.h) * inv);
}

void SdlTextDrawer::Emit(const DrawText& text, float pixelSize, float left, float top, float right,
                         float bottom, int horizontal, int vertical, SdlGeometryBatch& batch) {
    const float lineHeight = _font.LineHeight(pixelSize);
    const float blockHeight = lineHeight * static_cast<float>(_lines.size());
    // Two lines of 30 in a box from 100 to 200 start at 120 when centred. A block taller than its
    // box sticks out rather than being cut.
    float y = vertical == 0   ? top
              : vertical == 1 ? (top + bottom - blockHeight) * 0.5f
                              : bottom - blockHeight;
    // The baseline sits so that digits and capitals are centred in their line.
    const float baselineInLine = (lineHeight + _font.CapHeight(pixelSize)) * 0.5f;
    const bool hasRing = text.outlineColor.a > 0.0f;
    Color ring = text.outlineColor;
    // The outline or shadow fades together with the text.
    ring.a *= text.color.a;
    const float shadowOffset = std::max(1.0f, std::round(pixelSize / 16.0f));
    // Pass 0 draws the outline or shadow of all lines and pass 1 the text, so no outline covers a
    // neighbouring letter. Without a visible outline colour there is no pass 0, and so no shadow
    // either.
    for (int pass = hasRing ? 0 : 1; pass < 2; ++pass) {
        float lineTop = y;
        for (const Line& line : _lines) {
            float x = horizontal == 0   ? left
                      : horizontal == 1 ? (left + right - line.width) * 0.5f
                                        : right - line.width;
            // Only the line's start and baseline are rounded to whole pixels; glyphs keep their
            // fractional distances within the line.
            x = std::round(x);
            const float baseline = std::round(lineTop + baselineInLine);
            for (size_t k = line.begin; k < line.end; ++k) {
                const LaidGlyph& g = _glyphs[k];
                if (pass == 1)
                    EmitGlyph(g, x, baseline, false, g.color, batch);
                else if (text.shadow)
                    EmitGlyph(g, x + shadowOffset, baseline + shadowOffset, false, ring, batch);
                else
                    EmitGlyph(g, x, baseline, true, ring, batch);
            }
            lineTop += lineHeight;
        }
    }
}

void SdlTextDrawer::DrawWorld(const DrawText& text, const SdlScreenView& view,
                              SdlGeometryBatch& batch) {
    if (!text.text || text.text->empty()) return;
    const float pixelSize = text.fontSize * view.pixelsPerUnit;
    if (pixelSize < MIN_PIXELS) return;
    const float cx = view.X(text.position.x);
    const float cy = view.Y(text.position.y);
    // A generous box for the cull: no glyph is wider than its size.
    const float reach = pixelSize * static_cast<float>(text.text->size());
    if (cx + reach < 0.0f || cx - reach > view.width || cy + reach < 0.0f ||
        cy - reach > view.height)
        return;
    const std::string& s = *text.text;
    // Labels the label cache draws in one piece use the main font alone; one with a symbol from
    // the fallback font is laid out glyph by glyph.
    const bool plain = s.find('\n') == std::string::npos &&
                       (!text.richText || s.find('<') == std::string::npos) &&
                       !_font.UsesFallback(s);
    if (!plain) {
        Layout(text, pixelSize, 0.0f);
        // A box without size at the label's point, aligned to the middle both ways, centres the
        // text on that point.
        Emit(text, pixelSize, cx, cy, cx, cy, 1, 1, batch);
        return;
    }
    // A plain one-line label: copied whole from the label cache.
    const int bucket = TtfFont::BucketFor(pixelSize);
    const SdlLabelCache::Label* label =
        _labels.Get(s, bucket, text.bold, text.color, text.outlineColor, text.shadow);
    if (!label) return;
    const float scale = pixelSize / label->bucketPixels;
    // Centres the capitals on the point: with a cap height of 14 and cy at 100 the baseline is
    // 107.
    const float baseline = cy + _font.CapHeight(pixelSize) * 0.5f;
    // Centres the text's own box, not the texture with its margin. A text 40 wide that starts 2
    // inside, at scale 0.5 and cx 100, puts the texture's left edge at 89.
    const float left = cx - (label->textWidth * 0.5f + label->textLeft) * scale;
    const float top = baseline - (static_cast<float>(label->ascent) + label->textTop) * scale;
    batch.Flush();  // what came before is drawn first
    const SDL_FRect dst{std::round(left), std::round(top), static_cast<float>(label->width) * scale,
                        static_cast<float>(label->height) * scale};
    _labels.Copy(*label, dst);
}

void SdlTextDrawer::DrawUI(const DrawText& text, const SdlScreenView& view,
                           SdlGeometryBatch& batch) {
    if (!text.text || text.text->empty() || text.fontSize < MIN_PIXELS) return;
    const float left = text.rectMin.x;
    const float right = text.rectMax.x;
    // UI heights count up from the bottom, so the larger y is the upper edge: 700 in a window 720
    // high becomes 20.
    const float top = view.UIY(text.rectMax.y);
    const float bottom = view.UIY(text.rectMin.y);
    Layout(text, text.fontSize, text.wrap ? right - left : 0.0f);
    Emit(text, text.fontSize, left, top, right, bottom, HorizontalOf(text.align),
         VerticalOf(text.align), batch);
}

}  // namespace zarvel
