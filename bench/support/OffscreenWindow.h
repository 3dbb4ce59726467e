#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"

namespace zarvel {

// The window of the SDL benchmarks: a canvas on the offscreen driver (software drawing) and the
// counters of what it redrew. Header only: bench/support is one library, built without the
// window too, and a benchmark that includes the SDL backend is left out of that build.
namespace OffscreenWindow {

// The canvas at width x height, or null with the benchmark marked skipped (no offscreen driver).
inline std::unique_ptr<SdlOffscreenCanvas> Open(benchmark::State& state, int width = 1280,
                                                int height = 720) {
    auto canvas = SdlOffscreenCanvas::Open(width, height);
    if (!canvas) {
        state.SkipWithError(canvas.ErrorText().c_str());
        return nullptr;
    }
    return std::move(canvas).Value();
}

// Per frame of the benchmark's iterations, from the canvas's counts before the first and after
// the last: the tiles drawn into the tile layer, its full redraws and its scaled frames; and the
// last frame's draw calls.
inline void Count(benchmark::State& state, const SdlOffscreenCanvas::Stats& before,
                  const SdlOffscreenCanvas::Stats& after) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = after.drawCalls;
    state.counters["tilesRedrawn/frame"] = (after.tilesDrawn - before.tilesDrawn) / frames;
    state.counters["fullRedraws/frame"] = (after.fullRedraws - before.fullRedraws) / frames;
    state.counters["scaled/frame"] = (after.scaled - before.scaled) / frames;
}

}  // namespace OffscreenWindow

}  // namespace zarvel
