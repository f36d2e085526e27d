#include "game/level/CamSlowMotionDelay.h"

#include "engine/core/Time.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(CamSlowMotionDelay);

void CamSlowMotionDelay::Awake() {
    ReserveCoroutines(4);  // a stopped slow motion stays listed until the frame's end
}

void CamSlowMotionDelay::StartSlowMotionDelay(float duration) {
    if (_running) StopCoroutine(_running);
    _running = StartCoroutine(SlowMotion(duration));
}

engine::Routine CamSlowMotionDelay::SlowMotion(float duration) {
    engine::Time::timeScale = slowMotionTimeScale;
    co_await engine::WaitRealtime(duration);
    engine::Time::timeScale = 1.0f;
    _running = {};
}

}  // namespace game
