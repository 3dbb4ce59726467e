#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Platform/Math/Vector3.h"

namespace zarvel {

// A uniform grid over a list of tile positions (x and y; z only adds to distances) that answers
// "which entry is nearest to this point" with exactly the answer of a plain scan of the list:
// the same distance value, and on equal distances the earlier entry. The AI rebuilds it whenever
// it replaces one of its tile lists; tiles do not move, so the positions stay true until then.
//
// Unless given a fixed size, the cells are sized from the tiles' own spacing: twice the median
// distance from a tile to its nearest neighbour (over a sample of the tiles), so a cell holds a
// few tiles on a map of any scale and a search looks at a few cells.
class TileSpatialIndex {
public:
    struct Nearest {
        int index = -1;  // -1: no usable entry
        float distance = std::numeric_limits<float>::max();
    };

    // Tiles sampled for their spacing; cells are this many times the median spacing.
    static constexpr size_t SPACING_SAMPLES = 257;
    static constexpr float CELLS_PER_SPACING = 2.0f;

    TileSpatialIndex() = default;
    explicit TileSpatialIndex(float cellSize) : _fixedCellSize(cellSize), _cellSize(cellSize) {}

    void Build(const std::vector<Vector3>& positions);
    size_t Size() const { return _positions.size(); }
    // The side of a cell of the last Build (0 before one, or when every query scans the list).
    float CellSize() const { return _plain ? 0.0f : _cellSize; }

    // The nearest entry that usable(index) accepts.
    template <class Usable>
    Nearest FindNearest(const Vector3& point, Usable&& usable) const;

    // Whether some entry that usable(index) accepts lies within radius of the point: the same as
    // asking whether the nearest one does, without finding it.
    template <class Usable>
    bool AnyWithin(const Vector3& point, float radius, Usable&& usable) const;

private:
    bool PlainOnly(const Vector3& point) const;
    int CellX(float x) const;
    int CellY(float y) const;
    // Twice the median nearest-neighbour distance of a sample of the positions.
    static float SpacingCell(const std::vector<Vector3>& positions);

