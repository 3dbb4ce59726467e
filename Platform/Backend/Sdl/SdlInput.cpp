#include "Platform/Backend/Sdl/SdlInput.h"

bool SdlInput::Handle(const SDL_Event& e, const Scale& s) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // Touches arrive as touch events too; SDL's copies of them as mouse events are not
            // a second finger.
            const Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
            if (which == SDL_TOUCH_MOUSEID) return true;
            const int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
            const int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
            const Vector2 p{static_cast<float>(x) * s.x,
                            s.pixelHeight - static_cast<float>(y) * s.y};
            if (e.type == SDL_MOUSEMOTION)
                _fingers.Move(MOUSE, p);
            else if (e.button.button == SDL_BUTTON_LEFT && e.type == SDL_MOUSEBUTTONDOWN)
                _fingers.Press(MOUSE, p);
            else if (e.button.button == SDL_BUTTON_LEFT)
                _fingers.Release(MOUSE, p);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, seen already
            const Vector2 p{e.tfinger.x * s.pixelWidth, (1.0f - e.tfinger.y) * s.pixelHeight};
            // Finger ids are per touch device; fold the device in.
            const int64_t source =
                (static_cast<int64_t>(e.tfinger.touchId) << 32) ^ (e.tfinger.fingerId & 0x7FFFFFFF);
            if (e.type == SDL_FINGERDOWN)
                _fingers.Press(source, p);
            else if (e.type == SDL_FINGERMOTION)
                _fingers.Move(source, p);
            else
                _fingers.Release(source, p);
            return true;
        }
        case SDL_MOUSEWHEEL:
            _scroll +=
                e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            return true;
        default:
            return false;
    }
}

float SdlInput::TakeScroll() {
    const float s = _scroll;
    _scroll = 0.0f;
    return s;
}
