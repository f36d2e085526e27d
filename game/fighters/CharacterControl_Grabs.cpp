// Grabs (taking hold, steps, escape, release) and props (lifting, carrying, throwing, dropping).
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Layers.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/GamePlayManager.h"

namespace game {

using engine::Random;

// One request has three outcomes, tested in a fixed order: a fighter already holding someone plays
// the next grab step, one carrying a prop throws it, and the others try a new grab. The hold is
// tested first, so neither _attackLock nor CantGrab can stop the steps of a running grab.
void CharacterControl::GrabCombo() {
    if (_grabbed) {
        GrabAttack();
        return;
    }
    if (_attackLock || CantGrab()) return;
    if (_lifting) {
        LiftThrow();
        return;
    }
    Grab();
}

void CharacterControl::GrabAttack() {
    SetAnimFloat("Speed", 0.0f);
    GrabbingAttack();
}

// A fighter in reach wins over a prop: LiftObject is asked when GrabFight finds nobody. With
// neither in reach the player still plays the missed grab, while other fighters do nothing.
void CharacterControl::Grab() {
    if (CharacterControl* target = GrabFight()) {
        SetAnimFloat("Speed", 0.0f);
        // For the player, a target that still carries _iamGrabbed counts as a miss. The mark goes
        // when the target lands from a knockdown or returns to idle, so the same victim cannot be
        // taken again before that.
        if (IsPlayer() && target->_iamGrabbed)
            GrabEmpty();
        else
            Grabbing(target);
        return;
    }
    if (BreakableObj* prop = LiftObject()) {
        SetAnimFloat("Speed", 0.0f);
        Lift(prop);
        return;
    }
    if (IsPlayer()) GrabEmpty();
}

CharacterControl* CharacterControl::GrabFight() {
    glm::vec3 root = RootPosition();
    // The box sits one unit ahead and reaches 0.3 to either side of that point. With the root at z
    // = 5 and _direction = -1 it covers z from 3.7 to 4.3, so a target standing closer than 0.7 is
    // not found by its centre alone.
    glm::vec3 centre = root + glm::vec3(0.0f, 1.0f, static_cast<float>(_direction));
    for (engine::Component* c : OverlapBox(centre, glm::vec3(0.1f, 1.7f, 0.3f), HitLayerMask.value)) {
        if (c->gameObject().layer == DestroyableObjectLayer) continue;
        CharacterControl* t = c->gameObject().GetComponentInParent<CharacterControl>();
        if (!t || t == this) continue;
        // The box is tall, from 0.7 below the root to 2.7 above it, so this height test is what
        // keeps out fighters on another level or well into a jump.
        if (std::abs(t->RootPosition().y - root.y) < 0.5f) return t;
    }
    return nullptr;
}

BreakableObj* CharacterControl::LiftObject() {
    // Props are looked for nearer than fighters, 0.3 to 0.7 ahead, but one unit to each side in
    // depth, so lining up with a prop needs less precision.
    glm::vec3 centre = RootPosition() + glm::vec3(0.0f, 1.0f, 0.5f * static_cast<float>(_direction));
    for (engine::Component* c : OverlapBox(centre, glm::vec3(1.0f, 1.0f, 0.2f), HitLayerMask.value)) {
        if (c->gameObject().layer != DestroyableObjectLayer) continue;
        return c->gameObject().GetComponentInParent<BreakableObj>();
    }
    return nullptr;
}

void CharacterControl::GrabEmpty() {
    // The miss clip starts from idle and from no other state, so a failed grab cannot cut into
    // another action.
    if (_state != AnimStates::IDLE) return;
    // The state stays IDLE until the attack slot begins. Update sees the pending "Attack" trigger
    // and therefore leaves this lock in place.
    _attackLock = true;
    SetGrabAnimations(*this, "Attack", _grabEmpty._animation, _grabEmpty._animationSpeed * _powerUpSpeedMultiplyer);
    if (engine::Trace::Enabled()) engine::Trace::Emit("grab_miss", {{"who", name()}});
}

// Sets up one slot for either fighter: the speed goes to a parameter named after the slot, such as
// "AttackSpeed", then the clip goes in. The trigger comes last, so the transition it starts finds
// both already set.
void CharacterControl::SetGrabAnimations(CharacterControl& who, std::string_view slot, const ClipRef& clip, float speed) {
    who.SetAnimFloat(std::string(slot) + "Speed", speed);
    who.SetSlotClip(slot, clip);
    who.SetAnimTrigger(slot);
}

namespace {
// KNOCKDOWN is left out because a lying fighter can be taken with a ground grab. ATTACK and
// DEFENCE also pass, since Grabbing gives each of them its own outcome.
bool RefusesGrab(AnimStates s) {
    switch (s) {
        case AnimStates::JUMP:
        case AnimStates::AIR:
        case AnimStates::KNOCKINGDOWN:
        case AnimStates::STANDINGUP:
        case AnimStates::JUMPATTACK:
        case AnimStates::GRABBED:
        case AnimStates::DEATH:
            return true;
        default:
            return false;
    }
}
}  // namespace

// Picks a grab for the target's posture and then branches on its state: an attacking target spoils
// the grab, a defending one breaks free after a moment, and the others go on to StartHold.
// _grabbed is set in StartHold alone, so the first two outcomes never count as a hold for
// GrabCheck.
void CharacterControl::Grabbing(CharacterControl* e) {
    if (_grabbed || !e || RefusesGrab(e->_state)) return;
    const bool lying = e->_state == AnimStates::KNOCKDOWN;
    const auto& pool = lying ? _groundGrabs : _standingGrabs;
    if (pool.empty() || !pool[0]) {
        // Checked before the target is touched: it keeps its stand-up timer and its state.
        LogFaultOnce("fighter '" + name() + "': " + (lying ? "_groundGrabs" : "_standingGrabs") +
                     " is empty, so it cannot grab; give its template at least one grab there");
        if (IsPlayer()) GrabEmpty();
        return;
    }
    // The target lets go of its prop before its state changes; otherwise it would stay attached to
    // the hand, with _lifting set, all through the hold.
    if (e->_lifting) e->LiftDrop();
    if (IsPlayer()) {
        if (!SpecialBossScene()) SetCameraTargets(8.0f, 2.0f);
        if (e->_enemyControl) {
            // Starting from 0, the first two grabs raise the count to 1 and 2 and call AvoidGrab.
            // From the third on the count stays at 2 and AvoidGrabbing is called instead.
            if (_standingGrabCount <= 1) {
                ++_standingGrabCount;
                e->_enemyControl->AvoidGrab();
            } else {
                e->_enemyControl->AvoidGrabbing();
            }
        }
    } else {
        _standingGrabCount = 0;
    }
    // The side is fixed here because GrabCheck places the held fighter with it each frame; a later
    // change of _direction must not swing the victim to the other side.
    _grabbedDirection = _direction;
    // A lying target has a stand-up timer running. Left alone it would raise the fighter in the
    // middle of the grab; SetRelease starts a new one after a ground grab.
    e->CancelStandUpInvoke();
    e->SetAnimBool("StandUp", false);
    _enemyCharacterControl = e;
    e->_iamGrabbed = true;
    _groundGrab = lying;
    if (!_groundGrab) e->SetAnimBool("KnockingDown", false);
    const auto& chosen = pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
    // The private copy is rewritten in place: its lists and names keep their room between grabs.
    if (!_currentGrab) _currentGrab = _grabRoom ? _grabRoom : std::make_shared<GrabSet>();
    *_currentGrab = *chosen;
    if (e->_state == AnimStates::ATTACK) {
        GrabEmpty();
        RestoreCameraTargets();
        return;
    }
    // A defended grab is no hold: the first step's clip starts on the grabber, and 0.25 seconds
    // later Escape plays the escape clips on both. The earlier timer is cancelled first, so that
    // two escapes cannot be pending together.
    if (e->_state == AnimStates::DEFENCE) {
        CancelInvoke("Escape");
        Invoke("Escape", 0.25f, [this] { Escape(); });
        if (!_currentGrab->_grabbCombos.empty()) {
            const GrabAnimations& first = _currentGrab->_grabbCombos[0];
            SetGrabAnimations(*this, "Attack", first.Attack, first._animSpeed);
        }
        return;
    }
    StartHold(*e);
}

// Turns a prepared grab into a hold. It needs _currentGrab and _enemyCharacterControl already set,
// as Grabbing does, because the closing GrabbingAttack reads both to play step 0.
void CharacterControl::StartHold(CharacterControl& e) {
    _grabbed = true;
    // GrabbingAttack returns at once while this flag is up, so a leftover value would keep the
    // first step from playing.
    _waitingGrabReaction = false;
    SetState(AnimStates::GRAB);
    e.SetState(AnimStates::GRABBED);
    SetAnimBool("Grab", true);
    e.SetAnimBool("Grab", true);
    _currentGrab->_comboInd = 0;
    if (_animatorTransform && e._animatorTransform) {
        glm::vec3 target = e._animatorTransform->position();
        // Looking at a point on the model's own height keeps it upright; the length test below
        // skips the case where no direction is left between the two.
        target.y = _animatorTransform->position().y;
        if (glm::length(target - _animatorTransform->position()) > 1e-4f) _animatorTransform->LookAt(target);
    }
    // ChangeDirection turns a fighter against its _attackDirection. With the grabber facing 1 the
    // victim gets direction -1 and a yaw of 180, so the two stand face to face.
    e._attackDirection = _direction;
    e.ChangeDirection();
    e.DropWeapon();
    e.SetUIHealth();
    if (engine::Trace::Enabled()) engine::Trace::Emit("grab", {{"who", name()}, {"target", e.name()}});
    GrabbingAttack();
}

// Plays the step at _comboInd on both fighters. The waiting flag goes up here and comes down in
// GrabReaction, so repeated requests during one step are ignored rather than skipping ahead.
void CharacterControl::GrabbingAttack() {
    if (_waitingGrabReaction || !_currentGrab || !_enemyCharacterControl) return;
    // The next step came in time, so the timer that GrabReaction started must not end the hold
    // while this step plays.
    CancelInvoke("Escape");
    _waitingGrabReaction = true;
    const auto& steps = _currentGrab->_grabbCombos;
    if (_currentGrab->_comboInd < 0 || _currentGrab->_comboInd >= static_cast<int>(steps.size())) {
        // No such step: let go at once instead of holding the fighter for ever.
        LogFaultOnce("fighter '" + name() + "': grab " + _currentGrab->resourcePath + " has no step " +
                     std::to_string(_currentGrab->_comboInd) + " (it has " + std::to_string(steps.size()) +
                     "); the hold is released");
        // Both play their escape clips back to idle; without them they are sent there at once.
        CharacterControl& held = *_enemyCharacterControl;
        const bool mine = static_cast<bool>(_currentGrab->_escape.Attack);
        const bool theirs = static_cast<bool>(_currentGrab->_escape.Reaction);
        if (mine) ReleaseMe();
        if (theirs) ReleaseEnemy();
        // This has to come before held.ToIDLE(): ToIDLE ignores a fighter in GRABBED, and
        // SetRelease is what moves the held one out of that state.
        SetRelease();
        if (!mine) ToIDLE();
        if (!theirs) held.ToIDLE();
        return;
    }
    const GrabAnimations& step = steps[static_cast<size_t>(_currentGrab->_comboInd)];
    SetGrabAnimations(*this, "Attack", step.Attack, step._animSpeed);
    // A step without an idle clip leaves the slot as it is, so the pose of an earlier step goes on
    // between the blows.
    if (step.AttackIdle) SetSlotClip("GrabIdle", step.AttackIdle);
    CharacterControl& e = *_enemyCharacterControl;
    SetGrabAnimations(e, "Reaction", step.Reaction, step._animSpeed);
    if (step.ReactionIdle) e.SetSlotClip("GrabIdle", step.ReactionIdle);
}

// Runs each frame on the holder. It ends the hold when either side has left its grab state, for
// instance after a hit from a third fighter, and otherwise keeps the victim at the grab's
// distance.
void CharacterControl::GrabCheck() {
    if (!_grabbed || _state == AnimStates::GRABBED) return;
    CharacterControl* e = _enemyCharacterControl.get();
    if (!e) {
        // The held fighter is gone (destroyed): let go without anyone to release.
        SetRelease();
        return;
    }
    if (e->_state == AnimStates::DEATH) return;
    if (!(e->_state == AnimStates::GRABBED && _state == AnimStates::GRAB)) {
        CancelInvoke("Escape");
        // A holder already in a jump or attack keeps that animation, and a victim being knocked
        // down keeps its fall; the escape clips would cut into them.
        if (_state != AnimStates::JUMP && _state != AnimStates::ATTACK) ReleaseMe();
        if (e->_state != AnimStates::KNOCKINGDOWN) ReleaseEnemy();
        SetRelease();
        return;
    }
    if (!_animatorTransform || !e->_animatorTransform || !_currentGrab) return;
    glm::vec3 mine = _animatorTransform->position();
    glm::vec3 theirs = e->_animatorTransform->position();
    // Depth and street position follow the holder, while height stays the victim's own. With the
    // holder at z = 10, _grapPosition 1.2 and _grabbedDirection -1 the victim stands at z = 8.8.
    e->_animatorTransform->SetPosition(
        glm::vec3(mine.x, theirs.y, mine.z + _currentGrab->_grapPosition * static_cast<float>(_grabbedDirection)));
}

// Applies the blow of the current step. The index is not moved here but in GrabReaction, so the
// hit height and the choice of cry belong to the step still playing.
void CharacterControl::GrabHit() {
    CharacterControl* e = _enemyCharacterControl.get();
    if (!e || !_currentGrab) return;
    if (IsPlayer() && !_playerControl->_poweredUp) PowerBarChange(_powerUpAttackValue);
    const auto& steps = _currentGrab->_grabbCombos;
    int ind = _currentGrab->_comboInd;
    float hitPosition = ind >= 0 && ind < static_cast<int>(steps.size()) ? steps[static_cast<size_t>(ind)]._hitPosition : 0.0f;
    e->ShowHitEffect(hitPosition);
    PlaySfx("HeavyHit");
    e->_hitBy = name();
    e->SetHealth(-_grabDamage);
    CamShakeStart(0.1f);
    // With the victim dead there is nobody left to break free, so the timer goes. SetRelease
    // leaves the DEATH state alone.
    if (e->IsDeath()) {
        CancelInvoke("Escape");
        SetRelease();
        return;
    }
    // The last step sounds like a knockout. With three steps that is index 2; indices 0 and 1 give
    // the ordinary cry.
    if (ind == static_cast<int>(steps.size()) - 1) {
        if (e->IsPlayer()) {
            e->PlaySfx(e->_femalePrefix + "PlayerKO");
        } else {
            e->PlaySfx(e->_femalePrefix + "EnemyKO");
            SlowMotion(0.2f);
        }
    } else {
        e->PlaySfx(e->_femalePrefix + "Hurt");
    }
}

// Closes a step and opens the window for the next. With three steps, index 0 becomes 1 and the
// holder has _releaseTime seconds to go on before Escape; after the last step the index is 3 and
// the hold ends without escape clips.
void CharacterControl::GrabReaction() {
    CharacterControl* e = _enemyCharacterControl.get();
    if (!e || !_currentGrab || e->_state == AnimStates::DEATH) return;
    _waitingGrabReaction = false;
    _currentGrab->_comboInd = _currentGrab->_comboInd + 1;
    if (_currentGrab->_comboInd < static_cast<int>(_currentGrab->_grabbCombos.size())) {
        Invoke("Escape", _currentGrab->_releaseTime, [this] { Escape(); });
    } else {
        SetRelease();
    }
}

void CharacterControl::Escape() {
    ReleaseMe();
    ReleaseEnemy();
    SetRelease();
    PlaySfx("Whoosh");
    PlaySfx(_femalePrefix + "Jump");
}

void CharacterControl::ReleaseMe() {
    if (!_currentGrab) return;
    const GrabAnimations& esc = _currentGrab->_escape;
    SetGrabAnimations(*this, "Attack", esc.Attack, esc._animSpeed);
}

void CharacterControl::ReleaseEnemy() {
    CharacterControl* e = _enemyCharacterControl.get();
    if (!e || !_currentGrab) return;
    const GrabAnimations& esc = _currentGrab->_escape;
    e->SetAnimBool("Defence", false);
    SetGrabAnimations(*e, "Reaction", esc.Reaction, esc._animSpeed);
}

// Ends a hold from every path: finished combo, escape, death or a vanished victim. The reference
// to the victim and the grab copy stay set; clearing _grabbed is what stops GrabCheck from using
// them.
void CharacterControl::SetRelease() {
    if (CharacterControl* e = _enemyCharacterControl.get()) {
        e->SetAnimBool("Grab", false);
        if (e->_state != AnimStates::DEATH) {
            e->SetState(AnimStates::HIT);
            if (_groundGrab) {
                e->SetState(AnimStates::KNOCKDOWN);
                bool stepsRemained =
                    _currentGrab && _currentGrab->_comboInd < static_cast<int>(_currentGrab->_grabbCombos.size());
                // A ground grab broken off early lets the victim up sooner. With three steps and
                // index 1 it rises after 0.75 seconds; with index 3 it lies for its full
                // _standUpTime.
                e->StandUpInvoke(stepsRemained ? 0.75f : e->_standUpTime);
            }
        }
    }
    SetAnimBool("Grab", false);
    _grabbed = false;
    _waitingGrabReaction = false;
    if (IsPlayer()) {
        _playerControl->MakeInaktive(0.5f);
        if (!SpecialBossScene()) RestoreCameraTargets();
    }
}

// ---------------------------------------------------------------- props

void CharacterControl::Lift(BreakableObj* prop) {
    // Update leaves the lock alone in the LIFT state, so it holds until Lifted clears it and the
    // prop cannot be thrown while it is still being raised.
    _attackLock = true;
    _lifting = true;
    SetState(AnimStates::LIFT);
    prop->_lifted = true;
    _liftedObj = prop;
    // Off the destroyable layer, the carried prop is no longer picked up by LiftObject or broken
    // through OnCollisionEnter.
    prop->gameObject().layer = engine::LayerMask::NameToLayer("Item");
    SetAnimationState("Lift", prop->_liftAnimation);
}

void CharacterControl::Lifting() {
    BreakableObj* prop = _liftedObj.get();
    if (!prop) return;
    PlaySfx(_femalePrefix + "Jump");
    // The hand offset grows with the prop's size: a scale of 0.5 moves it by -0.2 along x, a scale
    // of 2 by -0.8.
    float s = prop->transform().localScale().x;
    AttachToHand(prop->gameObject(), RightHandWeaponHolder.get(), glm::vec3(s * -4.0f / 10.0f, 0.0f, 0.0f));
}

void CharacterControl::Lifted() {
    _attackLock = false;
    PlaySfx(_femalePrefix + "Land");
    if (BreakableObj* prop = _liftedObj.get()) {
        // The carrying pose replaces the idle clip and also fills layer 1, whose weight is then
        // raised. LiftThrow and LiftDrop each undo both changes.
        SetSlotClip("Idle", prop->_liftOwerWriteAnimation._animation);
        SetSlotClip("LiftLayer", prop->_liftOwerWriteAnimation._animation);
    }
    SetLayerWeight(1, 1.0f);
}

// Starts the throw; the prop leaves the hand later, in LiftThrowed. Idle clip and layer weight are
// restored before the null check, so a fighter whose prop has vanished does not keep the carrying
// pose.
void CharacterControl::LiftThrow() {
    BreakableObj* prop = _liftedObj.get();
    SetState(AnimStates::ATTACK);
    _attackLock = true;
    SetSlotClip("Idle", _idle._animation);
    SetLayerWeight(1, 0.0f);
    if (!prop) return;
    // With _throwDamage 20 and a multiplier of 1.5 the prop deals 30, or 60 while the speed
    // multiplier is above 1. The values are set before release because the prop flies on its own
    // afterwards.
    prop->_currentDamage = prop->_throwDamage * _weaponDamageMuliplyer;
    if (_powerUpSpeedMultiplyer > 1.0f) prop->_currentDamage *= 2.0f;
    prop->_thrower = name();
    SetAnimationState("Attack", prop->_throwAttack.Attack);
}

void CharacterControl::LiftThrowed() {
    PlaySfx(_femalePrefix + "Jump");
    PlaySfx("Whoosh");
    _attackLock = false;
    _lifting = false;
    BreakableObj* prop = _liftedObj.get();
    if (prop) {
        prop->_lifted = false;
        // The prop is taken off the hand before Throw, so that it no longer follows the arm when
        // its flight begins.
        DetachFromHand(prop->gameObject());
        prop->Throw(_direction, HitLayerMask);
    }
    _liftedObj = nullptr;
}

// Lets the prop fall without an attack. Grabbing also calls this on its target, so it must leave
// the fighter unlocked and in its normal pose by itself.
void CharacterControl::LiftDrop() {
    _attackLock = false;
    _lifting = false;
    if (BreakableObj* prop = _liftedObj.get()) {
        prop->_lifted = false;
        DetachFromHand(prop->gameObject());
        prop->Drop(_direction);
    }
    _liftedObj = nullptr;
    SetSlotClip("Idle", _idle._animation);
    SetLayerWeight(1, 0.0f);
}

}  // namespace game
