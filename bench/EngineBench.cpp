// Frame cost of the engine itself: idle components, routines waiting on game time, and
// destroying many objects at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
class Idle : public Component {};

class Ticker : public Component {
public:
    void Start() override { StartRoutine(Tick()); }
    Routine Tick() {
        for (;;)
            co_await WaitForSeconds(0.3f);
    }
};

template <class T>
void FrameWith(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i)
        engine.CreateGameObject("o")->AddComponent<T>();
    engine.Step(1.0f / 60.0f);
    for (auto _ : state)
        engine.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Destroying N objects (each with a component and a child) in one frame: linear in N.
void DestroyInOneFrame(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        std::vector<GameObject*> objects;
        for (int i = 0; i < state.range(0); ++i) {
            GameObject* go = engine.CreateGameObject("o");
            go->AddComponent<Ticker>();
            engine.CreateGameObject("child", go)->AddComponent<Idle>();
            objects.push_back(go);
        }
        engine.Step(1.0f / 60.0f);
        const auto start = std::chrono::steady_clock::now();
        for (GameObject* go : objects)
            Object::Destroy(go);
        engine.Step(1.0f / 60.0f);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(DestroyInOneFrame)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(FrameWith, Idle)->Arg(100)->Arg(1000);
BENCHMARK_TEMPLATE(FrameWith, Ticker)->Arg(100)->Arg(1000);

}  // namespace zarvel

BENCHMARK_MAIN();
