// The game at scale: hex grids of the shipped tile prefab (1,000 / 10,000 / 100,000 tiles) as
// the game loads them: load, idle frames, battle frames (every tile attacking a hostile
// neighbour, kept going by the battle driver), unload; and routine start/stop churn.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Types/PlatformTypes.h"
#include "bench/support/BattleDriver.h"
#include "bench/support/CountingAllocator.h"
#include "bench/support/GridScene.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;

void CountAllocations(benchmark::State& state, int64_t allocations) {
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

const GridScene& Grid(int tiles) {
    // Generated once per size for the whole benchmark run.
    static std::map<int, GridScene> grids;
    auto it = grids.find(tiles);
    if (it == grids.end()) it = grids.emplace(tiles, GridScene::Make(tiles)).first;
    return it->second;
}

// An engine as the game sets it up, the scene not yet loaded.
std::unique_ptr<Engine> MakeEngine() {
    auto engine = std::make_unique<Engine>();
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(*engine, ZARVEL_ASSETS_DIR);
    return engine;
}

// copying false: every tile is read from the prefab's JSON, none copied from its template.
bool Load(const GridScene& grid, bool copying = true) {
    SceneLoader loader(ZARVEL_ASSETS_DIR);
    loader.SetPrefabCopying(copying);
    auto result = loader.BuildSceneFromText(grid.json, "Grid.scene.json");
    result.Report();
    return result.Succeeded();
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void SceneLoad(benchmark::State& state, bool copying) {
    const GridScene& grid = Grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto engine = MakeEngine();
        const auto start = std::chrono::steady_clock::now();
        if (!Load(grid, copying)) state.SkipWithError("the grid did not load");
        state.SetIterationTime(Seconds(start));
        engine.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Shutting the engine down with the scene loaded and running: every object and routine goes.
void SceneUnload(benchmark::State& state) {
    const GridScene& grid = Grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto engine = MakeEngine();
        if (!Load(grid)) state.SkipWithError("the grid did not load");
        engine->Step(DT);
        const auto start = std::chrono::steady_clock::now();
        engine.reset();
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The frames a benchmark measures, apart from the set-up's: callgrind and cachegrind count
// them alone with --toggle-collect='*MeasuredStep*'.
[[gnu::noinline]] void MeasuredStep(Engine& engine) {
    engine.Step(DT);
    benchmark::ClobberMemory();
}

void IdleFrame(benchmark::State& state) {
    const GridScene& grid = Grid(static_cast<int>(state.range(0)));
    auto engine = MakeEngine();
    if (!Load(grid)) state.SkipWithError("the grid did not load");
    engine->Step(DT);
    const int64_t before = HeapAllocations();
    for (auto _ : state)
        MeasuredStep(*engine);
    CountAllocations(state, HeapAllocations() - before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every tile attacks; the driver orders new attacks once a second from the tiles that stopped
// (out of troops, or captured), as a player and the AI would.
void BattleFrame(benchmark::State& state) {
    const GridScene& grid = Grid(static_cast<int>(state.range(0)));
    auto engine = MakeEngine();
    if (!Load(grid)) state.SkipWithError("the grid did not load");
    engine->Step(DT);
    BattleDriver driver(*engine, grid);
    const int first = driver.Engage();
    for (int i = 0; i < 60; ++i)  // into the thick of it: packets, captures, label counts
        engine->Step(DT);
    int64_t frame = 0;
    int64_t ordered = 0;
    int64_t allocations = 0;  // in the frames, not in the driver's orders
    for (auto _ : state) {
        if (++frame % 60 == 0) ordered += driver.Engage();
        const int64_t before = HeapAllocations();
        MeasuredStep(*engine);
        allocations += HeapAllocations() - before;
    }
    CountAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["attacking"] = first;
    state.counters["orders/s"] = benchmark::Counter(
        static_cast<double>(ordered) * 60.0 / static_cast<double>(std::max<int64_t>(frame, 1)));
    state.counters["routines"] = static_cast<double>(engine->Routines().RunningCount());
}

class Sleeper : public Component {
public:
    Routine Sleep() {
        for (;;)
            co_await WaitForSeconds(1000.0f);
    }
    Routine Order() { co_await WaitForSeconds(0.3f); }
};

// Starting and ending a routine from outside the routine pass (an order given from input or
// Update), with 20,000 others alive.
void RoutineChurn(benchmark::State& state) {
    Engine engine;
    std::vector<Sleeper*> sleepers;
    for (int i = 0; i < 20000; ++i) {
        auto* s = engine.CreateGameObject("s")->AddComponent<Sleeper>();
        s->StartRoutine(s->Sleep());
        sleepers.push_back(s);
    }
    engine.Step(DT);
    size_t i = 0;
    for (auto _ : state) {
        Sleeper* s = sleepers[i++ % sleepers.size()];
        RoutineHandle h = s->StartRoutine(s->Order());
        s->StopRoutine(h);
    }
    state.SetItemsProcessed(state.iterations());
}
}  // namespace

BENCHMARK_CAPTURE(SceneLoad, , true)
    ->Name("SceneLoad")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The same load with every tile read from the prefab's JSON, as loads were before the copies.
BENCHMARK_CAPTURE(SceneLoad, , false)
    ->Name("SceneLoadReadEvery")
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SceneUnload)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BattleFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Exactly two seconds of battle (two rounds of growth and orders), for counting a frame's
// instructions and cache misses under valgrind, where the others would run for hours or once.
BENCHMARK(BattleFrame)
    ->Name("BattleFrame120")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RoutineChurn);

}  // namespace zarvel

BENCHMARK_MAIN();
