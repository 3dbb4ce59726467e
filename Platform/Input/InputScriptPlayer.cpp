/*
 * Turns a script's events into the input of each engine frame. The constructor splits them into
 * two queues: gestures, which last several frames and run one at a time through _active, and
 * instants, which play whole in the frame they fall due. NextFrame builds a frame in a set order:
 * key releases, due instants, then the gesture, where Begin fixes the screen points through
 * Resolve and Continue adds one step per call. BeforeStep hands the result to the engine's input,
 * so it has to run before the clock moves on.
 */
#include "Platform/Input/InputScriptPlayer.h"

#include <algorithm>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Input/ScriptPointResolvers.h"
#include "Platform/Render/Camera.h"
#include "Platform/UI/UISystem.h"

namespace zarvel {

namespace {
using A = InputScript::Action;

Vector2 Lerp(Vector2 a, Vector2 b, float u) {
    return a + (b - a) * u;
}
}  // namespace

// The queues point into _script.events, so that vector must not change after this loop. Each queue
// keeps the script's order and is read from its front: an event written after a later-timed one
// waits behind it.
InputScriptPlayer::InputScriptPlayer(InputScript script) : _script(std::move(script)) {
    for (const InputScript::Event& e : _script.events) {
        // A new action that lasts several frames has to be added to this test, or it would go to
        // PlayInstant, whose default ignores it.
        if (e.action != A::Tap && e.action != A::Press && e.action != A::Drag &&
            e.action != A::Pinch && e.action != A::PanDrag)
            _instant.push_back(&e);
        else
            _gestures.push_back(&e);
    }
}

// A key waiting in _heldKeys keeps the script unfinished until its key up is sent. Keys from
// KeyDown are not tracked there.
bool InputScriptPlayer::Done() const {
    return !_active && _nextGesture == _gestures.size() && _nextInstant == _instant.size() &&
           _heldKeys.empty();
}

void InputScriptPlayer::Refuse(const std::string& message) const {
    Log::Error(message);
    ++_refused;
}

// An empty result is either a refusal, logged as an error and counted, or a skip, logged as a
// warning and not counted. Callers drop the event in both cases.
std::optional<Vector2> InputScriptPlayer::Resolve(const InputScript::Point& p, Engine& engine,
                                                  int line) const {
    const std::string where = _script.file + ":" + std::to_string(line) + ": ";
    if (p.kind == InputScript::Point::Kind::Screen) return p.xy;
    if (p.kind == InputScript::Point::Kind::Named) {
        if (const ScriptPointResolvers* resolvers = engine.FindService<ScriptPointResolvers>())
            if (auto at = resolvers->Resolve(p.name)) return at;
        // Acted on before the scene is searched, so a scene object of the same name can't stand in
        // for a hidden element.
        bool hidden = false;
        if (UISystem* ui = engine.FindService<UISystem>()) {
            const UISystem::Element element = ui->FindElement(p.name);
            if (element.at) return element.at;
            hidden = element.hidden;
        }
        // A tap on what the player cannot see or reach would land on whatever lies there.
        if (hidden) {
            Refuse(where + "the UI element '" + p.name +
                   "' is hidden (transparent, or not catching touches); the event is refused");
            return std::nullopt;
        }
        // Searches the full object list to tell an inactive object, which is refused, from a name
        // nobody has, which falls through to the warning below. Objects already due for
        // destruction count as absent.
        if (!engine.FindGameObject(p.name)) {
            for (const auto& go : engine.GameObjects())
                if (go && !go->IsDestroyRequested() && go->GetName() == p.name) {
                    Refuse(where + "'" + p.name + "' is inactive; the event is refused");
                    return std::nullopt;
                }
        }
    }
    Camera* camera = Camera::main();
    Vector3 world{p.xy.x, p.xy.y, 0.0f};
    if (p.kind == InputScript::Point::Kind::Named) {
        GameObject* go = engine.FindGameObject(p.name);
        if (!go) {
            Log::Warning(where + "no object or UI element named '" + p.name +
                         "'; the event is skipped");
            return std::nullopt;
        }
        world = go->GetPosition();
    }
    if (!camera) {
        Log::Warning(where +
                     "no main camera to put a world point on the screen; the event is "
                     "skipped");
        return std::nullopt;
    }
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return Vector2{screen.x, screen.y};
}

// A finger seen for the first time in the gesture gets its own position as the previous one, so
// its delta is zero: at (100, 50) and then (130, 50) the deltas are (0, 0) and (30, 0).
Touch InputScriptPlayer::Make(Gesture& g, int finger, Vector2 at, TouchPhase phase) {
    const auto index = static_cast<size_t>(finger);
    if (g.last.size() <= index) g.last.resize(index + 1, at);
    Touch t{finger, at, at - g.last[index], phase};
    g.last[index] = at;
    return t;
}

// Points are resolved once, here, so a gesture does not follow an object that moves later. On
// false, g may be half filled and has to be thrown away.
bool InputScriptPlayer::Begin(Gesture& g, const InputScript::Event& e, Engine& engine,
                              double time) {
    auto a = Resolve(e.a, engine, e.line);
    if (!a) return false;
    g = Gesture{};
    g.event = &e;
    g.beganAt = time;
    g.a = *a;
    if (e.action == A::Drag || e.action == A::PanDrag) {
        auto b = Resolve(e.b, engine, e.line);
        if (!b) return false;
        g.b = *b;
    }
    return true;
}

// Counts frames by its calls, so a second call in one frame would lift a tap at once.
bool InputScriptPlayer::Continue(Gesture& g, double time, std::vector<Touch>& out) {
    const InputScript::Event& e = *g.event;
    const double elapsed = time - g.beganAt;
    const bool first = g.frames++ == 0;
    auto progress = [&] {
        // A duration of zero counts as complete, which also avoids the division.
        return e.duration > 0 ? static_cast<float>(std::min(1.0, elapsed / e.duration)) : 1.0f;
    };
    auto pinchFingers = [&](float distance, TouchPhase phase) {
        // The fingers sit left and right of the centre: a distance of 200 puts them 100 to either
        // side.
        const Vector2 half{distance * 0.5f, 0.0f};
        out.push_back(Make(g, 0, g.a - half, phase));
        out.push_back(Make(g, 1, g.a + half, phase));
    };
    switch (e.action) {
        case A::Tap:
            out.push_back(Make(g, 0, g.a, first ? TouchPhase::Began : TouchPhase::Ended));
            return first;
        case A::Press:
            if (first) {
                out.push_back(Make(g, 0, g.a, TouchPhase::Began));
                return true;
            }
            // Tested only after the first frame, so even a press of zero duration goes down in one
            // frame and up in the next.
            if (elapsed >= static_cast<double>(e.duration)) {
                out.push_back(Make(g, 0, g.a, TouchPhase::Ended));
                return false;
            }
            out.push_back(Make(g, 0, g.a, TouchPhase::Stationary));
            return true;
        case A::Drag: {
            if (first) {
                out.push_back(Make(g, 0, g.a, TouchPhase::Began));
                return true;
            }
            // With a duration of 0.1 and frames of 0.04, u goes 0.4, 0.8, then 1.2 capped to 1,
            // which sets reachedEnd; the next call ends the touch on b with zero delta.
            if (g.reachedEnd) {
                out.push_back(Make(g, 0, g.b, TouchPhase::Ended));
                return false;
            }
            const float u = progress();
            g.reachedEnd = u >= 1.0f;
            out.push_back(Make(g, 0, Lerp(g.a, g.b, u), TouchPhase::Moved));
            return true;
        }
        case A::Pinch: {
            if (first) {
                pinchFingers(e.from, TouchPhase::Began);
                return true;
            }
            if (g.reachedEnd) {
                pinchFingers(e.to, TouchPhase::Ended);
                return false;
            }
            const float u = progress();
            g.reachedEnd = u >= 1.0f;
            pinchFingers(e.from + (e.to - e.from) * u, TouchPhase::Moved);
            return true;
        }
        case A::PanDrag: {
            // The pointer with its panning button held: down on a, along to b, up on b.
            PointerState p;
            p.present = true;
            if (first) {
                p.position = g.a;
                p.panHeld = true;
            } else if (g.reachedEnd) {
                p.position = g.b;
                p.panHeld = false;
            } else {
                const float u = progress();
                g.reachedEnd = u >= 1.0f;
                p.position = Lerp(g.a, g.b, u);
                p.panHeld = true;
            }
            // A pan drag makes no touches; NextFrame copies this pointer into the frame. panHeld
            // doubles as the return value because it is false only in the releasing frame.
            _gesturePointer = p;
            return p.panHeld;
        }
        default:
            break;
    }
    return false;
}

void InputScriptPlayer::PlayInstant(const InputScript::Event& e, Engine& engine, double time,
                                    Frame& frame) {
    switch (e.action) {
        case A::Wheel:
            if (e.hasPoint) {
                const auto at = Resolve(e.a, engine, e.line);
                // A wheel turn whose point can't be resolved is dropped whole, not applied
                // wherever the pointer happens to be.
                if (!at) return;
                // panHeld keeps its value, so a wheel turn does not release a pan.
                _pointer.present = true;
                _pointer.position = *at;
                frame.pointer = _pointer;
            }
            frame.wheel += e.wheel;
            break;
        case A::Touch:
            if (auto at = Resolve(e.a, engine, e.line))
                frame.touches.push_back({e.finger, *at, {}, e.phase});
            break;
        case A::Pointer:
            if (auto at = Resolve(e.a, engine, e.line)) {
                _pointer.present = true;
                _pointer.position = *at;
                _pointer.panHeld = e.panHeld;
                frame.pointer = _pointer;
            }
            break;
        case A::Key:
            for (Key k : e.keys) {
                frame.keys.emplace_back(k, true);
                // Timed from the frame the key went down in, not from the event's own time, so a
                // late start does not shorten the hold.
                _heldKeys.push_back({k, time + static_cast<double>(e.duration)});
            }
            break;
        case A::KeyDown:
        case A::KeyUp:
            for (Key k : e.keys)
                frame.keys.emplace_back(k, e.action == A::KeyDown);
            break;
        default:
            break;
    }
}

// Advances the script, so call it once per engine frame, directly or through BeforeStep but not
// both. A negative dt counts as zero.
InputScriptPlayer::Frame InputScriptPlayer::NextFrame(Engine& engine, float dt) {
    // The time the engine's clock will show in the frame: computed as Step computes it, so a
    // recorded time matches its frame exactly.
    const double time = engine.GetClock().unscaledTime + static_cast<double>(std::max(dt, 0.0f));
    Frame frame;
    // A held key comes up in the first frame at or past its time, never in the frame it went
    // down in.
    std::erase_if(_heldKeys, [&](const HeldKey& h) {
        // The predicate also emits the key up, which works because erase_if tests each element
        // once. New keys are added further down, so one of zero duration still comes up a frame
        // later.
        if (h.releaseAt > time) return false;
        frame.keys.emplace_back(h.key, false);
        return true;
    });
    while (_nextInstant < _instant.size() && _instant[_nextInstant]->time <= time)
        PlayInstant(*_instant[_nextInstant++], engine, time, frame);
    // Without this, the pointer of a finished pan drag would be applied again in later frames.
    _gesturePointer.reset();
    auto takeGesturePointer = [&] {
        if (!_gesturePointer) return;
        _pointer = *_gesturePointer;
        frame.pointer = _pointer;
    };
    // Runs after the instants, so a pan drag's pointer replaces one they set. Returning even when
    // the gesture has just ended keeps its lift and the next gesture's start in separate frames.
    if (_active) {
        if (!Continue(*_active, time, frame.touches)) _active.reset();
        takeGesturePointer();
        return frame;
    }
    // The first frame loads the scene: a gesture due then waits for the frame after, when the
    // objects it names exist.
    if (engine.GetClock().frameCount == 0) return frame;
    // A gesture that can't begin is passed over and the next due one is tried in the same frame.
    while (_nextGesture < _gestures.size() && _gestures[_nextGesture]->time <= time) {
        const InputScript::Event& e = *_gestures[_nextGesture++];
        Gesture g;
        if (!Begin(g, e, engine, time)) continue;
        // The result can be ignored: the first call returns true for all five gesture actions.
        Continue(g, time, frame.touches);
        takeGesturePointer();
        _active = std::move(g);
        break;
    }
    return frame;
}

void InputScriptPlayer::BeforeStep(Engine& engine, float dt) {
    Frame frame = NextFrame(engine, dt);
    if (!frame.touches.empty()) engine.Input().QueueTouches(std::move(frame.touches));
    if (frame.wheel != 0.0f) engine.Input().QueueScroll(frame.wheel);
    if (frame.pointer) engine.Input().QueuePointer(*frame.pointer);
    // Releases of held keys come first in the list, so a key released and pressed again in one
    // frame ends up down.
    for (const auto& [key, down] : frame.keys) {
        if (down)
            engine.Input().QueueKeyDown(key);
        else
            engine.Input().QueueKeyUp(key);
    }
}

}  // namespace zarvel
