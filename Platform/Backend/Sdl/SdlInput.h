#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "Platform/Backend/Sdl/FingerTracker.h"

// Turns SDL's mouse and touch events into the game's touch list: the left mouse button is a
// finger, each real touch another; the wheel is the scroll the camera zooms with.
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
    void CancelAll() { _fingers.CancelAll(); }

private:
    // SDL's finger ids are its own; the mouse gets one no touch device uses.
    static constexpr int64_t MOUSE = -1;
    FingerTracker _fingers;
    float _scroll = 0.0f;
};
