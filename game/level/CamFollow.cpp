#include "game/level/CamFollow.h"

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
