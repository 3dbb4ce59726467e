/*
 * Turns each series of values into axis-aligned rectangles on the draw list. Collect caps the
 * columns by the pixel width, picks a value per column, then joins neighbours of one height into a
 * single rectangle and puts a vertical piece where the height changes. Series are added in order,
 * so later ones come after earlier ones in the list.
 */
#include "Platform/UI/UILineGraph.h"

#include <algorithm>
#include <cmath>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Render/DrawList.h"
#include "Platform/UI/Rect.h"

namespace zarvel {

void UILineGraph::Describe(FieldTable<UILineGraph>& t) {
    t.Field<Color>("color", &UILineGraph::color);
    t.Field("lineWidth", &UILineGraph::lineWidth).Min(0).Tooltip("Line width in canvas units");
    t.Field<bool>("raycastTarget", &UILineGraph::raycastTarget).Tooltip("Catches touches");
}

void UILineGraph::Collect(DrawList& list, const Rect& pixels, float alpha, float scale,
                          int objectId) const {
    const float width = pixels.max.x - pixels.min.x;
    const float height = pixels.max.y - pixels.min.y;
    // Written as !(maxValue > 0) so that NaN is turned away too, before anything is divided by it.
    if (width <= 0 || height <= 0 || !(maxValue > 0) || !std::isfinite(maxValue)) return;
    const float half = std::max(lineWidth * scale, 1.0f) * 0.5f;
    // A 250 pixel wide graph gets at most 100 columns; the cap is never below 2, so both ends can
    // be drawn.
    const int columnsCap = std::max(2, static_cast<int>(width * COLUMNS_PER_100_PIXELS / 100.0f));
    auto add = [&](const Color& c, float x0, float y0, float x1, float y1) {
        DrawRect r;
        r.rectMin = {x0, y0};
        r.rectMax = {x1, y1};
        r.color = c;
        r.objectId = objectId;
        list.items.push_back({DrawItemKind::UIRect, static_cast<uint32_t>(list.rects.size())});
        list.rects.push_back(r);
    };
    for (const Series& s : series) {
        if (s.values.empty()) continue;
        Color c = s.color;
        c.a *= color.a * alpha;
        if (c.a <= 0) continue;
        const size_t n = s.values.size();
        const size_t columns = std::min(n, static_cast<size_t>(columnsCap));
        // The first and last values are kept: 1000 values in 100 columns pick 0, 10, 20 and so on
        // up to 999.
        auto yOf = [&](size_t column) {
            // Evenly spaced picks of the values when there are more than columns.
            const size_t index = columns <= 1 ? 0 : column * (n - 1) / (columns - 1);
            const double v = std::clamp(s.values[index], 0.0, maxValue);
            return pixels.min.y + static_cast<float>(v / maxValue) * height;
        };
        auto xOf = [&](size_t column) {
            return pixels.min.x +
                   width * static_cast<float>(column) / static_cast<float>(columns - 1);
        };
        auto run = [&](float x0, float x1, float y) {
            // Half a line width more at each end fills the corners at the joints, kept inside the
            // rectangle's sides.
            add(c, std::max(x0 - half, pixels.min.x), y - half, std::min(x1 + half, pixels.max.x),
                y + half);
        };
        // A single value is a level line across; it must not reach xOf, which would divide by
        // zero.
        if (columns == 1) {
            run(pixels.min.x, pixels.max.x, yOf(0));
            continue;
        }
        // Runs of one height are one rectangle; a change of height is a vertical joint.
        size_t start = 0;
        float y = yOf(0);
        for (size_t i = 1; i < columns; ++i) {
            const float next = yOf(i);
            if (next == y) continue;
            const float x = xOf(i);
            run(xOf(start), x, y);
            add(c, x - half, std::min(y, next) - half, x + half, std::max(y, next) + half);
            start = i;
            y = next;
        }
        run(xOf(start), xOf(columns - 1), y);
    }
}

}  // namespace zarvel
