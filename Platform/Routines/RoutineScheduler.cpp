#include "Platform/Routines/RoutineScheduler.h"

#include <algorithm>

#include "Platform/Core/Component.h"

namespace zarvel {

namespace {
// Clocks are sums of float steps; a wait of 0.3 s at 60 fps must end after exactly 18 frames.
constexpr double TIME_EPSILON = 1e-6;
// Stopped routines leave their timers behind until they come due; past this many, and more
// than there are routines alive, the queues are swept.
constexpr size_t STALE_TIMER_SLACK = 1024;
constexpr uint32_t PREFETCH_AHEAD = 8;

// The earliest timer on top; equal times by start order.
bool Later(const auto& a, const auto& b) {
    return a.until > b.until || (a.until == b.until && a.id > b.id);
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // Destroying a frame may stop other routines; with every ID cleared those stops are no-ops.
    std::vector<Routine::Handle> handles;
    for (Entry& e : _slots) {
        if (e.handle) handles.push_back(e.handle);
        e = Entry{};
    }
    for (Routine::Handle h : handles)
        h.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) {
    const uint64_t slot = id & SLOT_MASK;
    if (id == 0 || slot >= _slots.size()) return nullptr;
    Entry& e = _slots[slot];
    return e.id == id ? &e : nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    const uint64_t slot = id & SLOT_MASK;
    if (id == 0 || slot >= _slots.size()) return nullptr;
    const Entry& e = _slots[slot];
    return e.id == id ? &e : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        const size_t capacity = _slots.capacity();
        _slots.emplace_back();
        if (_slots.capacity() != capacity) ReserveLists();
    }
    Entry& e = _slots[slot];
    e = Entry{};
    e.id = (_nextStart++ << SLOT_BITS) | slot;
    e.handle = h;
    e.owner = owner;
    if (owner) {
        e.ownerNext = owner->_routineHead;
        if (e.ownerNext != NONE) _slots[e.ownerNext].ownerPrev = slot;
        owner->_routineHead = slot;
    }
    h.promise().id = e.id;
    ++_live;
    RoutineHandle handle(e.id);
    RunStep(slot);
    return handle;
}

void RoutineScheduler::RunStep(uint32_t slot) {
    Routine::Handle h;
    {
        Entry& e = _slots[slot];
        e.running = true;
        h = e.handle;
    }
    const uint64_t outer = _current;
    _current = _slots[slot].id;
    h.promise().wait = RoutineWait{};
    h.resume();
    _current = outer;
    Entry& e = _slots[slot];
    e.running = false;
    if (e.stopped || h.done())
        Finish(e);
    else
        Queue(e);
}

void RoutineScheduler::Queue(Entry& e) {
    RoutineWait& w = e.handle.promise().wait;
    e.waitFrame = w.setInFrame;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds:
            PushTimer(_gameTimers, {w.until, e.id}, w.seconds, e.waitFrame);
            break;
        case RoutineWait::Kind::RealSeconds:
            PushTimer(_realTimers, {w.until, e.id}, w.seconds, e.waitFrame);
            break;
        case RoutineWait::Kind::Until:
        case RoutineWait::Kind::Routine:
            _polledWaits.push_back(e.id);
            break;
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::None:
            _frameWaits.push_back(e.id);
            break;
    }
}

void RoutineScheduler::Unlink(Entry& e) {
    Component* owner = e.owner;
    if (!owner) return;
    if (e.ownerPrev != NONE)
        _slots[e.ownerPrev].ownerNext = e.ownerNext;
    else
        owner->_routineHead = e.ownerNext;
    if (e.ownerNext != NONE) _slots[e.ownerNext].ownerPrev = e.ownerPrev;
    e.owner = nullptr;
    e.ownerPrev = e.ownerNext = NONE;
}

void RoutineScheduler::Finish(Entry& e) {
    if (!e.handle) return;
    Unlink(e);
    Routine::Handle h = e.handle;
    const uint32_t slot = SlotOf(e.id);
    e = Entry{};
    _freeSlots.push_back(slot);
    --_live;
    // Destroying the frame runs the destructors of its locals, which may stop or start other
    // routines; this slot is already free and nothing refers to it any more.
    h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = Find(handle.Id());
    if (!e || e->stopped) return;
    if (e->running) {
        e->stopped = true;  // ends when it next suspends
        return;
    }
    Finish(*e);
}

