#include "App/App.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "App/CommandLine.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/PlatformTypes.h"
#include "Platform/Backend/Headless/HeadlessRunner.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/LogSinks.h"
#include "Platform/Storage/DataDirectory.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/Format.h"
#ifdef ZARVEL_HAS_SDL
#include "Platform/Backend/Sdl/SdlBackend.h"
#endif

namespace {
constexpr const char* VERSION = "0.1.0";
constexpr const char* DEFAULT_SCENE = "Skirmish";
constexpr double DEFAULT_HEADLESS_SECONDS = 10.0;

// Log sinks for the length of a run.
class LogSetup {
public:
    explicit LogSetup(bool verbose)
        : _console(std::make_shared<ConsoleSink>(verbose)), _file(FileSink::InDataDirectory()) {
        Log::AddSink(_console);
        if (_file->IsOpen()) Log::AddSink(_file);
    }
    ~LogSetup() {
        Log::RemoveSink(_file);
        Log::RemoveSink(_console);
    }
    LogSetup(const LogSetup&) = delete;
    LogSetup& operator=(const LogSetup&) = delete;

private:
    std::shared_ptr<ConsoleSink> _console;
    std::shared_ptr<FileSink> _file;
};

int RunHeadlessGame(const AppOptions& o, Engine& engine) {
    const std::string scene = o.scene.empty() ? DEFAULT_SCENE : o.scene;
    const double seconds =
        o.frames > 0 ? o.frames * o.fixedDt : o.seconds.value_or(DEFAULT_HEADLESS_SECONDS);
    Log::Info("Zarvel " + std::string(VERSION) + ": scene '" + scene + "', " +
              Format("{0:F1}", seconds) + " s without a window; data in " + DataDirectory::Path());
    auto load = engine.LoadSceneAsync(scene);
    HeadlessRunOptions run;
    run.fixedDt = o.fixedDt;
    // The first frame loads the scene; a scene that cannot load ends the run at once.
    engine.Step(o.fixedDt);
    if (load->failed) return 1;
    run.seconds = seconds - o.fixedDt;
    int64_t frames = 1 + RunHeadless(engine, run);
    Log::Info(Format("Ran {0:N0} frames, {1:F1} s of game time", frames, engine.GetClock().time));
    return 0;
}
// A window of real-time frames, or N fixed steps with --frames/--screenshot.
int RunWindowGame(const AppOptions& o, Engine& engine, const std::string& assetsDir) {
#ifdef ZARVEL_HAS_SDL
    WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.offscreenAllowed = !o.screenshot.empty();
    w.screenshotPath = o.screenshot;
    w.frames = o.frames > 0 ? o.frames : (o.screenshot.empty() ? 0 : 1);
    // A screenshot shows the same frame on every run: fixed steps, no vsync.
    if (!o.screenshot.empty()) w.fixedDt = o.fixedDt;
    w.assetsDir = assetsDir;
    SdlBackend backend;
    std::string error;
    if (!backend.Open(engine, w, error)) {
        std::fprintf(stderr, "zarvel: %s\n", error.c_str());
        return 1;
    }
    const std::string scene = o.scene.empty() ? DEFAULT_SCENE : o.scene;
    Log::Info("Zarvel " + std::string(VERSION) + ": scene '" + scene + "' in a window; data in " +
              DataDirectory::Path());
    auto load = engine.LoadSceneAsync(scene);
    // The first frame loads the scene; a scene that cannot load ends the run at once.
    backend.Step(engine);
    if (load->failed) return 1;
    const int code = backend.Run(engine);  // the rest of the frames
    if (code != 0) std::fprintf(stderr, "zarvel: %s\n", backend.Error().c_str());
    return code;
#else
    (void)engine;
    (void)assetsDir;
    std::fprintf(stderr, "zarvel: %s\n",
                 o.screenshot.empty()
                     ? "this build has no window (SDL2 was not found); run with --headless"
                     : "this build has no window (SDL2 was not found) to take a screenshot");
    return 1;
#endif
}
}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zarvel: %s\n", parsed.error.c_str());
        return 2;
    }
    const AppOptions& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("zarvel %s\n", VERSION);
        return 0;
    }

    if (!o.dataDir.empty()) DataDirectory::Set(o.dataDir);
    if (!Files::DirectoryExists(DataDirectory::Path())) {
        std::fprintf(stderr, "zarvel: cannot use the data directory '%s'\n",
                     DataDirectory::Resolve().c_str());
        return 1;
    }
    LogSetup logs(o.verbose);
    Prefs::Open(DataDirectory::Combine(Prefs::FILE_NAME));

    Engine::Options eo;
    eo.seed = o.seedGiven ? o.seed : 1u;
    int code = 0;
    {
        Engine engine(eo);
        RegisterPlatformTypes();
        RegisterGameComponents();
        const std::string assetsDir = o.assetsDir.empty() ? ZARVEL_ASSETS_DIR : o.assetsDir;
        InstallAssetServices(engine, assetsDir);
#ifdef ZARVEL_HAS_SDL
        if (o.headless) InstallSystemFont();  // text lays out as in the window
#endif
        code = o.headless ? RunHeadlessGame(o, engine) : RunWindowGame(o, engine, assetsDir);
        engine.ApplicationQuit();
        UninstallAssetServices(engine);
    }
    Prefs::Save();
    return code;
}
