// Walking, facing, jumping, the ground ray, contacts and the way back to idle.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/Config.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/GamePlayManager.h"

namespace game {

using engine::Time;

// ---------------------------------------------------------------- per frame

void CharacterControl::Update() {
    if (_dontRun) return;
    // A clip of the attack slot asked for but not begun yet (its trigger still pending) keeps the lock:
    // a dodge or a missed grab leaves the state as it was until the slot's hook makes it ATTACK.
    const bool slotPending = _state != AnimStates::ATTACK && GetAnimBool("Attack");
    // The lock is released by state rather than by the end of a clip, so an interrupted attack
    // cannot leave it set for good. PICK and LIFT keep it because those actions are still running.
    if (_state != AnimStates::ATTACK && _state != AnimStates::PICK && _state != AnimStates::LIFT && !slotPending) {
        _attackLock = false;
        _backAttack = false;
    }
    SetAnimFloat("GroundDist", DistanceToGround());
    CheckWeaponInRange();
    // The hold is checked before the player and enemy controls run below, so they decide on a grab
    // that is known to be still valid this frame.
    GrabCheck();
    UpdateCarryOver();
    if (_playerControl) _playerControl->UpdateProc();
    if (_enemyControl) _enemyControl->UpdateProc();
}

// Moves the animation's offset from the model to the root, so that the body follows the clip. A
// model offset of (0.1, 0.2, 0.3) is reset to zero and the root moves 0.2 up and 0.3 along z.
void CharacterControl::UpdateCarryOver() {
    if (!_animatorTransform || !_myTransform) return;
    glm::vec3 o = _animatorTransform->localPosition();
    // The squared length is compared, so offsets shorter than 0.00001 count as none.
    if (glm::dot(o, o) < 1e-10f) return;
    _animatorTransform->SetLocalPosition(glm::vec3(0.0f));
    // Depth is dropped on purpose: the animation may only carry the fighter up and along the street.
    _myTransform->SetPosition(_myTransform->position() + glm::vec3(0.0f, o.y, o.z));
}

void CharacterControl::LateUpdate() {
    if (_dontRun) return;
    if (!_gamePlayManager || !_gamePlayManager->_clampCharacterPositions) return;
    ClampToStage();
}

void CharacterControl::ClampToStage() {
    const GamePlayManager& gm = *_gamePlayManager;
    glm::vec3 p = _myTransform->position();
    // Depth is limited for every fighter and needs _up to be the smaller bound: with _up = -2 and
    // _down = 3, an x of 4 becomes 3.
    p.x = p.x < gm._up ? gm._up : std::min(p.x, gm._down);
    if (_stayInStage) {
        // Fighters other than the player stop one unit short of each end. With a stage from -10 to
        // 10 they stay between -9 and 9, while the player can reach the edges.
        float lo = IsPlayer() ? gm._left : gm._left + 1.0f;
        float hi = IsPlayer() ? gm._right : gm._right - 1.0f;
        p.z = p.z < lo ? lo : std::min(p.z, hi);
    }
    _myTransform->SetPosition(p);
}

// ---------------------------------------------------------------- walking and facing

void CharacterControl::Movement(const glm::vec3& axis) {
    if (CantMove()) return;
    glm::vec3 local(-axis.x, 0.0f, axis.z);
    // Scaling by the frame time makes the pace independent of the frame rate: speed 3 with
    // multiplier 1.5 moves 0.09 in a frame of 0.02 seconds.
    glm::vec3 delta = local * (_speed * _powerUpSpeedMultiplyer * Time::deltaTime);
    // The root never turns, so its own axes are the world's rotated by its (fixed) rotation.
    _myTransform->SetPosition(_myTransform->position() + _myTransform->TransformDirection(delta));
}

void CharacterControl::WalkAnimation(float value) {
    if (CantMove()) return;
    SetAnimFloatDamped("Speed", value, 0.05f, Time::deltaTime);
}

void CharacterControl::LookatDirection() {
    if (CantRotate()) return;
    // The clamp keeps a long frame from turning past the target. At _rotSpeed 10 a frame of 0.2
    // seconds would give 2 and is cut to 1, which lands exactly on the target.
    float t = std::clamp(_rotSpeed * Time::deltaTime, 0.0f, 1.0f);
    float target = _direction == 1 ? 0.0f : 180.0f;
    // Each frame covers a share of the remaining angle, so the turn slows as it closes in: from
    // 180 towards 0 with a share of 0.25 the next yaw is 135.
    _rot = _rot + (target - _rot) * t;
    ApplyModelYaw();
}

// Turns at once, against the side the attack came from, where LookatDirection turns gradually.
// Both use yaw 0 for direction 1 and 180 for -1, so the smooth turn has nothing to correct
// afterwards.
void CharacterControl::ChangeDirection() {
    _direction = -_attackDirection;
    _rot = _attackDirection == -1 ? 0.0f : 180.0f;
    ApplyModelYaw();
}

// ---------------------------------------------------------------- jumping and the ground

float CharacterControl::DistanceToGround() {
    glm::vec3 p = RootPosition();
    float dist = 0.0f;
    // The ray starts 0.2 above the root so that it does not begin inside the floor, and that 0.2
    // is part of the result. Ground farther than 10 units away gives 0.
    if (RaycastEnvironment(p + glm::vec3(0.0f, 0.2f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 10.0f, dist)) return dist;
    return 0.0f;
}

// Only asks for the jump by raising the flag; Jumping lowers it again and applies the force. A
// fighter carrying a prop throws it instead.
void CharacterControl::Jump() {
    if (_lifting) {
        LiftThrow();
        return;
    }
    if (CantJump()) return;
    SetAnimBool("Jump", true);
}

void CharacterControl::Jumping() {
    if (_lifting || CantJump()) return;
    SetAnimBool("Col2Ground", false);
    SetAnimBool("JumpAttacking", false);
    // A stand-up call still waiting from an earlier knockdown must not go off in the air.
    CancelStandUpInvoke();
    if (_animationEvents) _animationEvents->ShowDustEffectJump();
    PlaySfx(_femalePrefix + "Jump");
    SetAnimBool("Jump", false);
    SetState(AnimStates::JUMP);
    AddBodyForce(glm::vec3(0.0f, _jumpForce * Time::fixedDeltaTime * Config::FORCE_MULTIPLYER, 0.0f));
}

// ---------------------------------------------------------------- contacts

void CharacterControl::OnCollisionEnter(const engine::Collision& c) {
    if (_dontRun || _state == AnimStates::DEATH) return;
    if (c.layer == EnvironmentLayer) {
        OnGroundContact();
    } else if (c.layer == DestroyableObjectLayer) {
        OnPropContact(c.gameObject ? c.gameObject->GetComponent<BreakableObj>() : nullptr);
    }
}

// Reacts to the ground by state, so contacts while standing or walking pass without dust or sound.
// A falling fighter goes on to lie down, and a jumping one is told through "Col2Ground" that it
// has landed.
void CharacterControl::OnGroundContact() {
    switch (_state) {
        case AnimStates::JUMP:
        case AnimStates::AIR:
        case AnimStates::ATTACK:
        case AnimStates::JUMPATTACK:
            if (_animationEvents) _animationEvents->ShowDustEffectLand();
            PlaySfx(_femalePrefix + "Land");
            if (IsPlayer() && _gamePlayManager) _gamePlayManager->MobileHandleVibration();
            SetAnimBool("Col2Ground", true);
            SetAnimBool("JumpAttacking", false);
            break;
        case AnimStates::KNOCKINGDOWN:
            // The body slides on after the impact with 1.3 times the knockdown force: a force of
            // 10 gives 13.
            AddForce(glm::vec2(_knockDownForce * 1.3f, 0.0f));
            SetState(AnimStates::KNOCKDOWN);
            _iamGrabbed = false;
            if (_animationEvents) _animationEvents->ShowDustEffectLand();
            PlaySfx("Drop");
            PlaySfx(_femalePrefix + "Land");
            // Lying time starts at the landing, not at the blow, so a long fall does not shorten
            // it. A ground grab cancels this timer.
            StandUpInvoke(_standUpTime);
            SetAnimBool("Col2Ground", true);
            SetAnimBool("JumpAttacking", false);
            CamShakeStart(0.3f);
            break;
        default:
            break;
    }
}

void CharacterControl::OnPropContact(BreakableObj* prop) {
    if (!prop) return;
    if (_state == AnimStates::JUMP || _state == AnimStates::AIR) {
        prop->Breake(_direction);
    } else if (_state == AnimStates::KNOCKINGDOWN) {
        // A knocked down fighter is taken to fly backwards, so the prop breaks away from its
        // facing side.
        prop->Breake(-_direction);
    } else if (_state == AnimStates::IDLE && IsEnemy()) {
        // An enemy that can lift takes the grab route on one of the two draws, 0 or 1, and
        // otherwise punches the prop out of its way.
        if (_enemyControl->_canLift && engine::Random::Range(0, 2) == 0)
            GrabCombo();
        else
            PunchCombo();
    }
}

void CharacterControl::OnCollisionExit(const engine::Collision& c) {
    if (_dontRun || _state == AnimStates::DEATH) return;
    if (c.layer != EnvironmentLayer) return;
    if (_state == AnimStates::KNOCKINGDOWN || _state == AnimStates::JUMP) {
        // An idle fighter becomes airborne only with more than 1 unit below the ray, which is a
        // root about 0.8 above the ground, so small steps and bumps do not start a fall.
        SetAnimBool("Col2Ground", false);
    } else if (DistanceToGround() > 1.0f && _state == AnimStates::IDLE) {
        SetState(AnimStates::AIR);
        SetAnimBool("Col2Ground", false);
    }
}

// ---------------------------------------------------------------- back to idle

void CharacterControl::ToIDLE() {
    if (_dontRun) return;
    // These states end by their own events, such as landing or the release of a grab. A late call
    // from a finished clip must not cut them short.
    switch (_state) {
        case AnimStates::IDLE:
        case AnimStates::JUMP:
        case AnimStates::KNOCKINGDOWN:
        case AnimStates::GRABBED:
        case AnimStates::DEATH:
            return;
        default:
            break;
    }
    // A fighter whose health ran out during another action dies here instead of standing up as
    // idle.
    if (_currentHealth <= 0.0f) {
        SetAnimationState("Die", PickRandom(Reactions()._diesStand, "_diesStand"));
        SetAnimBool("Death", true);
        SetState(AnimStates::DEATH);
        return;
    }
    _iamGrabbed = false;
    SetState(AnimStates::IDLE);
    SetAnimBool("KnockingDown", false);
    SetAnimBool("JumpAttacking", false);
    if (_enemyControl && _enemyControl->_dontMove) {
        // The hold on movement is lifted before Seed, so the enemy starts its next choice free to
        // move.
        _enemyControl->_dontMove = false;
        _enemyControl->Seed();
    }
}

void CharacterControl::ResetTriggers() {
    // A trigger stays set until a transition uses it, so one left over would fire later, out of
    // place. Clearing "Attack" also ends the pending state for which Update keeps the attack lock.
    for (const char* t : {"Attack", "Reaction", "Die", "PickUp", "Lift", "KnockDown", "Throw"}) ResetAnimTrigger(t);
    SetAnimBool("JumpAttacking", false);
    SetAnimBool("Jump", false);
}

}  // namespace game
