/*
 * Turns one frame's draw list into SDL geometry, from back to front. Draw hands the leading meshes
 * to the tile layer, or clears to black when no camera was found, then walks the other items,
 * batching marks, lines and world text until the first UI item. Lines become strips of quads and
 * UI rectangles become fans of triangles, both in screen pixels. The UI is painted last through
 * PaintUI, called either by the UI cache or by Draw itself, and its triangles are recorded so that
 * later paints can replay them. Textures and text end their frame after all drawing.
 */
#include "Platform/Backend/Sdl/SdlDrawListRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Platform/Backend/Sdl/SdlScreenView.h"
#include "Platform/Backend/Sdl/SdlTextDrawer.h"
#include "Platform/Backend/Sdl/TtfFont.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

namespace {
constexpr float PI = 3.14159265358979f;

struct Point {
    float x;
    float y;
};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

// Without a font there is no text drawer: text items are then skipped and both counters below
// return 0, while everything else still draws.
SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer, const TtfFont* font)
    : _renderer(renderer), _tiles(renderer), _ui(renderer), _textures(renderer) {
    if (font) _text = std::make_unique<SdlTextDrawer>(renderer, *font);
}

// Defined where SdlTextDrawer is a complete type, which the unique_ptr needs to delete it.
SdlDrawListRenderer::~SdlDrawListRenderer() = default;

int SdlDrawListRenderer::SizedLabelCopies() const {
    return _text ? _text->Labels().SizedCopies() : 0;
}

size_t SdlDrawListRenderer::GlyphCount() const {
    return _text ? _text->Atlas().GlyphCount() : 0;
}

// The backend calls this when SDL reports that render targets or the device were reset. The UI
// recording must go too, as its calls name textures that are being dropped. The new text drawer is
// built before the assignment destroys the old one, so the old atlas can still be asked for its
// font.
void SdlDrawListRenderer::InvalidateCaches() {
    _uiRecorded = false;
    _tiles.Invalidate();
    _ui.Invalidate();
    _textures.Clear();
    if (_text) _text = std::make_unique<SdlTextDrawer>(_renderer, _text->Atlas().Font());
}

// How many screen pixels one repeat of the line's texture covers; Draw uses it to choose between
// the texture and a flat colour. An unstretched texture is measured by the width at the first
// point: width 0.5 at 40 pixels per unit with a scale of 2 gives 10 pixels. A line with too few
// points, or points outside the list, gives 0 and so counts as flat.
float SdlDrawListRenderer::TexturePeriod(const DrawList& list, const DrawLine& line,
                                         const SdlScreenView& view) {
    const size_t first = line.firstPoint;
    if (line.pointCount < 2 || first + line.pointCount > list.linePoints.size()) return 0.0f;
    // The sign only mirrors the texture, so it is dropped; the floor keeps a scale of 0 from
    // dividing by zero.
    const float repeats = std::max(std::fabs(line.textureScale.x), 1e-6f);
    if (!line.stretchTexture) {
        const float width = first < list.lineWidths.size() ? list.lineWidths[first] : 1.0f;
        return std::fabs(width) * view.pixelsPerUnit / repeats;
    }
    float length = 0.0f;
    for (size_t k = first + 1; k < first + line.pointCount; ++k)
        length += std::hypot(list.linePoints[k].x - list.linePoints[k - 1].x,
                             list.linePoints[k].y - list.linePoints[k - 1].y);
    return length * view.pixelsPerUnit / repeats;
}

