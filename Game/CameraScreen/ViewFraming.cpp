/*
 * Places an orthographic camera so that a world box shows as large as possible in the part of the
 * screen no panel covers. Fit gets that part from FreeRect, turns its size into one scale in
 * pixels per unit, and derives both the view size and the camera's centre from that scale.
 */
#include "Game/CameraScreen/ViewFraming.h"

#include <algorithm>

namespace zarvel {

namespace ViewFraming {

bool Overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Rect FreeRect(const Rect& worldBox, float screenWidth, float screenHeight,
              const std::vector<Rect>& panels) {
    const Rect screen{{0.0f, 0.0f}, {screenWidth, screenHeight}};
    // Every free rectangle that cannot grow has its sides on the screen's or on panels' sides.
    std::vector<float> lefts{0.0f}, rights{screenWidth}, bottoms{0.0f}, tops{screenHeight};
    std::vector<Rect> inside;
    for (const Rect& p : panels) {
        if (!Overlaps(p, screen)) continue;
        inside.push_back(p);
        lefts.push_back(p.max.x);
        rights.push_back(p.min.x);
        bottoms.push_back(p.max.y);
        tops.push_back(p.min.y);
    }
    const float boxW = std::max(worldBox.width(), 1e-3f);
    const float boxH = std::max(worldBox.height(), 1e-3f);
    // Stays the answer when the panels leave no candidate free; the box is then fitted to the
    // whole screen.
    Rect best = screen;
    float bestScale = -1.0f;
    for (float l : lefts)
        for (float r : rights) {
            // Also drops sides taken from a panel that sticks out past the screen's edge, so
            // candidates stay within the screen.
            if (r <= l) continue;
            for (float b : bottoms)
                for (float t : tops) {
                    if (t <= b) continue;
                    const Rect candidate{{l, b}, {r, t}};
                    const float scale = std::min((r - l) / boxW, (t - b) / boxH);
                    if (scale <= bestScale) continue;
                    if (std::any_of(inside.begin(), inside.end(),
                                    [&](const Rect& p) { return Overlaps(p, candidate); }))
                        continue;
                    best = candidate;
                    bestScale = scale;
                }
        }
    return best;
}

std::optional<ViewFrame> Fit(const Rect& worldBox, float screenWidth, float screenHeight,
                             const std::vector<Rect>& panels, float margin) {
    if (!(screenWidth > 0.0f) || !(screenHeight > 0.0f) || worldBox.width() < 0.0f ||
        worldBox.height() < 0.0f)
        return std::nullopt;
    const Rect free = FreeRect(worldBox, screenWidth, screenHeight, panels);
    const float w = std::max(free.width() - 2.0f * margin, 1.0f);
    const float h = std::max(free.height() - 2.0f * margin, 1.0f);
    const float pixelsPerUnit =
        std::min(w / std::max(worldBox.width(), 1e-3f), h / std::max(worldBox.height(), 1e-3f));
    ViewFrame frame;
    frame.freeRect = free;
    frame.orthoSize = screenHeight / (2.0f * pixelsPerUnit);
    const Vector2 screenCentre{screenWidth * 0.5f, screenHeight * 0.5f};
    // With no margin, a 1000 by 800 screen, a panel over the left 200 pixels and a 100 by 100 box
    // give 8 pixels per unit, an orthoSize of 50 and a free centre 100 pixels right of the
    // screen's, so the camera stands 12.5 units left of the box's centre.
    frame.centre = worldBox.center() - (free.center() - screenCentre) / pixelsPerUnit;
    return frame;
}

}  // namespace ViewFraming

}  // namespace zarvel
