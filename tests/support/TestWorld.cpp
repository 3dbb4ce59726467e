#include "tests/support/TestWorld.h"

#include <cmath>

#include "Platform/Assets/SceneLoader.h"
#include "Platform/Core/Time.h"

namespace zarvel {

TestWorld::TestWorld(Options options) : _dt(options.dt) {
    Engine::Options eo;
    eo.seed = options.seed;
    if (options.wallClockTicks != 0) {
        *_wallClock = options.wallClockTicks;
        auto clock = _wallClock;
        eo.wallClock = [clock] { return *clock; };
    }
    _engine = std::make_unique<Engine>(std::move(eo));
    // Every service of the world, the log's sinks included, goes with its engine.
    Log::AddSink(_log);
}

TestWorld::~TestWorld() {
    _engine.reset();
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        _engine->Step(_dt);
}

void TestWorld::AdvanceSeconds(double seconds) {
    // Whole frames only; what is left over is carried to the next call. The slack absorbs the
    // rounding of a float dt (1.0 / float(1/60) is just under 60).
    _pendingTime += seconds;
    int frames = static_cast<int>(std::floor(_pendingTime / _dt + 1e-4));
    _pendingTime -= frames * static_cast<double>(_dt);
    Step(frames);
}

void TestWorld::SetTimeScale(float scale) {
    _engine->GetClock().timeScale = scale;
}

void TestWorld::AdvanceWallClock(double seconds) {
    *_wallClock += static_cast<int64_t>(std::llround(seconds * Time::TICKS_PER_SECOND));
}

std::string TestWorld::BuildFromJson(const std::string& sceneJson, const std::string& fileName) {
    auto result = SceneLoader(ZARVEL_ASSETS_DIR).BuildSceneFromText(sceneJson, fileName);
    for (const auto& w : result.warnings)
        Log::Warning(w.Text());
    return result.Succeeded() ? std::string() : result.errors.front().Text();
}

}  // namespace zarvel