// Builds the line as a strip: points and widths in pixels, a texture coordinate per point, a
// normal per point, then one or more quads per segment. Widen is added on both sides of the line,
// in world units, which is how Draw gets the edges from the same points. Nothing is added for
// fewer than two points or a range outside the list.
void SdlDrawListRenderer::AppendLine(const DrawList& list, const DrawLine& line, const Color& tint,
                                     const SdlScreenView& view, SDL_Texture* texture, bool repeat,
                                     SdlGeometryBatch& batch, float widen) {
    const size_t first = line.firstPoint;
    const size_t count = line.pointCount;
    if (count < 2 || first + count > list.linePoints.size()) return;
    // A point without a stored width counts as one unit wide.
    const auto widthAt = [&](size_t k) {
        return first + k < list.lineWidths.size() ? list.lineWidths[first + k] : 1.0f;
    };
    // Lines wholly off the screen cost nothing.
    float minX = list.linePoints[first].x, maxX = minX;
    float minY = list.linePoints[first].y, maxY = minY, widest = 0.0f;
    for (size_t k = 0; k < count; ++k) {
        const Vector3& q = list.linePoints[first + k];
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
        widest = std::max(widest, std::fabs(widthAt(k)));
    }
    // Bends are lengthened up to three times the width; leave room for them.
    const float margin = widest * 1.5f * view.pixelsPerUnit + 2.0f;
    // Screen y grows downwards while world y grows upwards, so minY is the lowest point on screen:
    // the line is above the screen when even that point is, and below it when maxY is.
    if (view.X(maxX) + margin < 0.0f || view.X(minX) - margin > view.width ||
        view.Y(minY) + margin < 0.0f || view.Y(maxY) - margin > view.height)
        return;
    // Screen points, widths in pixels, and the texture coordinate along the line.
    thread_local std::vector<Point> p, normal;
    // These buffers keep their memory from line to line; each is resized to this line's count and
    // its old values are overwritten before they are read.
    thread_local std::vector<float> w, u;
    p.resize(count);
    normal.assign(count, Point{0.0f, 0.0f});
    w.resize(count);
    u.resize(count);
    float length = 0.0f;
    for (size_t k = 0; k < count; ++k) {
        const Vector3& q = list.linePoints[first + k];
        p[k] = Point{view.X(q.x), view.Y(q.y)};
        // With width 0.2, widen 0.05 and 40 pixels per unit this is 12 pixels instead of 8.
        w[k] = (widthAt(k) + 2.0f * widen) * view.pixelsPerUnit;
        if (k > 0) {
            const Vector3& prev = list.linePoints[first + k - 1];
            const float seg = std::hypot(q.x - prev.x, q.y - prev.y);
            if (line.stretchTexture) {
                length += seg;
            } else {
                // An unstretched texture advances by length over mean width, so it keeps its
                // proportions as the line gets thicker or thinner: a segment 3 units long and 0.5
                // wide advances it by 6.
                const float width = std::max(0.5f * (widthAt(k) + widthAt(k - 1)), 1e-4f);
                length += seg / width;
            }
        }
        u[k] = length;
    }
    // A stretched texture is divided by the whole length, so its scale counts repeats over the
    // entire line; otherwise the coordinate already counts repeats.
    const float total = line.stretchTexture ? std::max(length, 1e-6f) : 1.0f;
    for (size_t k = 0; k < count; ++k)
        u[k] = u[k] / total * line.textureScale.x + line.textureOffset.x;
    // Normals at the points: the mean of the neighbouring segments', lengthened at bends
    // (within limits) so the strip keeps its width.
    Point last{0.0f, -1.0f};
    thread_local std::vector<Point> segNormal;
    segNormal.resize(count - 1);
    for (size_t k = 0; k + 1 < count; ++k) {
        const float dx = p[k + 1].x - p[k].x, dy = p[k + 1].y - p[k].y;
        const float len = std::hypot(dx, dy);
        // Points that coincide on screen have no direction, so their segment takes the normal of
        // the one before, or the starting value at the head of the line.
        if (len > 1e-4f) last = Point{-dy / len, dx / len};
        segNormal[k] = last;
    }
    for (size_t k = 0; k < count; ++k) {
        // At the two ends both normals come from the same segment, so the strip ends square to it.
        const Point a = segNormal[k == 0 ? 0 : k - 1];
        const Point b = segNormal[std::min(k, count - 2)];
        Point m{a.x + b.x, a.y + b.y};
        const float len = std::hypot(m.x, m.y);
        // A line that doubles back on itself has opposite normals that cancel out; the following
        // segment's normal stands in, as a zero sum has no direction.
        if (len < 1e-4f) {
            m = b;
        } else {
            m = Point{m.x / len, m.y / len};
            // At a right-angle bend the cosine is about 0.707 and the normal grows to 1.41. The
            // floor of 0.35 limits sharper bends to about 2.86, so that they do not shoot out in
            // long spikes.
            const float cosine = std::max(0.35f, m.x * b.x + m.y * b.y);
            m = Point{m.x / cosine, m.y / cosine};
        }
        normal[k] = m;
    }
    const SDL_Color color = SdlGeometryBatch::ToSdl(tint);
    // Adds the part of segment k between t0 and t1 as two triangles. Centre, normal and width are
    // all interpolated from the segment's ends, so neighbouring pieces share the same edge and
    // leave no gap.
    const auto emit = [&](size_t k, float t0, float t1, float uu0, float uu1) {
        const auto at = [&](float t, float side) {
            const float x = p[k].x + (p[k + 1].x - p[k].x) * t;
            const float y = p[k].y + (p[k + 1].y - p[k].y) * t;
            const float nx = normal[k].x + (normal[k + 1].x - normal[k].x) * t;
            const float ny = normal[k].y + (normal[k + 1].y - normal[k].y) * t;
            const float half = 0.5f * (w[k] + (w[k + 1] - w[k]) * t) * side;
            return Point{x + nx * half, y + ny * half};
        };
        const Point a = at(t0, 1.0f), b = at(t0, -1.0f), c = at(t1, -1.0f), d = at(t1, 1.0f);
        const int ia = batch.AddVertex(a.x, a.y, color, Clamp01(uu0), 0.0f);
        const int ib = batch.AddVertex(b.x, b.y, color, Clamp01(uu0), 1.0f);
        const int ic = batch.AddVertex(c.x, c.y, color, Clamp01(uu1), 1.0f);
        const int id = batch.AddVertex(d.x, d.y, color, Clamp01(uu1), 0.0f);
        batch.AddTriangle(ia, ib, ic);
        batch.AddTriangle(ia, ic, id);
    };
    for (size_t k = 0; k + 1 < count; ++k) {
        const float ua = u[k], ub = u[k + 1];
        if (!texture || !repeat) {
            emit(k, 0.0f, 1.0f, ua, ub);
            continue;
        }
        // Split at every whole number the coordinate passes, so each piece stays in 0..1.
        const float du = ub - ua;
        float t0 = 0.0f;
        // A coordinate that hardly changes would make the division by du below blow up, and it
        // needs no split.
        if (std::fabs(du) < 1e-6f) {
            const float base = std::floor(ua);
            emit(k, 0.0f, 1.0f, ua - base, ub - base);
            continue;
        }
        const float step = du > 0 ? 1.0f : -1.0f;
        // The first whole number beyond ua in the direction of travel. From 0.25 to 2.5 the cuts
        // fall at 1 and 2, giving pieces that run 0.25..1, 0..1 and 0..0.5.
        float next = du > 0 ? std::floor(ua) + 1.0f : std::ceil(ua) - 1.0f;
        int guard = 0;
        // The guard bounds the work at 4096 pieces for one segment.
        while (t0 < 1.0f && guard++ < 4096) {
            float t1 = (next - ua) / du;
            if (t1 > 1.0f) t1 = 1.0f;
            const float u0 = ua + du * t0, u1 = ua + du * t1;
            // The small nudge matters when rounding leaves a cut just under a whole number:
            // 0.9999999 must count as 1, or the piece would run from 1 to 2 and be clamped flat.
            const float base = std::floor(std::min(u0, u1) + 1e-5f);
            if (t1 > t0) emit(k, t0, t1, u0 - base, u1 - base);
            t0 = t1;
            next += step;
        }
    }
}

