/*
 * Eases the camera towards an offset from its target once a frame, after the regular updates. The
 * preset methods only change the current distance and height, so a switch glides in through
 * LateUpdate, whereas SetPosition jumps there at once and does not apply the street limits.
 */
#include "game/level/CamFollow.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(CamFollow);

void CamFollow::Reflect(engine::FieldList<CamFollow>& f) {
    using C = CamFollow;
    f.Add("_target", &C::_target).Add("_distanceToTarget", &C::_distanceToTarget);
    f.Add("_distanceToTargetT", &C::_distanceToTargetT).Add("_distanceToTargetB", &C::_distanceToTargetB);
    f.Add("_heightOffset", &C::_heightOffset).Add("_heightOffsetT", &C::_heightOffsetT).Add("_heightOffsetB", &C::_heightOffsetB);
    f.Add("_viewAngle", &C::_viewAngle).Add("_damp", &C::_damp).Add("_minLeft", &C::_minLeft).Add("_maxRight", &C::_maxRight);
}

void CamFollow::Awake() {
    Reset();
    transform().SetPosition(glm::vec3(0.0f, 8.0f, 0.0f));
}

void CamFollow::SetPosition(const glm::vec3& p) {
    transform().SetPosition(glm::vec3(p.x + _distanceToTargetT, p.y + _heightOffsetT, p.z));
}

void CamFollow::LateUpdate() {
    if (!_target) return;
    float dt = engine::Time::deltaTime;
    glm::vec3 c = transform().position();
    glm::vec3 p = _target->transform().position();
    // Each axis covers a share of its remaining gap: a damp of 3 at 0.02 s closes 6% of it. The
    // clamp to 1 makes a long frame land on the goal instead of overshooting.
    float x = c.x + (p.x + _distanceToTargetT - c.x) * std::clamp(_damp.x * dt, 0.0f, 1.0f);
    float y = c.y + (p.y + _heightOffsetT - c.y) * std::clamp(_damp.y * dt, 0.0f, 1.0f);
    float z = c.z + (p.z - c.z) * std::clamp(_damp.z * dt, 0.0f, 1.0f);
    // The left limit is tested first, so it wins if _maxRight is ever the smaller; std::clamp
    // would not allow such bounds.
    z = z < _minLeft ? _minLeft : std::min(z, _maxRight);
    transform().SetPosition(glm::vec3(x, y, z));
    transform().SetEulerAngles(_viewAngle);
}

void CamFollow::Reset() {
    _distanceToTargetT = _distanceToTarget;
    _heightOffsetT = _heightOffset;
}

void CamFollow::BossEffect() {
    _distanceToTargetT = _distanceToTargetB;
    _heightOffsetT = _heightOffsetB;
}

void CamFollow::PowerUpEffect() {
    _distanceToTargetT = 14.0f;
    _heightOffsetT = 3.0f;
}

void CamFollow::CloserEffect() {
    _distanceToTargetT = 8.0f;
    _heightOffsetT = 2.0f;
}

}  // namespace game
