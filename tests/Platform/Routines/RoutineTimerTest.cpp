// The order in which timed routines resume, against a plain model of the rules: each frame,
// after Update, every routine whose wait is over resumes, in start order, once; a wait is over
// when its clock is within a microsecond of its end and it began in an earlier frame. However
// the scheduler files its timers, a battle resumes in exactly this order.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Core/Engine.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
// One wait of a routine, followed by what the routine does when it resumes. For stop and child, -1
// means none.
struct Step {
    enum class Kind { Game, Real, Frame } kind;
    float seconds = 0.0f;
    int stop = -1;   // the routine this step stops once its wait is over
    int child = -1;  // the routine it then starts
};

// What every frame does: routines started and stopped between frames (as input and the AI
// order them) or in Update, the step and the time scale.
struct Script {
    std::vector<std::vector<Step>> programs;                               // by routine number
    // Index 0 stays empty, because the first step is frame 1; an index is then equal to
    // Time::frameCount() in that frame.
    std::vector<std::vector<int>> startBefore, stopBefore, startInUpdate;  // by frame
    std::vector<float> dt, scale;                                          // by frame
    int Frames() const { return static_cast<int>(dt.size()) - 1; }
};

// Logs are compared entry by entry, so two routines swapped within one frame count as a
// difference.
struct Resume {
    int64_t frame;
    int routine;
    bool operator==(const Resume&) const = default;
};

// The engine's side of the comparison: each program runs as a real routine on this one component.
class Scripted : public Component {
public:
    // Borrowed, and read by Update without a check: it must be set before the first step and
    // outlive the world.
    const Script* script = nullptr;
    std::vector<RoutineHandle> handles;
    std::vector<Resume> log;

    // The routine runs up to its first wait inside this call. Programs have at least one step, so
    // nothing is logged before the handle is stored.
    void Begin(int r) { handles[static_cast<size_t>(r)] = StartRoutine(Run(r)); }
    // Update comes before the resumptions of the same frame, so a routine begun here waits at
    // least until the next frame.
    void Update() override {
        for (int r : script->startInUpdate[static_cast<size_t>(Time::frameCount())])
            Begin(r);
    }
    Routine Run(int r) {
        for (const Step& s : script->programs[static_cast<size_t>(r)]) {
            if (s.kind == Step::Kind::Game)
                co_await WaitForSeconds(s.seconds);
            else if (s.kind == Step::Kind::Real)
                co_await WaitForSecondsRealtime(s.seconds);
            else
                co_await NextFrame();
            // Log, stop, then start the child: Model::Continue must keep the same order, or the
            // two logs could part.
            log.push_back({Time::frameCount(), r});
            if (s.stop >= 0) StopRoutine(handles[static_cast<size_t>(s.stop)]);
            if (s.child >= 0) Begin(s.child);
        }
    }
};

// Plays the script in a fresh world. Stops come before starts, and both before the step, as in
// Model::Run; loop index f is the frame that Step then enters.
std::vector<Resume> RunEngine(const Script& script) {
    TestWorld world;
    auto* driver = world.Create()->AddComponent<Scripted>();
    driver->script = &script;
    driver->handles.resize(script.programs.size());
    for (int f = 1; f <= script.Frames(); ++f) {
        for (int r : script.stopBefore[static_cast<size_t>(f)])
            driver->StopRoutine(driver->handles[static_cast<size_t>(r)]);
        for (int r : script.startBefore[static_cast<size_t>(f)])
            driver->Begin(r);
        world.SetDt(script.dt[static_cast<size_t>(f)]);
        world.SetTimeScale(script.scale[static_cast<size_t>(f)]);
        world.Step();
    }
    return driver->log;
}

// The rules, with every routine looked at in every frame.
class Model {
public:
    // Keeps a reference to the script, which must outlive the model. The states are sized once
    // here and never resized; Program and Continue depend on that.
    explicit Model(const Script& script) : _script(script), _routines(script.programs.size()) {}

