#pragma once

#include <cstdint>

class Engine;

// Runs frames without a window: a fixed step per frame, for tests, simulation and benchmarks.
struct HeadlessRunOptions {
    double seconds = 10.0;  // unscaled time to run
    float fixedDt = 1.0f / 60.0f;
};

// Steps until the time is up or the game asks to quit; returns the number of frames run.
int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options);
