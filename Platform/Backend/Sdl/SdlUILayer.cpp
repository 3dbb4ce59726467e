#include "Platform/Backend/Sdl/SdlUILayer.h"

#include <algorithm>

#include "Platform/Render/Texture2D.h"

namespace zarvel {

namespace {
bool SameRect(const DrawRect& a, const DrawRect& b) {
    return a.rectMin == b.rectMin && a.rectMax == b.rectMax && a.color == b.color &&
           a.sprite == b.sprite && a.cornerRadius == b.cornerRadius && a.fillAmount == b.fillAmount;
}

bool SameText(const DrawText& a, const DrawText& b) {
    return a.rectMin == b.rectMin && a.rectMax == b.rectMax && a.fontSize == b.fontSize &&
           a.color == b.color && a.align == b.align && a.richText == b.richText &&
           a.wrap == b.wrap && a.bold == b.bold && a.outlineColor == b.outlineColor &&
           a.shadow == b.shadow;
}

// Adds a cell run to the rectangles, joining it to the run of the row above when they line up.
void AddRun(std::vector<SDL_Rect>& rects, const SDL_Rect& run) {
    for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
        if (it->y + it->h < run.y) break;
        if (it->x == run.x && it->w == run.w && it->y + it->h == run.y) {
            it->h += run.h;
            return;
        }
    }
    rects.push_back(run);
}
}  // namespace

SdlUILayer::~SdlUILayer() {
    for (SDL_Texture* t : {_overBlack, _overWhite, _cache})
        if (t) SDL_DestroyTexture(t);
}

bool SdlUILayer::SameAsCached(const DrawList& list, size_t first) {
    const size_t count = list.items.size() - first;
    bool same = count == _items.size();
    if (same) {
        for (size_t k = 0; k < count && same; ++k) {
            const DrawItem& item = list.items[first + k];
            const Item& old = _items[k];
            if (item.kind != old.kind) {
                same = false;
            } else if (item.kind == DrawItemKind::UIRect) {
                const DrawRect& r = list.rects[item.index];
                same = SameRect(r, old.rect) &&
                       (!r.sprite || r.sprite->Revision() == old.spriteRevision);
            } else {
                const DrawText& t = list.texts[item.index];
                same = SameText(t, old.text) &&
                       (t.text ? *t.text == _contents[k] : _contents[k].empty());
            }
        }
    }
    if (same) return true;
    _valid = false;
    _items.resize(count);
    _contents.resize(count);
    for (size_t k = 0; k < count; ++k) {
        const DrawItem& item = list.items[first + k];
        Item& rec = _items[k];
        rec.kind = item.kind;
        if (item.kind == DrawItemKind::UIRect) {
            rec.rect = list.rects[item.index];
            rec.spriteRevision = rec.rect.sprite ? rec.rect.sprite->Revision() : 0;
        } else {
            rec.text = list.texts[item.index];
            rec.text.text = nullptr;  // the list's strings live only for the frame
            if (const std::string* content = list.texts[item.index].text)
                _contents[k] = *content;
            else
                _contents[k].clear();
        }
    }
    return false;
}

