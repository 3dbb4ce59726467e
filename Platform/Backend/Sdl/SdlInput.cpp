/*
 * Translates SDL events into fingers, pointer state, scroll and key lists that build up until the
 * game collects them. Handle feeds them all, scaling positions to drawing pixels with y pointing
 * up. The Take methods hand over what has gathered and reset it, so each change is reported once.
 * CancelAll ends whatever is still held, as if it had been let go.
 */
#include "Platform/Backend/Sdl/SdlInput.h"

#include <algorithm>
#include <utility>

namespace zarvel {

namespace {
// Matches key codes rather than physical positions, so letters follow the keyboard layout. Several
// codes may share one Key, as with both Enter keys.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_F1:
            return Key::F1;
        case SDLK_F11:
            return Key::F11;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // the plus sits on it without Shift
        case SDLK_KP_PLUS:
            return Key::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_1:
        case SDLK_KP_1:
            return Key::Digit1;
        case SDLK_2:
        case SDLK_KP_2:
            return Key::Digit2;
        case SDLK_3:
        case SDLK_KP_3:
            return Key::Digit3;
        case SDLK_LALT:
        case SDLK_RALT:
            return Key::Alt;
        default:
            return std::nullopt;
    }
}

// Other buttons give 0, which leaves the held mask unchanged whether it is set or cleared.
int PanBit(Uint8 button) {
    return button == SDL_BUTTON_RIGHT ? 1 : button == SDL_BUTTON_MIDDLE ? 2 : 0;
}
}  // namespace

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
            // SDL counts y down from the top, the game up from the bottom. At scale 2 and height
            // 1440, a window y of 100 becomes 1440 - 200 = 1240.
            const Vector2 p{static_cast<float>(x) * s.x,
                            s.pixelHeight - static_cast<float>(y) * s.y};
            _pointer.present = true;
            _pointer.position = p;
            _pointerChanged = true;
            if (e.type == SDL_MOUSEMOTION)
                _fingers.Move(MOUSE, p);
            else if (e.button.button == SDL_BUTTON_LEFT && e.type == SDL_MOUSEBUTTONDOWN)
                _fingers.Press(MOUSE, p);
            else if (e.button.button == SDL_BUTTON_LEFT)
                _fingers.Release(MOUSE, p);
            else if (e.type == SDL_MOUSEBUTTONDOWN)
                _panButtons |= PanBit(e.button.button);
            else
                _panButtons &= ~PanBit(e.button.button);
            // Panning lasts until both buttons are up: right and middle together make 3, and
            // releasing right leaves 2, which still pans.
            _pointer.panHeld = _panButtons != 0;
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> key = KeyOf(e.key.keysym.sym);
            // Unknown keys still count as input, so the caller is told they were handled.
            if (!key) return true;
            // SDL repeats the key-down event while a key is held; checking the held list reports
            // only the first. A key-up without a matching press is dropped in the same way.
            const bool held = std::find(_held.begin(), _held.end(), *key) != _held.end();
            if (e.type == SDL_KEYDOWN && !held) {
                _held.push_back(*key);
                _down.push_back(*key);
            } else if (e.type == SDL_KEYUP && held) {
                std::erase(_held, *key);
                _up.push_back(*key);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse, seen already
            // Touch coordinates run from 0 to 1 across the window, so they need the pixel size and
            // not the point scale. A y of 0.25 at height 720 becomes 540.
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
        case SDL_WINDOWEVENT:
            // The window's own handling goes on; the pointer is no longer over it.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                _pointer.present = false;
                _pointerChanged = true;
            }
            return false;
        case SDL_MOUSEWHEEL:
            // Wheel steps add up between calls to TakeScroll, fractions included. A flipped wheel
            // reports the opposite sign, which is turned back here.
            _scroll +=
                e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            return true;
        default:
            return false;
    }
}

std::vector<Key> SdlInput::TakeKeysDown() {
    // The exchange empties the queue but not the held list, so a key still down is not reported
    // again. A key tapped between two calls appears in both the down and the up list.
    return std::exchange(_down, {});
}

std::vector<Key> SdlInput::TakeKeysUp() {
    return std::exchange(_up, {});
}

// Keys are queued as released before the held list is cleared. If the real key-up arrives later,
// Handle no longer finds the key held and does not report it twice. Presses not yet collected stay
// queued.
void SdlInput::CancelAll() {
    _fingers.CancelAll();
    _panButtons = 0;
    _pointer.panHeld = false;
    _pointerChanged = true;
    for (Key k : _held)
        _up.push_back(k);
    _held.clear();
}

float SdlInput::TakeScroll() {
    const float s = _scroll;
    _scroll = 0.0f;
    return s;
}

}  // namespace zarvel
