#include "App/App.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "App/CommandLine.h"
#include "App/ScriptedSession.h"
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

int RunHeadlessGame(const AppOptions& o, Engine& engine, ScriptedSession& session) {
    const std::string scene = session.Scene(o, DEFAULT_SCENE);
    const double seconds = o.seconds.value_or(session.Seconds().value_or(DEFAULT_HEADLESS_SECONDS));
    Log::Info("Zarvel " + std::string(VERSION) + ": scene '" + scene + "', " +
              Format("{0:F1}", seconds) + " s without a window; data in " + DataDirectory::Path());
    auto load = engine.LoadSceneAsync(scene);
    HeadlessRunOptions run;
    run.fixedDt = o.fixedDt;
    run.steps = session.Steps();
    run.beforeStep = [&session](Engine& e, float dt) { session.BeforeStep(e, dt); };
    run.afterStep = [&session](Engine& e) { session.AfterStep(e); };
    // The first frame loads the scene; a scene that cannot load ends the run at once.
    const float firstDt = run.steps.empty() ? o.fixedDt : run.steps.front();
    if (!run.steps.empty()) run.steps.erase(run.steps.begin());
    run.beforeStep(engine, firstDt);
    engine.Step(firstDt);
    run.afterStep(engine);
    if (load->failed) return 1;
    run.seconds = seconds - firstDt;
    int64_t frames = 1 + RunHeadless(engine, run);
    Log::Info(Format("Ran {0:N0} frames, {1:F1} s of game time", frames, engine.GetClock().time));
    std::string error;
    if (!session.Finish(error)) {
        Log::Error(error);
        return 1;
    }
    return 0;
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
    ScriptedSession session;
    std::string scriptError;
    if (!session.Open(o, scriptError)) {
        std::fprintf(stderr, "zarvel: %s\n", scriptError.c_str());
        return 1;
    }
    LogSetup logs(o.verbose);
    Prefs::Open(DataDirectory::Combine(Prefs::FILE_NAME));

    Engine::Options eo;
    eo.seed = session.Seed(o);
    session.StartRecording(o, session.Scene(o, DEFAULT_SCENE), eo.seed);
    int code = 0;
    {
        Engine engine(eo);
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(engine, o.assetsDir.empty() ? ZARVEL_ASSETS_DIR : o.assetsDir);
        code = RunHeadlessGame(o, engine, session);
        engine.ApplicationQuit();
        UninstallAssetServices(engine);
    }
    Prefs::Save();
    return code;
}
