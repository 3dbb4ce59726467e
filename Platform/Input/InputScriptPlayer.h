#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/Input.h"
#include "Platform/Input/InputScript.h"

namespace zarvel {

class Engine;

// Plays an input script into the engine, frame by frame, in the window and headless alike:
// before each Step(dt), BeforeStep(engine, dt) queues the touches and wheel turns of the frame
// that will end at the engine's unscaled time + dt. Times are unscaled, so a paused game does
// not hold the script up.
//
// Gestures (tap, press, drag, pinch) play one after another: one that falls due while an earlier
// one is still going starts in the frame after that one ends; none begins in the engine's first
// frame, in which the scene loads. Raw touches and wheel turns are
// played in the frame they fall due in, beside any gesture. A tap is down for one frame; a press
// ends in the first frame at least its duration after it began; a drag and a pinch move in a
// straight line, reach their end point in the first frame at least their duration after they
// began, and are lifted in the frame after. Named points are resolved when the gesture begins; a
// name that nothing answers to skips the gesture with a warning, and an inactive or hidden object
// of that name is refused with an error (the run then fails, see Refused).
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script);
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    struct Frame {
        std::vector<Touch> touches;
        float wheel = 0;
        std::optional<PointerState> pointer;  // set when the script moved the pointer
        // Keys going down (true) and up (false), in order: down then up in one frame is a key
        // pressed and released between two frames.
        std::vector<std::pair<Key, bool>> keys;
    };
    // The scripted input of the frame about to run, without queueing it (for backends that merge
    // it with live input).
    Frame NextFrame(Engine& engine, float dt);
    // NextFrame, queued on the engine's input (a frame without scripted touches queues none).
    void BeforeStep(Engine& engine, float dt);

    // Every event has been played.
    bool Done() const;
    // Events refused because they named an inactive or hidden element.
    int Refused() const { return _refused; }
    const InputScript& Script() const { return _script; }

private:
    struct Gesture {
        const InputScript::Event* event = nullptr;
        double beganAt = 0;
        Vector2 a;
        Vector2 b;
        int frames = 0;             // frames played so far
        bool reachedEnd = false;    // drag, pinch: the end point was shown
        std::vector<Vector2> last;  // each finger's position in the previous frame
    };

    bool Begin(Gesture& g, const InputScript::Event& e, Engine& engine, double time);
    // Touches of an active gesture for a frame; false when the gesture is over.
    bool Continue(Gesture& g, double time, std::vector<Touch>& out);
    std::optional<Vector2> Resolve(const InputScript::Point& p, Engine& engine, int line) const;
    static Touch Make(Gesture& g, int finger, Vector2 at, TouchPhase phase);
    void Refuse(const std::string& message) const;

    struct HeldKey {
        Key key;
        double releaseAt;
    };
    void PlayInstant(const InputScript::Event& e, Engine& engine, double time, Frame& frame);

    InputScript _script;
    PointerState _pointer;
    std::optional<PointerState> _gesturePointer;  // a pan drag's pointer of this frame
    std::vector<HeldKey> _heldKeys;
    std::vector<const InputScript::Event*> _gestures;  // in order
    std::vector<const InputScript::Event*> _instant;   // wheel and raw touches, in order
    size_t _nextGesture = 0;
    size_t _nextInstant = 0;
    std::optional<Gesture> _active;
    mutable int _refused = 0;
};

}  // namespace zarvel
