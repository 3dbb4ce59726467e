#pragma once

#include <functional>
#include <vector>

#include "Platform/Math/Vector2.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin at the bottom left
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// Touches of the current frame. Backends and tests queue the next frame's touches; the engine
// delivers them at the start of the frame.
class InputState {
public:
    void QueueTouches(std::vector<Touch> touches) {
        _queued = std::move(touches);
        _hasQueued = true;
    }
    void QueueScroll(float delta) { _queuedScroll += delta; }
    // The next step sees the fingers of this one held still: the later steps of a drawn frame
    // at a higher game speed, which have no new input of their own.
    void QueueHeldTouches() {
        std::vector<Touch> held;
        for (Touch t : _touches) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = Vector2();
            held.push_back(t);
        }
        QueueTouches(std::move(held));
    }
    void Deliver() {
        _touches = _hasQueued ? std::move(_queued) : std::vector<Touch>{};
        _queued.clear();
        _hasQueued = false;
        _scroll = _queuedScroll;
        _queuedScroll = 0.0f;
    }

    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& Touches() const { return _touches; }
    float ScrollDelta() const { return _scroll; }

    // Whether the pointer of a finger is over a UI element; answered by the UI layer.
    void SetPointerOverUIQuery(std::function<bool(int fingerId)> query) {
        _overUI = std::move(query);
    }
    bool IsPointerOverUI(int fingerId) const { return _overUI && _overUI(fingerId); }

private:
    std::vector<Touch> _queued;
    bool _hasQueued = false;
    std::vector<Touch> _touches;
    float _queuedScroll = 0.0f;
    float _scroll = 0.0f;
    std::function<bool(int)> _overUI;
};

// Static view of the current engine's input, as game code reads it.
namespace Input {
int touchCount();
Touch GetTouch(int index);
bool IsPointerOverUI(int fingerId);
float scrollDelta();
}  // namespace Input
