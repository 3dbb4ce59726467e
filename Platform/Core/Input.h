#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Math/Vector2.h"

namespace zarvel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin at the bottom left
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game answers to. Plus and Minus stand for both the main row's and the keypad's.
enum class Key {
    Escape,
    Space,
    Enter,
    F1,
    F11,
    Plus,
    Minus,
    Home,
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    Alt,
    Digit1,
    Digit2,
    Digit3,
    Tab,
    Count
};

namespace Keys {
// The names input scripts use ("escape", "f11", "plus", "left", "w", "alt"...), or nothing.
std::optional<Key> FromName(std::string_view name);
const char* Name(Key key);
}  // namespace Keys

// The mouse as the window sees it when its left button (the finger) is not the question: where
// it hovers, and whether a button that pans the map (right or middle) is held.
struct PointerState {
    bool present = false;  // the pointer is over the window (never on a touch screen alone)
    Vector2 position;      // screen pixels, origin at the bottom left
    bool panHeld = false;  // the right or middle button is down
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
    // The pointer as it stands at the end of the frame being gathered; it stays until changed.
    void QueuePointer(const PointerState& pointer) { _queuedPointer = pointer; }
    // Which keys are down at the end of the frame being gathered, and which went down during it
    // (a key pressed and released between two frames still counts as pressed once).
    void QueueKeyDown(Key key) {
        _queuedPressed[Index(key)] = true;
        _queuedHeld[Index(key)] = true;
    }
    void QueueKeyUp(Key key) { _queuedHeld[Index(key)] = false; }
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
        _pointer = _queuedPointer;
        for (int i = 0; i < KEY_COUNT; ++i) {
            _pressed[i] = _queuedPressed[i];
            _held[i] = _queuedHeld[i];
            _queuedPressed[i] = false;
        }
    }

    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& Touches() const { return _touches; }
    float ScrollDelta() const { return _scroll; }
    const PointerState& Pointer() const { return _pointer; }
    bool GetKeyDown(Key key) const { return _pressed[Index(key)]; }
    bool GetKey(Key key) const { return _held[Index(key)]; }

    // Whether the pointer of a finger is over a UI element; answered by the UI layer.
    void SetPointerOverUIQuery(std::function<bool(int fingerId)> query) {
        _overUI = std::move(query);
    }
    bool IsPointerOverUI(int fingerId) const { return _overUI && _overUI(fingerId); }
    // Whether a screen point is over a UI element; answered by the UI layer.
    void SetPointOverUIQuery(std::function<bool(Vector2)> query) {
        _pointOverUI = std::move(query);
    }
    bool IsPointOverUI(Vector2 screenPoint) const {
        return _pointOverUI && _pointOverUI(screenPoint);
    }

private:
    static constexpr int KEY_COUNT = static_cast<int>(Key::Count);
    static size_t Index(Key key) { return static_cast<size_t>(key); }

    std::vector<Touch> _queued;
    bool _hasQueued = false;
    std::vector<Touch> _touches;
    float _queuedScroll = 0.0f;
    float _scroll = 0.0f;
    PointerState _queuedPointer;
    PointerState _pointer;
    bool _queuedPressed[KEY_COUNT] = {};
    bool _queuedHeld[KEY_COUNT] = {};
    bool _pressed[KEY_COUNT] = {};
    bool _held[KEY_COUNT] = {};
    std::function<bool(int)> _overUI;
    std::function<bool(Vector2)> _pointOverUI;
};

// Static view of the current engine's input, as game code reads it.
namespace Input {
int touchCount();
Touch GetTouch(int index);
bool IsPointerOverUI(int fingerId);
bool IsPointOverUI(Vector2 screenPoint);
float scrollDelta();
const PointerState& pointer();
bool GetKeyDown(Key key);
bool GetKey(Key key);
}  // namespace Input

}  // namespace zarvel
