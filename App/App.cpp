#include "App/App.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "App/CommandLine.h"
#include "Game/GameComponents.h"
#include "Game/Over/AdvancedVictoryManager.h"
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
constexpr double DEFAULT_UNTIL_END_SECONDS = 3600.0;

bool GameDecided() {
    const AdvancedVictoryManager* m = AdvancedVictoryManager::Instance.Get();
    return m && m->IsGameEnded();
}

// The one line of --until-end: how the game ended, in game time.
std::string EndLine(const Engine& engine) {
    const AdvancedVictoryManager* m = AdvancedVictoryManager::Instance.Get();
    if (!m || !m->IsGameEnded())
        return Format("undecided after {0:F1} s", engine.GetClock().time);
    return Format("{0} at {1:F1} s", AdvancedVictoryManager::OutcomeName(m->GetOutcome()),
                  m->EndTime());
}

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
        o.seconds.value_or(o.untilEnd ? DEFAULT_UNTIL_END_SECONDS : DEFAULT_HEADLESS_SECONDS);
    Log::Info("Zarvel " + std::string(VERSION) + ": scene '" + scene + "', " +
              Format("{0:F1}", seconds) + " s without a window; data in " + DataDirectory::Path());
    auto load = engine.LoadSceneAsync(scene);
    HeadlessRunOptions run;
    run.fixedDt = o.fixedDt;
    // The first frame loads the scene; a scene that cannot load ends the run at once.
    engine.Step(o.fixedDt);
    if (load->failed) return 1;
    run.seconds = seconds - o.fixedDt;
    if (o.untilEnd) run.stopWhen = GameDecided;
    int64_t frames = 1 + RunHeadless(engine, run);
    Log::Info(Format("Ran {0:N0} frames, {1:F1} s of game time", frames, engine.GetClock().time));
    if (o.untilEnd) {
        std::printf("%s\n", EndLine(engine).c_str());
        std::fflush(stdout);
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
    LogSetup logs(o.verbose);
    Prefs::Open(DataDirectory::Combine(Prefs::FILE_NAME));

    Engine::Options eo;
    eo.seed = o.seedGiven ? o.seed : 1u;
    int code = 0;
    {
        Engine engine(eo);
        RegisterPlatformTypes();
        RegisterGameComponents();
        InstallAssetServices(engine, o.assetsDir.empty() ? ZARVEL_ASSETS_DIR : o.assetsDir);
        code = RunHeadlessGame(o, engine);
        engine.ApplicationQuit();
        UninstallAssetServices(engine);
    }
    Prefs::Save();
    return code;
}
