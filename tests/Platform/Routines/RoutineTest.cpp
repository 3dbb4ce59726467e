#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Random.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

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
        handle = Engine::Current().Routines().Current();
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

// Frames come from the engine's pool; one made in an engine and never started may be dropped
// after that engine is gone (the address sanitizer and its leak check watch the pool's memory).
TEST(Routines, AFrameNeverStartedMayOutliveItsEngine) {
    Routine kept;
    {
        TestWorld world;
        auto* w = world.Create()->AddComponent<Waiter>();
        kept = w->Forever();
        for (int i = 0; i < 100; ++i)
            w->StopRoutine(w->StartRoutine(w->Forever()));
        RoutineHandle h = w->StartRoutine(w->Forever());
        world.Step(2);
        EXPECT_EQ(w->frames.size(), 2u);
        EXPECT_TRUE(h.IsRunning());
    }
    kept = Routine{};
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

    // A routine that stops itself ends at its next wait.
    w->frames.clear();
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

// A wait of S seconds at a step of dt ends in the first frame whose clock reaches S: frames =
// ceil(S / dt), at least one, for game and real time alike.
TEST(Routines, WaitsEndOnTheFirstFrameThatReachesThemAtAnyStep) {
    struct Case {
        float dt;
        float seconds;
        int64_t frames;
    };
    const Case cases[] = {
        {0.1f, 0.3f, 3},   {1.0f / 60.0f, 0.3f, 18}, {0.1f, 1.0f, 10},
        {0.05f, 0.25f, 5}, {0.25f, 0.3f, 2},         {1.0f / 30.0f, 0.5f, 15},
        {0.1f, 0.0f, 1},   {0.02f, 0.1f, 5},         {1.0f / 144.0f, 1.0f, 144},
        {0.5f, 0.1f, 1},
    };
    for (const Case& c : cases) {
        for (bool real : {false, true}) {
            TestWorld::Options options;
            options.dt = c.dt;
            TestWorld world(options);
            world.Step();  // frame 1
            auto* w = world.Create()->AddComponent<Waiter>();
            if (real)
                w->StartRoutine(w->WaitReal(c.seconds));
            else
                w->StartRoutine(w->WaitGame(c.seconds));
            for (int i = 0; i < 200 && w->frames.size() < (real ? 1u : 2u); ++i)
                world.Step();
            ASSERT_FALSE(w->frames.empty());
            EXPECT_EQ(w->frames.back() - 1, c.frames)
                << "dt " << c.dt << ", wait " << c.seconds << (real ? " real" : " game");
        }
    }
}

namespace {
// Routines of every kind of wait, all due in the same frame.
class Orderly : public Component {
public:
    std::vector<std::string> log;
    bool setLate = false;  // set by the last-started routine when it resumes
    RoutineHandle child;

    void Note(const char* name) {
        log.push_back(name + std::string("@") + std::to_string(Time::frameCount()));
    }
    Routine Game(const char* name, float s) {
        co_await WaitForSeconds(s);
        Note(name);
    }
    Routine Real(const char* name, float s) {
        co_await WaitForSecondsRealtime(s);
        Note(name);
    }
    Routine Frames(const char* name, int64_t until) {
        while (Time::frameCount() < until)
            co_await NextFrame();
        Note(name);
    }
    Routine Condition(const char* name, int64_t until) {
        co_await WaitUntil([until] { return Time::frameCount() >= until; });
        Note(name);
    }
    Routine AfterChild(const char* name) {
        co_await child;
        Note(name);
    }
    Routine AfterLate(const char* name) {
        co_await WaitUntil([this] { return setLate; });
        Note(name);
    }
    Routine Late(const char* name, float s) {
        co_await WaitForSeconds(s);
        Note(name);
        setLate = true;
    }
};
}  // namespace

// Whatever they wait for, routines due in the same frame resume in the order they were
// started; a condition is asked at its turn, so one made true by a later routine holds until
// the next frame; stopped routines leave no trace in the order.
TEST(Routines, DueInTheSameFrameTheyResumeInStartOrder) {
    TestWorld world;  // 60 fps
    world.Step();     // frame 1
    auto* o = world.Create()->AddComponent<Orderly>();
    const int64_t due = 31;  // 0.5 s after frame 1
    o->child = o->StartRoutine(o->Game("child", 0.5f));
    o->StartRoutine(o->AfterLate("afterLate"));
    RoutineHandle stopped = o->StartRoutine(o->Game("stopped", 0.5f));
    o->StartRoutine(o->Game("game", 0.5f));
    o->StartRoutine(o->Frames("frames", due));
    o->StartRoutine(o->Condition("condition", due));
    o->StartRoutine(o->Real("real", 0.5f));
    o->StartRoutine(o->AfterChild("afterChild"));
    world.Step(14);  // frame 15: a shorter wait, started later, comes due in the same frame
    o->StartRoutine(o->Late("late", 16.0f / 60.0f));
    o->StopRoutine(stopped);
    world.Step(17);  // up to frame 32
    EXPECT_EQ(o->log,
              (std::vector<std::string>{"child@31", "game@31", "frames@31", "condition@31",
                                        "real@31", "afterChild@31", "late@31", "afterLate@32"}));
}

// Thousands of routines stopped while they wait leave their timers behind for a while; the
// queue is swept without losing or reordering the routines still waiting.
TEST(Routines, StoppingManyWaitingRoutinesKeepsTheRestOnTime) {
    TestWorld world;
    world.Step();
    auto* o = world.Create()->AddComponent<Orderly>();
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 3000; ++i)
        handles.push_back(o->StartRoutine(o->Game("many", 100.0f)));
    o->StartRoutine(o->Game("first", 0.5f));
    o->StartRoutine(o->Game("second", 0.25f + 15.0f / 60.0f));  // due with the first
    for (RoutineHandle& h : handles)
        o->StopRoutine(h);
    EXPECT_EQ(world.engine().Routines().RunningCount(), 2u);
    world.Step(40);
    EXPECT_EQ(o->log, (std::vector<std::string>{"first@31", "second@31"}));
    EXPECT_EQ(world.engine().Routines().RunningCount(), 0u);
}

namespace {
class Numbered : public Component {
public:
    std::vector<int> order;
    Routine Wait(int number, float seconds) {
        co_await WaitForSeconds(seconds);
        order.push_back(number);
    }
    Routine Frames(int number, int64_t until) {
        while (Time::frameCount() < until)
            co_await NextFrame();
        order.push_back(number);
    }
};
}  // namespace

// Routines started over many frames with waits of many lengths, all due in one frame together
// with frame waits: they resume in start order, however their due lists interleave.
TEST(Routines, ManyDueListsMergeIntoStartOrder) {
    TestWorld world;
    world.Step();
    auto* o = world.Create()->AddComponent<Numbered>();
    const int64_t due = 40;
    int number = 0;
    Random::InitState(7);
    for (int64_t frame = 2; frame < 30; ++frame) {
        world.Step();
        for (int i = 0; i < 6; ++i) {
            if (Random::Range(0, 4) == 0)
                o->StartRoutine(o->Frames(number++, due));
            else
                o->StartRoutine(o->Wait(number++, static_cast<float>(due - frame) / 60.0f));
        }
    }
    world.Step(due - 29);
    ASSERT_EQ(o->order.size(), static_cast<size_t>(number));
    EXPECT_TRUE(std::is_sorted(o->order.begin(), o->order.end()));
}

}  // namespace zarvel
