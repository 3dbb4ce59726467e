/*
 * Checks that game speed changes how many fixed steps share a drawn frame, not how many steps a
 * stretch of time takes. The helper runs a fresh world headless for one second and returns its
 * steps, draws and game time, which the table test compares for several speeds. The other tests
 * cover a run that stops partway through a frame, the limits on the speed, and touch input for the
 * later steps of a frame.
 */
#include <gtest/gtest.h>

#include "Platform/Backend/Headless/HeadlessRunner.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Time.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// Draws are counted by the engine's draw hook, while steps come from the headless runner's return
// value, so the two are measured independently.
struct SpeedRun {
    int64_t steps = 0;
    int draws = 0;
    double time = 0.0;
};

// One second at 1/60 s, at a game speed, with the time scale given.
SpeedRun RunOneSecond(int speed, float timeScale) {
    TestWorld world;
    Engine& engine = world.engine();
    SpeedRun r;
    engine.SetDrawHook([&r] { ++r.draws; });
    // Written straight to the clock, so this bypasses the clamping that Time::SetGameSpeed is
    // tested for below.
    engine.GetClock().gameSpeed = speed;
    Time::SetTimeScale(timeScale);
    HeadlessRunOptions options;
    options.seconds = 1.0;
    r.steps = RunHeadless(engine, options);
    r.time = engine.GetClock().time;
    return r;
}
}  // namespace

TEST(GameSpeed, RunsTheSameStepsAndDrawsOneFrameInN) {
    struct Case {
        int speed;
        float timeScale;
        int draws;
        double time;
    };
    // Steps stay at 60 in each row, so draws are 60 divided by the speed: 60 / 2 = 30. At time
    // scale 0 the speed stops counting and the draws return to 60.
    const Case cases[] = {
        {1, 1.0f, 60, 1.0},
        {2, 1.0f, 30, 1.0},
        // 60 steps in frames of 3: every frame drawn once, the last one too.
        {3, 1.0f, 20, 1.0},
        // Paused: one step per frame, so real-time fades keep their pace; no game time passes.
        {3, 0.0f, 60, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const SpeedRun r = RunOneSecond(c.speed, c.timeScale);
        EXPECT_EQ(r.steps, 60);
        EXPECT_EQ(r.draws, c.draws);
        EXPECT_NEAR(r.time, c.time, 1e-4);
    }
}

TEST(GameSpeed, ARunEndingInsideAFrameDrawsItsLastStep) {
    TestWorld world;
    int draws = 0;
    world.engine().SetDrawHook([&draws] { ++draws; });
    world.engine().GetClock().gameSpeed = 3;
    HeadlessRunOptions options;
    options.seconds = 4.0 / 60.0;  // one frame of 3 steps, then one step of the next
    EXPECT_EQ(RunHeadless(world.engine(), options), 4);
    // One draw for the full frame of three and one for the cut-off frame, so the final state is
    // still shown.
    EXPECT_EQ(draws, 2);
}

TEST(GameSpeed, IsClampedAndFollowsPauseAndResume) {
    TestWorld world;
    Engine& engine = world.engine();
    // Speeds are held to 1 through 3: 7 becomes 3 and 0 becomes 1.
    Time::SetGameSpeed(7);
    EXPECT_EQ(Time::gameSpeed(), 3);
    Time::SetGameSpeed(0);
    EXPECT_EQ(Time::gameSpeed(), 1);
    Time::SetGameSpeed(2);
    Time::SetTimeScale(0.0f);
    // Pausing forces one step per frame but keeps the chosen speed, so resuming gives 2 again
    // without setting it anew.
    EXPECT_EQ(engine.StepsPerFrame(), 1);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(engine.StepsPerFrame(), 2);
}

TEST(GameSpeed, LaterStepsOfAFrameSeeTheFingersHeld) {
    InputState input;
    input.QueueTouches({{1, {10, 20}, {3, 4}, TouchPhase::Moved},
                        {2, {30, 40}, {0, 0}, TouchPhase::Ended},
                        {3, {50, 60}, {0, 0}, TouchPhase::Began}});
    input.Deliver();
    // Builds the next step's touches from those just delivered: the ended finger 2 drops out,
    // while 1 and 3 keep their positions and become stationary with no movement, so one drag is
    // not applied twice in a frame.
    input.QueueHeldTouches();
    input.Deliver();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 20.0f);
    EXPECT_EQ(input.GetTouch(1).fingerId, 3);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
}

}  // namespace zarvel