void SdlDrawListRenderer::AppendRect(const DrawRect& rect, const SdlScreenView& view,
                                     SdlGeometryBatch& batch) {
    // The rectangle's y grows upwards and the screen's downwards, so rectMax.y gives the top edge.
    const float x0 = rect.rectMin.x, x1 = rect.rectMax.x;
    const float top = view.UIY(rect.rectMax.y), bottom = view.UIY(rect.rectMin.y);
    const float width = x1 - x0, height = bottom - top;
    const float fill = Clamp01(rect.fillAmount);
    // Besides skipping what cannot be seen, this keeps width and height above zero for the
    // divisions below.
    if (width <= 0.0f || height <= 0.0f || fill <= 0.0f) return;
    // Half the shorter side is the most that two corners can share: a 100 by 30 rectangle asking
    // for 40 gets 15.
    const float r = std::clamp(rect.cornerRadius, 0.0f, 0.5f * std::min(width, height));
    thread_local std::vector<Point> outline, clipped;
    outline.clear();
    if (r < 0.5f) {
        outline = {{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}};
    } else {
        // Larger corners get more pieces: a radius of 12 gives 6 per corner, thus 7 points each
        // and 28 in the outline.
        const int segments = std::clamp(static_cast<int>(r / 2.0f), 3, 10);
        const std::array<Point, 4> centres = {Point{x1 - r, top + r}, Point{x1 - r, bottom - r},
                                              Point{x0 + r, bottom - r}, Point{x0 + r, top + r}};
        for (size_t c = 0; c < 4; ++c) {  // clockwise on screen, from the top right
            const float start = -PI / 2.0f + static_cast<float>(c) * PI / 2.0f;
            for (int s = 0; s <= segments; ++s) {
                const float a = start + static_cast<float>(s) * (PI / 2.0f) / segments;
                outline.push_back(
                    Point{centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)});
            }
        }
    }
    // The fill amount cuts the shape at a vertical line.
    const float cut = x0 + width * fill;
    clipped.clear();
    // Walks the outline's edges, keeping points left of the cut and adding one where an edge
    // crosses it. The division is sound because the ends of a crossing edge lie on different sides
    // and so differ in x. The result stays convex, as the fan below requires.
    for (size_t i = 0; i < outline.size(); ++i) {
        const Point a = outline[i], b = outline[(i + 1) % outline.size()];
        const bool ina = a.x <= cut, inb = b.x <= cut;
        if (ina) clipped.push_back(a);
        if (ina != inb) {
            const float t = (cut - a.x) / (b.x - a.x);
            clipped.push_back(Point{cut, a.y + (b.y - a.y) * t});
        }
    }
    if (clipped.size() < 3) return;
    const SDL_Color color = SdlGeometryBatch::ToSdl(rect.color);
    // Texture coordinates are measured over the whole rectangle, so a fill of 0.25 shows the left
    // quarter of the sprite rather than squeezing all of it in.
    const auto vertex = [&](const Point& p) {
        return batch.AddVertex(p.x, p.y, color, Clamp01((p.x - x0) / width),
                               Clamp01((p.y - top) / height));
    };
    const int first = vertex(clipped[0]);
    for (size_t i = 1; i < clipped.size(); ++i)
        vertex(clipped[i]);
    batch.AddFan(first, static_cast<int>(clipped.size()));
}

