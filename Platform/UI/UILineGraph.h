#pragma once

#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/UI/Graphic.h"

namespace zarvel {

template <class T>
class FieldTable;
struct DrawList;
struct Rect;

// Line charts in the UI: each series is a strip through values spaced evenly across the
// rectangle, from 0 at the bottom to maxValue at the top, drawn as steps of flat rectangles so
// that every backend and the frame dump show it with the UI's own items.
class UILineGraph : public Graphic {
public:
    UILineGraph() : Graphic(ComponentKind::UILineGraph) {}

    struct Series {
        Color color = Color::White();
        std::vector<double> values;
    };
    std::vector<Series> series;
    double maxValue = 1.0;
    float lineWidth = 2.0f;  // canvas units
    // The most columns a series is drawn with per 100 pixels of width; more values are sampled.
    static constexpr float COLUMNS_PER_100_PIXELS = 40.0f;

    static void Describe(FieldTable<UILineGraph>& t);

    // Adds the rectangles of every series in `pixels` (screen pixels) to the list; `alpha`
    // fades them with their canvas groups, `scale` turns canvas units into pixels.
    void Collect(DrawList& list, const Rect& pixels, float alpha, float scale, int objectId) const;
};

}  // namespace zarvel
