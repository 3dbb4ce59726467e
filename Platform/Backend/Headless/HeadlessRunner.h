#pragma once

#include <cstdint>
#include <functional>

class Engine;

// Runs frames without a window: a fixed step per frame, for tests, simulation and benchmarks.
struct HeadlessRunOptions {
    double seconds = 10.0;  // unscaled time to run
    float fixedDt = 1.0f / 60.0f;
    // Asked before every frame: true ends the run early.
    std::function<bool()> stopWhen;
};

// Steps until the time is up, the game asks to quit or stopWhen says so; returns the number of frames run.
int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options);
