/*
 * Decides what a computer-run fighter does and carries it out through the CharacterControl on the
 * same object. Each update tries Combat first and walks only if that did nothing. Movement sets
 * the destination that Combat measures its distance to on a later update, so the two depend on
 * each other through destinationPos. Most choices are random rolls against percentages, and a
 * timed lock spaces the attacks out. Strikes after a jump or a dodge and the end of a guard run as
 * named delayed calls, so a new one replaces the old and a blow can cancel a waiting strike.
 */
#include "game/fighters/EnemyControl.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/GamePlayManager.h"

namespace game {

using engine::Random;

RUMBLE_REGISTER_COMPONENT(EnemyControl);

void EnemyControl::Reflect(engine::FieldList<EnemyControl>& f) {
    using E = EnemyControl;
    f.Add("_boss", &E::_boss).Add("_littleBoss", &E::_littleBoss).Add("_health", &E::_health);
    f.Add("_punchPower", &E::_punchPower).Add("_kickPower", &E::_kickPower).Add("_weaponTecnique", &E::_weaponTecnique);
    f.Add("_name", &E::_name).Add("_seeDistance", &E::_seeDistance).Add("_combatRate", &E::_combatRate);
    f.Add("_attackFreq", &E::_attackFreq).Add("_grabFreq", &E::_grabFreq).Add("_defenceFreq", &E::_defenceFreq);
    f.Add("_eskivFreq", &E::_eskivFreq).Add("_avoidGrabFreq", &E::_avoidGrabFreq).Add("_jumpAttackFreq", &E::_jumpAttackFreq);
    f.Add("_canPickWeapon", &E::_canPickWeapon).Add("_canLift", &E::_canLift);
    f.Add("_canAttackWhilePlayerInAir", &E::_canAttackWhilePlayerInAir).Add("_canPickBanana", &E::_canPickBanana);
    f.Add("destinationPos", &E::destinationPos).Add("_stopDistance", &E::_stopDistance).Add("_moveSpeed", &E::_moveSpeed);
    f.Add("_combatLock", &E::_combatLock).Add("_iSaw", &E::_iSaw).Add("_jumpingAtackInProgress", &E::_jumpingAtackInProgress);
    f.Add("_gonnaPickWeapon", &E::_gonnaPickWeapon).Add("_dontMove", &E::_dontMove).Add("_orangeCount", &E::_orangeCount);
    f.Add("_orangeCounts", &E::_orangeCounts).Add("_characterControl", &E::_characterControl);
    f.Add("_playerCharacterControl", &E::_playerCharacterControl).Add("_canPickableWeapons", &E::_canPickableWeapons);
    f.Add("delayTimeForCollectBananaEffect", &E::delayTimeForCollectBananaEffect);
    f.Add("healthBuffEffectParticleList", &E::healthBuffEffectParticleList);
}

void EnemyControl::AwakeProc() {
    _characterControl = GetComponent<CharacterControl>();
    // The fighter is woken before Seed runs, because Seed reads its speed and state.
    if (_characterControl) _characterControl->AwakeProc();
    // Delayed calls waiting at once: the combat lock, a defence, a jumping attack and a reply to
    // a dodge, each cancelled before it is set again.
    ReserveInvokes(8);
    healthBuffEffectParticleList.reserve(4);  // the banana glows given back
    _canPickableWeapons.reserve(16);          // every weapon of a street
    Seed();
}

// Copies the enemy's settings into the fighter and fills its health. Offline the powers are scaled
// down, so a punch power of 30 gives 10 damage and a kick power of 29 gives 10. Online they are
// used unchanged and the weapon multiplier is left alone.
void EnemyControl::SetValues(bool isOnlineMode) {
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    c->_maximumHealth = c->_currentHealth = _health;
    if (!isOnlineMode) {
        c->_punchDamage = _punchPower / 3.0f;
        c->_kickDamage = _kickPower / 2.9f;
        c->_weaponDamageMuliplyer = _weaponTecnique;
    } else {
        c->_punchDamage = _punchPower;
        c->_kickDamage = _kickPower;
    }
    // The grab deals the average of punch and kick, so it must be computed after both have been
    // set.
    c->_grabDamage = (c->_punchDamage + c->_kickDamage) * 0.5f;
}

void EnemyControl::OnEnable() {
    // An enemy let into the level looks for the hero it is meant to fight.
    if (_playerCharacterControl) return;
    if (auto* gm = engine::GameObject::FindObjectOfType<GamePlayManager>())
        if (gm->_playerControl) _playerCharacterControl = gm->_playerControl->GetComponent<CharacterControl>();
}

// Any state but IDLE blocks walking and normal decisions. Two exceptions go on: a jump attack
// keeps drifting forward, and a grab keeps asking Combat for the next move.
void EnemyControl::UpdateProc() {
    CharacterControl* c = _characterControl.get();
    CharacterControl* hero = _playerCharacterControl.get();
    if (!c || !aiEnabled) return;
    if (c->_state != AnimStates::IDLE) {
        // This method never clears the flag, so reaching IDLE is not enough by itself to make the
        // enemy walk again.
        _dontMove = true;
        if (_jumpingAtackInProgress)
            c->Movement(glm::vec3(0.0f, 0.0f, static_cast<float>(c->_direction)));
        else if (c->_state == AnimStates::GRAB)
            Combat();
        return;
    }
    if (_dontMove || !hero) return;
    if (!_iSaw) {
        if (glm::distance(c->RootPosition(), hero->RootPosition()) >= _seeDistance) return;
        // Sight is latched: once the hero has come within range, the distance is not checked again
        // and the enemy keeps chasing.
        _iSaw = true;
    }
    if (!Combat()) Movement();
}

// True means no attack now. Each call makes its own roll, so an _attackFreq of 40 passes on 0 to
// 39 and fails the other 60 times in 100, before the lock and the hero's state are even looked at.
bool EnemyControl::CantCombo() {
    if (Random::Range(0, 100) >= _attackFreq) return true;
    if (_combatLock) return true;
    CharacterControl* hero = _playerCharacterControl.get();
    if (!hero) return true;
    if (hero->_playerControl && hero->_playerControl->_inactive) return true;
    switch (hero->_state) {
        case AnimStates::JUMP:
        // Against an airborne hero the decision belongs to the enemy's own setting. In the states
        // below, the hero is left alone.
        case AnimStates::AIR: return !_canAttackWhilePlayerInAir;
        case AnimStates::KNOCKINGDOWN:
        case AnimStates::ATTACK:
        case AnimStates::JUMPATTACK:
        case AnimStates::PICK:
        case AnimStates::GRAB: return true;
        default: return false;
    }
}

// Returns true when an action was started, which keeps UpdateProc from walking in the same update.
// The distance is to destinationPos, which may be a weapon or a banana and not the hero.
bool EnemyControl::Combat() {
    CharacterControl* c = _characterControl.get();
    if (!c) return false;
    const float d = glm::distance(c->RootPosition(), destinationPos);
    if (d > 0.5f && d <= 3.5f && !CantCombo()) {
        // A weapon with no uses left is one that UseWeapon throws instead of swinging, so it is
        // acted on from as far as 3.5 away.
        if (c->_holdedWeaopons.size() == 1 && c->_holdedWeaopons[0] && c->_holdedWeaopons[0]->_useCount <= 0) {
            c->PunchCombo();
            return true;
        }
        if (d <= 2.0f && c->_lifting) {
            c->PunchCombo();  // throws the prop
            return true;
        }
        if (Random::Range(0, 100) <= _jumpAttackFreq && !_gonnaPickWeapon && d <= 1.5f) {
            // The flag makes UpdateProc carry the enemy forward during the jump, and the strike
            // itself follows 0.25 seconds later. The cancel also removes a waiting dodge reply, so
            // the two strikes can't both go off.
            _jumpingAtackInProgress = true;
            c->Jump();
            CancelJumpingAttackInvoke();
            Invoke("JumpingAttack", 0.25f, [this] { JumpingAttack(); });
            return true;
        }
    }
    // Beyond 0.5 the enemy still has to walk closer. A grab is exempt, since the hero is already
    // held.
    if (d > 0.5f && c->_state != AnimStates::GRAB) return false;
    if (_gonnaPickWeapon) {
        c->PunchCombo();  // picks the weapon up
        _gonnaPickWeapon = nullptr;
        CombatLock();
        return true;
    }
    if (CantCombo()) return false;
    // With a _grabFreq of 20, a grab comes 20 times in 100, and a punch and a kick share the rest
    // at about 40 each.
    if (Random::Range(0, 100) < _grabFreq)
        c->GrabCombo();
    else if (Random::Range(0, 2) == 0)
        c->PunchCombo();
    else
        c->KickCombo();
    CombatLock();
    return true;
}

void EnemyControl::JumpingAttack() {
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    if (Random::Range(0, 2) == 0)
        c->PunchCombo();
    else
        c->KickCombo();
}

// Chooses a destination and takes one step towards it. A claimed weapon no farther than the hero
// comes first, then a spot beside the hero, but a banana overrides both for enemies allowed to
// collect them.
void EnemyControl::Movement() {
    CharacterControl* c = _characterControl.get();
    CharacterControl* hero = _playerCharacterControl.get();
    if (!c || !hero) return;
    const glm::vec3 me = c->RootPosition();
    const glm::vec3 heroPos = hero->RootPosition();
    // Set before anything else because the stopping point and the walking sign are both worked out
    // from it.
    c->_direction = heroPos.z > me.z ? 1 : -1;

    if (_gonnaPickWeapon && !_gonnaPickWeapon->_picked) {
        const glm::vec3 w = _gonnaPickWeapon->transform().position();
        if (glm::distance(w, me) <= glm::distance(heroPos, me)) {
            destinationPos = w;
        } else {
            // The claim is given up so that another enemy can go for the weapon. A new destination
            // is normally chosen on the next update, and the old one serves for this step.
            _gonnaPickWeapon->_enemyWantsToPick = false;
            _gonnaPickWeapon = nullptr;
        }
    } else {
        // The enemy stops short on its own side of the hero. With the hero at z 10 and a stop
        // distance of 1, an enemy at z 4 heads for 9 and one at z 14 heads for 11.
        destinationPos = heroPos - glm::vec3(0.0f, 0.0f, static_cast<float>(c->_direction) * _stopDistance);
        WeaponChecker();
    }
    if (_canPickBanana && c->_gamePlayManager) {
        auto& bananas = c->_gamePlayManager->_bananaTransform;
        // Destroyed bananas read as null and are removed first. The target is then the first in
        // the list, not the nearest.
        std::erase_if(bananas, [](const auto& b) { return !b; });
        if (!bananas.empty()) destinationPos = bananas.front()->transform().position();
    }

    // Negative when the destination lies behind the enemy. At z 9.5, with the hero at 10 and the
    // target at 9, it is -0.5, so the walk plays backwards while the enemy goes on facing the
    // hero.
    const float s = (destinationPos.z - me.z) * static_cast<float>(c->_direction);
    const float walkSign = s < -0.01f ? -1.0f : 1.0f;
    const glm::vec3 delta = destinationPos - me;
    const float len = glm::length(delta);
    // Within 0.05 of the target the enemy stands still, so it doesn't tremble around the exact
    // point.
    const float moving = len > 0.05f ? 1.0f : 0.0f;
    c->LookatDirection();
    // Avoids dividing by zero when the enemy stands exactly on its destination.
    const glm::vec3 n = len <= 0.00001f ? glm::vec3(0.0f) : delta / len;
    engine::Transform& t = c->_myTransform ? *c->_myTransform : transform();
    // Height is left out, so walking never lifts or lowers the enemy. The time step keeps the
    // speed independent of the frame rate.
    t.SetPosition(t.position() + glm::vec3(n.x, 0.0f, n.z) * moving * _moveSpeed * engine::Time::deltaTime);
    c->SetAnimFloat("Speed", walkSign * moving);
}

// Chooses the weapon to walk to: the nearest free one that is closer than the hero. The choice is
// made anew on each call, and _enemyWantsToPick marks it so that two enemies don't chase the same
// weapon.
void EnemyControl::WeaponChecker() {
    if (!_canPickWeapon) return;
    CharacterControl* c = _characterControl.get();
    CharacterControl* hero = _playerCharacterControl.get();
    if (!c || !hero || !c->_gamePlayManager) return;
    _canPickableWeapons.clear();
    // The enemy's own claim must go first, or the filter below would skip the very weapon it was
    // already heading for.
    if (_gonnaPickWeapon) _gonnaPickWeapon->_enemyWantsToPick = false;
    _gonnaPickWeapon = nullptr;
    std::erase_if(c->_holdedWeaopons, [](const auto& w) { return !w; });
    if (c->_holdedWeaopons.size() >= 2) return;
    const glm::vec3 me = c->RootPosition();
    const float heroDistance = glm::distance(hero->RootPosition(), me);
    const Weapons* held = c->_holdedWeaopons.empty() ? nullptr : c->_holdedWeaopons[0].get();
    for (const auto& ref : c->_gamePlayManager->_availableWeapons) {
        Weapons* w = ref.get();
        if (!w || w->_picked || w->_enemyWantsToPick || w->_enemyCantPick) continue;
        if (glm::distance(w->transform().position(), me) >= heroDistance) continue;
        // With one hand full, a two-handed weapon is no use, and a two-handed one already held
        // leaves no hand free. CanPickWeapon would refuse both cases.
        if (held && (w->_animationHand == Hand::Both || held->holdedHand == Hand::Both)) continue;
        _canPickableWeapons.emplace_back(w);
    }
    Weapons* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& ref : _canPickableWeapons) {
        const float dist = glm::distance(ref->transform().position(), me);
        if (!best || dist < bestDistance) {  // strictly nearer: the earliest wins a tie
            best = ref.get();
            bestDistance = dist;
        }
    }
    if (best) {
        _gonnaPickWeapon = best;
        best->_enemyWantsToPick = true;
    }
}

