#include "Platform/Backend/Sdl/SdlTileLayer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zarvel {

namespace {
constexpr float PI = 3.14159265358979f;
// The outline is this share of the tile's radius, and at least a pixel wide.
constexpr float OUTLINE_SHARE = 0.045f;
constexpr float OUTLINE_DARKEN = 0.62f;
constexpr float OUTLINED_PIXELS = 8.0f;  // radius from which tiles show their outline

// Corners of a unit shape, counter-clockwise.
struct UnitShape {
    std::array<float, 32> x{};
    std::array<float, 32> y{};
    int count = 0;
};
UnitShape MakeShape(MeshShape shape) {
    UnitShape s;
    switch (shape) {
        case MeshShape::Hexagon:  // pointy top
            s.count = 6;
            for (int k = 0; k < 6; ++k) {
                const float a = PI / 2.0f + static_cast<float>(k) * PI / 3.0f;
                s.x[static_cast<size_t>(k)] = std::cos(a);
                s.y[static_cast<size_t>(k)] = std::sin(a);
            }
            break;
        case MeshShape::Quad:
            s.count = 4;
            s.x = {-1, 1, 1, -1};
            s.y = {-1, -1, 1, 1};
            break;
        case MeshShape::Circle:
            s.count = 24;
            for (int k = 0; k < 24; ++k) {
                const float a = static_cast<float>(k) * 2.0f * PI / 24.0f;
                s.x[static_cast<size_t>(k)] = std::cos(a);
                s.y[static_cast<size_t>(k)] = std::sin(a);
            }
            break;
    }
    return s;
}
const UnitShape& ShapeOf(MeshShape shape) {
    static const std::array<UnitShape, 3> shapes = {
        MakeShape(MeshShape::Hexagon), MakeShape(MeshShape::Quad), MakeShape(MeshShape::Circle)};
    return shapes[static_cast<size_t>(shape)];
}

bool Intersects(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

SdlTileLayer::~SdlTileLayer() {
    if (_texture) SDL_DestroyTexture(_texture);
    if (_back) SDL_DestroyTexture(_back);
}

bool SdlTileLayer::OnScreen(const DrawMesh& mesh, const SdlScreenView& view) {
    const float cx = view.X(mesh.position.x);
    const float cy = view.Y(mesh.position.y);
    const float r = mesh.size * std::max(std::fabs(mesh.scale.x), std::fabs(mesh.scale.y)) *
                        view.pixelsPerUnit +
                    1.0f;
    return cx + r >= 0.0f && cx - r <= view.width && cy + r >= 0.0f && cy - r <= view.height;
}

void SdlTileLayer::AppendMesh(const DrawMesh& mesh, const SdlScreenView& view,
                              SdlGeometryBatch& batch) {
    const UnitShape& shape = ShapeOf(mesh.shape);
    const float cx = view.X(mesh.position.x);
    const float cy = view.Y(mesh.position.y);
    const float rx = mesh.size * mesh.scale.x * view.pixelsPerUnit;
    const float ry = mesh.size * mesh.scale.y * view.pixelsPerUnit;
    const float ring = std::max(1.0f, std::min(std::fabs(rx), std::fabs(ry)) * OUTLINE_SHARE);
    Color dark = mesh.color;
    dark.r *= OUTLINE_DARKEN;
    dark.g *= OUTLINE_DARKEN;
    dark.b *= OUTLINE_DARKEN;
    const SDL_Color outer = SdlGeometryBatch::ToSdl(dark);
    const SDL_Color inner = SdlGeometryBatch::ToSdl(mesh.color);
    // On a tile a few pixels across the one-pixel outline cannot be told from the fill, and a
    // zoomed-out map of thousands of them draws four times faster as flat shapes.
    const bool outlined = std::min(std::fabs(rx), std::fabs(ry)) > OUTLINED_PIXELS;
    const float ix = outlined ? std::copysign(std::fabs(rx) - ring, rx) : rx;
    const float iy = outlined ? std::copysign(std::fabs(ry) - ring, ry) : ry;
    const int n = shape.count;
    if (outlined) {
        // The outline is a ring of quads around the fill, so no pixel is drawn twice.
        const int outerFirst = batch.AddVertex(cx + rx * shape.x[0], cy - ry * shape.y[0], outer);
        for (int k = 1; k < n; ++k)
            batch.AddVertex(cx + rx * shape.x[static_cast<size_t>(k)],
                            cy - ry * shape.y[static_cast<size_t>(k)], outer);
        const int innerFirst = batch.AddVertex(cx + ix * shape.x[0], cy - iy * shape.y[0], outer);
        for (int k = 1; k < n; ++k)
            batch.AddVertex(cx + ix * shape.x[static_cast<size_t>(k)],
                            cy - iy * shape.y[static_cast<size_t>(k)], outer);
        for (int k = 0; k < n; ++k) {
            const int next = (k + 1) % n;
            batch.AddTriangle(outerFirst + k, outerFirst + next, innerFirst + next);
            batch.AddTriangle(outerFirst + k, innerFirst + next, innerFirst + k);
        }
    }
    const int first = batch.AddVertex(cx + ix * shape.x[0], cy - iy * shape.y[0], inner);
    for (int k = 1; k < n; ++k)
        batch.AddVertex(cx + ix * shape.x[static_cast<size_t>(k)],
                        cy - iy * shape.y[static_cast<size_t>(k)], inner);
    batch.AddFan(first, n);
}

SDL_Rect SdlTileLayer::Bounds(const DrawMesh& mesh, const SdlScreenView& view) {
    const float cx = view.X(mesh.position.x);
    const float cy = view.Y(mesh.position.y);
    const float rx = std::fabs(mesh.size * mesh.scale.x * view.pixelsPerUnit);
    const float ry = std::fabs(mesh.size * mesh.scale.y * view.pixelsPerUnit);
    const int x0 = static_cast<int>(std::floor(cx - rx)) - 2;
    const int y0 = static_cast<int>(std::floor(cy - ry)) - 2;
    const int x1 = static_cast<int>(std::ceil(cx + rx)) + 2;
    const int y1 = static_cast<int>(std::ceil(cy + ry)) + 2;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

bool SdlTileLayer::Same(const DrawMesh& a, const DrawMesh& b) {
    return a.objectId == b.objectId && a.shape == b.shape && a.position == b.position &&
           a.scale == b.scale && a.size == b.size && a.color == b.color;
}

Uint32 SdlTileLayer::PictureFormat() const {
    // Software drawing copies a picture to the window row by row when both have one format, and
    // converts it pixel by pixel otherwise (five times the work for a screen-sized copy). The
    // layer is opaque, so it takes the window's format when that is 32-bit without alpha.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) ||
        SDL_GetRenderTarget(_renderer))
        return static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    constexpr Uint32 OPAQUE_32 = SDL_PIXELFORMAT_RGB888, WITH_ALPHA = SDL_PIXELFORMAT_ARGB8888;
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    return window && SDL_GetWindowPixelFormat(window) == OPAQUE_32 ? OPAQUE_32 : WITH_ALPHA;
}

bool SdlTileLayer::EnsureTexture(const SdlScreenView& view) {
    const int w = static_cast<int>(view.width);
    const int h = static_cast<int>(view.height);
    const Uint32 format = PictureFormat();
    if (_texture && w == _width && h == _height && format == _format) return true;
    if (_texture) SDL_DestroyTexture(_texture);
    if (_back) SDL_DestroyTexture(_back);
    _back = nullptr;
    _format = format;
    _texture = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    _width = w;
    _height = h;
    _valid = false;
    if (!_texture) return false;
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
    return true;
}

void SdlTileLayer::RedrawAll() {
    const SDL_Rect screen{0, 0, _width, _height};
    RedrawArea(screen);
    ++_stats.fullRedraws;
    --_stats.partialRedraws;
}

void SdlTileLayer::RedrawArea(const SDL_Rect& area) {
    DrawTiles(area, _view, true);
    ++_stats.partialRedraws;
}

void SdlTileLayer::DrawUncached(const DrawList& list, const std::vector<uint32_t>& meshes,
                                const SdlScreenView& view) {
    // A renderer without drawable textures: every tile, every frame.
    const SDL_Color bg = SdlGeometryBatch::ToSdl(list.camera.backgroundColor);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(_renderer);
    const SDL_Rect screen{0, 0, static_cast<int>(view.width), static_cast<int>(view.height)};
    _batch.Begin(_renderer);
    for (uint32_t i : meshes)
        if (Intersects(Bounds(list.meshes[i], view), screen))
            AppendMesh(list.meshes[i], view, _batch);
    _batch.Flush();
}

bool SdlTileLayer::Scroll(const SdlScreenView& view) {
    const float ppu = view.pixelsPerUnit;
    const long dx = std::lround((_view.centreX - view.centreX) * ppu);
    const long dy = std::lround((view.centreY - _view.centreY) * ppu);
    if (std::labs(dx) >= _width || std::labs(dy) >= _height) return false;
    if (!_back) {
        _back = SDL_CreateTexture(_renderer, _format, SDL_TEXTUREACCESS_TARGET, _width, _height);
        if (!_back) return false;
        SDL_SetTextureBlendMode(_back, SDL_BLENDMODE_NONE);
    }
    // The picture moves by whole pixels; only the strips it uncovers are drawn.
    SDL_SetRenderTarget(_renderer, _back);
    const SDL_Rect moved{static_cast<int>(dx), static_cast<int>(dy), _width, _height};
    SDL_RenderCopy(_renderer, _texture, nullptr, &moved);
    std::swap(_texture, _back);
    _view = view;
    for (Tile& t : _tiles)
        t.bounds = Bounds(t.mesh, view);
    const int x = static_cast<int>(dx), y = static_cast<int>(dy);
    if (x > 0) RedrawArea(SDL_Rect{0, 0, x, _height});
    if (x < 0) RedrawArea(SDL_Rect{_width + x, 0, -x, _height});
    if (y > 0) RedrawArea(SDL_Rect{0, 0, _width, y});
    if (y < 0) RedrawArea(SDL_Rect{0, _height + y, _width, -y});
    ++_stats.scrolls;
    return true;
}

void SdlTileLayer::Draw(const DrawList& list, const std::vector<uint32_t>& meshes,
                        const SdlScreenView& exact) {
    // The layer is drawn with its centre on the pixel grid, so that a pan moves it by whole
    // pixels; it sits at most half a pixel from the exact view.
    SdlScreenView view = exact;
    view.centreX = std::round(exact.centreX * exact.pixelsPerUnit) / exact.pixelsPerUnit;
    view.centreY = std::round(exact.centreY * exact.pixelsPerUnit) / exact.pixelsPerUnit;
    if (!EnsureTexture(view)) {
        DrawUncached(list, meshes, exact);
        return;
    }
    SDL_Texture* previousTarget = SDL_GetRenderTarget(_renderer);
    bool targeted = false;
    const bool sameSet =
        _valid && list.camera.backgroundColor == _background && meshes.size() == _tiles.size() &&
        std::equal(meshes.begin(), meshes.end(), _tiles.begin(), [&](uint32_t i, const Tile& t) {
            return list.meshes[i].objectId == t.mesh.objectId;
        });
    // A few meshes came or went (marks among the tiles) while the view held: only their areas
    // are drawn again, not the whole layer.
    const bool spliced = !sameSet && _valid && list.camera.backgroundColor == _background &&
                         view == _view && Splice(list, meshes, view);
    bool full = !sameSet && !spliced;
    // While the zoom eases the picture is shown scaled; it is drawn again once the zoom holds.
    bool scaled = false;
    if (!full && view.pixelsPerUnit != _view.pixelsPerUnit && view.width == _view.width &&
        view.height == _view.height) {
        const float scale = view.pixelsPerUnit / _view.pixelsPerUnit;
        const bool easing = view.pixelsPerUnit != _lastPixelsPerUnit;
        scaled = easing && scale <= MAX_ZOOM_SCALE && scale >= 1.0f / MAX_ZOOM_SCALE;
    }
    _lastPixelsPerUnit = view.pixelsPerUnit;
    // Changed tiles are drawn into the picture at its own view.
    const SdlScreenView& pictureView = scaled ? _view : view;
    if (!full && !scaled && !(view == _view)) {
        const bool panned = view.pixelsPerUnit == _view.pixelsPerUnit &&
                            view.width == _view.width && view.height == _view.height;
        full = !(panned && Scroll(view));
        targeted = !full;
    }
    _dirty.clear();
    // Adds a changed area; false when there are too many to be worth it.
    auto dirty = [&](SDL_Rect area) {
        // Neighbouring changes share one redraw.
        for (auto it = _dirty.begin(); it != _dirty.end();) {
            if (Intersects(*it, area)) {
                area = Union(area, *it);
                it = _dirty.erase(it);
            } else {
                ++it;
            }
        }
        _dirty.push_back(area);
        return _dirty.size() <= MAX_DIRTY_AREAS;
    };
    if (spliced)
        for (const SDL_Rect& area : _spliced)
            if (!dirty(area)) {
                full = true;
                break;
            }
    if (!full) {
        for (size_t k = 0; k < meshes.size(); ++k) {
            const DrawMesh& m = list.meshes[meshes[k]];
            Tile& t = _tiles[k];
            if (Same(m, t.mesh)) continue;
            const SDL_Rect area = Union(t.bounds, Bounds(m, pictureView));
            t.mesh = m;
            t.bounds = Bounds(m, pictureView);
            if (!dirty(area)) {
                full = true;
                break;
            }
        }
    }
    if ((full || !_dirty.empty()) && !targeted) {
        SDL_SetRenderTarget(_renderer, _texture);
        targeted = true;
    }
    if (full) {
        _view = view;
        _background = list.camera.backgroundColor;
        _tiles.clear();
        for (uint32_t i : meshes) {
            const DrawMesh& m = list.meshes[i];
            _tiles.push_back(Tile{m, Bounds(m, view)});
        }
        // Tiles off screen stay in the list (so a change to them is noticed) but cost no pixels.
        RedrawAll();
        _valid = true;
    } else {
        for (const SDL_Rect& area : _dirty)
            RedrawArea(area);
    }
    if (targeted) SDL_SetRenderTarget(_renderer, previousTarget);
    if (scaled)
        DrawScaled(view);
    else
        SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
}

bool SdlTileLayer::Splice(const DrawList& list, const std::vector<uint32_t>& meshes,
                          const SdlScreenView& view) {
    // Both sets in drawing order, side by side: where they differ, a mesh the old set has next
    // in the new one was taken out before it; otherwise the new one was put in.
    const size_t n = meshes.size(), m = _tiles.size();
    auto id = [&](size_t k) { return list.meshes[meshes[k]].objectId; };
    _spliced.clear();
    _spliceTiles.clear();
    size_t i = 0, j = 0;
    while (i < m || j < n) {
        if (i < m && j < n && _tiles[i].mesh.objectId == id(j)) {
            _spliceTiles.push_back(_tiles[i++]);
            ++j;
        } else if (i < m && (j == n || (i + 1 < m && _tiles[i + 1].mesh.objectId == id(j)))) {
            _spliced.push_back(_tiles[i++].bounds);
        } else {
            const DrawMesh& mesh = list.meshes[meshes[j++]];
            _spliceTiles.push_back(Tile{mesh, Bounds(mesh, view)});
            _spliced.push_back(_spliceTiles.back().bounds);
        }
        if (_spliced.size() > MAX_DIRTY_AREAS) return false;
    }
    _tiles.swap(_spliceTiles);
    return true;
}

void SdlTileLayer::DrawScaled(const SdlScreenView& view) {
    // Where the picture's corners land at the new view.
    const float scale = view.pixelsPerUnit / _view.pixelsPerUnit;
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    const float left =
        w * 0.5f + (_view.centreX - view.centreX) * view.pixelsPerUnit - w * 0.5f * scale;
    const float top =
        h * 0.5f - (_view.centreY - view.centreY) * view.pixelsPerUnit - h * 0.5f * scale;
    const SDL_FRect picture{left, top, w * scale, h * scale};
    SDL_RenderCopyF(_renderer, _texture, nullptr, &picture);
    // The edges it leaves uncovered, drawn at the new view (whole pixels, rounded inwards).
    const int x0 = std::clamp(static_cast<int>(std::ceil(left)), 0, _width);
    const int x1 = std::clamp(static_cast<int>(std::floor(left + picture.w)), x0, _width);
    const int y0 = std::clamp(static_cast<int>(std::ceil(top)), 0, _height);
    const int y1 = std::clamp(static_cast<int>(std::floor(top + picture.h)), y0, _height);
    if (y0 > 0) DrawAreaAt(SDL_Rect{0, 0, _width, y0}, view);
    if (y1 < _height) DrawAreaAt(SDL_Rect{0, y1, _width, _height - y1}, view);
    if (x0 > 0) DrawAreaAt(SDL_Rect{0, y0, x0, y1 - y0}, view);
    if (x1 < _width) DrawAreaAt(SDL_Rect{x1, y0, _width - x1, y1 - y0}, view);
    ++_stats.scaled;
}

void SdlTileLayer::DrawAreaAt(const SDL_Rect& area, const SdlScreenView& view) {
    if (area.w <= 0 || area.h <= 0) return;
    DrawTiles(area, view, false);
}

void SdlTileLayer::DrawTiles(const SDL_Rect& area, const SdlScreenView& view, bool atLayerView) {
    const SDL_Color bg = SdlGeometryBatch::ToSdl(_background);
    SDL_RenderSetClipRect(_renderer, &area);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(_renderer, &area);
    _batch.Begin(_renderer);
    bool opaque = true;
    for (const Tile& t : _tiles) {
        // A tile's kept bounds are those of the layer's own view.
        if (!Intersects(atLayerView ? t.bounds : Bounds(t.mesh, view), area)) continue;
        AppendMesh(t.mesh, view, _batch);
        opaque = opaque && t.mesh.color.a >= 1.0f;
        ++_stats.tilesDrawn;
    }
    // Opaque tiles need no blending, which software drawing does much faster.
    SDL_SetRenderDrawBlendMode(_renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    _batch.Flush();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(_renderer, nullptr);
}

}  // namespace zarvel