    // Where a start falls decides its earliest end. A zero wait begun before frame 5 is stamped
    // frame 4 and ends in frame 5; one begun in Update of frame 5 is stamped 5 and ends in frame
    // 6.
    std::vector<Resume> Run() {
        for (int f = 1; f <= _script.Frames(); ++f) {
            const auto at = static_cast<size_t>(f);
            for (int r : _script.stopBefore[at])
                _routines[static_cast<size_t>(r)].alive = false;
            for (int r : _script.startBefore[at])
                Begin(r);
            const float dt = _script.dt[at];
            const float scaled = dt * _script.scale[at];
            ++_frame;
            _realTime += dt;
            _gameTime += scaled;
            for (int r : _script.startInUpdate[at])
                Begin(r);
            // Due routines are gathered before any of them continues, since Continue may begin a
            // child and grow _startOrder during the walk.
            std::vector<size_t> due;
            for (size_t order : _startOrder)
                if (IsOver(_routines[order])) due.push_back(order);
            // Asked again because a routine earlier in this pass may have stopped this one; it
            // then leaves no log entry.
            for (size_t r : due)
                if (_routines[r].alive) Continue(r);
        }
        return _log;
    }

private:
    // The state of a routine's current wait: until is on the clock of the step's kind, and
    // waitFrame is the frame in which the wait began.
    struct State {
        bool alive = false;
        size_t step = 0;
        double until = 0.0;
        int64_t waitFrame = 0;
    };

    // The frame test comes first, so even a zero or negative wait cannot end in the frame it
    // began. The microsecond absorbs rounding in clocks summed from many float steps.
    bool IsOver(const State& s) const {
        if (!s.alive || s.waitFrame >= _frame) return false;
        switch (Program(s)[s.step].kind) {
            case Step::Kind::Game:
                return _gameTime + 1e-6 >= s.until;
            case Step::Kind::Real:
                return _realTime + 1e-6 >= s.until;
            case Step::Kind::Frame:
                return true;
        }
        return false;
    }
    // Finds the routine's number from the position of s in _routines, so s must be a reference to
    // an element there, never a copy.
    const std::vector<Step>& Program(const State& s) const {
        return _script.programs[static_cast<size_t>(&s - _routines.data())];
    }
    // Takes the next place in the start order, which the routine keeps through all its later
    // waits.
    void Begin(int r) {
        State& s = _routines[static_cast<size_t>(r)];
        s.alive = true;
        s.step = 0;
        _startOrder.push_back(static_cast<size_t>(r));
        Wait(s);
    }
    // Starts the wait for the current step, or ends the routine when no steps are left. The end is
    // measured from the clock as it stands now: for a start between frames, that is the previous
    // frame's time.
    void Wait(State& s) {
        if (s.step == Program(s).size()) {
            s.alive = false;
            return;
        }
        const Step& step = Program(s)[s.step];
        s.waitFrame = _frame;
        s.until = (step.kind == Step::Kind::Real ? _realTime : _gameTime) +
                  static_cast<double>(step.seconds);
    }
    void Continue(size_t r) {
        State& s = _routines[r];
        const Step& step = Program(s)[s.step];
        _log.push_back({_frame, static_cast<int>(r)});
        // Stopping a routine that has not begun has no effect here, because Begin sets alive
        // again.
        if (step.stop >= 0) _routines[static_cast<size_t>(step.stop)].alive = false;
        // The reference s stays valid across Begin, which adds to _startOrder but not to
        // _routines.
        if (step.child >= 0) Begin(step.child);
        ++s.step;
        Wait(s);
    }

    const Script& _script;
    std::vector<State> _routines;
    // Entries are never removed; ended routines are passed over by IsOver. Each routine begins at
    // most once, so there are no duplicates.
    std::vector<size_t> _startOrder;
    std::vector<Resume> _log;
    int64_t _frame = 0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
};

