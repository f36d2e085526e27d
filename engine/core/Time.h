#pragma once

namespace engine {

/// The game clock. Written by the frame loop only; everything else reads it.
/// Game time (`time`, `deltaTime`) is scaled by `timeScale`; real time is not.
/// In headless runs real time is virtual: every frame lasts exactly one step.
struct Time {
    static inline float deltaTime = 0.0f;          ///< scaled seconds of this frame (or fixed step inside FixedUpdate)
    static inline float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame
    static inline float fixedDeltaTime = 0.02f;    ///< the physics step length
    static inline float timeScale = 1.0f;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline double time = 0.0;                 ///< game seconds since start
    static inline double fixedTime = 0.0;            ///< game seconds at the last fixed step
    static inline double unscaledTime = 0.0;         ///< real seconds since start (frame-aligned)
    static inline double realtimeSinceStartup = 0.0; ///< real seconds since start
    static inline int frameCount = 0;
    static inline int targetFrameRate = 60;
    static inline bool inFixedTimeStep = false;

    /// Back to the start-of-process values (tests, a fresh headless run).
    static void Reset();
};

}  // namespace engine
