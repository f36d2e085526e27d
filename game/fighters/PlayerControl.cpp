/*
 * Drives a hero from the keyboard and keeps the hero's base and upgraded strength. Each frame
 * UpdateProc handles the power-up, then Combat reads the axes and picks one action, and Movemet
 * uses those same axes to turn and walk, so Combat has to run first. The actions themselves are
 * carried out by the CharacterControl on the same object. The file also lends out pooled healing
 * effects, which enemies can share through the free functions, and runs the timer that ends a
 * hero's inactive time.
 */
#include "game/fighters/PlayerControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Prefab.h"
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

// Wakes the CharacterControl from here, after caching it; the other methods rely on this cached
// reference and return early or skip it when it is null.
void PlayerControl::AwakeProc() {
    _characterControl = GetComponent<CharacterControl>();
    if (_characterControl) _characterControl->AwakeProc();
    ReserveInvokes(4);  // the idle timer's call
    healthBuffEffectParticleList.reserve(4);  // the banana glows given back
}

// Works from the base values every time, so calling it again after a purchase does not stack
// bonuses. Base health 10 with 3 upgrades gives 10 + 3 * 0.5 = 11.5; the other three gain 0.2 per
// upgrade.
void PlayerControl::SetValues() {
    auto n = [](const std::string& key) {
        return static_cast<float>(DataFunctions::GetIntDataInRange(key, 0, DataFunctions::kMaxUpgradeCount));
    };
    _healthU = _health + n(DataFunctions::KeyHeroHealthUpgrades(_id)) * 0.5f;
    _weaponTecniqueU = _weaponTecnique + n(DataFunctions::KeyHeroWeaponTecniqueUpgrades(_id)) * 0.2f;
    _punchPowerU = _punchPower + n(DataFunctions::KeyHeroPunchPowerUpgrades(_id)) * 0.2f;
    _kickPowerU = _kickPower + n(DataFunctions::KeyHeroKickPowerUpgrades(_id)) * 0.2f;
}

void PlayerControl::UpdateProc() {
    CharacterControl* c = _characterControl.get();
    if (!c || !inputEnabled) return;
    // A requested power-up waits until the fighter is IDLE, while the P key starts one from any
    // state. Clearing _powerUpCharacter keeps the request from firing again next frame.
    if ((_powerUpCharacter && c->_state == AnimStates::IDLE) || engine::Input::GetKeyDown("P")) {
        MakeInaktive(2.0f);
        _inactive = true;
        _powerUpCharacter = false;
        _poweredUp = true;
        // The mirror flag is set before the trigger so that the animation starts with the side the
        // hero is facing.
        c->SetAnimBool("PowerUpMirror", c->_direction < 0);
        c->SetAnimTrigger("PowerUp");
    }
    if (c->_state == AnimStates::POWERINGUP) return;
    Combat();
    // While _backAttack is set the hero neither walks nor passes through LookatDirection, so the
    // _direction flipped in Combat is not applied by Movemet.
    if (!c->_backAttack) Movemet();
}

void PlayerControl::Combat() {
    using engine::Input;
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    // Read before the rules below, so the axes are fresh for Movemet even when the hero defends or
    // presses nothing.
    _axis.x = Input::GetAxis("Keyboard Up-Down");
    _axis.z = Input::GetAxis("Keyboard Left-Right");
    // The first rule that matches is the only one that applies this frame.
    if (Input::GetKey("V")) {
        // Repeats every frame while V is held and shuts out attacks, grabs and jumps for that
        // time.
        c->Defence(true);
    } else if (Input::GetKeyUp("V")) {
        // Release takes the whole frame: an attack key pressed in the same frame is not acted on.
        c->Defence(false);
    } else if (Input::GetKeyDown("Z")) {
        // Any push against the facing side counts, with no dead zone: facing 1 with _axis.z at
        // -0.1 gives a back punch. The direction flips after BackPunchCombo, so that call still
        // sees the old side.
        if (_axis.z < 0.0f && c->_direction == 1) {
            c->_backAttack = true;
            c->BackPunchCombo();
            c->_direction = -1;
        } else if (_axis.z > 0.0f && c->_direction == -1) {
            c->_backAttack = true;
            c->BackPunchCombo();
            c->_direction = 1;
        } else {
            c->PunchCombo();
        }
    } else if (Input::GetKeyDown("X")) {
        // The back kick looks at the arrow key's press in this very frame, not at the axis; an
        // arrow already held down leads to KickCombo.
        if (Input::GetKeyDown("LeftArrow") && c->_direction == 1) {
            c->_backAttack = true;
            c->BackKickCombo();
            c->_direction = -1;
        } else if (Input::GetKeyDown("RightArrow") && c->_direction == -1) {
            c->_backAttack = true;
            c->BackKickCombo();
            c->_direction = 1;
        } else {
            c->KickCombo();
        }
    } else if (Input::GetKeyDown("C")) {
        c->GrabCombo();
    } else if (Input::GetKeyDown("Space")) {
        c->Jump();
    }
}

