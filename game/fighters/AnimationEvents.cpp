/*
 * Turns the named events of a model's animation clips into calls on the fighter that owns the
 * model. An event enters through OnAnimationEvent, Dispatch matches its function name to a method,
 * and that method reaches the fighter through Fighter(). While no fighter is found the handlers do
 * nothing. Many just forward one call; the rest release the attack lock, play sounds or restart an
 * effect object held by the fighter.
 */
#include "game/fighters/AnimationEvents.h"

#include "engine/core/Log.h"
#include "game/fighters/CharacterControl.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(AnimationEvents);

void AnimationEvents::Reflect(engine::FieldList<AnimationEvents>& f) {
    f.Add("_characterControl", &AnimationEvents::_characterControl);
}

void AnimationEvents::Awake() {
    engine::Transform* parent = transform().parent();
    if (parent) _characterControl = parent->gameObject().GetComponent<CharacterControl>();
}

CharacterControl* AnimationEvents::Fighter() {
    if (!_characterControl) Awake();  // the model may have been parented after it was created
    return _characterControl.get();
}

void AnimationEvents::PlaySFX(const std::string& name) {
    if (CharacterControl* c = Fighter()) c->PlaySfx(name);
}

// Moves nothing, but keeping the name known to Dispatch spares clips that carry this event the
// error in OnAnimationEvent.
void AnimationEvents::AddForce(float) {}

// Opens the lock rather than closing it. A pending back attack also gets its turn here: direction
// 1 sets _rot to 0, any other direction to 180, and the flag is cleared so the turn is not applied
// again.
void AnimationEvents::AttackLock() {
    CharacterControl* c = Fighter();
    if (!c) return;
    c->_attackLock = false;
    if (c->_backAttack) {
        c->_rot = c->_direction == 1 ? 0.0f : 180.0f;
        c->_backAttack = false;
    }
}

void AnimationEvents::ToIdle() {
    if (CharacterControl* c = Fighter()) c->ToIDLE();
}
void AnimationEvents::Check4Hit() {
    if (CharacterControl* c = Fighter()) c->Check4Hit();
}
void AnimationEvents::PickWeapon() {
    if (CharacterControl* c = Fighter()) c->WeaponPicked();
}
void AnimationEvents::ThrowWeapon() {
    if (CharacterControl* c = Fighter()) c->WeaponThrowed();
}
void AnimationEvents::GrabHit() {
    if (CharacterControl* c = Fighter()) c->GrabHit();
}
void AnimationEvents::GrabReaction() {
    if (CharacterControl* c = Fighter()) c->GrabReaction();
}
void AnimationEvents::Lifting() {
    if (CharacterControl* c = Fighter()) c->Lifting();
}
void AnimationEvents::Lifted() {
    if (CharacterControl* c = Fighter()) c->Lifted();
}
void AnimationEvents::LiftThrowed() {
    if (CharacterControl* c = Fighter()) c->LiftThrowed();
}

void AnimationEvents::FireGun() {
    CharacterControl* c = Fighter();
    if (!c) return;
    c->PlaySfx("GunShot");
    c->SlowMotion(0.2f);
}

void AnimationEvents::Drop() {
    CharacterControl* c = Fighter();
    if (!c) return;
    c->PlaySfx(c->_femalePrefix + "Land");
    c->PlaySfx("Drop");
    ShowDustEffectLand();
}

namespace {
void Restart(engine::GameObject* effect, const glm::vec3& at) {
    if (!effect) return;
    // Placed before it is switched on, so the effect starts at the new spot. Switching it off
    // first matters when it is still active from an earlier blow, since activating an active
    // object would not restart it.
    effect->transform().SetPosition(at);
    effect->SetActive(false);
    effect->SetActive(true);
}
}  // namespace

// hitPosition is a height above the model's own position: 1.2 shows the effect 1.2 units above it.
void AnimationEvents::ShowHitEffect(float hitPosition) {
    if (CharacterControl* c = Fighter()) Restart(c->HitEffect.get(), transform().position() + glm::vec3(0, hitPosition, 0));
}
void AnimationEvents::ShowDefendEffect(float hitPosition) {
    if (CharacterControl* c = Fighter()) Restart(c->DefendEffect.get(), transform().position() + glm::vec3(0, hitPosition, 0));
}
void AnimationEvents::ShowDustEffectLand() {
    if (CharacterControl* c = Fighter()) Restart(c->DustEffectLand.get(), transform().position());
}
void AnimationEvents::ShowDustEffectJump() {
    if (CharacterControl* c = Fighter()) Restart(c->DustEffectJump.get(), transform().position());
}

void AnimationEvents::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (!Dispatch(event.functionName, event.floatParameter, event.stringParameter))
        engine::Log::Error("fighter model '" + gameObject().name + "': clip event '" + event.functionName +
                           "' is not a fighter event; check the clip's events");
}

// Names must match exactly, including case, and a new clip event needs its own branch here. True
// means the name is known, even if no fighter was there to act on it.
bool AnimationEvents::Dispatch(const std::string& method, float floatArg, const std::string& stringArg) {
    if (method == "PlaySFX") PlaySFX(stringArg);
    else if (method == "AddForce") AddForce(floatArg);
    else if (method == "AttackLock") AttackLock();
    else if (method == "ToIdle") ToIdle();
    else if (method == "Check4Hit") Check4Hit();
    else if (method == "PickWeapon") PickWeapon();
    else if (method == "ThrowWeapon") ThrowWeapon();
    else if (method == "GrabHit") GrabHit();
    else if (method == "GrabReaction") GrabReaction();
    else if (method == "Lifting") Lifting();
    else if (method == "Lifted") Lifted();
    else if (method == "LiftThrowed") LiftThrowed();
    else if (method == "FireGun") FireGun();
    else if (method == "Drop") Drop();
    else if (method == "ShowHitEffect") ShowHitEffect(floatArg);
    else if (method == "ShowDefendEffect") ShowDefendEffect(floatArg);
    else if (method == "ShowDustEffectLand") ShowDustEffectLand();
    else if (method == "ShowDustEffectJump") ShowDustEffectJump();
    else return false;
    return true;
}

}  // namespace game
