// Cost of building the frame's draw list: 1,000 tiles (a hex and a troop label each) and 30
// path lines, as the main camera sees them. Counts the heap allocations of each build too; once
// the list's arrays have grown, a build should make none. BuildDrawListEnglish is the same frame
// in English: every label shows its translation (the troop counts have none), so it measures
// what a label's look at the running language costs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Platform/Core/Engine.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Language/Localization.h"
#include "Platform/Language/PoFile.h"
#include "Platform/Render/Camera.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/MeshRenderer.h"
#include "Platform/Render/TextLabel.h"
#include "bench/support/CountingAllocator.h"

namespace zarvel {

namespace {
struct Scene {
    Engine engine;
    Scene(int tiles, int lines) {
        GameObject* cam = engine.CreateGameObject("Main Camera");
        cam->tag = Camera::MAIN_CAMERA_TAG;
        cam->AddComponent<Camera>()->orthographicSize = 250.0f;
        auto* flow = engine.CreateAsset<Material>("Flow");
        flow->shader = "Path/Flow";
        flow->mainTexture = engine.CreateAsset<Texture2D>("Gradient");
        for (int i = 0; i < tiles; ++i) {
            GameObject* go = engine.CreateGameObject("Tile");
            go->SetPosition({100.0f * static_cast<float>(i % 40) + (i / 40 % 2 ? 50.0f : 0.0f),
                             86.6f * static_cast<float>(i / 40), 0});
            go->AddComponent<MeshRenderer>()->size = 55.4f;
            engine.CreateGameObject("Troops", go)->AddComponent<TextLabel>()->text =
                std::to_string(i % 50);
        }
        for (int i = 0; i < lines; ++i) {
            auto* line = engine.CreateGameObject("PathLine")->AddComponent<LineRenderer>();
            line->SetPositions({{0, 0.5f, 0}, {100.0f * static_cast<float>(i), 0.5f, 0}});
            line->widthCurve = AnimationCurve::Linear(0, 1, 1, 0.45f);
            line->widthMultiplier = 14.0f;
            line->material = flow;
        }
    }
};

void Measure(benchmark::State& state, Scene& scene) {
    DrawListBuilder& builder = DrawListBuilder::Of(scene.engine);
    DrawList list;
    builder.Build(scene.engine, list);  // warm-up: the arrays grow to the scene's size
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = HeapAllocations();
        builder.Build(scene.engine, list);
        allocations += HeapAllocations() - before;
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    state.counters["items"] = static_cast<double>(list.items.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BuildDrawList(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), 30);
    Measure(state, scene);
}

void BuildDrawListEnglish(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), 30);
    const auto po = PoFile::Parse("msgid \"超出范围\"\nmsgstr \"Out of range\"\n", "en.po");
    Localization::AddCatalog("en", po.Value());
    Localization::SetLanguage("en");
    Measure(state, scene);
}
}  // namespace

BENCHMARK(BuildDrawList)->Arg(100)->Arg(1000);
BENCHMARK(BuildDrawListEnglish)->Arg(1000);

}  // namespace zarvel

BENCHMARK_MAIN();
