/*
 * Records in a coroutine's promise what it waits for as it suspends, and manages ownership of its
 * frame. The awaiters resume nothing themselves: the scheduler reads the record after the
 * suspension and queues the routine by its kind. SetWait must come first in each await_suspend, as
 * it resets fields that are filled in afterwards.
 */
#include "Platform/Routines/Routine.h"

#include <exception>
#include <string>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace zarvel {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code throws nothing; a routine that does is ended and reported.
    try {
        // Rethrows the exception in flight so the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The old frame would leak without this; clearing o afterwards leaves a single owner to
        // destroy the new one.
        if (_handle) _handle.destroy();
        _handle = o._handle;
        o._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    // Empty after Release, so a started routine's frame is left to the scheduler.
    if (_handle) _handle.destroy();
}

namespace {
RoutineScheduler& Sched() {
    return Engine::Current().Routines();
}

void SetWait(Routine::Handle h, RoutineWait::Kind kind) {
    RoutineWait& w = h.promise().wait;
    w.kind = kind;
    // A wait set in frame 10 can end in frame 11 at the earliest.
    w.setInFrame = Sched().Frame();
    w.predicate = nullptr;
    w.routineId = 0;
}
}  // namespace

bool RoutineHandle::IsRunning() const {
    Engine* engine = Engine::TryCurrent();
    return _id != 0 && engine && engine->Routines().IsRunning(_id);
}

void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, RoutineWait::Kind::Routine);
    h.promise().wait.routineId = _id;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, RoutineWait::Kind::GameSeconds);
    h.promise().wait.seconds = _seconds;
    // At game time 10, a wait of 0.5 is due at 10.5. The length is stored too, as the scheduler
    // groups timers by it.
    h.promise().wait.until = Sched().GameTime() + static_cast<double>(_seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, RoutineWait::Kind::RealSeconds);
    h.promise().wait.seconds = _seconds;
    h.promise().wait.until = Sched().RealTime() + static_cast<double>(_seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, RoutineWait::Kind::NextFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    SetWait(h, RoutineWait::Kind::Until);
    // Moves the condition out, so one WaitUntil object serves a single await.
    h.promise().wait.predicate = std::move(_predicate);
}

}  // namespace zarvel
