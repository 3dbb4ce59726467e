/*
 * Gives game code free functions over the current engine's clock and input, and translates keys to
 * and from their names. The engine is looked up on each call and nothing is cached here. Local
 * wall-clock time is the exception: it also works without an engine, by falling back to the system
 * clock.
 */
#include "Platform/Core/Time.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace Time {
double time() {
    return Engine::Current().GetClock().time;
}
double unscaledTime() {
    return Engine::Current().GetClock().unscaledTime;
}
double realtimeSinceStartup() {
    // The same field as unscaledTime, so this does not query the system clock and moves only when
    // that field does.
    return Engine::Current().GetClock().unscaledTime;
}
float deltaTime() {
    return Engine::Current().GetClock().deltaTime;
}
float unscaledDeltaTime() {
    return Engine::Current().GetClock().unscaledDeltaTime;
}
int64_t frameCount() {
    return Engine::Current().GetClock().frameCount;
}
float timeScale() {
    return Engine::Current().GetClock().timeScale;
}
void SetTimeScale(float scale) {
    Engine::Current().GetClock().timeScale = scale < 0 ? 0 : scale;
}

int gameSpeed() {
    return Engine::Current().GetClock().gameSpeed;
}

void SetGameSpeed(int speed) {
    Engine::Current().GetClock().gameSpeed = std::clamp(speed, MIN_GAME_SPEED, MAX_GAME_SPEED);
}

int64_t SystemLocalNowTicks() {
    using namespace std::chrono;
    // Ticks from 0001-01-01 to the Unix epoch.
    constexpr int64_t EPOCH_TICKS = 621355968000000000LL;
    auto now = system_clock::now();
    // Whole seconds are enough here, since they only serve to find the UTC offset in force at this
    // moment; the fraction of a second comes from now itself.
    std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    // The offset is in seconds east of UTC: two hours ahead gives 7200 * 10,000,000 =
    // 72,000,000,000 ticks.
    int64_t offsetTicks = static_cast<int64_t>(local.tm_gmtoff) * TICKS_PER_SECOND;
    int64_t sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    return EPOCH_TICKS + sinceEpoch + offsetTicks;
}

int64_t LocalNowTicks() {
    Engine* engine = Engine::TryCurrent();
    // A clock set on the engine replaces the system's; the test comes first because calling an
    // empty std::function throws.
    if (engine && engine->GetClock().wallClock) return engine->GetClock().wallClock();
    return SystemLocalNowTicks();
}
}  // namespace Time

namespace Input {
int touchCount() {
    return Engine::Current().Input().TouchCount();
}
Touch GetTouch(int index) {
    return Engine::Current().Input().GetTouch(index);
}
bool IsPointerOverUI(int fingerId) {
    return Engine::Current().Input().IsPointerOverUI(fingerId);
}
bool IsPointOverUI(Vector2 screenPoint) {
    return Engine::Current().Input().IsPointOverUI(screenPoint);
}
float scrollDelta() {
    return Engine::Current().Input().ScrollDelta();
}
const PointerState& pointer() {
    return Engine::Current().Input().Pointer();
}
bool GetKeyDown(Key key) {
    return Engine::Current().Input().GetKeyDown(key);
}
bool GetKey(Key key) {
    return Engine::Current().Input().GetKey(key);
}
}  // namespace Input

namespace Keys {
namespace {
// Indexed by the value of Key, so the names must stand in the enum's order. The assertion below
// checks only their number; two swapped names would still compile.
constexpr const char* NAMES[] = {"escape", "space", "enter", "f1", "f11",  "plus", "minus",
                                 "home",   "left",  "right", "up", "down", "w",    "a",
                                 "s",      "d",     "alt",   "1",  "2",    "3",    "tab"};
static_assert(std::size(NAMES) == static_cast<size_t>(Key::Count));
}  // namespace
std::optional<Key> FromName(std::string_view name) {
    for (size_t i = 0; i < std::size(NAMES); ++i)
        if (name == NAMES[i]) return static_cast<Key>(i);
    return std::nullopt;
}
const char* Name(Key key) {
    const auto i = static_cast<size_t>(key);
    // Key::Count and values beyond it give "?"; a negative value turns into a huge index and does
    // too.
    return i < std::size(NAMES) ? NAMES[i] : "?";
}
}  // namespace Keys

}  // namespace zarvel