bool SdlDrawListRenderer::UIRecordingHolds() {
    // Last frame's triangles hold while the items, the screen and the sprites' textures do (the
    // texture cache keeps only the textures a frame asks for, so every sprite is asked again).
    const DrawList& list = *_uiList;
    if (!_ui.Held() || list.screenWidth != _uiRecordedWidth ||
        list.screenHeight != _uiRecordedHeight)
        return false;
    size_t k = 0;
    for (size_t i = _uiFirst; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        if (item.kind != DrawItemKind::UIRect || !list.rects[item.index].sprite) continue;
        // The size is tested first, as the list may now hold more sprites than were recorded; the
        // final comparison catches fewer.
        if (k == _uiSprites.size() ||
            _textures.Get(*list.rects[item.index].sprite) != _uiSprites[k])
            return false;
        ++k;
    }
    return k == _uiSprites.size();
}

void SdlDrawListRenderer::PaintUI() {
    // The cache paints the same items several times a frame (over black, over white, once per
    // run of cells drawn afresh) and frame after frame: the triangles are collected once and
    // their calls made again.
    if (_uiRecorded && !_uiChecked) _uiRecorded = UIRecordingHolds();
    // Draw clears this once per frame, so the comparison runs on the first paint only and later
    // paints in the frame rely on its result.
    _uiChecked = true;
    if (_uiRecorded) {
        _batch.Begin(_renderer);
        _batch.Replay(_uiRecording);
        return;
    }
    const DrawList& list = *_uiList;
    const SdlScreenView view = SdlScreenView::Of(list);
    _batch.Begin(_renderer);
    _uiRecording.Clear();
    _uiSprites.clear();
    _uiRecordedWidth = list.screenWidth;
    _uiRecordedHeight = list.screenHeight;
    _batch.Record(&_uiRecording);
    for (size_t i = _uiFirst; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        if (item.kind == DrawItemKind::UIRect) {
            const DrawRect& rect = list.rects[item.index];
            SDL_Texture* sprite = rect.sprite ? _textures.Get(*rect.sprite) : nullptr;
            // A sprite whose texture is null is stored as well, since UIRecordingHolds counts
            // every rectangle with a sprite and compares by position.
            if (rect.sprite) _uiSprites.push_back(sprite);
            _batch.UseTexture(sprite);
            AppendRect(rect, view, _batch);
        } else if (item.kind == DrawItemKind::UIText && _text) {
            _text->DrawUI(list.texts[item.index], view, _batch);
        }
    }
    // Flushed while the recording is still on, so that the last triangles are part of it.
    _batch.Flush();
    _batch.Record(nullptr);
    _uiRecorded = true;
}

