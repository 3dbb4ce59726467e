// What the free-gold recovery costs a frame: the preferences file written once a frame (the
// recovery progress and the wall-clock time, then a flush), against the menu's frame as it runs
// now, writing the file only when the countdown's shown second changes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Game/Shop/GoldManager.h"
#include "Game/Shop/MainUIManager.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Time.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Storage/PrefsStore.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
std::string TempPrefs(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "zarvel-bench";
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::filesystem::remove(path);
    return path.string();
}

// A store of the size a player's has after a while: gold, free gold, a few shop items, levels.
void FillLikeAPlayer(PrefsStore& store) {
    store.SetInt("PlayerGold", 12'345);
    store.SetString("GoldClickData", "1|3");
    store.SetInt("CurrentLevel", 4);
    store.SetInt("PrivacyAccepted", 1);
    for (const char* id : {"free_gold_slot", "reinforcements", "fortify", "golden_banner"}) {
        store.SetInt(std::string(id) + "_Purchases", 3);
        store.SetString(std::string(id) + "_ResetTime", "2026-03-14 09:26:53");
    }
}
}  // namespace

// The recovery progress stored and flushed on every frame.
static void BM_RecoveryFlushEveryFrame(benchmark::State& state) {
    Engine engine;
    PrefsStore store(TempPrefs("every-frame.json"));
    FillLikeAPlayer(store);
    store.Save();
    float remaining = 300.0f;
    for (auto _ : state) {
        remaining -= 1.0f / 60.0f;
        store.SetFloat("RecoveryProgress", remaining);
        store.SetString("LastExitTime", std::to_string(Time::SystemLocalNowTicks()));
        benchmark::DoNotOptimize(store.Save());
    }
}
BENCHMARK(BM_RecoveryFlushEveryFrame)->Unit(benchmark::kMicrosecond);

// A whole menu frame while a use recovers: the monitor, the countdown text and the throttled
// flush. Frames are 1/60 s of game time.
static void BM_MenuFrameWhileRecovering(benchmark::State& state) {
    Engine engine;
    Prefs::Open(TempPrefs("menu.json"));
    FillLikeAPlayer(Prefs::Current());
    Prefs::SetString("GoldClickData", "0|3");
    engine.CreateGameObject("Gold")->AddComponent<GoldManager>();
    GameObject* root = engine.CreateGameObject("MainUI");
    auto* ui = root->AddComponent<MainUIManager>();
    ui->countdownText = engine.CreateGameObject("Countdown", root)->AddComponent<Text>();
    ui->remainText = engine.CreateGameObject("Remain", root)->AddComponent<Text>();
    ui->recoverInterval = 1e6f;  // recovering for the whole run
    engine.Step(1.0f / 60.0f);
    const int64_t before = ui->RecoveryFlushCount();
    for (auto _ : state)
        engine.Step(1.0f / 60.0f);
    state.counters["flushes_per_frame"] =
        benchmark::Counter(static_cast<double>(ui->RecoveryFlushCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MenuFrameWhileRecovering)->Unit(benchmark::kMicrosecond);

}  // namespace zarvel

BENCHMARK_MAIN();
