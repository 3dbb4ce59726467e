#include "Platform/Backend/Sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Audio/AudioOutput.h"
#include "Platform/Backend/Sdl/SdlAudio.h"
#include "Platform/Backend/Sdl/SdlDrawListRenderer.h"
#include "Platform/Backend/Sdl/SdlInput.h"
#include "Platform/Backend/Sdl/SdlVideo.h"
#include "Platform/Backend/Sdl/TtfFont.h"
#include "Platform/Core/Application.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Screen.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/DrawList.h"
#include "Platform/Render/FontService.h"
#include "Platform/Storage/OutputFile.h"

namespace zarvel {

namespace {
// A frame longer than this (a stall, a debugger) advances the game by this much only.
constexpr float MAX_FRAME_SECONDS = 0.1f;
constexpr float MIN_FRAME_SECONDS = 0.000001f;
constexpr float TARGET_FRAME_SECONDS = 1.0f / 60.0f;

// An SDL stream that writes into a string (at its position, so a seek back works too); closing
// it frees only the stream.
struct MemoryStream {
    std::string* bytes;
    size_t position = 0;
};
MemoryStream& StreamOf(SDL_RWops* rw) {
    return *static_cast<MemoryStream*>(rw->hidden.unknown.data1);
}
SDL_RWops* MemorySink(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new MemoryStream{&bytes};
    rw->size = [](SDL_RWops* r) { return static_cast<Sint64>(StreamOf(r).bytes->size()); };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        MemoryStream& m = StreamOf(r);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.position)
                                                    : static_cast<Sint64>(m.bytes->size());
        if (base + offset < 0) return SDL_SetError("seek before the start");
        m.position = static_cast<size_t>(base + offset);
        return static_cast<Sint64>(m.position);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
        MemoryStream& m = StreamOf(r);
        const size_t n = size * count;
        if (m.bytes->size() < m.position + n) m.bytes->resize(m.position + n);
        std::memcpy(m.bytes->data() + m.position, data, n);
        m.position += n;
        return count;
    };
    rw->close = [](SDL_RWops* r) {
        delete &StreamOf(r);
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}
}  // namespace

struct SdlBackend::Impl {
    WindowOptions options;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    std::unique_ptr<SdlDrawListRenderer> drawer;
    SdlInput input;
    bool fullScreen = false;
    bool paused = false;
    int64_t frames = 0;
    Uint64 lastCounter = 0;
    double elapsed = 0.0;  // unscaled time the frames advanced
    size_t nextStep = 0;   // into options.steps
    int screenRevision = -1;
    bool screenshotTaken = false;
    bool done = false;
    std::string error;
    int sceneListener = 0;
    Engine* engine = nullptr;

    ~Impl() {
        if (engine) {
            DrawListBuilder::Install(*engine);  // frames go on being built, shown nowhere
            if (sceneListener) engine->RemoveSceneLoadedListener(sceneListener);
            // The sound device goes with the window; the engine keeps a silent output.
            Audio::Install(std::make_unique<SilentAudioOutput>());
            Application::SetURLOpener(nullptr);
        }
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SdlVideo::Stop();
        SDL_Quit();
    }

    SdlInput::Scale PixelScale() const {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        SDL_GetWindowSize(window, &ww, &wh);
        SdlInput::Scale s;
        s.pixelWidth = static_cast<float>(std::max(pw, 1));
        s.pixelHeight = static_cast<float>(std::max(ph, 1));
        s.x = ww > 0 ? s.pixelWidth / static_cast<float>(ww) : 1.0f;
        s.y = wh > 0 ? s.pixelHeight / static_cast<float>(wh) : 1.0f;
        return s;
    }

    // The cameras and the draw list follow the window's size in pixels.
    void SyncScreen() {
        const SdlInput::Scale s = PixelScale();
        const int w = static_cast<int>(s.pixelWidth), h = static_cast<int>(s.pixelHeight);
        for (Component* c : engine->ComponentsOfKind(ComponentKind::Camera))
            if (c && !c->IsDestroyRequested()) static_cast<Camera*>(c)->SetScreenSize(w, h);
        DrawListBuilder::Of(*engine).SetScreenSize(w, h);
        Screen::SetSize(w, h);
        // The scene's orientation components decide which window shapes it takes.
        const ScreenState& screen = Screen::State();
        if (screen.revision != screenRevision) {
            screenRevision = screen.revision;
            KeepShape(screen.AllowsLandscape(), screen.AllowsPortrait());
        }
    }

