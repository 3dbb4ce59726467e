#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "Platform/Math/Vector3.h"

// A uniform grid over a list of tile positions (x and y; z only adds to distances) that answers
// "which entry is nearest to this point" with exactly the answer of a plain scan of the list:
// the same distance value, and on equal distances the earlier entry. The AI rebuilds it whenever
// it replaces one of its tile lists; tiles do not move, so the positions stay true until then.
class TileSpatialIndex {
public:
    struct Nearest {
        int index = -1;  // -1: no usable entry
        float distance = std::numeric_limits<float>::max();
    };

    explicit TileSpatialIndex(float cellSize = 200.0f) : _cellSize(cellSize) {}

    void Build(const std::vector<Vector3>& positions);
    size_t Size() const { return _positions.size(); }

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

    float _cellSize;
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
    if (PlainOnly(point) || !(radius >= 0.0f) || !(radius < 1e9f)) {
        for (uint32_t i = 0; i < _positions.size(); ++i)
            if (within(i)) return true;
        return false;
    }
    // Every cell that holds a point of the circle's bounding square; one cell of slack on each
    // side covers the rounding of the float distances.
    const int x0 = std::max(CellX(point.x - radius) - 1, _minX);
    const int x1 = std::min(CellX(point.x + radius) + 1, _minX + _width - 1);
    const int y0 = std::max(CellY(point.y - radius) - 1, _minY);
    const int y1 = std::min(CellY(point.y + radius) + 1, _minY + _height - 1);
    for (int cy = y0; cy <= y1; ++cy) {
        const size_t row = static_cast<size_t>(cy - _minY) * static_cast<size_t>(_width);
        for (int cx = x0; cx <= x1; ++cx) {
            const size_t c = row + static_cast<size_t>(cx - _minX);
            for (uint32_t e = _cellStart[c]; e < _cellStart[c + 1]; ++e)
                if (within(_entries[e])) return true;
        }
    }
    return false;
}
