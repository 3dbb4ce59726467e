#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

#include "Platform/Routines/RoutineFramePool.h"

namespace zarvel {

class RoutineScheduler;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until, Routine };
    Kind kind = Kind::None;
    float seconds = 0.0f;    // the length of a time wait, as asked
    double until = 0.0;      // clock value (game or real) at which the wait is over
    int64_t setInFrame = 0;  // a wait never completes in the frame that began it
    std::function<bool()> predicate;
    uint64_t routineId = 0;
};

// A resumable routine: a coroutine started by Component::StartRoutine, which runs it at once up
// to its first co_await. Write routines as member functions or free functions taking values,
// never as capturing lambdas (the captures die at the first suspension).
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        uint64_t id = 0;
        // Frames come from the engine's frame pool.
        static void* operator new(size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame) noexcept { RoutineFramePool::Deallocate(frame); }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame over to the scheduler.
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    Handle _handle = nullptr;
};

// Names a started routine; stays valid (and reads as not running) after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : _id(id) {}
    uint64_t Id() const { return _id; }
    bool IsValid() const { return _id != 0; }
    bool IsRunning() const;
    void Reset() { _id = 0; }
    explicit operator bool() const { return _id != 0; }
    bool operator==(const RoutineHandle&) const = default;

    // Awaiting a handle waits until that routine has ended.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}

private:
    uint64_t _id = 0;
};

// Awaiters. Each has a user-declared constructor: g++ 12 double-frees brace-built temporary
// awaiters whose members have destructors.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : _seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
    float _seconds;
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : _seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
    float _seconds;
};

struct NextFrame {
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : _predicate(std::move(predicate)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
    std::function<bool()> _predicate;
};

}  // namespace zarvel
