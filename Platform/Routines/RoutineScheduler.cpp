#include "Platform/Routines/RoutineScheduler.h"

#include <algorithm>

namespace {
// Clocks are sums of float steps; a wait of 0.3 s at 60 fps must end after exactly 18 frames.
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : _entries)
        if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = _nextId++;
    entry->handle = h;
    entry->owner = owner;
    h.promise().id = entry->id;
    Entry& e = *entry;
    _byId[e.id] = &e;
    _entries.push_back(std::move(entry));
    RoutineHandle handle(e.id);
    RunStep(e);
    return handle;
}

void RoutineScheduler::RunStep(Entry& e) {
    e.running = true;
    ++_depth;
    e.handle.promise().wait = RoutineWait{};
    e.handle.resume();
    --_depth;
    e.running = false;
    if (e.stopped || e.handle.done()) Finish(e);
    if (_depth == 0 && _needsCompact) Compact();
}

void RoutineScheduler::Finish(Entry& e) {
    if (!e.handle) return;
    Routine::Handle h = e.handle;
    e.handle = nullptr;
    e.stopped = true;
    _byId.erase(e.id);
    _needsCompact = true;
    // Destroying the frame runs the destructors of its locals, which may stop other routines.
    ++_depth;
    h.destroy();
    --_depth;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = _byId.find(handle.Id());
    if (it == _byId.end()) return;
    Entry& e = *it->second;
    if (e.running) {
        e.stopped = true;  // ends when it next suspends
        return;
    }
    Finish(e);
    if (_depth == 0 && _needsCompact) Compact();
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    if (!owner) return;
    std::vector<uint64_t> ids;
    for (auto& e : _entries)
        if (e->owner == owner && e->handle && !e->stopped) ids.push_back(e->id);
    for (uint64_t id : ids)
        Stop(RoutineHandle(id));
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    auto it = _byId.find(id);
    return it != _byId.end() && !it->second->stopped;
}

size_t RoutineScheduler::RunningCount() const {
    return _byId.size();
}

void RoutineScheduler::SetClocks(int64_t frame, double gameTime, double realTime) {
    _frame = frame;
    _gameTime = gameTime;
    _realTime = realTime;
}

bool RoutineScheduler::IsDue(Entry& e, int64_t frame, double gameTime, double realTime) const {
    RoutineWait& w = e.handle.promise().wait;
    if (frame <= w.setInFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds:
            return gameTime + TIME_EPSILON >= w.until;
        case RoutineWait::Kind::RealSeconds:
            return realTime + TIME_EPSILON >= w.until;
        case RoutineWait::Kind::Until:
            return !w.predicate || w.predicate();
        case RoutineWait::Kind::Routine:
            return !IsRunning(w.routineId);
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::None:
            return true;
    }
    return true;
}

void RoutineScheduler::ResumeDue(int64_t frame, double gameTime, double realTime) {
    SetClocks(frame, gameTime, realTime);
    ++_depth;
    const size_t count = _entries.size();  // routines started during this pass wait a frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        if (!e.handle || e.stopped || e.running) continue;
        if (IsDue(e, frame, gameTime, realTime)) RunStep(e);
    }
    --_depth;
    if (_depth == 0 && _needsCompact) Compact();
}

void RoutineScheduler::Compact() {
    _needsCompact = false;
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [](const std::unique_ptr<Entry>& e) { return !e->handle; }),
                   _entries.end());
}
