// Cost of the interface per frame: the draw items of a level's HUD (a condition list and a
// faction dashboard, each a layout of rows, and a few buttons), layouts rebuilt as every frame
// does, and the hit test of one touch. Counts the heap allocations too: a warmed-up frame should
// make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Render/DrawList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/HorizontalLayoutGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UIDraw.h"
#include "Platform/UI/UISystem.h"
#include "Platform/UI/VerticalLayoutGroup.h"
#include "bench/support/CountingAllocator.h"

namespace zarvel {

namespace {
// The engine owns the objects and canvas is a plain pointer into it. The benchmarks never hand the
// HUD to the code they measure: the free collect function and UISystem::Current() take no engine,
// so a Hud has to be built first and stay alive for the whole run.
struct Hud {
    Engine engine;
    GameObject* canvas;

    GameObject* Panel(const char* name, Vector2 anchor, int rows, int columns) {
        GameObject* panel = engine.CreateGameObject(name, canvas);
        auto* rt = panel->AddComponent<RectTransform>();
        // Equal anchors and pivot pin the panel to one point: {0, 1} hangs it from the top left
        // corner, {1, 1} from the top right. sizeDelta is then the size itself, 320 wide, with the
        // height of 0 left to resizeToContent.
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->sizeDelta = {320, 0};
        panel->AddComponent<CanvasGroup>()->alpha = 0.85f;
        panel->AddComponent<Image>()->cornerRadius = 8;
        auto* list = panel->AddComponent<VerticalLayoutGroup>();
        list->padding = {16, 16, 16, 16};
        list->spacing = 8;
        // Rows are created with a width of 0 and get theirs here: 320 less 16 of padding on either
        // side leaves 288. Four cells of 60 with gaps of 4 take 252 of it, so the dashboard's rows
        // fit.
        list->childControlWidth = true;
        list->resizeToContent = true;
        for (int r = 0; r < rows; ++r) {
            GameObject* row = engine.CreateGameObject("Row", panel);
            row->AddComponent<RectTransform>()->sizeDelta = {0, 48};
            row->AddComponent<Image>()->fillAmount = 0.5f;
            row->AddComponent<HorizontalLayoutGroup>()->spacing = 4;
            for (int c = 0; c < columns; ++c) {
                GameObject* cell = engine.CreateGameObject("Cell", row);
                cell->AddComponent<RectTransform>()->sizeDelta = {60, 48};
                // The markup puts coloured text into the measurement. The numbers run from 0 to
                // 15, the last cell of the dashboard (row 5, column 3).
                cell->AddComponent<Text>()->text =
                    "<color=green>" + std::to_string(r * c) + "</color>";
            }
        }
        return panel;
    }

    Hud() {
        canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        Panel("Conditions", {0, 1}, 8, 2);
        Panel("Dashboard", {1, 1}, 6, 4);
        for (int i = 0; i < 3; ++i) {
            GameObject* b = engine.CreateGameObject("Button", canvas);
            auto* rt = b->AddComponent<RectTransform>();
            // The buttons start at 0, 120 and 240 and are 100 wide, so 20 units stay free between
            // them.
            rt->anchoredPosition = {static_cast<float>(i) * 120.0f, -300.0f};
            rt->sizeDelta = {100, 48};
            b->AddComponent<Image>();
            b->AddComponent<Button>();
            engine.CreateGameObject("Label", b)->AddComponent<Text>()->text = "按钮";
        }
    }
};

void CollectHud(benchmark::State& state) {
    Hud hud;
    DrawList list;
    CollectUIDrawItems(list);  // warm-up: the arrays grow to the HUD's size
    int64_t allocations = 0;
    for (auto _ : state) {
        list.Clear();
        // Read after Clear, so only the collecting is counted. The counter covers the whole
        // program, not this list alone.
        const int64_t before = HeapAllocations();
        CollectUIDrawItems(list);
        allocations += HeapAllocations() - before;
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    // The list is cleared at the start of an iteration, not at its end, so it still holds the last
    // frame here.
    state.counters["items"] = static_cast<double>(list.items.size());
}

void RaycastHud(benchmark::State& state) {
    Hud hud;
    UISystem& ui = UISystem::Current();
    // An uncounted first cast, at another point than the measured one, keeps one-off set-up out of
    // the figures.
    ui.Raycast({640, 60});
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = HeapAllocations();
        benchmark::DoNotOptimize(ui.Raycast({1100, 600}));
        allocations += HeapAllocations() - before;
    }
    state.counters["allocs/touch"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
}
}  // namespace

BENCHMARK(CollectHud);
BENCHMARK(RaycastHud);

}  // namespace zarvel

BENCHMARK_MAIN();
