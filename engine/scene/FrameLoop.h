#pragma once
#include <vector>

namespace engine {

class Scene;

/// An engine system that the frame loop calls at fixed points: physics, animation, audio, rendering.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void OnInput() {}
    /// After every FixedUpdate pass: step the simulation, deliver contacts.
    virtual void OnFixedStep() {}
    /// After Update and timers, before LateUpdate: advance animators.
    virtual void OnAnimate() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    /// Called before a scene's objects are torn down.
    virtual void OnSceneUnload(Scene&) {}
    /// Tests and new runs: forget everything.
    virtual void OnReset() {}
};

/// One frame: input → fixed steps → Update → routines and delayed calls → animation →
/// LateUpdate → render → end-of-frame routines → deferred destruction → scene switch.
class FrameLoop {
public:
    static void AddSubsystem(Subsystem* system);
    static void RemoveSubsystem(Subsystem* system);

    /// Runs one frame lasting `realSeconds` of real time.
    static void RunFrame(double realSeconds);
    /// Runs `count` frames of 1/60 s (tests, headless runs).
    static void RunFrames(int count, double realSeconds = 1.0 / 60.0);
    /// Back to a fresh process: clock, scenes, delayed destroys, subsystems' state.
    static void Reset();

    /// Schedules a destruction `delay` game seconds from now.
    static void DestroyLater(class Object* object, float delay);
    /// Runs pending Start calls now (after building objects outside a frame).
    static void StartPending();
    /// Tells every subsystem that `scene` is about to be torn down.
    static void NotifySceneUnload(Scene& scene);
};

}  // namespace engine
