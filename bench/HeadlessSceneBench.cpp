// Headless frames of large levels as the game runs them without a window (no frame is built):
// a 10,000-tile level with and without its camera (camera controller and input controller, as
// every level has), and the computer playing the player's side on 100,000 tiles at the shipped
// spacing and at a hundredth of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "App/HeadlessBattle.h"
#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Engine.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Types/PlatformTypes.h"
#include "bench/support/GridScene.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;

// A level's text: `tiles` tiles of the shipped prefab on a hex grid `spacing` units apart,
// columns alternating between the player and a hostile faction, with the level's input
// controller and, when asked, its camera (a camera controller whose bounds hold the map).
std::string LevelText(int tiles, double spacing, bool camera) {
    const int columns = GridScene::ColumnsFor(tiles);
    const double width = columns * spacing, height = (tiles / columns + 1) * spacing * 0.866;
    std::string objects = R"(,
  {"id": "input", "name": "Input", "components": [{"type": "MobileInputController",
   "fields": {"playerFaction": "Factions/Player", "hexTileLayer": "HexTile"}}]})";
    if (camera)
        objects += R"(,
  {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "fields": {"orthographicSize": 225}},
                  {"type": "MobileCameraController", "fields": {"minOrthoSize": 200,
                   "maxOrthoSize": 250, "minBounds": [-100, -100], "maxBounds": [)" +
                   std::to_string(width + 100) + ", " + std::to_string(height + 100) + "]}}]}";
    return GridScene::Make(tiles, spacing, objects).json;
}

// The engine as a headless run without a frame dump sets it up, with the level loaded.
std::unique_ptr<Engine> LoadLevel(benchmark::State& state, const std::string& text) {
    auto engine = std::make_unique<Engine>();
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(*engine, ZARVEL_ASSETS_DIR);
    DrawListBuilder::Install(*engine);
    DrawListBuilder::Of(*engine).SetKeepWholeFrames(false);
    auto result = SceneLoader(ZARVEL_ASSETS_DIR).BuildSceneFromText(text, "Level.scene.json");
    result.Report();
    if (!result.Succeeded()) state.SkipWithError("the level did not load");
    engine->Step(DT);
    return engine;
}

// range(0): tiles; range(1): 1 with the camera, 0 without.
void CameraFrame(benchmark::State& state) {
    auto engine =
        LoadLevel(state, LevelText(static_cast<int>(state.range(0)), 100.0, state.range(1) != 0));
    for (int i = 0; i < 60; ++i)
        engine->Step(DT);
    for (auto _ : state)
        engine->Step(DT);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// range(0): tiles; range(1): spacing in units (100 is the shipped one). The computer plays the
// player's side, as with --ai-player; frames over ten seconds of its play after the first.
void AiPlayerFrame(benchmark::State& state) {
    auto engine = LoadLevel(state, LevelText(static_cast<int>(state.range(0)),
                                             static_cast<double>(state.range(1)), true));
    if (!HeadlessBattle::EnableAiPlayer(*engine)) state.SkipWithError("no player to play");
    for (int i = 0; i < 60; ++i)
        engine->Step(DT);
    for (auto _ : state)
        engine->Step(DT);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(CameraFrame)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->ArgNames({"tiles", "camera"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AiPlayerFrame)
    ->Args({100000, 100})
    ->Args({100000, 1})
    ->ArgNames({"tiles", "spacing"})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace zarvel

BENCHMARK_MAIN();