    // Turns the window to a shape the scene allows: a landscape-only scene gets a wide window,
    // a portrait-only one a tall window; with both (or neither) allowed the user decides.
    void KeepShape(bool landscape, bool portrait) {
        if (landscape == portrait) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if ((landscape && h > w) || (portrait && w > h)) SDL_SetWindowSize(window, h, w);
    }

    void Pause(bool pause) {
        if (pause == paused) return;
        paused = pause;
        if (pause) input.CancelAll();
        engine->ApplicationPause(pause);
    }

    void PumpEvents() {
        const SdlInput::Scale scale = PixelScale();
        const bool scripted = options.fixedDt > 0.0f;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (input.Handle(e, scale)) continue;
            switch (e.type) {
                case SDL_QUIT:
                    engine->RequestQuit();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        // A user who drags the window into a shape the scene forbids gets it
                        // turned back.
                        const ScreenState& screen = Screen::State();
                        KeepShape(screen.AllowsLandscape(), screen.AllowsPortrait());
                    }
                    if (scripted) break;  // a screenshot run does not depend on the desktop
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Pause(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Pause(false);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    Pause(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    Pause(false);
                    break;
                case SDL_RENDER_TARGETS_RESET:
                case SDL_RENDER_DEVICE_RESET:
                    if (drawer) drawer->InvalidateCaches();
                    break;
                default:
                    break;
            }
        }
        engine->Input().QueueTouches(input.NextFrame());
        const float scroll = input.TakeScroll();
        if (scroll != 0.0f) engine->Input().QueueScroll(scroll);
        // Only a live change: a scripted pointer stays until the mouse itself moves.
        if (input.TakePointerChanged()) engine->Input().QueuePointer(input.Pointer());
        for (Key k : input.TakeKeysDown())
            engine->Input().QueueKeyDown(k);
        for (Key k : input.TakeKeysUp())
            engine->Input().QueueKeyUp(k);
        ApplyFullScreen();
    }

    // Game code asks for full screen through the screen state (F11, Alt+Enter); the window
    // follows it, on the desktop's resolution.
    void ApplyFullScreen() {
        const bool want = Screen::State().fullScreen;
        if (want == fullScreen) return;
        fullScreen = want;
        if (SDL_SetWindowFullscreen(window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Log::Warning(std::string("cannot change full screen: ") + SDL_GetError());
    }

    bool SaveScreenshot() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!shot) {
            error = std::string("cannot take the screenshot: ") + SDL_GetError();
            return false;
        }
        bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                       shot->pitch) == 0;
        // Encoded in memory, then written as every output is (a file replaced whole, a device
        // or FIFO in place, "-" to standard output).
        std::string png;
        SDL_RWops* sink = ok ? MemorySink(png) : nullptr;
        ok = sink && IMG_SavePNG_RW(shot, sink, 1) == 0;
        SDL_FreeSurface(shot);
        if (!ok) {
            error = "cannot write the screenshot " + options.screenshotPath + ": " + SDL_GetError();
            return false;
        }
        if (auto written = OutputFile::WriteWhole(options.screenshotPath, png); !written) {
            error = "cannot write the screenshot: " + written.ErrorText();
            return false;
        }
        return true;
    }

    void Present(const DrawList& list) {
        drawer->Draw(list);
        const bool last = options.frames > 0 && frames + 1 >= options.frames;
        if (last && !options.screenshotPath.empty() && !screenshotTaken) {
            screenshotTaken = true;
            if (SaveScreenshot()) Log::Info("Screenshot written to " + options.screenshotPath);
        }
        SDL_RenderPresent(renderer);
    }
};

SdlBackend::SdlBackend() : _impl(std::make_unique<Impl>()) {}
SdlBackend::~SdlBackend() = default;

int64_t SdlBackend::FramesRun() const {
    return _impl->frames;
}
const std::string& SdlBackend::Error() const {
    return _impl->error;
}

