#pragma once

#include <cstdint>
#include <functional>

namespace zarvel {

// The engine's clocks for one run.
struct Clock {
    int64_t frameCount = 0;
    double time = 0.0;          // game time: scaled, stops at time scale 0
    double unscaledTime = 0.0;  // real time since start-up
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    // Game speed: steps of the frame's time step run per drawn frame (1 to 3). The step itself
    // stays as it is, so a faster game plays the very same battle.
    int gameSpeed = 1;
    std::function<int64_t()> wallClock;
};

// Static view of the current engine's clocks, as game code reads them.
namespace Time {
double time();
double unscaledTime();
double realtimeSinceStartup();
float deltaTime();
float unscaledDeltaTime();
int64_t frameCount();
float timeScale();
void SetTimeScale(float scale);
constexpr int MIN_GAME_SPEED = 1;
constexpr int MAX_GAME_SPEED = 3;
int gameSpeed();
// Clamped to 1..3.
void SetGameSpeed(int speed);

// Local wall-clock time in 100-nanosecond ticks since 0001-01-01 00:00:00.
int64_t LocalNowTicks();
// The system's local time in the same ticks.
int64_t SystemLocalNowTicks();
constexpr int64_t TICKS_PER_SECOND = 10'000'000;
}  // namespace Time

}  // namespace zarvel
