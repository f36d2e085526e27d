#pragma once
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine is waiting for.
enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };

/// A timed routine: a C++20 coroutine owned by a component (`StartCoroutine`).
/// It runs synchronously up to its first wait; the frame loop resumes it when the wait is over.
class Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0.0;
        int frame = 0;  // frame in which it suspended; most waits never end in that same frame
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
        // Routine frames come from a pool of freed frames: game code starts routines every
        // few frames (a swing, a shake, a flicker), and a steady battle allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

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
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }

    Handle Release() { return std::exchange(_h, {}); }
    explicit operator bool() const { return static_cast<bool>(_h); }

    // Awaiting a routine inside another runs it as a child: the parent goes on when it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle _h;
};

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double until);
}

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled by Time::timeScale).
inline WaitAwaiter Wait(float seconds) { return {WaitKind::GameTime, seconds}; }
/// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::RealTime, seconds}; }
/// Waits until the next frame's routine pass.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0}; }
/// Waits until the end of this frame (after rendering).
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }
/// Waits until `predicate` returns true, checked once a frame.
inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

/// Phases of the frame in which suspended routines may be resumed.
enum class RoutinePhase { AfterUpdate, EndOfFrame };

/// Resumes `h` if what it waits for is over (recursing into a child). Returns true when the
/// routine has finished. Rethrows an exception that escaped the routine's body.
bool TickRoutine(Routine::Handle h, RoutinePhase phase);
/// Starts a fresh routine: runs it up to its first wait. Returns true if it already finished.
bool StartRoutine(Routine::Handle h);

}  // namespace engine