void RoutineScheduler::StopAllOf(Component* owner) {
    if (!owner || owner->_routineHead == NONE) return;
    // Detach the whole list first: the owner may be about to be deleted while one of its
    // routines is still on the call stack.
    std::vector<uint64_t> ids;
    for (uint32_t slot = owner->_routineHead; slot != NONE;) {
        Entry& e = _slots[slot];
        slot = e.ownerNext;
        ids.push_back(e.id);
        e.owner = nullptr;
        e.ownerPrev = e.ownerNext = NONE;
    }
    owner->_routineHead = NONE;
    // Newest last, as they were started.
    std::sort(ids.begin(), ids.end());
    for (uint64_t id : ids)
        Stop(RoutineHandle(id));
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    const Entry* e = Find(id);
    return e && !e->stopped;
}

void RoutineScheduler::SetClocks(int64_t frame, double gameTime, double realTime) {
    _frame = frame;
    _gameTime = gameTime;
    _realTime = realTime;
}

uint32_t RoutineScheduler::NewBlock() {
    uint32_t block = _freeBlock;
    if (block != NONE) {
        _freeBlock = _timerBlocks[block].next;
    } else {
        block = static_cast<uint32_t>(_timerBlocks.size());
        _timerBlocks.emplace_back();
    }
    _timerBlocks[block].next = NONE;
    return block;
}

void RoutineScheduler::FreeBlock(uint32_t block) {
    _timerBlocks[block].next = _freeBlock;
    _freeBlock = block;
}

void RoutineScheduler::PushToHeap(std::vector<Timer>& heap, const Timer& timer) {
    heap.push_back(timer);
    std::push_heap(heap.begin(), heap.end(), Later<Timer, Timer>);
}

void RoutineScheduler::PushTimer(TimerQueue& queue, const Timer& timer, float seconds,
                                 int64_t waitFrame) {
    Lane* lane = nullptr;
    for (size_t i = 0; i < LANES; ++i)
        if (queue.seconds[i] == seconds) {
            lane = &queue.lanes[i];
            break;
        }
    if (!lane)
        for (size_t i = 0; i < LANES; ++i)
            if (queue.lanes[i].count == 0) {
                queue.seconds[i] = seconds;
                lane = &queue.lanes[i];
                break;
            }
    // Written so that a wait of no number (NaN) goes to the heap.
    if (!lane || !(timer.until >= lane->lastUntil) || waitFrame < lane->lastFrame) {
        PushToHeap(queue.heap, timer);
        return;
    }
    if (lane->tail == NONE) {
        lane->head = lane->tail = NewBlock();
        lane->headPos = lane->tailPos = 0;
    } else if (lane->tailPos == TIMER_BLOCK) {
        const uint32_t block = NewBlock();
        _timerBlocks[lane->tail].next = block;
        lane->tail = block;
        lane->tailPos = 0;
    }
    _timerBlocks[lane->tail].timers[lane->tailPos++] = timer;
    ++lane->count;
    ++queue.laneTimers;
    lane->lastUntil = timer.until;
    lane->lastFrame = waitFrame;
}

void RoutineScheduler::TakeDueTimers(TimerQueue& queue, double now, int64_t frame) {
    if (queue.laneTimers)
        for (Lane& lane : queue.lanes)
            if (lane.count) {
                queue.laneTimers -= lane.count;
                TakeDueTimers(lane, now, frame);
                queue.laneTimers += lane.count;
            }
    TakeDueTimers(queue.heap, now, frame);
}

