#include "Platform/Input/SessionRecorder.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Core/Engine.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Storage/Files.h"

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
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}
}  // namespace

SessionRecorder::SessionRecorder(std::string scene, uint32_t seed)
    : _scene(std::move(scene)), _seed(seed) {}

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
    if (input.ScrollDelta() != 0.0f) _events += at + " wheel " + Exact(input.ScrollDelta()) + "\n";
}

std::string SessionRecorder::Text() const {
    std::string out = "# A recorded session; replay with: zarvel --headless --input-script FILE\n";
    if (!_scene.empty()) {
        std::string quoted;
        for (char c : _scene) {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        out += "scene \"" + quoted + "\"\n";
    }
    out += "seed " + std::to_string(_seed) + "\n";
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

FileResult SessionRecorder::Save(const std::string& path) const {
    return Files::WriteText(path, Text());
}
