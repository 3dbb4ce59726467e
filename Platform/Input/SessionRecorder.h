#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Core/Input.h"
#include "Platform/Core/Result.h"

namespace zarvel {

class Engine;

// Records a session as an input script (docs/input-script.md) that replays it exactly: the
// scene, the seed, every frame's time step and every frame's touches, wheel turns, pointer moves
// and keys at the frame's unscaled time. Call AfterStep after each engine Step, in the window and
// headless.
class SessionRecorder {
public:
    SessionRecorder(std::string scene, uint32_t seed);

    void AfterStep(Engine& engine);
    std::string Text() const;
    Result<void> Save(const std::string& path) const;
    int64_t Frames() const { return static_cast<int64_t>(_steps.size()); }

private:
    std::string _scene;
    uint32_t _seed;
    std::vector<float> _steps;
    std::string _events;
    double _time = 0.0;
    PointerState _pointer;
    bool _pointerShown = false;
    std::array<bool, static_cast<size_t>(Key::Count)> _keysHeld{};
};

}  // namespace zarvel
