#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <utility>
#include <vector>

#include "Platform/Backend/Sdl/FingerTracker.h"

namespace zarvel {

// Turns SDL's mouse, touch and key events into the game's input: the left mouse button is a
// finger, each real touch another; the mouse's position (hover) and its right and middle
// buttons (which pan) are the pointer; the wheel is the scroll the camera zooms with; the keys
// the game knows go down and up.
class SdlInput {
public:
    // Window points to drawing pixels (they differ on high-density screens).
    struct Scale {
        float x = 1.0f;
        float y = 1.0f;
        float pixelWidth = 1280.0f;
        float pixelHeight = 720.0f;
    };

    // True when the event was about input.
    bool Handle(const SDL_Event& event, const Scale& scale);
    std::vector<Touch> NextFrame() { return _fingers.NextFrame(); }
    float TakeScroll();
    const PointerState& Pointer() const { return _pointer; }
    // Whether the mouse moved, pressed or left since the last call.
    bool TakePointerChanged() { return std::exchange(_pointerChanged, false); }
    // The keys that went down since the last call, and the ones that came up.
    std::vector<Key> TakeKeysDown();
    std::vector<Key> TakeKeysUp();
    // Focus lost: fingers cancel, held buttons and keys let go.
    void CancelAll();

private:
    // SDL's finger ids are its own; the mouse gets one no touch device uses.
    static constexpr int64_t MOUSE = -1;
    FingerTracker _fingers;
    float _scroll = 0.0f;
    PointerState _pointer;
    bool _pointerChanged = false;
    int _panButtons = 0;  // right and middle buttons held, as bits
    std::vector<Key> _down;
    std::vector<Key> _up;
    std::vector<Key> _held;
};

}  // namespace zarvel
