// Frame cost of the engine itself: idle components, and routines waiting on game time.
#include <benchmark/benchmark.h>

#include "Platform/Core/Engine.h"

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
}  // namespace

BENCHMARK_TEMPLATE(FrameWith, Idle)->Arg(100)->Arg(1000);
BENCHMARK_TEMPLATE(FrameWith, Ticker)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
