#include "Platform/Backend/Headless/HeadlessRunner.h"

#include <cmath>

#include "Platform/Core/Engine.h"

int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options) {
    if (options.fixedDt <= 0) return 0;
    // Whole frames; a run of 1 s at 1/60 s is 60 frames, not 61 from rounding.
    const auto frames = static_cast<int64_t>(std::ceil(options.seconds / options.fixedDt - 1e-6));
    int64_t run = 0;
    while (run < frames && !engine.QuitRequested()) {
        engine.Step(options.fixedDt);
        ++run;
    }
    return run;
}