void EnemyControl::ShowBananaHealthBuffEffect() {
    ShowHealthBuffEffect(*this, healthBuffEffectParticleList, delayTimeForCollectBananaEffect);
}

// Gives each enemy its own pace and distance, so a base speed of 2.5 becomes 2.2 to 2.8. It starts
// locked, which delays the first attack.
void EnemyControl::Seed() {
    _stopDistance = Random::Range(0.75f, 1.5f);
    float speed = _characterControl ? _characterControl->_speed : 2.5f;
    _moveSpeed = Random::Range(speed - 0.3f, speed + 0.3f);
    _jumpingAtackInProgress = false;
    CombatLock();
}

// Blocks attacks for a random time: 0.1 to 0.5 seconds during a grab, otherwise between the two
// values of _combatRate. The old timer is cancelled, so an earlier unlock can't end the new wait
// too soon.
void EnemyControl::CombatLock() {
    _combatLock = true;
    CancelInvoke("CombatUnLock");
    bool grabbing = _characterControl && _characterControl->_state == AnimStates::GRAB;
    float t = grabbing ? Random::Range(0.1f, 0.5f) : Random::Range(_combatRate.x, _combatRate.y);
    Invoke("CombatUnLock", t, [this] { CombatUnLock(); });
}

void EnemyControl::Defence() {
    if (Random::Range(0, 100) > _defenceFreq || !_characterControl) return;
    _characterControl->Defence(true);
    // Without this cancel, the timer of an earlier guard would take the new one down before its
    // half second is over.
    CancelInvoke("DefenceOff");
    Invoke("DefenceOff", 0.5f, [this] { DefenceOff(); });
}