void RoutineScheduler::TakeDueTimers(Lane& lane, double now, int64_t frame) {
    while (lane.count) {
        const Timer* timers = _timerBlocks[lane.head].timers;
        // The routines' slots are far apart: ask for those of the timers a little ahead.
        if (lane.count > PREFETCH_AHEAD && lane.headPos + PREFETCH_AHEAD < TIMER_BLOCK)
            __builtin_prefetch(&_slots[SlotOf(timers[lane.headPos + PREFETCH_AHEAD].id)]);
        const Timer& t = timers[lane.headPos];
        if (!(now + TIME_EPSILON >= t.until)) return;
        if (const Entry* e = Find(t.id)) {  // else stopped meanwhile
            // A wait begun earlier in this frame (in Start or Update) ends in a later one, and
            // so does every timer behind it: those began no earlier.
            if (e->waitFrame >= frame) return;
            _due.push_back(t.id);
        }
        --lane.count;
        if (lane.count == 0) {
            lane.Emptied();
        } else if (++lane.headPos == TIMER_BLOCK) {
            const uint32_t done = lane.head;
            lane.head = _timerBlocks[done].next;
            lane.headPos = 0;
            FreeBlock(done);
        }
    }
}

void RoutineScheduler::TakeDueTimers(std::vector<Timer>& heap, double now, int64_t frame) {
    _notYet.clear();
    while (!heap.empty() && now + TIME_EPSILON >= heap.front().until) {
        std::pop_heap(heap.begin(), heap.end(), Later<Timer, Timer>);
        const Timer t = heap.back();
        heap.pop_back();
        const Entry* e = Find(t.id);
        if (!e) continue;  // stopped meanwhile
        // A wait begun earlier in this frame (in Start or Update) ends in a later one.
        if (e->waitFrame >= frame)
            _notYet.push_back(t);
        else
            _due.push_back(t.id);
    }
    for (const Timer& t : _notYet)
        PushToHeap(heap, t);
}

void RoutineScheduler::DropStaleTimers(TimerQueue& queue) {
    const size_t size = queue.Size();
    if (size < STALE_TIMER_SLACK || size < 2 * _live) return;
    std::erase_if(queue.heap, [&](const Timer& t) { return !Find(t.id); });
    std::make_heap(queue.heap.begin(), queue.heap.end(), Later<Timer, Timer>);
    for (Lane& lane : queue.lanes)
        if (lane.count) {
            queue.laneTimers -= lane.count;
            DropStaleTimers(lane);
            queue.laneTimers += lane.count;
        }
}

void RoutineScheduler::DropStaleTimers(Lane& lane) {
    // Moves the live timers up in place, in their order, and frees the blocks left over.
    uint32_t readBlock = lane.head, readPos = lane.headPos;
    uint32_t writeBlock = lane.head, writePos = lane.headPos;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < lane.count; ++i) {
        if (readPos == TIMER_BLOCK) {
            readBlock = _timerBlocks[readBlock].next;
            readPos = 0;
        }
        const Timer t = _timerBlocks[readBlock].timers[readPos++];
        if (!Find(t.id)) continue;
        if (writePos == TIMER_BLOCK) {
            writeBlock = _timerBlocks[writeBlock].next;
            writePos = 0;
        }
        _timerBlocks[writeBlock].timers[writePos++] = t;
        ++kept;
    }
    for (uint32_t block = _timerBlocks[writeBlock].next; block != NONE;) {
        const uint32_t next = _timerBlocks[block].next;
        FreeBlock(block);
        block = next;
    }
    _timerBlocks[writeBlock].next = NONE;
    lane.tail = writeBlock;
    lane.tailPos = writePos;
    lane.count = kept;
    if (kept == 0) lane.Emptied();
}

void RoutineScheduler::ReserveLists() {
    // A frame's lists never hold more routines than there are slots, and the timer queues hold
    // stale timers up to about twice that before a sweep. Sized whenever the slots grow, they
    // make a frame allocate nothing once as many routines were alive before.
    const size_t routines = _slots.capacity();
    const size_t timers = 4 * routines + STALE_TIMER_SLACK;
    for (std::vector<uint64_t>* list : {&_frameWaits, &_polledWaits, &_due, &_keep, &_mergeBuffer})
        list->reserve(routines);
    _runs.reserve(routines + 1);
    _notYet.reserve(routines);
    _gameTimers.heap.reserve(timers);
    _realTimers.heap.reserve(timers);
    // Either the heap or the lanes may end up holding all of a queue's timers; a lane of n
    // timers spans at most n / TIMER_BLOCK + 2 blocks.
    _timerBlocks.reserve(2 * (timers / TIMER_BLOCK + 2 * LANES));
    _freeSlots.reserve(routines);
}

