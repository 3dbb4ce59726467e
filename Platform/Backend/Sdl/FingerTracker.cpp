/*
 * Gathers press, move and release events into a list of fingers, which NextFrame turns into one
 * touch for each finger. Events only change the stored state; phases are decided when the frame is
 * built. A finger leaves the list once its end has been shown, or in CancelAll if no frame has
 * shown it.
 */
#include "Platform/Backend/Sdl/FingerTracker.h"

#include <algorithm>

namespace zarvel {

// Ended fingers are passed over, so a source can press again before its last end is shown. The new
// press is then a second finger with another id.
FingerTracker::Finger* FingerTracker::Find(int64_t source) {
    for (Finger& f : _fingers)
        if (!f.ended && f.source == source) return &f;
    return nullptr;
}

// An ended finger holds its id until its end is shown, so no two touches of a frame share one.
int FingerTracker::FreeId() const {
    for (int id = 0;; ++id)
        if (std::none_of(_fingers.begin(), _fingers.end(),
                         [&](const Finger& f) { return f.id == id; }))
            return id;
}

void FingerTracker::Press(int64_t source, Vector2 position) {
    if (Find(source)) return;
    Finger f;
    f.id = FreeId();
    f.source = source;
    f.position = position;
    f.reported = position;
    _fingers.push_back(f);
}

void FingerTracker::Move(int64_t source, Vector2 position) {
    if (Finger* f = Find(source)) f->position = position;
}

void FingerTracker::Release(int64_t source, Vector2 position) {
    if (Finger* f = Find(source)) {
        f->position = position;
        f->ended = true;
    }
}

void FingerTracker::CancelAll() {
    // Must come before the marking below. A finger that was shown stays for one more frame, and
    // reads as cancelled even if it had already been released.
    std::erase_if(_fingers, [](const Finger& f) { return !f.shown; });  // never seen: no touch
    for (Finger& f : _fingers) {
        f.ended = true;
        f.canceled = true;
    }
}

std::vector<Touch> FingerTracker::NextFrame() {
    std::sort(_fingers.begin(), _fingers.end(),
              [](const Finger& a, const Finger& b) { return a.id < b.id; });
    std::vector<Touch> touches;
    touches.reserve(_fingers.size());
    for (Finger& f : _fingers) {
        Touch t;
        t.fingerId = f.id;
        if (!f.shown) {
            // Began first, where the finger landed, even when it has lifted already: the
            // movement and the end show in the next frame.
            t.phase = TouchPhase::Began;
            t.position = f.reported;
            f.shown = true;
            touches.push_back(t);
            continue;
        }
        t.position = f.position;
        // Movement since the last shown position: a press at (10, 10) dragged to (14, 10) before
        // its first frame begins at (10, 10), then moves by (4, 0).
        t.deltaPosition = f.position - f.reported;
        if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.gone = true;
        } else {
            t.phase = f.position == f.reported ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        // Set only after the delta and the phase, which both compare with the old value.
        f.reported = f.position;
        touches.push_back(t);
    }
    std::erase_if(_fingers, [](const Finger& f) { return f.gone; });
    return touches;
}

}  // namespace zarvel
