// Frame cost of tiles, with and without damage records, and of the faction queries that every
// step, arrival and purge makes.
#include <benchmark/benchmark.h>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"

namespace zarvel {

namespace {
// The engine is declared first because the initialisers of both factions create their assets
// through it.
struct Battle {
    Engine engine;
    FactionConfig* player = engine.CreateAsset<FactionConfig>("Player");
    FactionConfig* enemy = engine.CreateAsset<FactionConfig>("Enemy");
    FactionManager* manager = nullptr;

    Battle() {
        auto* relations = engine.CreateAsset<FactionRelationshipConfig>("Relationships");
        // Relations are stored per faction, so each side gets its own record: the player's names
        // the enemy as foe and itself as ally, and the enemy's mirrors it.
        for (auto [from, to] : {std::pair{player, enemy}, std::pair{enemy, player}}) {
            auto& record = relations->diplomaticSettings.emplace_back();
            record.faction = from;
            record.naturalEnemies.emplace_back(to);
            record.naturalAllies.emplace_back(from);
        }
        // The relations are assigned before CommitBuild, so the manager already has them when the
        // build is committed.
        engine.BeginBuild();
        manager = engine.CreateGameObject("FactionManager")->AddComponent<FactionManager>();
        manager->relationshipConfig = relations;
        engine.CommitBuild();
    }

    // Each call is a build of its own. Growth and logging are off to keep their work out of the
    // timings.
    HexTile* Tile(FactionConfig* faction) {
        engine.BeginBuild();
        auto* tile = engine.CreateGameObject("Tile")->AddComponent<HexTile>();
        tile->factionConfig = faction;
        tile->enableAutoGrowth = false;
        tile->enableOperationLogging = false;
        engine.CommitBuild();
        return tile;
    }
};

// Tiles at rest: no routines, no records.
void IdleTiles(benchmark::State& state) {
    Battle b;
    for (int i = 0; i < state.range(0); ++i)
        b.Tile(b.player);
    // One untimed step keeps first-frame work out of the loop.
    b.engine.Step(1.0f / 60.0f);
    for (auto _ : state)
        b.engine.Step(1.0f / 60.0f);
    // An item is one tile for one frame: 100 tiles over 50 iterations count as 5,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Tiles each holding one damage remainder: a purge with one CanAttack per tile per frame.
void TilesWithDamageRecords(benchmark::State& state) {
    Battle b;
    // With a ratio of 2, an attack of 1 is worth 1 / 2 = 0.5, less than a whole troop, so it stays
    // as a remainder.
    b.enemy->defenseRatio = 2.0f;
    HexTile* attacker = b.Tile(b.player);
    std::vector<HexTile*> defenders;
    for (int i = 0; i < state.range(0); ++i)
        defenders.push_back(b.Tile(b.enemy));
    b.engine.Step(1.0f / 60.0f);
    for (HexTile* d : defenders)
        d->ProcessAttack(1, attacker);  // 0.5 kept for good
    for (auto _ : state)
        b.engine.Step(1.0f / 60.0f);
    // The attacker's tile is stepped but not counted: 101 tiles run for every 100 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// No frame is stepped here; the pair is listed as enemies, not allies, and each iteration counts
// as two items, one per query.
void FactionQueries(benchmark::State& state) {
    Battle b;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.manager->CanAttack(b.player, b.enemy));
        benchmark::DoNotOptimize(b.manager->IsAlly(b.player, b.enemy));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
}  // namespace

BENCHMARK(IdleTiles)->Arg(100)->Arg(1000);
BENCHMARK(TilesWithDamageRecords)->Arg(100)->Arg(1000);
BENCHMARK(FactionQueries);

}  // namespace zarvel

BENCHMARK_MAIN();
