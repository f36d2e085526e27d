#include "engine/core/Coroutine.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/Time.h"

namespace engine {
namespace {

// Freed routine frames by size class (multiples of 64 bytes up to 4 KiB); bigger frames go
// straight to the heap. Routines run on the game's thread only. Under the address sanitizer
// every frame is its own allocation, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define RUMBLE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUMBLE_ASAN 1
#endif
#endif
#ifdef RUMBLE_ASAN
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;
constexpr std::size_t kFreeRoom = 32;  // a free list's first room

struct FrameClass {
    std::vector<void*> free;
    std::size_t made = 0;  // frames of this class taken from the heap, out or free
};
FrameClass& Frames(std::size_t sizeClass) {
    // Never torn down: a routine may still be freed while the process exits.
    static auto* classes = new FrameClass[kFrameClasses];
    return classes[sizeClass];
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = (size + kFrameGrain - 1) / kFrameGrain;
    if (!kPoolFrames || sizeClass >= kFrameClasses) return ::operator new(size);
    FrameClass& frames = Frames(sizeClass);
    std::vector<void*>& free = frames.free;
    if (free.empty()) {
        // A class that runs dry takes four frames and half of what it has made in one go, and
        // its free list room for them all, so that the peaks of a battle's routines are met
        // early and a frame given back never grows the list.
        const std::size_t more = 4 + frames.made / 2;
        try {
            free.reserve(std::max<std::size_t>(kFreeRoom, frames.made + more));
            for (std::size_t k = 1; k < more; ++k) {
                free.push_back(::operator new(sizeClass * kFrameGrain));
                ++frames.made;
            }
        } catch (...) {
        }
        void* frame = ::operator new(sizeClass * kFrameGrain);
        ++frames.made;
        return frame;
    }
    void* frame = free.back();
    free.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = (size + kFrameGrain - 1) / kFrameGrain;
    if (!kPoolFrames || sizeClass >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    FrameClass& frames = Frames(sizeClass);
    try {
        frames.free.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
        --frames.made;
    }
}

namespace {
// Float game time accumulates rounding error; a wait ends when it is within this of its end.
constexpr double kTimeEpsilon = 1e-6;

void Rethrow(Routine::Handle h) {
    if (h.promise().error) {
        auto e = h.promise().error;
        h.promise().error = nullptr;
        std::rethrow_exception(e);
    }
}
}  // namespace

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.kind = kind;
    p.frame = Time::frameCount;
    if (kind == WaitKind::GameTime) p.until = Time::time + seconds;
    if (kind == WaitKind::RealTime) p.until = Time::realtimeSinceStartup + seconds;
}

void WaitUntilAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.kind = WaitKind::Until;
    p.frame = Time::frameCount;
    p.predicate = std::move(predicate);
}

bool Routine::await_suspend(Handle parent) {
    Handle child = Release();
    if (!child) return false;
    child.resume();
    if (child.promise().error) {
        auto e = child.promise().error;
        child.destroy();
        std::rethrow_exception(e);
    }
    if (child.done()) {  // finished without waiting: the parent goes straight on
        child.destroy();
        return false;
    }
    auto& p = parent.promise();
    p.kind = WaitKind::Child;
    p.frame = Time::frameCount;
    p.child = child;
    return true;
}

bool StartRoutine(Routine::Handle h) {
    h.resume();
    Rethrow(h);
    return h.done();
}

bool TickRoutine(Routine::Handle h, RoutinePhase phase) {
    if (h.done()) return true;
    auto& p = h.promise();
    bool ready = false;
    const bool laterFrame = Time::frameCount > p.frame;
    switch (p.kind) {
        case WaitKind::None: ready = true; break;
        case WaitKind::GameTime:
            ready = phase == RoutinePhase::AfterUpdate && laterFrame && Time::time + kTimeEpsilon >= p.until;
            break;
        case WaitKind::RealTime:
            ready = phase == RoutinePhase::AfterUpdate && laterFrame &&
                    Time::realtimeSinceStartup + kTimeEpsilon >= p.until;
            break;
        case WaitKind::NextFrame: ready = phase == RoutinePhase::AfterUpdate && laterFrame; break;
        case WaitKind::EndOfFrame: ready = phase == RoutinePhase::EndOfFrame; break;
        case WaitKind::Until:
            ready = phase == RoutinePhase::AfterUpdate && laterFrame && p.predicate && p.predicate();
            break;
        case WaitKind::Child:
            if (!p.child || TickRoutine(p.child, phase)) {
                if (p.child) p.child.destroy();
                p.child = {};
                ready = true;
            }
            break;
    }
    if (!ready) return false;
    p.kind = WaitKind::None;
    p.predicate = nullptr;
    h.resume();
    Rethrow(h);
    return h.done();
}

}  // namespace engine
