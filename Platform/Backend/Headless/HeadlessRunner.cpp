#include "Platform/Backend/Headless/HeadlessRunner.h"

#include <cmath>

#include "Platform/Core/Engine.h"

int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options) {
    if (options.fixedDt <= 0) return 0;
    // Whole frames; a run of 1 s at 1/60 s is 60 frames, not 61 from rounding.
    const double wanted = std::ceil(options.seconds / options.fixedDt - 1e-6);
    // A count beyond what the counter holds (or NaN) must not reach the conversion.
    constexpr double MAX_FRAMES = 9.0e18;
    if (!(wanted > 0)) return 0;
    const auto frames = static_cast<int64_t>(std::fmin(wanted, MAX_FRAMES));
    int64_t run = 0;
    while (run < frames && !engine.QuitRequested()) {
        engine.Step(options.fixedDt);
        ++run;
    }
    return run;
}
