// Cost of the battle save: capturing and writing every tile, and reading a save back and
// restoring it into the same scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Game/Core/FactionManager.h"
#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Game/Save/SaveSystem.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/DataDirectory.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;

class Quiet final : public LogSink {
public:
    void Write(LogType, std::string_view) override {}
};

// A scene of count tiles in two factions, with a SaveSystem to drive. The destructor's body runs
// before the members are destroyed, so the directory is removed while the engine still exists. The
// directory's name is fixed, so instances share it and must not overlap.
struct Battle {
    Engine engine;
    std::string dir = (std::filesystem::temp_directory_path() / "zarvel-save-bench").string();
    SaveSystem* save = nullptr;

    explicit Battle(int count) {
        Log::AddSink(std::make_shared<Quiet>());
        // Set before the SaveSystem is created and before any save is made.
        DataDirectory::Set(dir);
        engine.SetActiveSceneName("Zarvel_Bench");
        auto* red = engine.CreateAsset<FactionConfig>("Red");
        auto* blue = engine.CreateAsset<FactionConfig>("Blue");
        Resources::Register("Factions/Red", red);
        Resources::Register("Factions/Blue", blue);
        auto* relations = engine.CreateAsset<FactionRelationshipConfig>("Relationships");
        // The manager's config and the tiles' fields are assigned between BeginBuild and
        // CommitBuild, so the scene is fully configured before the first Step.
        engine.BeginBuild();
        engine.CreateGameObject("FactionManager")
            ->AddComponent<FactionManager>()
            ->relationshipConfig = relations;
        save = engine.CreateGameObject("SaveSystem")->AddComponent<SaveSystem>();
        for (int i = 0; i < count; ++i) {
            GameObject* go = engine.CreateGameObject("Tile");
            // Rows of 40 tiles, 100 units apart, with odd rows shifted by half a tile; rows are
            // 86.6 apart, the hex grid's 0.866 of the spacing. Tile 41 is column 1 of row 1, at x
            // = 100 + 50 = 150, y = 86.6.
            go->SetPosition({(i % 40) * 100.0f + (i / 40 % 2) * 50.0f, (i / 40) * 86.6f, 0});
            auto* tile = go->AddComponent<HexTile>();
            tile->factionConfig = i % 2 ? blue : red;
            tile->enableOperationLogging = false;
            tile->enableAutoGrowth = false;
        }
        engine.CommitBuild();
        // One frame runs here, outside the timed loops.
        engine.Step(DT);
    }
    ~Battle() { std::filesystem::remove_all(dir); }
};

void SaveGame(benchmark::State& state) {
    Battle b(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.save->SaveGame());
    // Items are tiles, so the reported rate is tiles per second: 50 iterations over 1000 tiles
    // count as 50,000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LoadGameSameScene(benchmark::State& state) {
    Battle b(static_cast<int>(state.range(0)));
    // Made once, outside the timing; each iteration then loads this save into the scene it was
    // taken from.
    b.save->SaveGame();
    for (auto _ : state)
        b.save->LoadGame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(SaveGame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadGameSameScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace zarvel

BENCHMARK_MAIN();