void RoutineScheduler::MergeRuns() {
    // The due list is a few runs already in start order: a lane hands out its timers in the
    // order they were set, the heap those of one due time by ID, and the wait lists grow in the
    // order routines suspend. Merging the runs pairwise costs n log(runs), and nothing when
    // there is one run.
    const size_t n = _due.size();
    _runs.clear();
    _runs.push_back(0);
    for (size_t i = 1; i < n; ++i)
        if (_due[i] < _due[i - 1]) _runs.push_back(i);
    _runs.push_back(n);
    if (_runs.size() <= 2) return;
    _mergeBuffer.resize(n);
    while (_runs.size() > 2) {
        size_t kept = 0;
        size_t r = 0;
        for (; r + 2 < _runs.size(); r += 2) {
            const auto first = _due.begin();
            std::merge(first + static_cast<std::ptrdiff_t>(_runs[r]),
                       first + static_cast<std::ptrdiff_t>(_runs[r + 1]),
                       first + static_cast<std::ptrdiff_t>(_runs[r + 1]),
                       first + static_cast<std::ptrdiff_t>(_runs[r + 2]),
                       _mergeBuffer.begin() + static_cast<std::ptrdiff_t>(_runs[r]));
            _runs[kept++] = _runs[r];
        }
        if (r + 1 < _runs.size()) {
            // An odd run at the end moves over as it is.
            std::copy(_due.begin() + static_cast<std::ptrdiff_t>(_runs[r]),
                      _due.begin() + static_cast<std::ptrdiff_t>(_runs[r + 1]),
                      _mergeBuffer.begin() + static_cast<std::ptrdiff_t>(_runs[r]));
            _runs[kept++] = _runs[r];
        }
        _runs[kept++] = n;
        _runs.resize(kept);
        _due.swap(_mergeBuffer);
    }
}

void RoutineScheduler::ResumeDue(int64_t frame, double gameTime, double realTime) {
    SetClocks(frame, gameTime, realTime);
    DropStaleTimers(_gameTimers);
    DropStaleTimers(_realTimers);

    // Everything that may resume this frame, then in start order: the order of one pass over
    // all routines, without visiting those that wait for later.
    _due.clear();
    TakeDueTimers(_gameTimers, gameTime, frame);
    TakeDueTimers(_realTimers, realTime, frame);
    auto takeList = [&](std::vector<uint64_t>& list) {
        _keep.clear();
        for (uint64_t id : list) {
            const Entry* e = Find(id);
            if (!e) continue;
            if (e->waitFrame >= frame)
                _keep.push_back(id);
            else
                _due.push_back(id);
        }
        list.swap(_keep);
    };
    takeList(_frameWaits);
    takeList(_polledWaits);
    MergeRuns();

    // Routines resumed now queue their next waits as they suspend; those start this frame at
    // the earliest, so this pass does not see them.
    std::vector<uint64_t> due;
    due.swap(_due);
    for (uint64_t id : due) {
        Entry* e = Find(id);
        if (!e || e->stopped || e->running) continue;
        _phaseFrame = frame;
        _phasePosition = id >> SLOT_BITS;
        RoutineWait& w = e->handle.promise().wait;
        // Conditions are asked at their turn, after the routines started before them ran.
        bool ready = true;
        if (w.kind == RoutineWait::Kind::Until) {
            ready = !w.predicate || w.predicate();
            e = Find(id);  // the condition may have stopped it
            if (!e || e->stopped) continue;
        } else if (w.kind == RoutineWait::Kind::Routine) {
            ready = !IsRunning(w.routineId);
        }
        if (ready)
            RunStep(SlotOf(id));
        else
            _polledWaits.push_back(id);
    }
    due.clear();
    _due.swap(due);  // keep the capacity for the next frame

    _phaseFrame = frame;
    _phasePosition = UINT64_MAX;
    for (size_t i = 0; i < _passes.size(); ++i)
        _passes[i].pass(_passes[i].context);
}

void RoutineScheduler::AddFramePass(FramePass pass, void* context) {
    _passes.push_back({pass, context});
}

void RoutineScheduler::RemoveFramePass(void* context) {
    std::erase_if(_passes, [&](const PassEntry& p) { return p.context == context; });
}

}  // namespace zarvel
