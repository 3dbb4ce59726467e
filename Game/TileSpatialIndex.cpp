#include "Game/TileSpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace {
// Grids larger than this (tiles spread very far apart) are not worth their memory.
constexpr int64_t MAX_CELLS = 1 << 20;
}  // namespace

int TileSpatialIndex::CellX(float x) const {
    return static_cast<int>(std::floor(x / _cellSize));
}

int TileSpatialIndex::CellY(float y) const {
    return static_cast<int>(std::floor(y / _cellSize));
}

bool TileSpatialIndex::PlainOnly(const Vector3& point) const {
    if (_plain) return true;
    // A point the grid cannot place (not finite, or absurdly far away) gets the plain scan.
    const float limit = 1e9f;
    return !(std::fabs(point.x) < limit && std::fabs(point.y) < limit && std::isfinite(point.z));
}

void TileSpatialIndex::Build(const std::vector<Vector3>& positions) {
    _positions = positions;
    _cellStart.clear();
    _entries.clear();
    _plain = true;
    if (_positions.empty() || !(_cellSize > 0.0f) || !std::isfinite(_cellSize)) return;
    const float limit = 1e9f;
    for (const Vector3& p : _positions)
        if (!(std::fabs(p.x) < limit && std::fabs(p.y) < limit && std::isfinite(p.z))) return;

    int minX = CellX(_positions[0].x), maxX = minX;
    int minY = CellY(_positions[0].y), maxY = minY;
    for (const Vector3& p : _positions) {
        minX = std::min(minX, CellX(p.x));
        maxX = std::max(maxX, CellX(p.x));
        minY = std::min(minY, CellY(p.y));
        maxY = std::max(maxY, CellY(p.y));
    }
    const int64_t width = int64_t{maxX} - minX + 1, height = int64_t{maxY} - minY + 1;
    if (width * height > MAX_CELLS) return;
    _minX = minX;
    _minY = minY;
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);

    // Counting sort by cell keeps each cell's entries in list order.
    const size_t cells = static_cast<size_t>(width * height);
    std::vector<size_t> cellOf(_positions.size());
    _cellStart.assign(cells + 1, 0);
    for (size_t i = 0; i < _positions.size(); ++i) {
        cellOf[i] = static_cast<size_t>(CellY(_positions[i].y) - _minY) * _width +
                    static_cast<size_t>(CellX(_positions[i].x) - _minX);
        ++_cellStart[cellOf[i] + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        _cellStart[c + 1] += _cellStart[c];
    _entries.resize(_positions.size());
    std::vector<uint32_t> fill(_cellStart.begin(), _cellStart.end() - 1);
    for (size_t i = 0; i < _positions.size(); ++i)
        _entries[fill[cellOf[i]]++] = static_cast<uint32_t>(i);
    _plain = false;
}
