// Work that spans frames, written as a C++20 coroutine that the engine resumes once per frame:
//
//   Routine Fade() { co_await WaitSeconds(0.5f); ...; co_await WaitFrame(); }
//   StartRoutine(Fade());
//
// A routine runs at once up to its first wait (as it is started), then from frame to frame.
// It ends with its owner behaviour's object (destroyed or deactivated) or when stopped.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { Frame, GameTime, RealTime, Until, EndOfFrame, Routine };
    Kind kind = Kind::Frame;
    double until = 0;                 // GameTime: Time::time; RealTime: real seconds since start
    std::function<bool()> condition;  // Until
    RoutineId child = 0;              // Routine: a nested routine to finish

    static RoutineWait Of(Kind k, double until = 0) {
        RoutineWait w;
        w.kind = k;
        w.until = until;
        return w;
    }
};

class Routine;
// Awaiting a routine runs it nested in the caller (same owner) and resumes the caller when it
// has finished.
struct RoutineAwaiter;

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return bool(handle_); }

    RoutineAwaiter operator co_await() &&;

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct RoutineAwaiter {
    Routine routine;
    RoutineId id = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle caller);
    void await_resume() const noexcept {}
};
inline RoutineAwaiter Routine::operator co_await() && { return RoutineAwaiter{std::move(*this)}; }

// The awaitables.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = RoutineWait::Of(RoutineWait::Kind::Frame); }
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = RoutineWait::Of(RoutineWait::Kind::EndOfFrame); }
    void await_resume() const noexcept {}
};
// Seconds of game time (follows the time scale: stands still while paused).
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Seconds of real time (runs through pauses).
struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Until the condition holds; checked once per frame.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = RoutineWait::Of(RoutineWait::Kind::Until);
        h.promise().wait.condition = condition;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