Result<void> SdlBackend::Open(Engine& engine, const WindowOptions& options) {
    Impl& m = *_impl;
    m.options = options;
    if (auto started = SdlVideo::Start(options.offscreenAllowed); !started) return started;
    m.videoStarted = true;
    const bool offscreen = SdlVideo::IsOffscreen();
    // Drawing without a display is software drawing: the same pixels on every machine.
    if (offscreen) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    auto opened = TtfFont::Open(TtfFont::DEFAULT_PATH);
    if (!opened) return Result<void>::Failure(opened);
    std::unique_ptr<TtfFont> font = std::move(opened).Value();
    m.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 1), std::max(options.height, 1),
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window)
        return Result<void>::Failure(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(m.window, 320, 240);
    const bool wantVsync = options.vsync && options.fixedDt <= 0.0f;
    m.renderer = SDL_CreateRenderer(m.window, -1, wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.renderer)
        return Result<void>::Failure(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m.renderer, &info);
    // Offscreen there is no screen to wait for, whatever the renderer says.
    m.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !offscreen;
    m.engine = &engine;
    Fonts::Install(std::move(font));
    m.drawer = std::make_unique<SdlDrawListRenderer>(
        m.renderer, dynamic_cast<const TtfFont*>(&Fonts::Current()));
    Audio::Install(std::make_unique<SdlAudio>(options.assetsDir));
    Application::SetURLOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    DrawListBuilder::Install(engine, [this](const DrawList& list) { _impl->Present(list); });
    m.sceneListener =
        engine.AddSceneLoadedListener([this](const std::string&) { _impl->SyncScreen(); });
    m.SyncScreen();
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(m.renderer, &pw, &ph);
    Log::Info(std::string("Window ") + std::to_string(pw) + "x" + std::to_string(ph) + " on the " +
              SDL_GetCurrentVideoDriver() + " driver, " + info.name + " renderer" +
              (m.vsync ? ", vsync" : ""));
    return Result<void>::Success();
}

bool SdlBackend::Step(Engine& engine) {
    Impl& m = *_impl;
    if (m.done || engine.QuitRequested()) return false;
    m.done = true;  // until this frame has run
    const bool fixed = m.options.fixedDt > 0.0f;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    m.PumpEvents();
    if (engine.QuitRequested()) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (m.lastCounter == 0) m.lastCounter = now;
    const bool replay = m.nextStep < m.options.steps.size();
    const float dt =
        replay ? m.options.steps[m.nextStep++]
        : fixed
            ? m.options.fixedDt
            // At least a microsecond: the first frame measures nothing, and a recorded step
            // of 0 would not replay (a script's steps are above 0).
            : std::clamp(static_cast<float>(static_cast<double>(now - m.lastCounter) / frequency),
                         MIN_FRAME_SECONDS, MAX_FRAME_SECONDS);
    m.lastCounter = now;
    m.SyncScreen();
    // At game speed N the frame runs N steps of its time step; the last one is drawn. A recorded
    // session gives every step its own recorded time. The first frame, which loads the scene,
    // is one step, as in the headless runner, so that what the caller does after it (the
    // computer player) starts at the same step at every speed.
    const int steps = m.frames == 0 ? 1 : engine.StepsPerFrame();
    bool replayOver = false;
    for (int i = 0; i < steps; ++i) {
        float stepDt = dt;
        if (i > 0) {
            if (replay && m.nextStep >= m.options.steps.size()) {
                replayOver = true;
                break;
            }
            if (replay) stepDt = m.options.steps[m.nextStep++];
            engine.Input().QueueHeldTouches();
        }
        const bool draw = i == steps - 1;
        if (m.options.beforeStep) m.options.beforeStep(engine, stepDt);
        engine.Step(stepDt, draw);
        if (m.options.afterStep) m.options.afterStep(engine);
        if (!draw && engine.QuitRequested()) {
            engine.Draw();
            break;
        }
    }
    if (replayOver) engine.Draw();
    ++m.frames;
    m.elapsed += dt;
    if (m.options.frames > 0 && m.frames >= m.options.frames) return false;
    if (m.options.seconds > 0.0 && m.elapsed >= m.options.seconds - 1e-6) return false;
    if (replay && m.nextStep >= m.options.steps.size()) return false;  // the session is over
    m.done = engine.QuitRequested();
    if (!fixed && !m.vsync) {
        // No vsync to hold the pace (offscreen, some drivers): do not spin at full speed.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < TARGET_FRAME_SECONDS)
            SDL_Delay(static_cast<Uint32>((TARGET_FRAME_SECONDS - spent) * 1000.0));
    }
    return !m.done;
}

int SdlBackend::Run(Engine& engine) {
    while (Step(engine)) {
    }
    Impl& m = *_impl;
    if (!m.options.screenshotPath.empty() && !m.screenshotTaken && m.error.empty())
        m.error =
            "the game ended after " + std::to_string(m.frames) + " frames, before the screenshot";
    return m.error.empty() ? 0 : 1;
}

bool InstallSystemFont() {
    auto font = TtfFont::Open(TtfFont::DEFAULT_PATH);
    if (!font) return false;
    Fonts::Install(std::move(font).Value());
    return true;
}

}  // namespace zarvel