void PlayerControl::Movemet() {
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    if (!c->CantRotate()) {
        // Between -0.2 and 0.2 neither line applies and the hero keeps facing the last side.
        if (_axis.z > 0.2f) c->_direction = 1;
        if (_axis.z < -0.2f) c->_direction = -1;
    }
    // The dead zone includes its edge: a stick at exactly 0.2 neither turns nor walks the hero.
    if (_axis.z >= -0.2f && _axis.z <= 0.2f) _axis.z = 0.0f;
    _axis.y = 0.0f;
    c->LookatDirection();
    // Both axes add up, so _axis.z = 0.6 with _axis.x = -0.5 gives 1.1. The dead zone above
    // applies to z only.
    c->WalkAnimation(std::abs(_axis.z) + std::abs(_axis.x));
    c->Movement(_axis);
}

// Returns an inactive effect attached at the owner's origin, or null when it cannot be created. It
// is switched off before being attached, and the caller decides when it shows.
engine::GameObject* LoadHealthBuffEffect(engine::GameObject& owner) {
    engine::GameObject* fx = engine::Instantiate("HealthBuffEffect", glm::vec3(0.0f));
    if (!fx) return nullptr;
    fx->SetActive(false);
    fx->transform().SetParent(&owner.transform(), false);
    fx->transform().SetLocalScale(glm::vec3(1.0f));
    fx->transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    fx->name = "HealthBuffEffect";
    return fx;
}

namespace {
// Waits, then gives the effect back and hides it. The pool is held by plain pointer, so it must
// outlive the wait; the effect is held by Ref, so its destruction in the meantime is noticed.
engine::Routine ReturnBuffEffect(std::vector<engine::Ref<engine::GameObject>>* pool, engine::Ref<engine::GameObject> fx,
                                 float seconds) {
    co_await engine::Wait(seconds);
    if (!fx) co_return;
    // An effect listed twice could be handed to two showings at once, so a second entry is
    // refused.
    const bool pooled = std::any_of(pool->begin(), pool->end(), [&](const auto& r) { return r.get() == fx.get(); });
    if (pooled)
        engine::Log::Error("effect already contains");
    else
        pool->push_back(fx);
    fx->SetActive(false);
}
}  // namespace

// Takes the oldest pooled effect or loads one when none is free. With 3 seconds each, pickups at 0
// s and 1 s use two effects, and later pickups reuse them.
void ShowHealthBuffEffect(engine::Component& owner, std::vector<engine::Ref<engine::GameObject>>& pool, float seconds) {
    // Drop pooled effects that were destroyed with a scene change.
    std::erase_if(pool, [](const auto& r) { return !r; });
    engine::GameObject* fx = nullptr;
    if (pool.empty()) {
        fx = LoadHealthBuffEffect(owner.gameObject());
    } else {
        fx = pool.front().get();
        pool.erase(pool.begin());
    }
    if (!fx) return;
    fx->SetActive(true);
    // The routine runs on the owner rather than on the effect, and keeps the address of the pool
    // passed in, which is why the pool should be a member of that owner.
    owner.StartCoroutine(ReturnBuffEffect(&pool, fx, seconds));
}

void PlayerControl::ShowBananaHealthBuffEffect() {
    ShowHealthBuffEffect(*this, healthBuffEffectParticleList, delayTimeForCollectBananaEffect);
}

engine::GameObject* PlayerControl::LoadBuffEffectParticle() { return LoadHealthBuffEffect(gameObject()); }

void PlayerControl::MakeInaktive(float delay) {
    _inactive = true;
    // Drops the earlier timer so the latest call decides: 2 seconds asked at 0 s and again at 1.5
    // s end at 3.5 s, not at 2 s.
    CancelInvoke("CancelInactive");
    Invoke("CancelInactive", delay, [this] { CancelInactive(); });
}

void PlayerControl::CancelInactive() {
    // A hero who died before the timer ran out stays inactive.
    if (_characterControl && _characterControl->_state == AnimStates::DEATH) return;
    _inactive = false;
}

// Brings the fighter back to full health and IDLE. Health is refilled from the fighter's own
// _maximumHealth, not from _healthU, and the health display is updated last so it shows the
// refilled value.
void PlayerControl::Reset() {
    CharacterControl* c = _characterControl.get();
    if (!c) return;
    c->_currentHealth = c->_maximumHealth;
    // These flags would otherwise still hold the animator in the fall, jump attack or death they
    // belong to.
    for (const char* b : {"StandUp", "KnockingDown", "JumpAttacking", "Death"}) c->SetAnimBool(b, false);
    c->SetState(AnimStates::IDLE);
    c->ResetTriggers();
    c->SetUIHealth();
}

}  // namespace game
