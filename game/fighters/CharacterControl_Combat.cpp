// Punches, kicks and back attacks, the attack routine and the strike's hit test.
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/FighterPlatform.h"
#include "game/fighters/Weapons.h"

namespace game {

namespace {
// Turns a punch or kick request into one attack and works out what it reaches. Requests pass
// StrikePrelude first; what it lets through picks an AttackSet, PrepeareAttack takes one entry
// from it, and MakeAttack makes that the current attack. Check4Hit relies on the
// _currentAttackObject, _currentDamage and _usedWeapon left by those steps. _comboInd ties the
// blows together: a blow that reaches someone raises it, and a miss or the CancelCombo timer sets
// it back to zero.
int SetCount(const std::vector<engine::Asset<AttackSet>>& sets) { return static_cast<int>(sets.size()); }
// A missing set counts as zero attacks, so callers need no null test.
int AttackCount(const engine::Asset<AttackSet>& set) { return set ? static_cast<int>(set->_attacks.size()) : 0; }
}  // namespace

// Steps 1-4 of a punch or kick: lock, carried prop, damage, strikes on a held fighter.
// Answers true when the strike is fully handled (or refused) here.
bool CharacterControl::StrikePrelude(bool punch) {
    if (_attackLock || CantAttack()) return true;
    if (_lifting) {
        LiftThrow();
        return true;
    }
    // Set before the state test, so that both a strike on a held fighter and an ordinary one carry
    // the right damage.
    _currentDamage = punch ? _punchDamage : _kickDamage;
    if (_state != AnimStates::GRAB) return false;
    // Swallows the request while the last grab reaction is still awaited.
    if (_waitingGrabReaction) return true;
    if (_groundGrab) {
        PrepeareAttack((punch ? _groundPunches : _groundKicks).get());
        return true;
    }
    auto& sets = punch ? _punches : _kicks;
    // A reference, so the draw below is kept in _punchInd or _kickInd.
    int& ind = punch ? _punchInd : _kickInd;
    if (sets.empty()) return true;
    ind = engine::Random::Range(0, SetCount(sets));
    // Points at the set's last attack: with four attacks the index is 3, so a combo-style set
    // plays its final blow on the held fighter.
    _comboInd = AttackCount(sets[static_cast<size_t>(ind)]) - 1;
    PrepeareAttack(sets[static_cast<size_t>(ind)].get());
    return true;
}

void CharacterControl::PunchCombo() { ComboStep(true); }
void CharacterControl::KickCombo() { ComboStep(false); }

// Tries the choices in a fixed order: air strike, weapon, fighter on the ground, standing combo.
// Each one that applies ends the step.
void CharacterControl::ComboStep(bool punch) {
    if (StrikePrelude(punch)) return;
    SetAnimFloat("Speed", 0.0f);
    if (_state == AnimStates::JUMP || _state == AnimStates::AIR) {
        // At 0.6 or less above the ground the press is dropped rather than turned into a standing
        // strike.
        if (DistanceToGround() > 0.6f) PrepeareAttack((punch ? _jumpPunches : _jumpKicks).get());
        return;
    }
    if (punch && WeaponAction()) return;
    const auto& ground = punch ? _groundPunches : _groundKicks;
    // An empty ground set falls through to the standing combo instead of using up the press.
    if (GroundFight() && AttackCount(ground) >= 1) {
        PrepeareAttack(ground.get());
        return;
    }
    auto& sets = punch ? _punches : _kicks;
    int& ind = punch ? _punchInd : _kickInd;
    // The other family's set is drawn afresh, so a mixed combo continues in a random set.
    if (punch)
        _kickInd = engine::Random::Range(0, SetCount(_kicks));
    else
        _punchInd = engine::Random::Range(0, SetCount(_punches));
    if (sets.empty()) return;
    // The stored index may not fit this fighter's sets, so it is checked before it is used below.
    if (ind < 0 || ind >= SetCount(sets)) ind = 0;
    // With a set of three attacks, _comboInd 0 draws a set, 1 and 2 stay in it, and 3 starts again
    // at 0 in a newly drawn one.
    if (_comboInd >= AttackCount(sets[static_cast<size_t>(ind)])) {
        _comboInd = 0;
        ind = engine::Random::Range(0, SetCount(sets));
    } else if (_comboInd == 0) {
        ind = engine::Random::Range(0, SetCount(sets));
    }
    if (_test) ind = SetCount(sets) - 1;
    PrepeareAttack(sets[static_cast<size_t>(ind)].get());
}

// Past the prelude, back attacks go straight to their own set, with no air, weapon or ground
// choice.
void CharacterControl::BackPunchCombo() {
    if (StrikePrelude(true)) return;
    SetAnimFloat("Speed", 0.0f);
    PrepeareAttack(_punchBacks.get());
}

void CharacterControl::BackKickCombo() {
    if (StrikePrelude(false)) return;
    SetAnimFloat("Speed", 0.0f);
    PrepeareAttack(_kickBacks.get());
}

void CharacterControl::PrepeareAttack(const AttackSet* attackSet) {
    // Nothing starts and _attackLock is not taken, so a fighter lacking this set stays free to
    // act.
    if (!attackSet || attackSet->_attacks.empty()) return;
    const auto& attacks = attackSet->_attacks;
    if (attackSet->_comboStyle) {
        // A combo index past the set (a set switch mid-combo) starts over rather than reading past the end.
        if (_comboInd < 0 || _comboInd >= static_cast<int>(attacks.size())) _comboInd = 0;
        // The routine and _currentAttackObject keep this pointer into the set, so its attack list
        // must not change meanwhile.
        StartCoroutine(MakeAttack(&attacks[static_cast<size_t>(_comboInd)]));
        // The old timer is dropped first, so each blow opens a fresh one-second window for the
        // next.
        CancelInvoke("CancelCombo");
        Invoke("CancelCombo", 1.0f, [this] { CancelCombo(); });
    } else {
        size_t i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(attacks.size())));
        StartCoroutine(MakeAttack(&attacks[i]));
    }
}

