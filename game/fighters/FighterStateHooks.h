#pragma once
// The state hooks a fighter model's state machine carries. Each finds the fighter through the
// model's parent (the model is a direct child of the fighter root).
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "game/fighters/FighterTypes.h"

namespace game {

class CharacterControl;

/// The fighter of an animator on a fighter model; null for any other animator.
CharacterControl* FighterOf(engine::Animator& animator);

/// Entering the state returns the fighter to IDLE.
class StateMachineScr : public engine::StateMachineBehaviour {
    RUMBLE_STATE_BEHAVIOUR(StateMachineScr)
public:
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) override;
};

/// Entering the state sets the fighter's state, unless told to leave a grab alone.
class ChangeState : public engine::StateMachineBehaviour {
    RUMBLE_STATE_BEHAVIOUR(ChangeState)
public:
    bool _checkGrabCondition = false;
    AnimStates _animStates = AnimStates::IDLE;

    static void Reflect(engine::FieldList<ChangeState>& f) {
        f.Add("_checkGrabCondition", &ChangeState::_checkGrabCondition).Add("_animStates", &ChangeState::_animStates);
    }
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) override;
};

/// Entering the jump state makes the fighter take off.
class JumpState : public engine::StateMachineBehaviour {
    RUMBLE_STATE_BEHAVIOUR(JumpState)
public:
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) override;
};

/// Entering the lying state lays the fighter down.
class KnockDownState : public engine::StateMachineBehaviour {
    RUMBLE_STATE_BEHAVIOUR(KnockDownState)
public:
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) override;
};

/// The power-up state: its start and its end.
class PoweringUpScr : public engine::StateMachineBehaviour {
    RUMBLE_STATE_BEHAVIOUR(PoweringUpScr)
public:
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) override;
    void OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo&, int) override;
};

/// Applies ChangeState's rule to a fighter (shared with tests that drive hooks directly).
void ApplyChangeState(CharacterControl& c, AnimStates target, bool checkGrabCondition);

}  // namespace game
