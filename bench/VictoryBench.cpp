// Frame cost of the victory manager's occupation poll. The tiles' own components are disabled so
// that a frame costs the engine's walk over the components plus the poll; the baseline is the
// same world without a manager. Heap allocations are counted per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Game/Over/AdvancedVictoryManager.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Core/Engine.h"
#include "bench/support/CountingAllocator.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;
using AVM = AdvancedVictoryManager;

// engine is declared first because the initialisers of player and enemy call it. The progress
// listener captures this, so a Map must stay where it was built.
struct Map {
    Engine engine;
    FactionConfig* player = engine.CreateAsset<FactionConfig>("Player");
    FactionConfig* enemy = engine.CreateAsset<FactionConfig>("Enemy");
    std::vector<HexTile*> tiles;
    AVM* manager = nullptr;
    int64_t events = 0;

    Map(int count, bool withManager) {
        player->isPlayerFaction = true;
        auto* relations = engine.CreateAsset<FactionRelationshipConfig>("Relationships");
        Resources::Register("Factions/Player", player);
        Resources::Register("Factions/Enemy", enemy);
        // Everything up to CommitBuild is one batch: the fields set after each AddComponent are in
        // place by the time it is committed.
        engine.BeginBuild();
        engine.CreateGameObject("FactionManager")
            ->AddComponent<FactionManager>()
            ->relationshipConfig = relations;
        for (int i = 0; i < count; ++i) {
            GameObject* go = engine.CreateGameObject("Tile");
            // Every 50th tile is a key tile: 20 of 1,000, 200 of 10,000.
            if (i % 50 == 0) go->tag = "Key";
            auto* tile = go->AddComponent<HexTile>();
            // Every third tile is the player's: 334 of 1,000, the other 666 the enemy's. Both
            // sides hold tiles and the player is far from the full count that the conquest
            // condition asks for, so the battle stays undecided.
            tile->factionConfig = i % 3 ? enemy : player;
            tile->enableAutoGrowth = false;
            tile->enableOperationLogging = false;
            tile->maxNaturalGrowth = 1000000;
            tile->SetEnabled(false);
            tiles.push_back(tile);
        }
        if (withManager) {
            manager = engine.CreateGameObject("VictoryManager")->AddComponent<AVM>();
            AVM::ConditionGroup win;
            win.conditions.resize(2);
            win.conditions[0].conditionType = AVM::ConditionType::TotalConquest;
            win.conditions[0].requiredAmount = count;
            win.conditions[1].conditionType = AVM::ConditionType::SpecialHexWithRequirements;
            win.conditions[1].hexTag = "Key";
            AVM::ConditionGroup lose;
            lose.conditions.resize(1);
            lose.conditions[0].conditionType = AVM::ConditionType::PlayerEliminated;
            manager->victoryConditionGroups = {win};
            manager->failureConditionGroups = {lose};
            manager->enableDebugLog = false;
        }
        engine.CommitBuild();
        // Matches the 10 that Run starts from, so its first change, to 11, is a real one.
        for (HexTile* tile : tiles)
            tile->SetTroopsDirect(10);
        if (manager)
            manager->OnConditionProgress.AddListener(
                [this](const AVM::VictoryCondition*, float) { ++events; });
        // Two frames before any timing, so that the first frames' work is not measured.
        engine.Step(DT);
        engine.Step(DT);
    }
    // The body runs before the members are destroyed, so the global registrations are reset while
    // the engine and its assets still exist.
    ~Map() { Resources::Reset(); }
};

void Run(benchmark::State& state, bool withManager, bool changeTroops) {
    Map m(static_cast<int>(state.range(0)), withManager);
    int troops = 10;
    // Taken once the map is built, so set-up is left out; the troop changes inside the loop are
    // counted with the frame.
    const int64_t before = HeapAllocations();
    for (auto _ : state) {
        if (changeTroops) {
            // Alternates 10, 11, 10, so each frame brings every tile a new value.
            troops = troops == 10 ? 11 : 10;
            for (HexTile* tile : m.tiles)
                tile->SetTroopsDirect(troops);
        }
        m.engine.Step(DT);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(HeapAllocations() - before) / frames;
    // Rate and invert together give seconds per tile and frame: 100 frames of 1,000 tiles in 5 ms
    // are 100,000 tile visits, shown as 50n.
    state.counters["ns/tile"] =
        benchmark::Counter(frames * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(m.events);
}

void PollBaseline(benchmark::State& state) {
    Run(state, false, false);
}
void PollIdle(benchmark::State& state) {
    Run(state, true, false);
}
void PollEveryTroopChanges(benchmark::State& state) {
    Run(state, true, true);
}
// Carries the cost of setting the troops without the poll; subtract it from PollEveryTroopChanges,
// and PollBaseline from PollIdle.
void PollBaselineTroopChanges(benchmark::State& state) {
    Run(state, false, true);
}
}  // namespace

BENCHMARK(PollBaseline)->Arg(1000)->Arg(10000);
BENCHMARK(PollIdle)->Arg(1000)->Arg(10000);
BENCHMARK(PollBaselineTroopChanges)->Arg(1000)->Arg(10000);
BENCHMARK(PollEveryTroopChanges)->Arg(1000)->Arg(10000);

}  // namespace zarvel

BENCHMARK_MAIN();