// Clears the previous strike's victims and weapon, then raises _attackLock without lowering it
// again here. Attacks other than jump attacks end after this set-up, and Check4Hit must be called
// for them from elsewhere.
engine::Routine CharacterControl::MakeAttack(const AttackO* attackObject) {
    _hitBefore.clear();
    _usedWeapon = nullptr;
    SetState(AnimStates::ATTACK);
    _attackLock = true;
    _currentAttackObject = attackObject;
    SetAnimationState("Attack", attackObject->Attack);
    if (engine::Trace::Enabled()) engine::Trace::Emit("attack", {{"who", name()}, {"type", engine::EnumToString(attackObject->_attackType)}});
    if (attackObject->_attackType != AttackType::JumpAttack) co_return;
    SetAnimBool("JumpAttacking", true);
    SetState(AnimStates::JUMPATTACK);
    co_await engine::Wait(0.1f);
    // Tests every frame until the state changes; _hitBefore keeps one jump from striking the same
    // target each frame.
    while (_state == AnimStates::JUMPATTACK) {
        Check4Hit();
        co_await engine::NextFrame();
    }
}

void CharacterControl::CancelCombo() { _comboInd = 0; }

HitList CharacterControl::DrawHitBox(const glm::vec2& CollSize) {
    // The box starts at the fighter and reaches CollSize.x forward along z. With CollSize.x 2 and
    // _direction -1, the centre is 1 behind the origin on z and the half depth is 1, so it spans
    // -2 to 0.
    glm::vec3 centre = RootPosition() + glm::vec3(0.0f, 1.0f, CollSize.x * static_cast<float>(_direction) * 0.5f);
    glm::vec3 half(_hitZdistance, CollSize.y, CollSize.x * 0.5f);
    return OverlapBox(centre, half, HitLayerMask.value);
}

void CharacterControl::Check4Hit() {
    if (!_currentAttackObject) return;
    const AttackO& attack = *_currentAttackObject;
    HitList colliders = DrawHitBox(attack.CollSize);
    bool reached = false;
    for (engine::Component* c : colliders) {
        if (!platform::FirstTouch(c, _hitBefore)) continue;
        engine::GameObject& other = c->gameObject();
        if (other.layer == DestroyableObjectLayer) {
            if (auto* prop = other.GetComponentInParent<BreakableObj>(); prop && !prop->_lifted) prop->Breake(_direction);
            continue;
        }
        CharacterControl* t = other.GetComponentInParent<CharacterControl>();
        if (!t || t == this || !t->CanReact(attack)) continue;
        if (IsPlayer() && t->_enemyControl) t->_enemyControl->Defence();
        t->_attackDirection = _direction;
        // Read before MakeReaction, which may change the state. Fighters already going down still
        // take the blow, but do not advance the combo or wear the weapon.
        if (t->_state != AnimStates::KNOCKINGDOWN && t->_state != AnimStates::KNOCKDOWN) reached = true;
        float damage = _powerUpSpeedMultiplyer > 1.0f ? _currentDamage * 2.0f : _currentDamage;
        t->_hitBy = name();
        t->MakeReaction(attack, damage, _usedWeapon.get(), static_cast<bool>(_usedWeapon), true);
    }
    if (_test) {
        ++_comboInd;
        return;
    }
    // Looks at everything in the box, including targets skipped above, so only a swing through
    // empty space breaks the combo.
    if (colliders.empty()) {
        _comboInd = 0;
        return;
    }
    if (IsPlayer()) _standingGrabCount = 0;
    CamShakeStart(0.1f);
    if (!reached) return;
    ++_comboInd;
    if (Weapons* w = _usedWeapon.get()) {
        // One use per call, however many were struck. The test for exactly zero breaks the weapon
        // once; a count that starts at zero goes to -1 and does not match.
        --w->_useCount;
        if (w->_useCount == 0 && w->_broken) w->BrokeWeapon();
    }
}

// Uses its own fixed box and leaves _hitBefore alone, so looking for a fallen fighter does not use
// up the coming strike's targets.
bool CharacterControl::GroundFight() {
    for (engine::Component* c : DrawHitBox(glm::vec2(1.0f, 1.7f))) {
        engine::GameObject& other = c->gameObject();
        if (other.layer == DestroyableObjectLayer) continue;
        CharacterControl* t = other.GetComponentInParent<CharacterControl>();
        if (t && t->_state == AnimStates::KNOCKDOWN) return true;
    }
    return false;
}

}  // namespace game
