#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Input.h"
#include "Platform/Core/Result.h"
#include "Platform/Math/Vector2.h"

namespace zarvel {

// A script of timed input: taps, presses, drags, pinches, wheel turns, raw touches, keys, pointer
// moves without a finger (hover) and right or middle button drags, each at a
// time in seconds of unscaled time since the start, plus what a recorded session needs to
// replay exactly (the seed, the scene and every frame's time step). The text format and its
// grammar are in docs/input-script.md.
struct InputScript {
    enum class Action {
        Tap,
        Press,
        Drag,
        Pinch,
        Wheel,
        Touch,
        Key,      // keys pressed together, held for duration (0: one frame)
        KeyDown,  // raw: keys go down (recorded sessions)
        KeyUp,    // raw: keys come up
        Pointer,  // the mouse moves to a, without a finger; panHeld: a panning button is down
        PanDrag   // the right or middle button drags from a to b
    };

    // Where an event happens: screen pixels (origin at the bottom left, as touches have them),
    // world units (through the main camera), or the centre of a named scene object or UI
    // element.
    struct Point {
        enum class Kind { Screen, World, Named };
        Kind kind = Kind::Screen;
        Vector2 xy;
        std::string name;
    };

    struct Event {
        double time = 0.0;
        Action action = Action::Tap;
        Point a;                               // every action but Wheel (unless hasPoint), Key
        Point b;                               // Drag: where it ends
        float duration = 0;                    // Press, Drag, Pinch: seconds
        float from = 0;                        // Pinch: finger distance at the start, pixels
        float to = 0;                          // Pinch: at the end
        float wheel = 0;                       // Wheel: notches, up positive
        bool hasPoint = false;                 // Wheel: turned with the pointer at a
        std::vector<zarvel::Key> keys;         // Key, KeyDown, KeyUp
        bool panHeld = false;                  // Pointer
        int finger = 0;                        // Touch
        TouchPhase phase = TouchPhase::Began;  // Touch
        int line = 0;                          // in the script file, for messages
    };

    static constexpr float DEFAULT_DRAG_SECONDS = 0.3f;
    // The longest session `end` may ask for: the bound of the command line's --seconds.
    static constexpr double MAX_SECONDS = 1e9;
    static constexpr float DEFAULT_PINCH_SECONDS = 0.3f;

    std::string file;  // as messages name it
    std::optional<uint32_t> seed;
    std::string scene;
    std::optional<double> end;  // how long the session lasts, unscaled seconds
    std::vector<float> steps;   // recorded frame steps, in order
    std::vector<Event> events;  // by time; events of the same time keep their order

    // The script, or one error "file:line: message" on a fault.
    static Result<InputScript> Parse(std::string_view text, const std::string& file);
    static Result<InputScript> Load(const std::string& path);

    // How long the session runs: `end`, else the recorded steps, else one second past the last
    // event's end.
    double Duration() const;

    static const char* PhaseName(TouchPhase phase);
};

}  // namespace zarvel
