#include "Game/TileSpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace zarvel {

namespace {
// Grids larger than this (tiles spread very far apart) are not worth their memory.
constexpr int64_t MAX_CELLS = 1 << 20;
// Coordinates beyond this are not placed in cells; nor are those more than this many cells out,
// so a cell number always fits an int.
constexpr float MAX_COORDINATE = 1e9f;
constexpr float MAX_CELL_NUMBER = 1e9f;

bool Placeable(const Vector3& p, float limit) {
    return std::fabs(p.x) < limit && std::fabs(p.y) < limit && std::isfinite(p.z);
}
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
    return !Placeable(point, _limit);
}

float TileSpatialIndex::SpacingCell(const std::vector<Vector3>& positions) {
    float minX = positions[0].x, maxX = minX, minY = positions[0].y, maxY = minY;
    for (const Vector3& p : positions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float w = maxX - minX, h = maxY - minY;
    const float n = static_cast<float>(positions.size());
    // A first grid for the sample's searches: the spacing of tiles spread evenly over the box
    // (or along its length, for a row of tiles).
    float rough = 1.5f * std::max(std::sqrt(w * h / n), std::max(w, h) / n);
    if (!(rough > 0.0f) || !std::isfinite(rough)) return 1.0f;  // one spot: any size does
    TileSpatialIndex first(rough);
    first.Build(positions);
    const size_t samples = std::min(positions.size(), SPACING_SAMPLES);
    std::vector<float> spacing;
    spacing.reserve(samples);
    for (size_t k = 0; k < samples; ++k) {
        const size_t i = k * positions.size() / samples;
        const Vector3& at = positions[i];
        // Tiles on the same spot say nothing of the spacing.
        const auto near = first.FindNearest(
            at, [&](size_t j) { return positions[j].x != at.x || positions[j].y != at.y; });
        if (near.index >= 0) spacing.push_back(near.distance);
    }
    if (spacing.empty()) return rough;
    auto middle = spacing.begin() + static_cast<std::ptrdiff_t>(spacing.size() / 2);
    std::nth_element(spacing.begin(), middle, spacing.end());
    const float cell = *middle * CELLS_PER_SPACING;
    return cell > 0.0f && std::isfinite(cell) ? cell : rough;
}

void TileSpatialIndex::Build(const std::vector<Vector3>& positions) {
    _positions = positions;
    _cellStart.clear();
    _entries.clear();
    _plain = true;
    if (_positions.empty()) return;
    for (const Vector3& p : _positions)
        if (!Placeable(p, MAX_COORDINATE)) return;
    _cellSize = _fixedCellSize > 0.0f ? _fixedCellSize : SpacingCell(_positions);
    if (!(_cellSize > 0.0f) || !std::isfinite(_cellSize)) return;

    int64_t width = 0, height = 0;
    int minX = 0, minY = 0;
    for (;;) {
        _limit = std::min(MAX_COORDINATE, _cellSize * MAX_CELL_NUMBER);
        const bool placeable = std::all_of(_positions.begin(), _positions.end(),
                                           [&](const Vector3& p) { return Placeable(p, _limit); });
        // A few tiles far from the rest: a fixed size gives up, a measured one grows.
        if (!placeable) {
            if (_fixedCellSize > 0.0f) return;
            _cellSize *= 2.0f;
            continue;
        }
        minX = CellX(_positions[0].x);
        minY = CellY(_positions[0].y);
        int maxX = minX, maxY = minY;
        for (const Vector3& p : _positions) {
            minX = std::min(minX, CellX(p.x));
            maxX = std::max(maxX, CellX(p.x));
            minY = std::min(minY, CellY(p.y));
            maxY = std::max(maxY, CellY(p.y));
        }
        width = int64_t{maxX} - minX + 1;
        height = int64_t{maxY} - minY + 1;
        if (width * height <= MAX_CELLS) break;
        if (_fixedCellSize > 0.0f) return;
        _cellSize *= 2.0f;
    }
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

}  // namespace zarvel
