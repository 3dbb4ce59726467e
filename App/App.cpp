#include "App/App.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "App/AssetCheck.h"
#include "App/AssetsLocation.h"
#include "App/CommandLine.h"
#include "App/FrameDump.h"
#include "App/HeadlessBattle.h"
#include "App/ScriptedSession.h"
#include "Game/Core/LevelSceneCheck.h"
#include "Game/FactionPalette.h"
#include "Game/GameComponents.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Game/RandomMap/RandomMapBattle.h"
#include "Game/Save/SaveSystem.h"
#include "Game/Settings/GameSettings.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Backend/Headless/HeadlessRunner.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/LogSinks.h"
#include "Platform/Core/Screen.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Storage/DataDirectory.h"
#include "Platform/Storage/Files.h"
#include "Platform/Storage/OutputFile.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/Format.h"
#include "Platform/Types/PlatformTypes.h"
#ifdef ZARVEL_HAS_SDL
#include "Platform/Backend/Sdl/SdlBackend.h"
#endif

namespace zarvel {

namespace {
// The project's version, from the build.
constexpr const char* VERSION = ZARVEL_VERSION;
constexpr const char* DEFAULT_SCENE = "MainMenu";  // as a player starting the game expects
constexpr double DEFAULT_HEADLESS_SECONDS = 10.0;
constexpr double DEFAULT_UNTIL_END_SECONDS = 3600.0;

// --until-end: the run stops in the frame in which the level's victory manager decides the game
// (at once when it already has).
void StopWhenDecided(Engine& engine) {
    if (AdvancedVictoryManager* m = AdvancedVictoryManager::Instance.Get())
        m->AddGameEndListener([&engine](bool) { engine.RequestQuit(); });
}

// The one line of --until-end: how the game ended, in game time.
std::string EndLine(const Engine& engine) {
    const AdvancedVictoryManager* m = AdvancedVictoryManager::Instance.Get();
    if (!m || !m->IsGameEnded()) return Format("undecided after {0:F1} s", engine.GetClock().time);
    return Format("{0} at {1:F1} s", AdvancedVictoryManager::OutcomeName(m->GetOutcome()),
                  m->EndTime());
}

// The console and the log file, for the length of the run: they belong to the engine, so lines
// logged while it shuts down still reach them.
void InstallLogSinks(bool verbose) {
    Log::AddSink(std::make_shared<ConsoleSink>(verbose));
    auto file = std::make_shared<FileSink>(DataDirectory::Combine(FileSink::FILE_NAME));
    if (file->IsOpen()) Log::AddSink(std::move(file));
}

// The data directory, made when missing; the reason when the game could not keep its files there.
Result<void> UsableDirectory(const std::string& dir) {
    if (!Files::DirectoryExists(dir)) {
        if (auto created = Files::CreateDirectory(dir); !created) return created;
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return Result<void>::Failure("\"" + dir + "\" is not writable: " + std::strerror(errno));
    return Result<void>::Success();
}

int RunHeadlessGame(const AppOptions& o, Engine& engine, ScriptedSession& session) {
    const std::string scene = session.Scene(o, DEFAULT_SCENE);
    const double seconds =
        o.frames > 0 ? o.frames * o.fixedDt
                     : o.seconds.value_or(session.Seconds().value_or(
                           o.untilEnd ? DEFAULT_UNTIL_END_SECONDS : DEFAULT_HEADLESS_SECONDS));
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
    if (o.aiPlayer) HeadlessBattle::PlayEveryLevel(engine, o.humanPlayer);
    run.seconds = seconds - firstDt;
    if (o.untilEnd) StopWhenDecided(engine);
    int64_t frames = 1 + RunHeadless(engine, run);
    Log::Info(Format("Ran {0:N0} frames, {1:F1} s of game time", frames, engine.GetClock().time));
    if (auto finished = session.Finish(); !finished) {
        Log::Error(finished.ErrorText());
        return 1;
    }
    if (o.untilEnd) {
        std::printf("%s\n", EndLine(engine).c_str());
        std::fflush(stdout);
    }
    if (o.summary) std::fputs(HeadlessBattle::SummaryText().c_str(), stdout);
    if (!o.summaryJson.empty()) {
        auto written = OutputFile::WriteWhole(o.summaryJson,
                                              HeadlessBattle::SummaryJson(engine.GetClock().time));
        if (!written) {
            std::fprintf(stderr, "zarvel: %s\n", written.ErrorText().c_str());
            return 1;
        }
    }
    return 0;
}

int DumpLastFrame(const std::string& path, Engine& engine) {
    if (auto written = WriteFrameDump(path, DrawListBuilder::Of(engine).LastFrame(), engine);
        !written) {
        Log::Error(written.ErrorText());
        return 1;
    }
    Log::Info("Wrote the last frame's draw list to " + path);
    return 0;
}

// A window of real-time frames, or N fixed steps with --frames/--screenshot.
int RunWindowGame(const AppOptions& o, Engine& engine, const std::string& assetsDir,
                  ScriptedSession& session) {
#ifdef ZARVEL_HAS_SDL
    WindowOptions w;
    w.width = o.screenWidth;
    w.height = o.screenHeight;
    w.offscreenAllowed = !o.screenshot.empty();
    w.screenshotPath = o.screenshot;
    w.frames = o.frames > 0 ? o.frames : (o.screenshot.empty() ? 0 : 1);
    // A script ends the window run with it; a person playing closes the window.
    w.seconds = o.seconds.value_or(session.Seconds().value_or(0.0));
    // A screenshot shows the same frame on every run: fixed steps, no vsync. A recorded
    // session replays its own frame steps.
    if (!o.screenshot.empty()) w.fixedDt = o.fixedDt;
    w.steps = session.Steps();
    w.beforeStep = [&session](Engine& e, float dt) { session.BeforeStep(e, dt); };
    w.afterStep = [&session](Engine& e) { session.AfterStep(e); };
    w.assetsDir = assetsDir;
    SdlBackend backend;
    if (auto opened = backend.Open(engine, w); !opened) {
        std::fprintf(stderr, "zarvel: %s\n", opened.ErrorText().c_str());
        return 1;
    }
    const std::string scene = session.Scene(o, DEFAULT_SCENE);
    Log::Info("Zarvel " + std::string(VERSION) + ": scene '" + scene + "' in a window; data in " +
              DataDirectory::Path());
    auto load = engine.LoadSceneAsync(scene);
    // The first frame loads the scene; a scene that cannot load ends the run at once.
    backend.Step(engine);
    if (load->failed) return 1;
    if (o.aiPlayer) HeadlessBattle::PlayEveryLevel(engine, o.humanPlayer);  // watch it play
    int code = backend.Run(engine);  // the rest of the frames
    if (code != 0) std::fprintf(stderr, "zarvel: %s\n", backend.Error().c_str());
    if (auto finished = session.Finish(); !finished) {
        Log::Error(finished.ErrorText());
        code = 1;
    }
    return code;
#else
    (void)engine;
    (void)assetsDir;
    (void)session;
    std::fprintf(stderr, "zarvel: %s\n",
                 o.screenshot.empty()
                     ? "this build has no window (it was built without SDL2); run with --headless"
                     : "this build has no window (it was built without SDL2) to take a screenshot");
    return 1;
#endif
}
}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = ParseCommandLine(args);
    if (!parsed) {
        std::fprintf(stderr, "zarvel: %s\n", parsed.ErrorText().c_str());
        return 2;
    }
    const AppOptions& o = parsed.Value();
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("zarvel %s\n", VERSION);
#ifndef ZARVEL_HAS_SDL
        // Tools that compare frame dumps ask: text here lays out without the window's font.
        std::printf("built without a window (no SDL2)\n");
#endif
        return 0;
    }

