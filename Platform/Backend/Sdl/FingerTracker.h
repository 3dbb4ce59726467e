#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Core/Input.h"

namespace zarvel {

// The fingers on the window between two frames, and the touch list each frame shows of them.
// A finger takes the smallest free id (the mouse, pressed first, is finger 0). A press and a
// release between two frames still show as a began frame and then an ended frame, so a quick
// click is never lost; a finger that moved shows as moved, one that did not as stationary.
class FingerTracker {
public:
    // `source` tells fingers apart (the mouse, or SDL's finger id); positions in screen pixels,
    // origin at the bottom left.
    void Press(int64_t source, Vector2 position);
    void Move(int64_t source, Vector2 position);
    void Release(int64_t source, Vector2 position);
    // Focus lost: every finger ends as cancelled; ones no frame has shown yet are dropped.
    void CancelAll();
    // The touches of the next frame, by finger id; ended fingers are forgotten after this.
    std::vector<Touch> NextFrame();
    bool Any() const { return !_fingers.empty(); }

private:
    struct Finger {
        int id = 0;
        int64_t source = 0;
        Vector2 position;
        Vector2 reported;  // position in the last frame that showed this finger
        bool shown = false;
        bool ended = false;
        bool canceled = false;
        bool gone = false;  // its end was shown
    };
    Finger* Find(int64_t source);
    int FreeId() const;

    std::vector<Finger> _fingers;
};

}  // namespace zarvel
