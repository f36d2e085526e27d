#include "game/fighters/PlayerControl.h"

#include "game/core/DataFunctions.h"
#include "game/fighters/CharacterControl.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(PlayerControl);

void PlayerControl::Reflect(engine::FieldList<PlayerControl>& f) {
    using P = PlayerControl;
    f.Add("_name", &P::_name).Add("_portrait", &P::_portrait).Add("_id", &P::_id).Add("_unlocked", &P::_unlocked);
    f.Add("_price", &P::_price).Add("_healthUpPrice", &P::_healthUpPrice).Add("_weaponTecUpPrice", &P::_weaponTecUpPrice);
    f.Add("_punchUpgradePrice", &P::_punchUpgradePrice).Add("_kickUpgradePrice", &P::_kickUpgradePrice);
    f.Add("_defenceSkillUpgradePrice", &P::_defenceSkillUpgradePrice).Add("_health", &P::_health);
    f.Add("_punchPower", &P::_punchPower).Add("_kickPower", &P::_kickPower).Add("_weaponTecnique", &P::_weaponTecnique);
    f.Add("_defenceSkill", &P::_defenceSkill).Add("_healthU", &P::_healthU).Add("_weaponTecniqueU", &P::_weaponTecniqueU);
    f.Add("_punchPowerU", &P::_punchPowerU).Add("_kickPowerU", &P::_kickPowerU).Add("_inactive", &P::_inactive);
    f.Add("_powerUpCharacter", &P::_powerUpCharacter).Add("_poweredUp", &P::_poweredUp);
    f.Add("_characterControl", &P::_characterControl).Add("healthBuffEffectParticleList", &P::healthBuffEffectParticleList);
    f.Add("_axis", &P::_axis).Add("delayTimeForCollectBananaEffect", &P::delayTimeForCollectBananaEffect);
}

void PlayerControl::AwakeProc() {
    _characterControl = GetComponent<CharacterControl>();
    if (_characterControl) _characterControl->AwakeProc();
}

void PlayerControl::SetValues() {
    auto n = [](const std::string& key) { return static_cast<float>(DataFunctions::GetIntData(key)); };
    _healthU = _health + n(DataFunctions::KeyHeroHealthUpgrades(_id)) * 0.5f;
    _weaponTecniqueU = _weaponTecnique + n(DataFunctions::KeyHeroWeaponTecniqueUpgrades(_id)) * 0.2f;
    _punchPowerU = _punchPower + n(DataFunctions::KeyHeroPunchPowerUpgrades(_id)) * 0.2f;
    _kickPowerU = _kickPower + n(DataFunctions::KeyHeroKickPowerUpgrades(_id)) * 0.2f;
}

void PlayerControl::UpdateProc() {
    // Input handling arrives with the hero controls; the fighter already calls this every frame.
}

void PlayerControl::MakeInaktive(float delay) {
    _inactive = true;
    CancelInvoke("CancelInactive");
    Invoke("CancelInactive", delay, [this] { CancelInactive(); });
}

void PlayerControl::CancelInactive() {
    if (_characterControl && _characterControl->_state == AnimStates::DEATH) return;
    _inactive = false;
}

void PlayerControl::Reset() {
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    c->_currentHealth = c->_maximumHealth;
    for (const char* b : {"StandUp", "KnockingDown", "JumpAttacking", "Death"}) c->SetAnimBool(b, false);
    c->SetState(AnimStates::IDLE);
    c->ResetTriggers();
    c->SetUIHealth();
}

}  // namespace game