void EnemyControl::DefenceOff() {
    if (_characterControl) _characterControl->Defence(false);
}

// Covers both delayed strikes, the one after a jump and the reply to a dodge. MakeReaction calls
// it so that a struck enemy doesn't go through with either.
void EnemyControl::CancelJumpingAttackInvoke() {
    CancelInvoke("JumpingAttack");
    CancelInvoke("Attack");
}

void EnemyControl::AvoidGrab() {
    if (Random::Range(0, 100) <= _avoidGrabFreq) AvoidGrabbing();
}

void EnemyControl::AvoidGrabbing() {
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    // The second roll happens only if the first fails, so the guard comes half the time, and the
    // punch and the kick a quarter each.
    if (Random::Range(0, 2) == 1) {
        c->Defence(true);
        CancelInvoke("DefenceOff");
        Invoke("DefenceOff", 0.5f, [this] { DefenceOff(); });
    } else if (Random::Range(0, 2) == 0) {
        c->PunchCombo();
    } else {
        c->KickCombo();
    }
}

void EnemyControl::AttackAfterEskiv() {
    CancelInvoke("Attack");
    // The reply follows the dodge by 0.2 to 0.5 seconds. Another blow taken in that time cancels
    // it through CancelJumpingAttackInvoke.
    Invoke("Attack", Random::Range(0.2f, 0.5f), [this] { Attack(); });
}

void EnemyControl::Attack() {
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    c->ToIDLE();
    if (Random::Range(0, 2) == 0)
        c->PunchCombo();
    else
        c->KickCombo();
}

}  // namespace game
