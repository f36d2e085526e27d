#include "game/fighters/EnemyControl.h"

#include "engine/core/Random.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/Weapons.h"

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
    if (_characterControl) _characterControl->AwakeProc();
    Seed();
}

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
    c->_grabDamage = (c->_punchDamage + c->_kickDamage) * 0.5f;
}

void EnemyControl::UpdateProc() {
    // The enemy's decisions arrive with the enemy AI; the fighter already calls this every frame.
}

void EnemyControl::Seed() {
    _stopDistance = Random::Range(0.75f, 1.5f);
    float speed = _characterControl ? _characterControl->_speed : 2.5f;
    _moveSpeed = Random::Range(speed - 0.3f, speed + 0.3f);
    _jumpingAtackInProgress = false;
    CombatLock();
}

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
    CancelInvoke("DefenceOff");
    Invoke("DefenceOff", 0.5f, [this] { DefenceOff(); });
}

void EnemyControl::DefenceOff() {
    if (_characterControl) _characterControl->Defence(false);
}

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
