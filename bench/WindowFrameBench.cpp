// The drawing share of a window frame of a large level: the draw list the window gets (what is on
// the screen, the interface on top), the interface's layout and items, and the SDL renderer's
// drawing, on SDL's offscreen driver with software drawing at 1280 × 720. The level is the first
// one's set-up (its managers, HUD, camera and input) with 10,000 tiles, at the default zoom.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Game/GameComponents.h"
#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/SceneLoader.h"
#include "Platform/Backend/Sdl/SdlBackend.h"
#include "Platform/Backend/Sdl/SdlOffscreenCanvas.h"
#include "Platform/Core/Engine.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Types/PlatformTypes.h"

namespace zarvel {

namespace {
constexpr float DT = 1.0f / 60.0f;
constexpr int TILES = 10000;
constexpr const char* FIRST_TILE = R"(  {"id": "tile0")";

// Zarvel_01 with its tiles replaced by 10,000 tiles of its factions and the camera bounds widened
// to the map; the level card and the tutorial, which the player dismisses, are left out. The
// level's conquest of 25 tiles is won at once on such a map; `playing` asks for more tiles than
// there are, so the battle goes on under the HUD instead of the result popup over a dimmed map.
std::string LevelText(bool playing) {
    std::ifstream in(std::string(ZARVEL_ASSETS_DIR) + "/Scenes/Zarvel_01.scene.json");
    std::stringstream s;
    s << in.rdbuf();
    const std::string level = s.str();
    // The objects after the level's own tiles, one a line, but the level card and the tutorial.
    std::string rest;
    std::istringstream lines(level.substr(level.find(FIRST_TILE)));
    for (std::string line; std::getline(lines, line);) {
        if (line.find(R"("prefab": "HexTile")") != std::string::npos ||
            line.find(R"("prefab": "LevelCard")") != std::string::npos ||
            line.find(R"("prefab": "Tutorial")") != std::string::npos ||
            line.find(R"({"id")") == std::string::npos)
            continue;
        if (line.back() != ',') line += ',';
        rest += line + "\n";
    }
    std::string j = level.substr(0, level.find(FIRST_TILE)) + rest;
    const std::string bounds = R"("maxBounds": [)";
    const size_t at = j.find(bounds);
    j.replace(at, j.find(']', at) + 1 - at, R"("maxBounds": [10100, 8800])");
    if (playing) {
        const std::string required = R"("requiredAmount": 25)";
        j.replace(j.find(required), required.size(), R"("requiredAmount": 1000000)");
    }
    const char* factions[] = {"Factions/Player", "Factions/EnemyRed", "Factions/Neutral"};
    const int columns = static_cast<int>(std::lround(std::sqrt(TILES)));
    for (int i = 0; i < TILES; ++i) {
        const int row = i / columns, column = i % columns;
        j += "  {\"id\": \"tile" + std::to_string(i) +
             "\", \"prefab\": \"HexTile\", \"position\": [";
        j += std::to_string(column * 100.0 + (row % 2 ? 50.0 : 0.0)) + ", " +
             std::to_string(row * 86.6) + ", 0], ";
        j += R"("components": [{"type": "HexTile", "fields": {"factionConfig": ")";
        j += factions[(row / 3 + column / 4) % 3];
        j += R"(", "startTroops": )" + std::to_string(5 + i % 40) + "}}]}";
        j += i + 1 < TILES ? ",\n" : "\n";
    }
    j += "]}\n";
    return j;
}

void WindowFrame(benchmark::State& state) {
    auto opened = SdlOffscreenCanvas::Open(1280, 720);
    if (!opened) {
        state.SkipWithError(opened.ErrorText().c_str());
        return;
    }
    std::unique_ptr<SdlOffscreenCanvas> canvas = std::move(opened).Value();
    Engine engine;
    RegisterPlatformTypes();
    RegisterGameComponents();
    InstallAssetServices(engine, ZARVEL_ASSETS_DIR);
    InstallSystemFont();  // the interface lays out its texts as in the window
    DrawListBuilder::Install(engine);
    DrawListBuilder& builder = DrawListBuilder::Of(engine);
    builder.SetKeepWholeFrames(false);  // the frames below are built by hand
    auto result = SceneLoader(ZARVEL_ASSETS_DIR)
                      .BuildSceneFromText(LevelText(state.range(0) == 0), "Zarvel_01.scene.json");
    result.Report();
    if (!result.Succeeded()) {
        state.SkipWithError("the level did not load");
        return;
    }
    DrawList list;
    for (int i = 0; i < 60; ++i) {  // the HUD fills in, the labels count up
        engine.Step(DT);
        builder.Build(engine, list, true);
        canvas->Draw(list);
    }
    const auto before = canvas->GetStats();
    size_t items = 0;
    double building = 0.0;
    auto seconds = [](auto from, auto to) {
        return std::chrono::duration<double>(to - from).count();
    };
    for (auto _ : state) {
        engine.Step(DT);
        const auto start = std::chrono::steady_clock::now();
        builder.Build(engine, list, true);
        const auto built = std::chrono::steady_clock::now();
        canvas->Draw(list);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(seconds(start, end));
        building += seconds(start, built);
        items += list.items.size();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["items/frame"] = static_cast<double>(items) / frames;
    state.counters["buildMs"] = building * 1000.0 / frames;
    state.counters["tilesRedrawn/frame"] =
        (canvas->GetStats().tilesDrawn - before.tilesDrawn) / frames;
    state.counters["drawCalls"] = canvas->GetStats().drawCalls;
    state.counters["uiRedraws/frame"] = (canvas->GetStats().uiRedraws - before.uiRedraws) / frames;
    state.counters["uiReuses/frame"] = (canvas->GetStats().uiReuses - before.uiReuses) / frames;
    state.counters["uiLiveCells"] = canvas->GetStats().uiLiveCells;
    state.counters["fullRedraws/frame"] =
        (canvas->GetStats().fullRedraws - before.fullRedraws) / frames;
}
}  // namespace

// Argument 0: the battle under the HUD; 1: the battle decided, the result popup shown.
BENCHMARK(WindowFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace zarvel

BENCHMARK_MAIN();