// A kind of battle, drawn at random from a seed.
struct Mix {
    const char* name;
    int routines;
    int frames;
    // Seconds, drawn with equal weight per entry; zero and negative values are allowed.
    std::vector<float> lengths;
    // Applies only to steps that are not frame waits: with 10 percent frame and 15 percent real,
    // about 13.5 percent of all steps wait in real time.
    int realPercent = 0;
    int framePercent = 0;
    int updatePercent = 0;  // of routines started in Update rather than between frames
    int stopPercent = 0;    // of steps that stop another routine
    int childPercent = 0;   // of steps that start a child routine
    int massStopFrame = 0;  // before it, nine routines in ten are stopped
    // A scale holds until the frame of the next entry.
    std::vector<std::pair<int, float>> scales = {{1, 1.0f}};  // from frame, time scale
    // One is drawn for each frame, so repeating a value makes it more likely. A step of 0 gives a
    // frame in which neither clock moves.
    std::vector<float> steps = {1.0f / 60.0f};
};

// Builds the whole script from the seed alone, so a failure can be repeated from the mix name and
// seed. Each draw advances the generator, so adding or moving one changes everything drawn after
// it.
Script Make(const Mix& mix, uint32_t seed) {
    std::mt19937 random(seed);
    // Needs n above 0. Plain remainder gives the same numbers with every standard library, which
    // the standard distributions do not promise.
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    auto percent = [&](int p) { return below(100) < p; };
    Script s;
    const auto frames = static_cast<size_t>(mix.frames) + 1;
    s.startBefore.resize(frames);
    s.stopBefore.resize(frames);
    s.startInUpdate.resize(frames);
    s.dt.resize(frames);
    s.scale.resize(frames);
    float scale = 1.0f;
    for (size_t f = 1; f < frames; ++f) {
        for (const auto& [from, value] : mix.scales)
            if (static_cast<size_t>(from) == f) scale = value;
        s.scale[f] = scale;
        s.dt[f] = mix.steps[static_cast<size_t>(below(static_cast<int>(mix.steps.size())))];
    }
    // Makes one to five steps. Child 0 is only a mark here; the real number is given once all the
    // main routines exist. Children are made with false, so they start no children of their own.
    auto program = [&](bool mayStartChildren) {
        std::vector<Step> steps(static_cast<size_t>(1 + below(5)));
        for (Step& step : steps) {
            if (percent(mix.framePercent)) {
                step.kind = Step::Kind::Frame;
            } else {
                step.kind = percent(mix.realPercent) ? Step::Kind::Real : Step::Kind::Game;
                step.seconds =
                    mix.lengths[static_cast<size_t>(below(static_cast<int>(mix.lengths.size())))];
            }
            if (percent(mix.stopPercent)) step.stop = below(mix.routines);
            if (mayStartChildren && percent(mix.childPercent)) step.child = 0;  // numbered below
        }
        return steps;
    };
    for (int r = 0; r < mix.routines; ++r) {
        s.programs.push_back(program(true));
        // Starts fall in the first half, frames 1 to 75 of 150, leaving the rest for the waits to
        // run out.
        const auto f = static_cast<size_t>(1 + below(mix.frames / 2));
        (percent(mix.updatePercent) ? s.startInUpdate : s.startBefore)[f].push_back(r);
    }
    for (int r = 0; r < mix.routines; ++r)
        for (Step& step : s.programs[static_cast<size_t>(r)]) {
            // Only a main routine can draw its own number: stop targets lie below mix.routines,
            // and children are numbered from there up.
            if (step.stop == r) step.stop = -1;
            if (step.child == 0) {
                // The number is taken before the push, so it is the new program's index. The push
                // may move the outer vector, but the inner vectors keep their buffers, so step and
                // this loop still refer to the same steps.
                step.child = static_cast<int>(s.programs.size());
                s.programs.push_back(program(false));
            }
        }
    // Spares routines 0, 10, 20 and so on. The list also names routines that have not started by
    // then, and those still run when their turn comes.
    if (mix.massStopFrame > 0)
        for (int r = 0; r < static_cast<int>(s.programs.size()); ++r)
            if (r % 10 != 0) s.stopBefore[static_cast<size_t>(mix.massStopFrame)].push_back(r);
    return s;
}

