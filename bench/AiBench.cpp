// The computer factions on a large map: the work of one decision cycle, and whole battle frames
// (tiles, paths and four AIs) on maps of 250 to 2,000 tiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/Core/PathManager.h"
#include "Game/FactionAIController.h"
#include "Game/FactionConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;

// A hex map (neighbours 100 units apart) with four computer factions in its corners and
// neutral fields everywhere else; every faction is the enemy of every other.
struct Map {
    Engine engine;
    std::vector<FactionConfig*> factions;
    FactionConfig* neutral = engine.CreateAsset<FactionConfig>("Neutral");
    std::vector<FactionAIController*> controllers;

    Map(int tiles, bool indexed) {
        neutral->isNeutral = true;
        auto* relations = engine.CreateAsset<FactionRelationshipConfig>("Relationships");
        for (const char* name : {"Red", "Purple", "Orange", "Green"})
            factions.push_back(engine.CreateAsset<FactionConfig>(name));
        for (FactionConfig* f : factions) {
            auto& r = relations->diplomaticSettings.emplace_back();
            r.faction = f;
            r.attackableNeutrals.emplace_back(neutral);
            for (FactionConfig* other : factions)
                if (other != f) r.naturalEnemies.emplace_back(other);
        }
        const int cols = static_cast<int>(std::ceil(std::sqrt(tiles * 1.2)));
        const int rows = (tiles + cols - 1) / cols;
        engine.BeginBuild();
        engine.CreateGameObject("FactionManager")
            ->AddComponent<FactionManager>()
            ->relationshipConfig = relations;
        engine.CreateGameObject("PathManager")->AddComponent<PathManager>();
        for (int i = 0; i < tiles; ++i) {
            const int row = i / cols, col = i % cols;
            GameObject* go = engine.CreateGameObject("Tile " + std::to_string(i));
            go->SetPosition({col * 100.0f + (row % 2) * 50.0f, row * 86.6f, 0.0f});
            auto* tile = go->AddComponent<HexTile>();
            // Each corner region (a sixth of the rows and columns) belongs to one faction.
            const bool top = row < rows / 6, bottom = row >= rows - rows / 6;
            const bool left = col < cols / 6, right = col >= cols - cols / 6;
            tile->factionConfig = top && left       ? factions[0]
                                  : top && right    ? factions[1]
                                  : bottom && left  ? factions[2]
                                  : bottom && right ? factions[3]
                                                    : neutral;
            tile->startTroops = tile->factionConfig.Get() == neutral ? 5 + i % 8 : 30;
            tile->enableOperationLogging = false;
        }
        for (FactionConfig* f : factions) {
            auto* ai = engine.CreateGameObject("AI")->AddComponent<FactionAIController>();
            ai->factionConfig = f;
            ai->SetSpatialIndexEnabled(indexed);
            controllers.push_back(ai);
        }
        engine.CommitBuild();
        engine.Step(DT);
    }

    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i)
            engine.Step(DT);
    }
};

// The synchronous work of one cycle of one faction, at its heaviest: the refresh of its own
// tiles, the candidate search and the plans of the offence, and a supplier search for every
// own tile as if all of them were under attack.
void DecisionCycle(benchmark::State& state) {
    Map map(static_cast<int>(state.range(0)), state.range(1) != 0);
    map.Run(10.0);  // past the first enemy cache, into the battle
    FactionAIController* ai = map.controllers[0];
    size_t candidates = 0;
    for (auto _ : state) {
        ai->RefreshControlledTiles();
        std::vector<HexTile*> found = ai->FindAttackCandidates();
        candidates = found.size();
        std::stable_sort(found.begin(), found.end(), [&](const HexTile* a, const HexTile* b) {
            return ai->AttackPriority(*a) > ai->AttackPriority(*b);
        });
        for (size_t i = 0; i < found.size() && i < 6; ++i) {
            benchmark::DoNotOptimize(ai->CreateAttackPlan(found[i]));
            benchmark::DoNotOptimize(ai->CreateAttackPlan(found[i]));
        }
        for (const Ref<HexTile>& own : ai->ControlledTiles())
            if (HexTile* t = own.Get()) benchmark::DoNotOptimize(ai->FindDefenseSuppliers(*t));
    }
    state.counters["ownTiles"] = static_cast<double>(ai->ControlledTiles().size());
    state.counters["foreignTiles"] = static_cast<double>(ai->CachedEnemyTiles().size());
    state.counters["candidates"] = static_cast<double>(candidates);
}

// CPU time of this thread: on a shared machine, wall time would count the moments the thread
// waited for a core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Whole frames of the battle, two minutes of game time after the first ten seconds; the mean
// is the benchmark's time, the slowest frame (in CPU time) a counter.
void BattleFrame(benchmark::State& state) {
    Map map(static_cast<int>(state.range(0)), state.range(1) != 0);
    map.Run(10.0);
    double worst = 0.0;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        map.engine.Step(DT);
        worst = std::max(worst, ThreadCpuMs() - start);
    }
    state.counters["worstFrameMs"] = worst;
    int cycles = 0;
    for (const FactionAIController* ai : map.controllers)
        cycles += ai->GetStats().cycles;
    state.counters["cycles"] = cycles;
}
}  // namespace

BENCHMARK(DecisionCycle)
    ->ArgNames({"tiles", "indexed"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleFrame)
    ->ArgNames({"tiles", "indexed"})
    ->Args({250, 1})
    ->Args({500, 1})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({1000, 0})
    ->Iterations(60 * 120)
    ->Unit(benchmark::kMicrosecond);

}  // namespace zarvel

BENCHMARK_MAIN();
