/*
 * Writes a running session down as script text. AfterStep reads the clock and input of each
 * finished step, keeping time steps as numbers and appending events as ready lines; Text joins
 * header, steps, events and end time, and Save writes that to a file. Pointer and key lines are
 * written on change, so their last state is kept between calls.
 */
#include "Platform/Input/SessionRecorder.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Core/Engine.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Storage/Files.h"

namespace zarvel {

namespace {
constexpr size_t STEPS_PER_LINE = 12;

// Shortest texts that read back as the same value: 9 digits for a float, 17 for a double.
std::string Exact(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}
std::string Exact(double v) {
    char b[40];
    // The digits matter to the player's test of event time against frame time: a time rounded up
    // even slightly would fall due one frame late.
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
}  // namespace

SessionRecorder::SessionRecorder(std::string scene, uint32_t seed)
    : _scene(std::move(scene)), _seed(seed) {}

// Needs one call per step: a missed one loses that step's length and its input.
void SessionRecorder::AfterStep(Engine& engine) {
    const Clock& clock = engine.GetClock();
    _steps.push_back(clock.unscaledDeltaTime);
    _time = clock.unscaledTime;
    const InputState& input = engine.Input();
    const std::string at = Exact(clock.unscaledTime);
    for (const Touch& t : input.Touches())
        _events += at + " touch " + std::to_string(t.fingerId) + " " +
                   InputScript::PhaseName(t.phase) + " " + Exact(t.position.x) + " " +
                   Exact(t.position.y) + "\n";
    const PointerState& pointer = input.Pointer();
    // _pointerShown gets the first position written even if it equals the default _pointer. While
    // the pointer is absent, the last state stays.
    if (pointer.present && (!_pointerShown || pointer.position != _pointer.position ||
                            pointer.panHeld != _pointer.panHeld)) {
        _events += at + " pointer " + Exact(pointer.position.x) + " " + Exact(pointer.position.y) +
                   (pointer.panHeld ? " held\n" : " up\n");
        _pointer = pointer;
        _pointerShown = true;
    }
    if (input.ScrollDelta() != 0.0f) _events += at + " wheel " + Exact(input.ScrollDelta()) + "\n";
    // Keys as they went down and up: a key pressed and released between two frames shows as
    // down in this frame and up in the next.
    for (size_t i = 0; i < _keysHeld.size(); ++i) {
        const Key k = static_cast<Key>(i);
        const bool held = input.GetKey(k);
        const bool down = input.GetKeyDown(k);
        if (down) _events += at + " keydown " + Keys::Name(k) + "\n";
        // Testing down as well catches a key already up again when its press is seen; both lines
        // then carry the same time, keydown first.
        if (!held && (down || _keysHeld[i])) _events += at + " keyup " + Keys::Name(k) + "\n";
        _keysHeld[i] = held;
    }
}

// Clears nothing, so it can be called in mid-session and again later.
std::string SessionRecorder::Text() const {
    std::string out = "# A recorded session; replay with: zarvel --headless --input-script FILE\n";
    if (!_scene.empty()) {
        std::string quoted;
        for (char c : _scene) {
            // A name such as a"b is written as a\"b, so the quote does not end the string early.
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        out += "scene \"" + quoted + "\"\n";
    }
    out += "seed " + std::to_string(_seed) + "\n";
    // 30 steps give lines of 12, 12 and 6.
    for (size_t i = 0; i < _steps.size(); i += STEPS_PER_LINE) {
        out += "steps";
        for (size_t j = i; j < std::min(_steps.size(), i + STEPS_PER_LINE); ++j)
            out += " " + Exact(_steps[j]);
        out += "\n";
    }
    out += _events;
    out += "end " + Exact(_time) + "\n";
    return out;
}

Result<void> SessionRecorder::Save(const std::string& path) const {
    return Files::WriteText(path, Text());
}

}  // namespace zarvel
