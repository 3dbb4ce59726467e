#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "Platform/Input/Input.h"

// Turns SDL's mouse and touch events into the game's touch list. The left mouse button is
// finger 0 (press: began; moving while pressed: moved; still: stationary; release: ended);
// each real finger takes the smallest free id. A press and release between two frames still
// shows as a began frame followed by an ended frame, so quick clicks are never lost.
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
    // The touches of the next frame, by finger id; fingers that ended are forgotten after this.
    std::vector<Touch> NextFrame();
    float TakeScroll();
    // The window lost focus: every finger is cancelled.
    void CancelAll();
    bool AnyFinger() const { return !_fingers.empty(); }

private:
    struct Finger {
        int id = 0;
        bool mouse = false;
        SDL_FingerID source = 0;
        Vector2 position;
        Vector2 reported;  // position in the last frame that showed this finger
        bool shown = false;
        bool ended = false;
        bool canceled = false;
        bool gone = false;  // its end was shown
    };
    Finger* Find(bool mouse, SDL_FingerID source);
    Finger& Add(bool mouse, SDL_FingerID source, Vector2 position);
    int FreeId() const;

    std::vector<Finger> _fingers;
    float _scroll = 0.0f;
};