    float _fixedCellSize = 0.0f;  // 0: from the tiles' spacing
    float _cellSize = 0.0f;
    float _limit = 0.0f;  // coordinates the grid places: below this in size
    std::vector<Vector3> _positions;
    bool _plain = true;  // positions the grid cannot place: every query scans the list
    int _minX = 0, _minY = 0, _width = 0, _height = 0;
    std::vector<uint32_t> _cellStart;  // _width * _height + 1 offsets into _entries
    std::vector<uint32_t> _entries;    // entry indices, cell by cell, each cell in list order
};

template <class Usable>
TileSpatialIndex::Nearest TileSpatialIndex::FindNearest(const Vector3& point,
                                                        Usable&& usable) const {
    Nearest best;
    // Smaller distance wins; on equal distances the earlier entry, as in a scan in list order.
    auto consider = [&](uint32_t i) {
        if (!usable(static_cast<size_t>(i))) return;
        const float d = Vector3::Distance(point, _positions[i]);
        if (d < best.distance ||
            (d == best.distance && best.index >= 0 && static_cast<int>(i) < best.index)) {
            best.distance = d;
            best.index = static_cast<int>(i);
        }
    };
    if (PlainOnly(point)) {
        for (uint32_t i = 0; i < _positions.size(); ++i)
            consider(i);
        return best;
    }
    const int px = CellX(point.x), py = CellY(point.y);
    const int maxX = _minX + _width - 1, maxY = _minY + _height - 1;
    auto cellDistance = [](int p, int lo, int hi) {
        return p < lo ? lo - p : (p > hi ? p - hi : 0);
    };
    const int kStart = std::max(cellDistance(px, _minX, maxX), cellDistance(py, _minY, maxY));
    const int kEnd = std::max(std::max(px - _minX, maxX - px), std::max(py - _minY, maxY - py));
    auto visitCell = [&](int cx, int cy) {
        if (cx < _minX || cx > maxX || cy < _minY || cy > maxY) return;
        const size_t c = static_cast<size_t>(cy - _minY) * static_cast<size_t>(_width) +
                         static_cast<size_t>(cx - _minX);
        for (uint32_t e = _cellStart[c]; e < _cellStart[c + 1]; ++e)
            consider(_entries[e]);
    };
    for (int k = kStart; k <= kEnd; ++k) {
        if (k == 0) {
            visitCell(px, py);
        } else {
            for (int cx = std::max(px - k, _minX); cx <= std::min(px + k, maxX); ++cx) {
                visitCell(cx, py - k);
                visitCell(cx, py + k);
            }
            for (int cy = std::max(py - k + 1, _minY); cy <= std::min(py + k - 1, maxY); ++cy) {
                visitCell(px - k, cy);
                visitCell(px + k, cy);
            }
        }
        // Every entry not yet seen lies more than k cells away; a margin covers the rounding of
        // the float distances, so an entry at an equal computed distance is never left unseen.
        const float bound = static_cast<float>(k) * _cellSize;
        if (best.index >= 0 && best.distance < bound * (1.0f - 1e-4f) - 1e-3f) break;
    }
    return best;
}

template <class Usable>
bool TileSpatialIndex::AnyWithin(const Vector3& point, float radius, Usable&& usable) const {
    auto within = [&](uint32_t i) {
        return usable(static_cast<size_t>(i)) && Vector3::Distance(point, _positions[i]) <= radius;
    };
    if (PlainOnly(point) || !(radius >= 0.0f) || !(radius < _limit)) {
        for (uint32_t i = 0; i < _positions.size(); ++i)
            if (within(i)) return true;
        return false;
    }
    // Every cell that holds a point of the circle's bounding square (one cell of slack on each
    // side covers the rounding of the float distances), ring by ring from the point's own cell
    // out, so that a near entry ends the search early. When the square holds more cells than
    // there are entries, the entries are asked instead.
    const int x0 = std::max(CellX(point.x - radius) - 1, _minX);
    const int x1 = std::min(CellX(point.x + radius) + 1, _minX + _width - 1);
    const int y0 = std::max(CellY(point.y - radius) - 1, _minY);
    const int y1 = std::min(CellY(point.y + radius) + 1, _minY + _height - 1);
    if (x0 > x1 || y0 > y1) return false;
    if ((int64_t{x1} - x0 + 1) * (int64_t{y1} - y0 + 1) > static_cast<int64_t>(_positions.size())) {
        for (uint32_t i = 0; i < _positions.size(); ++i)
            if (within(i)) return true;
        return false;
    }
    auto cellHas = [&](int cx, int cy) {
        if (cx < x0 || cx > x1 || cy < y0 || cy > y1) return false;
        const size_t c = static_cast<size_t>(cy - _minY) * static_cast<size_t>(_width) +
                         static_cast<size_t>(cx - _minX);
        for (uint32_t e = _cellStart[c]; e < _cellStart[c + 1]; ++e)
            if (within(_entries[e])) return true;
        return false;
    };
    const int px = std::clamp(CellX(point.x), x0, x1), py = std::clamp(CellY(point.y), y0, y1);
    const int rings = std::max(std::max(px - x0, x1 - px), std::max(py - y0, y1 - py));
    if (cellHas(px, py)) return true;
    for (int k = 1; k <= rings; ++k) {
        for (int cx = std::max(px - k, x0); cx <= std::min(px + k, x1); ++cx)
            if (cellHas(cx, py - k) || cellHas(cx, py + k)) return true;
        for (int cy = std::max(py - k + 1, y0); cy <= std::min(py + k - 1, y1); ++cy)
            if (cellHas(px - k, cy) || cellHas(px + k, cy)) return true;
    }
    return false;
}

}  // namespace zarvel
