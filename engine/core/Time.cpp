/*
 * Puts the shared game clock back to the values its declarations give, so a fresh run starts from
 * zero.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.0f;
    maximumDeltaTime = 1.0f / 3.0f;
    time = 0.0;
    fixedTime = 0.0;
    unscaledTime = 0.0;
    realtimeSinceStartup = 0.0;
    frameCount = 0;
    targetFrameRate = 60;
    inFixedTimeStep = false;
}

}  // namespace engine
