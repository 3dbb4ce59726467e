#pragma once

#include <optional>
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/UI/Rect.h"

namespace zarvel {

// Where an orthographic camera must stand to show a box of the world as large as it can inside
// the screen's largest free rectangle: the screen less the panels that would cover the map.
struct ViewFrame {
    Vector2 centre;          // the camera's x, y
    float orthoSize = 0.0f;  // half the view's height, world units
    Rect freeRect;           // the screen rectangle the box is fitted into, pixels
};

namespace ViewFraming {
// Screen and panels in pixels (origin at the bottom left); margin: pixels kept free around the
// box. Nothing when the box or the screen is empty.
std::optional<ViewFrame> Fit(const Rect& worldBox, float screenWidth, float screenHeight,
                             const std::vector<Rect>& panels, float margin = 8.0f);
// The largest free rectangle (by the scale at which the box would show in it).
Rect FreeRect(const Rect& worldBox, float screenWidth, float screenHeight,
              const std::vector<Rect>& panels);
// Whether two rectangles share more than an edge.
bool Overlaps(const Rect& a, const Rect& b);
}  // namespace ViewFraming

}  // namespace zarvel
