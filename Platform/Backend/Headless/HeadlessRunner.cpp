#include "Platform/Backend/Headless/HeadlessRunner.h"

#include <cmath>

#include "Platform/Core/Engine.h"

namespace zarvel {

int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options) {
    if (options.fixedDt <= 0) return 0;
    int64_t run = 0;
    // At game speed N a drawn frame is N steps; only the last of them is drawn.
    int stepsLeftInFrame = 0;
    bool lastDrawn = true;
    auto frame = [&](float dt) {
        if (stepsLeftInFrame <= 0) stepsLeftInFrame = engine.StepsPerFrame();
        lastDrawn = --stepsLeftInFrame == 0;
        if (options.beforeStep) options.beforeStep(engine, dt);
        engine.Step(dt, lastDrawn);
        if (options.afterStep) options.afterStep(engine);
        ++run;
    };
    // A run that ends inside a frame still shows its last step.
    auto drawLast = [&] {
        if (!lastDrawn) engine.Draw();
        return run;
    };
    double played = 0.0;
    for (float dt : options.steps) {
        // A shorter run cuts a recording short (the slack absorbs rounding of the sums).
        if (engine.QuitRequested() || played >= options.seconds - 1e-6) return drawLast();
        frame(dt);
        played += static_cast<double>(dt);
    }
    // Whole frames; a run of 1 s at 1/60 s is 60 frames, not 61 from rounding.
    const double left = options.seconds - played;
    const double wanted = std::ceil(left / options.fixedDt - 1e-6);
    // A count beyond what the counter holds (or NaN) must not reach the conversion.
    constexpr double MAX_FRAMES = 9.0e18;
    const auto frames =
        left > 0 && wanted > 0 ? static_cast<int64_t>(std::fmin(wanted, MAX_FRAMES)) : int64_t{0};
    for (int64_t i = 0; i < frames && !engine.QuitRequested(); ++i)
        frame(options.fixedDt);
    return drawLast();
}

}  // namespace zarvel
