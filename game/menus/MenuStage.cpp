// The menu stage: the camera glide between the two pages and the turning props.
#include <glm/gtx/norm.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/menus/CameraMove.h"
#include "game/menus/MenuTurningProps.h"

namespace game {

// Moves the menu camera between two fixed points and spins the props, all from per-frame updates
// scaled by deltaTime so that speed does not depend on frame rate. SetCameraMove picks the target
// and arms the glide; Update carries it out and disarms it on arrival. The spinning components may
// draw a random speed and direction once in Start, then just turn.
RUMBLE_REGISTER_COMPONENT(CameraMove);
RUMBLE_REGISTER_COMPONENT(WeaponSelfRotateInMain);
RUMBLE_REGISTER_COMPONENT(SelfRotate);
RUMBLE_REGISTER_COMPONENT(RotateSelf);
RUMBLE_REGISTER_COMPONENT(HeroRoleParticle);

// ---------------------------------------------------------------- camera glide

void CameraMove::Reflect(engine::FieldList<CameraMove>& f) {
    f.Add("firstPosition", &CameraMove::firstPosition).Add("secondPosition", &CameraMove::secondPosition);
    f.Add("moveSpeed", &CameraMove::moveSpeed);
}

void CameraMove::OnDestroy() {
    // Clears the shared pointer only if it still refers to this camera, so a newer one stays
    // registered.
    if (instance.get() == this) instance = nullptr;
}

// Asking for the current direction again does nothing, while a change in mid-glide turns the
// camera round from where it is.
void CameraMove::SetCameraMove(bool isRight) {
    if (isRight == isMoveToRight) return;
    isMoveToRight = isRight;
    targetPosition = isRight ? secondPosition : firstPosition;
    // The limit is on the squared distance, so it equals about 0.00001 units; closer than that, no
    // glide starts.
    isCanMove = glm::distance2(transform().position(), targetPosition) >= 9.9999994e-11f;
}

void CameraMove::Update() {
    if (!isCanMove) return;
    const glm::vec3 at = transform().position();
    const glm::vec3 to = targetPosition - at;
    const float step = moveSpeed * engine::Time::deltaTime;
    const float left = glm::length(to);
    // Lands exactly on the target when the rest fits in this step: at speed 10 and 0.02 s the step
    // is 0.2, so 0.15 left ends the glide. The zero test also prevents a division by zero.
    const glm::vec3 next = left <= step || left <= 0.0f ? targetPosition : at + to / left * step;
    transform().SetPosition(next);
    // Arrival is judged on z alone, with right meaning towards lower z. The second position must
    // therefore have the smaller z; otherwise the first step counts as arrived and the camera
    // jumps.
    const bool arrived = isMoveToRight ? next.z <= targetPosition.z : next.z >= targetPosition.z;
    if (arrived) {
        transform().SetPosition(targetPosition);
        isCanMove = false;
    }
}

// ---------------------------------------------------------------- turning props

void WeaponSelfRotateInMain::Reflect(engine::FieldList<WeaponSelfRotateInMain>& f) {
    f.Add("isSelfRotate", &WeaponSelfRotateInMain::isSelfRotate).Add("rotateSpeed", &WeaponSelfRotateInMain::rotateSpeed);
}

void WeaponSelfRotateInMain::Update() {
    // At the default 3 degrees per second a full turn takes two minutes.
    if (isSelfRotate) transform().Rotate(glm::vec3(0.0f, rotateSpeed * engine::Time::deltaTime, 0.0f));
}

void SelfRotate::Reflect(engine::FieldList<SelfRotate>& f) {
    f.Add("isSelfRotate", &SelfRotate::isSelfRotate).Add("selfRotateSpeed", &SelfRotate::selfRotateSpeed);
    f.Add("isRandomRotateSpeed", &SelfRotate::isRandomRotateSpeed).Add("anotherImg", &SelfRotate::anotherImg);
    f.Add("anotherImgRotateSpeed", &SelfRotate::anotherImgRotateSpeed);
}

// With the random option on, the speeds set in the scene are overwritten here.
void SelfRotate::Start() {
    if (!isRandomRotateSpeed) return;
    selfRotateSpeed = static_cast<float>(engine::Random::Range(80, 120));
    // Taken while the speed is still positive, so the second image is slower by 35. A draw of 100
    // gives 65; the signs then become -100 and 65 on an odd roll, or 100 and -65 on an even one.
    anotherImgRotateSpeed = selfRotateSpeed - 35.0f;
    if (engine::Random::Range(1, 100) % 2 == 1) selfRotateSpeed = -selfRotateSpeed;
    // The second image turns the other way.
    anotherImgRotateSpeed = selfRotateSpeed < 0.0f ? anotherImgRotateSpeed : -anotherImgRotateSpeed;
}

void SelfRotate::Update() {
    // This switch halts the second image as well.
    if (!isSelfRotate) return;
    transform().Rotate(glm::vec3(0.0f, 0.0f, selfRotateSpeed * engine::Time::deltaTime));
    if (anotherImg) anotherImg->transform().Rotate(glm::vec3(0.0f, 0.0f, anotherImgRotateSpeed * engine::Time::deltaTime));
}

void RotateSelf::Reflect(engine::FieldList<RotateSelf>& f) {
    f.Add("isSelfRotate", &RotateSelf::isSelfRotate).Add("selfRotateSpeed", &RotateSelf::selfRotateSpeed);
    f.Add("isRandomRotateSpeed", &RotateSelf::isRandomRotateSpeed);
}

// Slower than SelfRotate's range, with the same odd-or-even roll for direction.
void RotateSelf::Start() {
    if (!isRandomRotateSpeed) return;
    selfRotateSpeed = static_cast<float>(engine::Random::Range(30, 50));
    if (engine::Random::Range(1, 100) % 2 == 1) selfRotateSpeed = -selfRotateSpeed;
}

void RotateSelf::Update() {
    if (isSelfRotate) transform().Rotate(glm::vec3(0.0f, 0.0f, selfRotateSpeed * engine::Time::deltaTime));
}

// Only exposes the placement data; this component has no update of its own.
void HeroRoleParticle::Reflect(engine::FieldList<HeroRoleParticle>& f) {
    f.Add("initHeroBuffParticlePosition", &HeroRoleParticle::initHeroBuffParticlePosition);
    f.Add("initHeroBuffParticleEulers", &HeroRoleParticle::initHeroBuffParticleEulers);
    f.Add("heroBananaBuffObj", &HeroRoleParticle::heroBananaBuffObj);
}

}  // namespace game
