#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace zarvel {

// A fresh engine per test: fixed frame step (1/60 s by default), seeded random numbers, and a
// capture of every log line. The engine holds every per-run service (resources, types, tiles,
// preferences, log sinks...), so nothing of one world reaches the next.
class TestWorld {
public:
    struct Options {
        float dt = 1.0f / 60.0f;
        uint32_t seed = 1;
        int64_t wallClockTicks = 0;  // 0: the system clock
    };
    TestWorld() : TestWorld(Options{}) {}
    explicit TestWorld(Options options);
    ~TestWorld();

    Engine& engine() { return *_engine; }
    CaptureSink& log() { return *_log; }

    GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr) {
        return _engine->CreateGameObject(name, parent);
    }

    void Step(int frames = 1);
    // Steps whole frames until at least this much unscaled time has passed.
    void AdvanceSeconds(double seconds);
    void SetTimeScale(float scale);
    void SetDt(float dt) { _dt = dt; }
    float Dt() const { return _dt; }

    // The wall clock the engine reads, in 100-ns ticks; settable when wallClockTicks was given.
    void SetWallClock(int64_t ticks) { *_wallClock = ticks; }
    void AdvanceWallClock(double seconds);

    // Builds objects from scene-file JSON text (see docs/scene-format.md); the first error, or
    // empty. Prefabs and assets come from the project's assets directory.
    std::string BuildFromJson(const std::string& sceneJson,
                              const std::string& fileName = "test.scene.json");

    // Touches for the next frame.
    void QueueTouches(std::vector<Touch> touches) {
        _engine->Input().QueueTouches(std::move(touches));
    }

private:
    float _dt;
    double _pendingTime = 0.0;
    std::shared_ptr<int64_t> _wallClock = std::make_shared<int64_t>(0);
    std::shared_ptr<CaptureSink> _log = std::make_shared<CaptureSink>();
    std::unique_ptr<Engine> _engine;
};

}  // namespace zarvel
