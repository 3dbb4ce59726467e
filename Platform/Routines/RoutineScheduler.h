#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "Platform/Routines/Routine.h"

namespace zarvel {

class Component;

// Owns every running routine. Routines resume once per frame, after Update; those due in the
// same frame resume in the order they were started, and a wait never completes in the frame
// that began it.
//
// The cost of a frame follows the routines that are due, not those alive: time waits sit in a
// timer queue per clock (a wait of S seconds costs nothing until it is due), frame waits in a
// list, and only condition waits (WaitUntil, waiting for another routine) are polled each
// frame. Stopping a routine, or all routines of a component, touches only those routines.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. An owner of null means a free routine.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(Component* owner);
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const { return _live; }
    // The routine running right now (innermost when one starts another), or an empty handle.
    RoutineHandle Current() const { return RoutineHandle(_current); }

    // Resumes every routine whose wait is over, then runs the frame passes. gameTime and
    // realTime are this frame's clocks.
    void ResumeDue(int64_t frame, double gameTime, double realTime);

    // Per-frame work that behaves as a routine resuming every frame but is cheaper as a flat
    // pass (a tile's label count). Such work takes StartNumber() when it begins, as a routine
    // would; the pass runs after the due routines, and code that touches the work while the
    // routines run asks PhaseReached whether its turn in this frame has already come.
    using FramePass = void (*)(void* context);
    void AddFramePass(FramePass pass, void* context);
    void RemoveFramePass(void* context);
    uint64_t StartNumber() const { return _nextStart; }
    // True when, in this frame, the routine pass has got past work that began at startNumber
    // (such work runs before every routine started after it).
    bool PhaseReached(uint64_t startNumber) const {
        return _phaseFrame == _frame && startNumber <= _phasePosition;
    }

    // Clocks as seen by awaiters when they begin a wait.
    void SetClocks(int64_t frame, double gameTime, double realTime);
    int64_t Frame() const { return _frame; }
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }

    RoutineFramePool& FramePool() { return _framePool.Pool(); }

private:
    static constexpr uint32_t NONE = UINT32_MAX;
    // A routine's ID is its start number above its slot number, so IDs order routines by start
    // and find their slot without a lookup table.
    static constexpr int SLOT_BITS = 24;
    static constexpr uint64_t SLOT_MASK = (uint64_t{1} << SLOT_BITS) - 1;

    struct Entry {
        uint64_t id = 0;  // 0: a free slot
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t ownerPrev = NONE;  // the owner's routines, a list through the slots
        uint32_t ownerNext = NONE;
        int64_t waitFrame = 0;  // the frame its current wait began in
        bool running = false;   // on the call stack right now: cannot be destroyed yet
        bool stopped = false;
    };
    struct Timer {
        double until;
        uint64_t id;
    };
    // The clocks never go back, so the timers of one wait length come due in the order they
    // were set: each length in use gets a lane, a first-in first-out queue whose front is its
    // next timer due, and taking a due timer costs a look at a front instead of a heap pop.
    // Timers that fit no lane (more lengths in use than lanes, or one that would come due
    // before the newest of its lane) go to a min-heap by (until, id). Which queue holds a timer
    // never changes the order: the due routines are sorted by start before they resume.
    static constexpr uint32_t TIMER_BLOCK = 256;
    static constexpr size_t LANES = 8;
    // Lanes keep their timers in blocks from one pool, so lengths can come and go and share
    // the memory.
    struct TimerBlock {
        Timer timers[TIMER_BLOCK];
        uint32_t next;
    };
    struct Lane {
        uint32_t count = 0;
        uint32_t head = NONE;  // blocks, from the oldest timer to the newest
        uint32_t tail = NONE;
        uint32_t headPos = 0;  // the oldest timer, in the head block
        uint32_t tailPos = 0;  // past the newest, in the tail block
        // The newest timer's: a new one joins only if it comes due no earlier and began its
        // wait in no earlier frame, which keeps the lane sorted by both.
        double lastUntil = -std::numeric_limits<double>::infinity();
        int64_t lastFrame = INT64_MIN;
        // Emptied: it keeps its head block for its next timers, and takes any timer again.
        void Emptied() {
            headPos = tailPos = 0;
            lastUntil = -std::numeric_limits<double>::infinity();
            lastFrame = INT64_MIN;
        }
    };
    struct TimerQueue {
        float seconds[LANES] = {};  // the wait length of each lane; any, once it is empty
        Lane lanes[LANES];
        size_t laneTimers = 0;  // in all lanes
        std::vector<Timer> heap;
        size_t Size() const { return laneTimers + heap.size(); }
    };

    Entry* Find(uint64_t id);
    const Entry* Find(uint64_t id) const;
    static uint32_t SlotOf(uint64_t id) { return static_cast<uint32_t>(id & SLOT_MASK); }
    // By slot, not by reference: a routine may start others while it runs, which may move the
    // slots.
    void RunStep(uint32_t slot);
    void Queue(Entry& e);
    void Finish(Entry& e);
    void Unlink(Entry& e);
    [[gnu::noinline]] static void PushToHeap(std::vector<Timer>& heap, const Timer& timer);
    void PushTimer(TimerQueue& queue, const Timer& timer, float seconds, int64_t waitFrame);
    void TakeDueTimers(TimerQueue& queue, double now, int64_t frame);
    void TakeDueTimers(std::vector<Timer>& heap, double now, int64_t frame);
    void TakeDueTimers(Lane& lane, double now, int64_t frame);
    void DropStaleTimers(TimerQueue& queue);
    void DropStaleTimers(Lane& lane);
    uint32_t NewBlock();
    void FreeBlock(uint32_t block);
    void MergeRuns();
    void ReserveLists();

    // First member: released last, after the destructor has ended every frame.
    RoutineFramePool::Owner _framePool;
    std::vector<Entry> _slots;
    std::vector<uint32_t> _freeSlots;
    TimerQueue _gameTimers;
    TimerQueue _realTimers;
    std::vector<TimerBlock> _timerBlocks;
    uint32_t _freeBlock = NONE;          // a list through the free blocks
    std::vector<uint64_t> _frameWaits;   // NextFrame
    std::vector<uint64_t> _polledWaits;  // WaitUntil and waits for another routine
    // Scratch lists of a pass, kept to save allocations.
    std::vector<uint64_t> _due;
    std::vector<uint64_t> _keep;
    std::vector<Timer> _notYet;
    std::vector<size_t> _runs;  // run boundaries of _due while merging
    std::vector<uint64_t> _mergeBuffer;
    struct PassEntry {
        FramePass pass;
        void* context;
    };
    std::vector<PassEntry> _passes;
    uint64_t _nextStart = 1;
    uint64_t _current = 0;
    // The start number of the routine the pass is resuming, in frame _phaseFrame; all ones
    // once the pass is over.
    uint64_t _phasePosition = 0;
    int64_t _phaseFrame = -1;
    size_t _live = 0;
    int64_t _frame = 0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
};

}  // namespace zarvel
