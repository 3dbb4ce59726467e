#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/Routines/Routine.h"

class Component;

// Owns every running routine. Routines resume once per frame, after Update, in the order they
// were started; a wait never completes in the frame that began it.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. An owner of null means a free routine.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const;

    // Resumes every routine whose wait is over. gameTime and realTime are this frame's clocks.
    void ResumeDue(int64_t frame, double gameTime, double realTime);

    // Clocks as seen by awaiters when they begin a wait.
    void SetClocks(int64_t frame, double gameTime, double realTime);
    int64_t Frame() const { return _frame; }
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }

private:
    struct Entry {
        uint64_t id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        bool running = false;  // on the call stack right now: cannot be destroyed yet
        bool stopped = false;
    };
    void RunStep(Entry& e);
    void Finish(Entry& e);
    bool IsDue(Entry& e, int64_t frame, double gameTime, double realTime) const;
    void Compact();

    std::vector<std::unique_ptr<Entry>> _entries;  // in start order; ended ones compacted away
    std::unordered_map<uint64_t, Entry*> _byId;    // running routines only
    uint64_t _nextId = 1;
    int64_t _frame = 0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    int _depth = 0;
    bool _needsCompact = false;
};
