#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Result.h"

namespace zarvel {

class Engine;

// What the window run is asked for.
struct WindowOptions {
    int width = 1280;  // window size in points (pixels on ordinary screens)
    int height = 720;
    std::string title = "Zarvel";
    // Screenshot runs may draw offscreen when there is no display; play never runs invisibly
    // unless SDL_VIDEODRIVER asks for it.
    bool offscreenAllowed = false;
    bool vsync = true;
    int64_t frames = 0;          // stop after this many frames; 0: until the window closes
    double seconds = 0.0;        // stop after this much real time; 0: no limit
    float fixedDt = 0.0f;        // above 0: every frame advances this much (screenshots)
    std::string screenshotPath;  // a PNG of the last frame, when not empty
    // Recorded frame steps to replay first (a recorded session); the run ends with them.
    std::vector<float> steps;
    std::string assetsDir;  // where sound files are found
    // Around every frame's step, with the frame's time step (scripted input, recording).
    std::function<void(Engine&, float dt)> beforeStep;
    std::function<void(Engine&)> afterStep;
};

// The SDL2 backend: a window, its renderer drawing the frame's draw list, mouse and touch input,
// sounds, the browser. The only door to SDL for the rest of the game, so no other code includes
// SDL headers.
class SdlBackend {
public:
    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and installs the font, sounds and browser into the engine. Fails with a
    // one-line reason (no display, no font) when the game cannot show a window.
    Result<void> Open(Engine& engine, const WindowOptions& options);
    // One frame: events, the game's step, drawing. False once the run is over (the window
    // closed, the game quit, the frame count reached).
    bool Step(Engine& engine);
    // Frames until the run is over. Returns the exit code: non-zero when the screenshot could
    // not be written (see Error).
    int Run(Engine& engine);
    int64_t FramesRun() const;
    const std::string& Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Installs WenQuanYi Micro Hei as the current engine's font when it is there, so a headless run
// lays text out as the window does; false (the fixed-advance font stays) when it is missing.
bool InstallSystemFont();

}  // namespace zarvel