    const auto found = AssetsLocation::Find(AssetsLocation::ForThisRun(o.assetsDir));
    if (!found) {
        std::fprintf(stderr, "zarvel: %s\n", found.ErrorText().c_str());
        return 1;
    }
    const AssetsFound& assets = found.Value();
    const std::string& assetsDir = assets.dir;
    // The check touches no data directory, log file or preferences.
    if (o.checkAssets) return AssetCheck::Run(assetsDir, stdout);

    // The script may choose the seed, so it is read before the engine is made.
    ScriptedSession session;
    if (auto opened = session.Open(o); !opened) {
        std::fprintf(stderr, "zarvel: %s\n", opened.ErrorText().c_str());
        return 1;
    }
    Engine::Options eo;
    eo.seed = session.Seed(o);
    // The engine comes first: the data directory, the log sinks and the preferences are its
    // services and go with it.
    Engine engine(eo);
    engine.GetClock().gameSpeed = o.speed;  // for this run only
    FactionPalette::Set(
        engine, FactionPalette::FromName(o.palette).value_or(FactionPalette::Kind::Standard));
    if (!o.dataDir.empty()) DataDirectory::Set(o.dataDir);
    if (auto usable = UsableDirectory(DataDirectory::Resolve()); !usable) {
        std::fprintf(stderr, "zarvel: cannot use the data directory: %s\n",
                     usable.ErrorText().c_str());
        return 1;
    }
    // Temporaries of writes a killed run never finished; those of a game still running stay.
    const auto stale = Files::RemoveStaleTemporaries(DataDirectory::Path());
    InstallLogSinks(o.verbose);
    Log::Info("Assets in \"" + assetsDir + "\" (" + assets.source + ")");
    for (const auto& path : stale)
        Log::Info("removed \"" + path + "\", left by an interrupted write");
    Prefs::Open(DataDirectory::Combine(Prefs::FILE_NAME));
    // The stored settings, where the command line did not choose for this run.
    GameSettings::LoadCatalogs(assetsDir);
    GameSettings::ApplyAtStart(o.speedGiven, o.paletteGiven, o.language);
    RegisterPlatformTypes();
    RegisterGameComponents();
    if (o.randomMap) RandomMapBattle::SetNextSettings(*o.randomMap);
    // A level the check rejects is not played (it would run without a player, or untouchable).
    InstallAssetServices(engine, assetsDir, &CheckLevelSceneLoad);
    DrawListBuilder::Install(engine);
    DrawListBuilder::Of(engine).SetScreenSize(o.screenWidth, o.screenHeight);
    // Frames are built for the window or the screenshot, and whole ones only for a dump: a
    // headless run without one builds none.
    DrawListBuilder::Of(engine).SetKeepWholeFrames(!o.dumpFrame.empty());
    Screen::SetSize(o.screenWidth, o.screenHeight);
    if (auto recording = session.StartRecording(o, session.Scene(o, DEFAULT_SCENE), eo.seed);
        !recording) {
        Log::Error(recording.ErrorText());
        return 1;
    }
#ifdef ZARVEL_HAS_SDL
    if (o.headless) InstallSystemFont();  // text lays out as in the window
#endif
    int code = o.headless ? RunHeadlessGame(o, engine, session)
                          : RunWindowGame(o, engine, assetsDir, session);
    if (code == 0 && !o.dumpFrame.empty()) code = DumpLastFrame(o.dumpFrame, engine);
    engine.ApplicationQuit();
    // The quit's save counts too. A run that kept none of its battle did not succeed.
    if (const SaveSystem::SaveTally saves = SaveSystem::RunTally(engine);
        o.headless && saves.attempts > 0 && saves.failures == saves.attempts) {
        std::fprintf(stderr, "zarvel: every save of the run failed (%lld of %lld)\n",
                     static_cast<long long>(saves.failures),
                     static_cast<long long>(saves.attempts));
        if (code == 0) code = 1;
    }
    UninstallAssetServices(engine);
    Prefs::Save();
    return code;
}

}  // namespace zarvel