// Describes the first mismatch for the failure message. When one log is the beginning of the
// other, the index is the shorter length and only the longer log's next entry is shown.
std::string FirstDifference(const std::vector<Resume>& got, const std::vector<Resume>& want) {
    std::ostringstream out;
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    out << got.size() << " resumptions, " << want.size() << " expected; first difference at " << i;
    if (i < got.size()) out << ": got routine " << got[i].routine << " in " << got[i].frame;
    if (i < want.size()) out << ", expected routine " << want[i].routine << " in " << want[i].frame;
    return out.str();
}
}  // namespace

TEST(RoutineTimers, ResumeInTheOrderAndFrameOfThePlainRules) {
    constexpr float F = 1.0f / 60.0f;
    // Several lengths reach the same moment by different sums: 0.25f + 15 * F is 0.5 s and 18 * F
    // is 0.3 s, up to float rounding, so separately filed waits must merge in start order.
    const Mix mixes[] = {
        {.name = "one length", .routines = 300, .frames = 150, .lengths = {0.3f}},
        {.name = "lengths that come due together",
         .routines = 400,
         .frames = 150,
         .lengths = {0.5f, 0.25f, 0.25f + 15 * F, F, 2 * F, 0.1f, 0.2f, 0.3f, 18 * F},
         .framePercent = 10,
         .updatePercent = 30},
        {.name = "waits of nothing begun in Update",
         .routines = 300,
         .frames = 100,
         .lengths = {0.0f, 5e-7f, F, -0.5f, 0.3f},
         .framePercent = 10,
         .updatePercent = 70,
         .childPercent = 20},
        {.name = "stopped routines, a sweep",
         .routines = 3000,
         .frames = 120,
         .lengths = {0.3f, 1.0f, 100.0f, 0.5f},
         .stopPercent = 10,
         .massStopFrame = 40},
        {.name = "time scale 0 and changes",
         .routines = 300,
         .frames = 200,
         .lengths = {0.1f, 0.3f, 1.0f, 0.0f},
         .realPercent = 20,
         .updatePercent = 20,
         .scales = {{1, 1.0f}, {20, 0.0f}, {50, 2.0f}, {80, 0.5f}, {110, 0.0f}, {130, 3.0f}}},
        {.name = "real time",
         .routines = 300,
         .frames = 150,
         .lengths = {0.1f, 0.25f, 0.5f, 0.0f},
         .realPercent = 60,
         .updatePercent = 20,
         .scales = {{1, 0.0f}, {60, 1.0f}, {90, 0.0f}}},
        {.name = "more lengths than lanes",
         .routines = 500,
         .frames = 200,
         .lengths = {0.013f, 0.026f, 0.039f, 0.052f, 0.065f, 0.078f, 0.091f, 0.104f, 0.117f, 0.13f,
                     0.143f, 0.156f, 0.169f, 0.182f, 0.195f, 0.208f, 0.221f, 0.234f},
         .realPercent = 10,
         .updatePercent = 10,
         .stopPercent = 5},
        {.name = "everything",
         .routines = 1500,
         .frames = 240,
         .lengths = {0.0f, F, 0.1f, 0.25f, 0.3f, 0.5f, 1.0f, 0.7f, 0.013f, 0.33f, 2.0f, 100.0f},
         .realPercent = 15,
         .framePercent = 10,
         .updatePercent = 30,
         .stopPercent = 8,
         .childPercent = 15,
         .massStopFrame = 100,
         .scales = {{1, 1.0f}, {40, 0.0f}, {60, 2.0f}, {150, 0.5f}},
         .steps = {F, F, F, 1.0f / 30.0f, 0.0f, 0.1f}},
    };
    for (const Mix& mix : mixes)
        for (uint32_t seed : {1u, 2u}) {
            const Script script = Make(mix, seed);
            const std::vector<Resume> want = Model(script).Run();
            const std::vector<Resume> got = RunEngine(script);
            // Keeps two nearly empty logs from passing as equal: 300 routines must give more than
            // 30 resumptions.
            EXPECT_GT(want.size(), static_cast<size_t>(mix.routines / 10)) << mix.name;
            // Compared as one bool so that a failure prints the first difference instead of both
            // logs.
            EXPECT_TRUE(got == want)
                << mix.name << ", seed " << seed << ": " << FirstDifference(got, want);
        }
}

}  // namespace zarvel
