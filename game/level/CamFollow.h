#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

/// The side-on camera: trails its target along the street with damping, never scrolls past the
/// current wave's end, and switches between distance and height presets (normal, boss,
/// powered-up, close-up for grabs).
class CamFollow : public engine::Component {
    RUMBLE_COMPONENT(CamFollow)
public:
    engine::Ref<engine::GameObject> _target;
    float _distanceToTarget = 13.0f;
    float _distanceToTargetT = 13.0f;
    float _distanceToTargetB = 11.0f;
    float _heightOffset = 3.0f;
    float _heightOffsetT = 3.0f;
    float _heightOffsetB = 2.5f;
    glm::vec3 _viewAngle{6.3f, -90.0f, 0.0f};
    glm::vec3 _damp{3.0f, 2.0f, 3.0f};
    float _minLeft = 0.0f;
    float _maxRight = 0.0f;

    static void Reflect(engine::FieldList<CamFollow>& f);
    void Awake() override;
    void LateUpdate() override;

    /// Places the camera at once beside `p` at the current distance and height.
    void SetPosition(const glm::vec3& p);

    void Reset();
    void BossEffect();
    void PowerUpEffect();
    void CloserEffect();
};

}  // namespace game