bool SdlUILayer::EnsureTextures(int width, int height) {
    if (_cache && width == _width && height == _height) return true;
    for (SDL_Texture** t : {&_overBlack, &_overWhite, &_cache}) {
        if (*t) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    _valid = false;
    _width = width;
    _height = height;
    _overBlack = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
    _overWhite = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
    _cache = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width,
                               height);
    if (!_overBlack || !_overWhite || !_cache) return false;
    SDL_SetTextureBlendMode(_cache, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlUILayer::Rebuild(Painter& painter) {
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    const size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    _black.resize(n);
    _white.resize(n);
    _pixels.resize(n);
    const auto read = [&](std::vector<uint32_t>& out) {
        SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), _width * 4);
    };
    const auto clear = [&](SDL_Texture* target, Uint8 shade, Uint8 alpha) {
        SDL_SetRenderTarget(_renderer, target);
        SDL_SetRenderDrawColor(_renderer, shade, shade, shade, alpha);
        SDL_RenderClear(_renderer);
    };
    // The interface over black and over white, blended as on the screen.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    clear(_overBlack, 0, 0);
    painter.PaintUI();
    read(_black);
    clear(_overWhite, 255, 0);
    painter.PaintUI();
    read(_white);
    SDL_SetRenderTarget(_renderer, previous);

    // A pixel the interface never touched keeps its clear alpha; one that reads the same over
    // black and white is the interface's alone; any other is drawn afresh. (A translucent
    // pixel cannot be cached as such: a texture's copy rounds its blend differently from the
    // shape's own drawing.)
    const int columns = (_width + CELL - 1) / CELL, rows = (_height + CELL - 1) / CELL;
    _cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), Cell::Empty);
    constexpr uint32_t RGB = 0xFFFFFF;
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const size_t p =
                static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
            const uint32_t b = _black[p], w = _white[p];
            Cell& cell = _cells[static_cast<size_t>(y / CELL * columns + x / CELL)];
            if ((b >> 24) == 0 && (w >> 24) == 0) {
                _pixels[p] = 0;
                continue;
            }
            if ((b & RGB) == (w & RGB)) {
                _pixels[p] = b | 0xFF000000u;
            } else {
                _pixels[p] = 0;
                cell = Cell::Live;
                continue;
            }
            if (cell == Cell::Empty) cell = Cell::Cached;
        }
    }
    // Each row's live cells are drawn in one pass, from its first to its last: every pass
    // lays out the whole interface again.
    for (int r = 0; r < rows; ++r) {
        Cell* row = &_cells[static_cast<size_t>(r * columns)];
        int from = columns, to = -1;
        for (int c = 0; c < columns; ++c)
            if (row[c] == Cell::Live) from = std::min(from, c), to = c;
        for (int c = from; c <= to; ++c)
            row[c] = Cell::Live;
    }
    // A cell drawn afresh takes nothing from the cache.
    _copies.clear();
    _live.clear();
    _stats.liveCells = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns;) {
            const Cell kind = _cells[static_cast<size_t>(r * columns + c)];
            int end = c + 1;
            while (end < columns && _cells[static_cast<size_t>(r * columns + end)] == kind)
                ++end;
            const SDL_Rect run{c * CELL, r * CELL, std::min(end * CELL, _width) - c * CELL,
                               std::min((r + 1) * CELL, _height) - r * CELL};
            if (kind == Cell::Cached) AddRun(_copies, run);
            if (kind == Cell::Live) {
                AddRun(_live, run);
                _stats.liveCells += end - c;
                for (int y = run.y; y < run.y + run.h; ++y)
                    std::fill_n(_pixels.begin() + y * _width + run.x, run.w, 0u);
            }
            c = end;
        }
    }
    SDL_UpdateTexture(_cache, nullptr, _pixels.data(), _width * 4);
    _valid = true;
}

void SdlUILayer::Show(Painter& painter) {
    for (const SDL_Rect& r : _copies)
        SDL_RenderCopy(_renderer, _cache, &r, &r);
    if (_live.empty()) return;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    for (const SDL_Rect& r : _live) {
        SDL_RenderSetClipRect(_renderer, &r);
        painter.PaintUI();
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
}

bool SdlUILayer::Draw(const DrawList& list, size_t first, Painter& painter) {
    if (_unsupported) return false;
    // Only software drawing blends on the processor; a graphics card draws the interface in
    // less time than reading the two pictures back would take.
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!software || !SDL_RenderTargetSupported(_renderer) ||
        !EnsureTextures(std::max(list.screenWidth, 1), std::max(list.screenHeight, 1))) {
        _unsupported = true;
        return false;
    }
    // An interface that changes frame after frame (a count running) is drawn as it is; the
    // cache is drawn once the items hold for a frame.
    _held = SameAsCached(list, first);
    if (!_held) {
        painter.PaintUI();
        ++_stats.direct;
        return true;
    }
    if (_valid) {
        ++_stats.reuses;
    } else {
        Rebuild(painter);
        ++_stats.redraws;
    }
    Show(painter);
    return true;
}

}  // namespace zarvel
