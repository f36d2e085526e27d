#pragma once
// The menu stage's turning props: the weapon on its stand, turning badges and rings, and the
// data holder of the hero's buff effect.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

/// Turns about the up axis at rotateSpeed degrees per second.
class WeaponSelfRotateInMain : public engine::Component {
    RUMBLE_COMPONENT(WeaponSelfRotateInMain)
public:
    bool isSelfRotate = true;
    float rotateSpeed = 3.0f;
    static void Reflect(engine::FieldList<WeaponSelfRotateInMain>& f);
    void Update() override;
};

/// Turns about the forward axis, and a second image the other way; optionally at a random speed.
class SelfRotate : public engine::Component {
    RUMBLE_COMPONENT(SelfRotate)
public:
    bool isSelfRotate = true;
    float selfRotateSpeed = 3.0f;
    bool isRandomRotateSpeed = false;
    engine::Ref<engine::GameObject> anotherImg;
    float anotherImgRotateSpeed = 0.0f;
    static void Reflect(engine::FieldList<SelfRotate>& f);
    void Start() override;
    void Update() override;
};

/// Turns about the forward axis at selfRotateSpeed degrees per second.
class RotateSelf : public engine::Component {
    RUMBLE_COMPONENT(RotateSelf)
public:
    bool isSelfRotate = true;
    float selfRotateSpeed = 30.0f;
    bool isRandomRotateSpeed = false;
    static void Reflect(engine::FieldList<RotateSelf>& f);
    void Start() override;
    void Update() override;
};

/// Where the hero's buff effect sits; no behaviour.
class HeroRoleParticle : public engine::Component {
    RUMBLE_COMPONENT(HeroRoleParticle)
public:
    glm::vec3 initHeroBuffParticlePosition{0.0f, 0.075f, 0.0f};
    glm::vec3 initHeroBuffParticleEulers{-90.0f, 0.0f, 0.0f};
    engine::Ref<engine::GameObject> heroBananaBuffObj;
    static void Reflect(engine::FieldList<HeroRoleParticle>& f);
};

}  // namespace game
