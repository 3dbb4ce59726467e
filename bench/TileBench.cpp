// Frame cost of tiles: idle tiles (growth only) and a battle in which half of them attack.
#include <benchmark/benchmark.h>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;

// Two factions hostile to each other and a grid of their tiles. Members are initialised in
// declaration order, so engine must stay above red and blue, which it creates. The pointers in
// tiles are for use only while this object lives.
struct Battle {
    Engine engine;
    FactionConfig* red = engine.CreateAsset<FactionConfig>("Red");
    FactionConfig* blue = engine.CreateAsset<FactionConfig>("Blue");
    std::vector<HexTile*> tiles;

    explicit Battle(int count) {
        auto* relations = engine.CreateAsset<FactionRelationshipConfig>("Relationships");
        // Two passes make the hostility mutual: red lists blue, then blue lists red. The reference
        // r is used only within its own pass, before the next emplace_back can move the entries.
        for (auto [a, b] : {std::pair{red, blue}, std::pair{blue, red}}) {
            auto& r = relations->diplomaticSettings.emplace_back();
            r.faction = a;
            r.naturalEnemies.emplace_back(b);
        }
        Resources::Register("Factions/Red", red);
        Resources::Register("Factions/Blue", blue);
        engine.BeginBuild();
        engine.CreateGameObject("FactionManager")
            ->AddComponent<FactionManager>()
            ->relationshipConfig = relations;
        for (int i = 0; i < count; ++i) {
            GameObject* go = engine.CreateGameObject("Tile");
            // Rows of 20, one unit apart: tile 25 is at (5, 1).
            go->SetPosition({static_cast<float>(i % 20), static_cast<float>(i / 20), 0});
            auto* tile = go->AddComponent<HexTile>();
            // Even tiles are red and odd ones blue. As a row has an even length, tiles i and i + 1
            // for even i are hostile neighbours in one row, which AttackingTiles relies on for its
            // pairs.
            tile->factionConfig = i % 2 ? blue : red;
            tile->enableOperationLogging = false;
            tile->startTroops = 50;
            tile->maxNaturalGrowth = 1000000;
            tiles.push_back(tile);
        }
        engine.CommitBuild();
        engine.Step(DT);
    }
};

void IdleTiles(benchmark::State& state) {
    Battle b(static_cast<int>(state.range(0)));
    for (auto _ : state)
        b.engine.Step(DT);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void AttackingTiles(benchmark::State& state) {
    Battle b(static_cast<int>(state.range(0)));
    // Pairs are (0, 1), (2, 3) and so on, so 100 tiles give 50 attackers. Testing i + 1 < size
    // leaves out an unpaired last tile and, unlike size() - 1, can't wrap round on an empty
    // vector.
    for (size_t i = 0; i + 1 < b.tiles.size(); i += 2)
        b.tiles[i]->StartOperation(b.tiles[i + 1], HexTile::OperationType::Attack);
    for (auto _ : state) {
        // The refill check after the step is measured too, one troop count read per pair. A source
        // with 9 troops goes to 1000, one with 10 is left alone.
        b.engine.Step(DT);
        // Keep the attacks going: a drained source is refilled from outside.
        for (size_t i = 0; i + 1 < b.tiles.size(); i += 2)
            if (b.tiles[i]->CurrentTroops() < 10) b.tiles[i]->SetTroopsDirect(1000);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(IdleTiles)->Arg(100)->Arg(1000);
BENCHMARK(AttackingTiles)->Arg(100)->Arg(1000);

}  // namespace zarvel

BENCHMARK_MAIN();