// The order of the steps is the order of painting: tiles or black, then the items in list order
// with runs of lines regrouped, then the UI. It expects UI items to close the list.
void SdlDrawListRenderer::Draw(const DrawList& list) {
    _stats = FrameStats{};
    _batch.Begin(_renderer);
    _batch.ResetStats();
    const SdlScreenView view = SdlScreenView::Of(list);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    size_t i = 0;
    _layerMeshes.clear();
    while (i < list.items.size() && list.items[i].kind == DrawItemKind::Mesh)
        _layerMeshes.push_back(list.items[i++].index);
    const bool world = list.camera.found;
    size_t uiFirst = list.items.size();
    if (world) {
        _tiles.Draw(list, _layerMeshes, view);
    } else {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
    }
    for (; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        switch (item.kind) {
            case DrawItemKind::Mesh:
                // Marks over the lines (packets, flashes): many, mostly off the screen.
                if (!world || !SdlTileLayer::OnScreen(list.meshes[item.index], view)) break;
                _batch.UseTexture(nullptr);
                SdlTileLayer::AppendMesh(list.meshes[item.index], view, _batch);
                break;
            case DrawItemKind::Line: {
                if (!world) break;
                // A run of lines is drawn texture by texture: one geometry call per path style
                // rather than one per line. Styles come in the order of their first line, never
                // of their addresses (which differ from run to run, and overlapping lines would
                // then cover each other otherwise); lines of one style keep their order.
                size_t end = i;
                _lineRun.clear();
                _lineStyles.clear();
                for (; end < list.items.size() && list.items[end].kind == DrawItemKind::Line;
                     ++end) {
                    const DrawLine& line = list.lines[list.items[end].index];
                    // A texture repeating every few pixels shows only as its mean colour.
                    const bool detailed = line.texture && TexturePeriod(list, line, view) >= 4.0f;
                    const Texture2D* texture = detailed ? line.texture : nullptr;
                    const auto style = std::find(_lineStyles.begin(), _lineStyles.end(), texture);
                    // Taken before the push below, which may invalidate the iterator; a new style
                    // gets the list's size as its rank, the place it is about to fill.
                    const auto rank = static_cast<uint32_t>(style - _lineStyles.begin());
                    if (style == _lineStyles.end()) _lineStyles.push_back(texture);
                    _lineRun.push_back({list.items[end].index, texture, rank});
                }
                // Lines styled A, flat, A, B have ranks 0, 1, 0, 2 and are drawn A, A, flat, B.
                // The sort must be stable, as rank alone does not order lines of one style.
                std::stable_sort(
                    _lineRun.begin(), _lineRun.end(),
                    [](const LineRef& a, const LineRef& b) { return a.style < b.style; });
                // The dark edges first, all in one flat batch, under every line of the run.
                _batch.UseTexture(nullptr);
                for (const LineRef& ref : _lineRun) {
                    const DrawLine& line = list.lines[ref.index];
                    if (line.edgeWidth > 0.0f && line.edgeColor.a > 0.0f)
                        AppendLine(list, line, line.edgeColor, view, nullptr, false, _batch,
                                   line.edgeWidth);
                }
                for (const LineRef& ref : _lineRun) {
                    const DrawLine& line = list.lines[ref.index];
                    if (!ref.texture) {
                        // Flat lines are tinted by the texture's mean colour, so a line does not
                        // change its overall shade when zooming out drops the texture.
                        Color flat = line.color;
                        if (line.texture) {
                            const Color mean = _textures.Mean(*line.texture);
                            flat = Color(flat.r * mean.r, flat.g * mean.g, flat.b * mean.b,
                                         flat.a * mean.a);
                        }
                        _batch.UseTexture(nullptr);
                        AppendLine(list, line, flat, view, nullptr, false, _batch);
                        continue;
                    }
                    SDL_Texture* texture = _textures.Get(*ref.texture);
                    const bool repeat =
                        line.repeatTexture || ref.texture->wrapMode == Texture2D::WrapMode::Repeat;
                    _batch.UseTexture(texture);
                    AppendLine(list, line, line.color, view, texture, repeat, _batch);
                }
                // The loop's own increment then moves on to the first item after the run.
                i = end - 1;
                break;
            }
            case DrawItemKind::Text:
                if (world && _text) _text->DrawWorld(list.texts[item.index], view, _batch);
                break;
            case DrawItemKind::UIRect:
            case DrawItemKind::UIText:
                uiFirst = i;
                i = list.items.size() - 1;  // the UI comes last, drawn below
                break;
        }
    }
    // World triangles still waiting in the batch must reach the renderer before the UI, or they
    // would cover it.
    _batch.Flush();
    if (uiFirst < list.items.size()) {
        // PaintUI takes no arguments, so the list and its first UI item are left here for it. The
        // pointer is to the caller's list and is cleared after the paint, as it holds only during
        // this call.
        _uiList = &list;
        _uiFirst = uiFirst;
        _uiChecked = false;
        if (!_uiCache || !_ui.Draw(list, uiFirst, *this)) {
            _uiRecorded = false;  // the items were not compared with the last frame's
            PaintUI();
        }
        _uiList = nullptr;
    }
    // Must follow the UI, whose sprites are asked for while it is painted or checked; the cache
    // drops textures the frame did not ask for.
    _textures.EndFrame();
    if (_text) _text->EndFrame();
    _stats.drawCalls = _batch.DrawCalls();
    _stats.items = static_cast<int>(list.items.size());
}

}  // namespace zarvel
