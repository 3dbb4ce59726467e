#include "Platform/Backend/Sdl/SdlInput.h"

#include <algorithm>

SdlInput::Finger* SdlInput::Find(bool mouse, SDL_FingerID source) {
    for (Finger& f : _fingers)
        if (!f.ended && f.mouse == mouse && (mouse || f.source == source)) return &f;
    return nullptr;
}

int SdlInput::FreeId() const {
    for (int id = 0;; ++id)
        if (std::none_of(_fingers.begin(), _fingers.end(),
                         [&](const Finger& f) { return f.id == id; }))
            return id;
}

SdlInput::Finger& SdlInput::Add(bool mouse, SDL_FingerID source, Vector2 position) {
    Finger f;
    // The mouse is always finger 0; a touch that holds 0 meanwhile keeps it, and the mouse
    // takes the next free id.
    f.id = FreeId();
    f.mouse = mouse;
    f.source = source;
    f.position = position;
    f.reported = position;
    _fingers.push_back(f);
    return _fingers.back();
}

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
            Finger* f = Find(true, 0);
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                if (!f) Add(true, 0, p);
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                if (f) {
                    f->position = p;
                    f->ended = true;
                }
            } else if (e.type == SDL_MOUSEMOTION && f) {
                f->position = p;
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 p{e.tfinger.x * s.pixelWidth, (1.0f - e.tfinger.y) * s.pixelHeight};
            Finger* f = Find(false, e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (!f) Add(false, e.tfinger.fingerId, p);
            } else if (f) {
                f->position = p;
                if (e.type == SDL_FINGERUP) f->ended = true;
            }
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

std::vector<Touch> SdlInput::NextFrame() {
    std::sort(_fingers.begin(), _fingers.end(),
              [](const Finger& a, const Finger& b) { return a.id < b.id; });
    std::vector<Touch> touches;
    touches.reserve(_fingers.size());
    for (Finger& f : _fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (!f.shown) {
            // Began first, where the finger landed, even when it has lifted already: the
            // movement and the end show in the next frame.
            t.phase = TouchPhase::Began;
            t.position = f.reported;
            f.shown = true;
            touches.push_back(t);
            continue;
        }
        t.deltaPosition = f.position - f.reported;
        if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.gone = true;
        } else {
            t.phase = f.position == f.reported ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.reported = f.position;
        touches.push_back(t);
    }
    std::erase_if(_fingers, [](const Finger& f) { return f.gone; });
    return touches;
}

float SdlInput::TakeScroll() {
    const float s = _scroll;
    _scroll = 0.0f;
    return s;
}

void SdlInput::CancelAll() {
    std::erase_if(_fingers, [](const Finger& f) { return !f.shown; });  // never seen: no touch
    for (Finger& f : _fingers) {
        f.ended = true;
        f.canceled = true;
    }
}
