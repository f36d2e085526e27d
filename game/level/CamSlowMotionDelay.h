#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// Slows the whole game down for a stretch of real time.
class CamSlowMotionDelay : public engine::Component {
    RUMBLE_COMPONENT(CamSlowMotionDelay)
public:
    float slowMotionTimeScale = 0.2f;

    static void Reflect(engine::FieldList<CamSlowMotionDelay>& f) {
        f.Add("slowMotionTimeScale", &CamSlowMotionDelay::slowMotionTimeScale);
    }
    /// Time scale to slowMotionTimeScale now, back to 1 after `duration` real seconds; a new call restarts it.
    void StartSlowMotionDelay(float duration);
    void Awake() override;

private:
    engine::Routine SlowMotion(float duration);
    engine::Coroutine _running;
};

}  // namespace game
