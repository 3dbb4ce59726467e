#include <gtest/gtest.h>

#include <vector>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Random.h"
#include "tests/support/TestWorld.h"

namespace {
// Records the frame in which each resumption happens.
class Waiter : public Component {
public:
    std::vector<int64_t> frames;
    int cleanedUp = 0;
    RoutineHandle handle;

    Routine WaitGame(float s) {
        frames.push_back(Time::frameCount());
        co_await WaitForSeconds(s);
        frames.push_back(Time::frameCount());
    }
    Routine WaitReal(float s) {
        co_await WaitForSecondsRealtime(s);
        frames.push_back(Time::frameCount());
    }
    Routine Forever() {
        // A local with a destructor: destroying the suspended frame must release it.
        std::vector<int> owned(100, 1);
        struct Guard {
            int* counter;
            ~Guard() { ++*counter; }
        } guard{&cleanedUp};
        for (;;) {
            co_await NextFrame();
            frames.push_back(Time::frameCount() + owned[0] - 1);
        }
    }
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        frames.push_back(Time::frameCount());
    }
    Routine Child() { co_await WaitForSeconds(0.1f); }
    Routine Parent() {
        RoutineHandle child = StartRoutine(Child());
        co_await child;
        frames.push_back(Time::frameCount());
    }
    Routine StopsItself() {
        frames.push_back(1);
        StopRoutine(handle);
        co_await NextFrame();
        frames.push_back(2);  // never reached
    }
};
}  // namespace

TEST(Routines, StartRunsAtOnceAndGameWaitResumesOnTheFrameItIsDue) {
    TestWorld world;  // 60 fps
    world.Step(1);    // frame 1
    auto* w = world.Create()->AddComponent<Waiter>();
    w->StartRoutine(w->WaitGame(0.3f));
    EXPECT_EQ(w->frames, (std::vector<int64_t>{1}));
    world.Step(17);
    EXPECT_EQ(w->frames.size(), 1u);  // frame 18: 0.2833 s have passed
    world.Step(1);
    EXPECT_EQ(w->frames, (std::vector<int64_t>{1, 19}));  // 18 frames = 0.3 s
}

TEST(Routines, GameWaitHoldsAtTimeScaleZeroButRealWaitDoesNot) {
    TestWorld world;
    auto* w = world.Create()->AddComponent<Waiter>();
    world.SetTimeScale(0);
    w->StartRoutine(w->WaitGame(0.1f));
    w->StartRoutine(w->WaitReal(0.1f));
    world.Step(60);
    EXPECT_EQ(w->frames, (std::vector<int64_t>{0, 6}));
    world.SetTimeScale(1);
    world.Step(6);
    EXPECT_EQ(w->frames, (std::vector<int64_t>{0, 6, 66}));
}

TEST(Routines, ZeroSecondWaitAndNextFrameResumeInTheNextFrame) {
    TestWorld world;
    auto* w = world.Create()->AddComponent<Waiter>();
    w->StartRoutine(w->WaitGame(0.0f));
    world.Step(1);
    EXPECT_EQ(w->frames, (std::vector<int64_t>{0, 1}));
}

TEST(Routines, DeactivationStopsForGoodAndReleasesTheFrame) {
    TestWorld world;
    auto* w = world.Create()->AddComponent<Waiter>();
    RoutineHandle h = w->StartRoutine(w->Forever());
    world.Step(2);
    EXPECT_EQ(w->frames.size(), 2u);
    w->gameObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(w->cleanedUp, 1);
    w->gameObject()->SetActive(true);
    world.Step(3);
    EXPECT_EQ(w->frames.size(), 2u);
}

TEST(Routines, DestroyStopsRoutinesOfTheComponent) {
    TestWorld world;
    auto* w = world.Create()->AddComponent<Waiter>();
    RoutineHandle h = w->StartRoutine(w->Forever());
    Object::Destroy(w->gameObject());
    world.Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world.engine().Routines().RunningCount(), 0u);
}

TEST(Routines, StopByHandleAndStopFromInside) {
    TestWorld world;
    auto* w = world.Create()->AddComponent<Waiter>();
    RoutineHandle h = w->StartRoutine(w->Forever());
    w->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(w->cleanedUp, 1);

    // A routine that stops itself ends at its next wait. Its handle is the next id.
    w->frames.clear();
    w->handle = RoutineHandle(h.Id() + 1);
    RoutineHandle self = w->StartRoutine(w->StopsItself());
    ASSERT_EQ(self, w->handle);
    EXPECT_FALSE(self.IsRunning());
    world.Step(2);
    EXPECT_EQ(w->frames, (std::vector<int64_t>{1}));
}

TEST(Routines, WaitUntilAndWaitForAnotherRoutine) {
    TestWorld world;
    auto* w = world.Create()->AddComponent<Waiter>();
    bool flag = false;
    w->StartRoutine(w->Until(&flag));
    world.Step(3);
    EXPECT_TRUE(w->frames.empty());
    flag = true;
    world.Step(1);
    EXPECT_EQ(w->frames, (std::vector<int64_t>{4}));

    w->frames.clear();
    w->StartRoutine(w->Parent());
    world.Step(6);  // child due in frame 10 (6 frames after 4)
    EXPECT_TRUE(w->frames.empty());
    world.Step(1);
    // The parent sees the child ended in the next pass.
    EXPECT_EQ(w->frames.size(), 1u);
}

TEST(Random, SeededSequencesRepeatAndRangesHoldTheirEnds) {
    TestWorld world;
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::Range(0, 3));
    Random::InitState(42);
    std::vector<int> second;
    for (int i = 0; i < 20; ++i)
        second.push_back(Random::Range(0, 3));
    EXPECT_EQ(first, second);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(0.9f, 1.5f);
        EXPECT_GE(f, 0.9f);
        EXPECT_LE(f, 1.5f);
    }
}
