#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zarvel {

class Engine;

// Runs frames without a window: a fixed step per frame, for tests, simulation and benchmarks.
struct HeadlessRunOptions {
    double seconds = 10.0;  // unscaled time to run
    float fixedDt = 1.0f / 60.0f;
    // Recorded frame steps, played first, one per frame (a session replays with the frame times
    // it had) while `seconds` have not passed; the run then goes on with fixedDt until they
    // have.
    std::vector<float> steps;
    // Called around every frame with its step (scripted input, recording).
    std::function<void(Engine&, float dt)> beforeStep;
    std::function<void(Engine&)> afterStep;
};

// Steps until the time is up or the game asks to quit; returns the number of steps run. The
// game speed groups the steps into drawn frames and changes nothing else: the same seconds
// play the same battle at every speed.
int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options);

}  // namespace zarvel
