/*
 * Moves a camera node along three curves, one per axis, and puts it back at its local origin at
 * the end. Each Shake starts its own routine; overlapping ones write the same local position, so
 * they replace one another's offset rather than add up.
 */
#include "game/level/CamShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(CamShake);

float ShakeCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    // Keys must be in ascending time order, as the first key at or past t closes the segment. With
    // keys (0, 0) and (0.2, 1), t = 0.05 gives a = 0.25 and a value of 0.25.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].x) {
            float span = keys[i].x - keys[i - 1].x;
            float a = span > 0.0f ? (t - keys[i - 1].x) / span : 1.0f;
            return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * a;
        }
    }
    return keys.back().y;
}

void CamShake::Reflect(engine::FieldList<CamShake>& f) {
    f.Add("camShakeY", &CamShake::camShakeY).Add("camShakeX", &CamShake::camShakeX).Add("camShakeZ", &CamShake::camShakeZ);
    f.Add("multiplier", &CamShake::multiplier).Add("randomize", &CamShake::randomize).Add("time", &CamShake::time);
}

engine::Routine CamShake::DoShake(float scale) {
    // Signs are drawn once per shake, so randomize mirrors the whole motion instead of making it
    // jump between frames.
    auto sign = [] { return engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f; };
    float sx = sign(), sy = sign(), sz = sign();
    float s = scale * multiplier;
    float u = 0.0f;
    while (true) {
        if (u >= time) {
            transform().SetLocalPosition(glm::vec3(0.0f));
            co_return;
        }
        glm::vec3 p(camShakeX.Evaluate(u) * s, camShakeY.Evaluate(u) * s, camShakeZ.Evaluate(u) * s);
        if (randomize) p *= glm::vec3(sx, sy, sz);
        transform().SetLocalPosition(p);
        u += engine::Time::deltaTime / time;
        co_await engine::NextFrame();
    }
}

void CamShake::Awake() {
    ReserveCoroutines(16);  // shakes overlap when blows land together
}

void CamShake::Shake(float intensity) { StartCoroutine(DoShake(intensity)); }

}  // namespace game
