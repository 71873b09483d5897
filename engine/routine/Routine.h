#pragma once
// Timed sequences as C++20 coroutines: `Routine Foo() { co_await Wait(1); ... }`.
// A routine runs synchronously until its first wait. Wait(0) resumes on the next frame; game-time
// waits follow the time scale (and never end under 0); real-time waits ignore it.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;         // shared by the whole await chain
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size, so starting a routine after warm-up allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    // Awaiting a routine runs it at once inside the caller's chain and resumes the caller when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() {
        if (_h) _h.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    Awaiter operator co_await() && noexcept { return Awaiter{_h}; }
    // Gives up ownership of the coroutine frame.
    Handle Release() { return std::exchange(_h, {}); }
    explicit operator bool() const { return static_cast<bool>(_h); }

private:
    Handle _h;
};

// Which clock a wait follows.
enum class WaitClock { NextFrame, Game, Real };

struct WaitAwaiter {
    WaitClock clock;
    double seconds;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};

// Waits seconds of game time; 0 or less waits for the next frame.
inline WaitAwaiter Wait(double seconds) {
    return {seconds > 0 ? WaitClock::Game : WaitClock::NextFrame, seconds};
}
// Waits seconds of real time, ignoring the time scale.
inline WaitAwaiter WaitRealtime(double seconds) {
    return {seconds > 0 ? WaitClock::Real : WaitClock::NextFrame, seconds};
}
// Waits for the next frame.
inline WaitAwaiter NextFrame() {
    return {WaitClock::NextFrame, 0};
}

}  // namespace engine
