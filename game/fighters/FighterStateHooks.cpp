/*
 * Forwards state changes in a fighter model's animator to the CharacterControl on the model's
 * parent. Each callback looks the fighter up again and does nothing when there is none, so no hook
 * holds a pointer between calls.
 */
#include "game/fighters/FighterStateHooks.h"

#include "game/fighters/CharacterControl.h"

namespace game {

RUMBLE_REGISTER_STATE_BEHAVIOUR(StateMachineScr);
RUMBLE_REGISTER_STATE_BEHAVIOUR(ChangeState);
RUMBLE_REGISTER_STATE_BEHAVIOUR(JumpState);
RUMBLE_REGISTER_STATE_BEHAVIOUR(KnockDownState);
RUMBLE_REGISTER_STATE_BEHAVIOUR(PoweringUpScr);

// Only the direct parent is searched, so an extra object between model and fighter root would
// silence every hook.
CharacterControl* FighterOf(engine::Animator& animator) {
    engine::Transform* parent = animator.transform().parent();
    return parent ? parent->gameObject().GetComponent<CharacterControl>() : nullptr;
}

void ApplyChangeState(CharacterControl& c, AnimStates target, bool checkGrabCondition) {
    // With the check on, a fighter in GRAB or GRABBED keeps that state; with it off, even a grab
    // is overwritten.
    if (checkGrabCondition && (c._state == AnimStates::GRAB || c._state == AnimStates::GRABBED)) return;
    c.SetState(target);
}

void StateMachineScr::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (CharacterControl* c = FighterOf(a)) c->ToIDLE();
}

void ChangeState::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (CharacterControl* c = FighterOf(a)) ApplyChangeState(*c, _animStates, _checkGrabCondition);
}

void JumpState::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (CharacterControl* c = FighterOf(a)) c->Jumping();
}

void KnockDownState::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (CharacterControl* c = FighterOf(a)) c->KnockDown();
}

void PoweringUpScr::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (CharacterControl* c = FighterOf(a)) c->PoweringUpStart();
}

// Pairs with OnStateEnter, so PoweringUpEnd runs when the animator leaves the state.
void PoweringUpScr::OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo&, int) {
    if (CharacterControl* c = FighterOf(a)) c->PoweringUpEnd();
}

}  // namespace game
