// Weapons from the fighter's side: noticing them, picking them up, swinging, throwing, dropping.
#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Prefab.h"
#include "game/core/Config.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/GamePlayManager.h"

namespace game {

using engine::Random;

namespace {
template <class L>
bool Contains(const L& list, const Weapons* w) {
    // Compares the objects themselves, not the references. A null argument would match entries
    // whose weapon has been destroyed, so callers pass a live weapon.
    return std::any_of(list.begin(), list.end(), [w](const auto& r) { return r.get() == w; });
}
template <class L>
void Remove(L& list, const Weapons* w) {
    // The remaining entries keep their order, which matters because UseWeapon picks the striking
    // weapon by its index.
    list.erase(std::remove_if(list.begin(), list.end(), [w](const auto& r) { return r.get() == w; }), list.end());
}
}  // namespace

void CharacterControl::CheckWeaponInRange() {
    // Weapons that were destroyed read as null: drop them before anything else reads the list.
    _weaponsInRange.erase(std::remove_if(_weaponsInRange.begin(), _weaponsInRange.end(), [](const auto& r) { return !r; }),
                          _weaponsInRange.end());
    if (!_gamePlayManager) return;
    glm::vec3 root = RootPosition();
    // Nothing below calls out of this fighter, so the director's list stays as it is meanwhile.
    for (const auto& ref : _gamePlayManager->_availableWeapons) {
        Weapons* w = ref.get();
        if (!w) continue;
        // A weapon that someone has picked up counts as out of reach, so it leaves this fighter's
        // list even when it lies right beside them.
        bool inReach = glm::distance(root, w->transform().position()) < w->_pickUpRange && !w->_picked;
        if (inReach) {
            if (!Contains(_weaponsInRange, w)) _weaponsInRange.emplace_back(w);
        } else {
            Remove(_weaponsInRange, w);
        }
    }
}

// Picking up comes before striking. True means the weapon side has used up the action, and false
// leaves the punch to the bare hands.
bool CharacterControl::WeaponAction() {
    if (CanPickWeapon()) return true;
    // A weapon that cannot strike leaves the punch to the bare hands.
    return !_holdedWeaopons.empty() && UseWeapon();
}

// Does more than its name says: when a pick-up is possible it assigns the hand, adds the weapon to
// the held list and starts the animation. Only an idle fighter who isn't lifting can do this.
bool CharacterControl::CanPickWeapon() {
    if (_weaponsInRange.empty() || _state != AnimStates::IDLE || _lifting) return false;
    glm::vec3 root = RootPosition();
    Weapons* w = nullptr;
    float best = 0.0f;
    for (const auto& ref : _weaponsInRange) {
        if (!ref) continue;
        float d = glm::distance(root, ref->transform().position());
        if (!w || d < best) {  // strict: on equal distance the earlier one stays
            w = ref.get();
            best = d;
        }
    }
    // Only the nearest weapon is considered. If it has been taken meanwhile, the attempt fails
    // without trying the next one.
    if (!w || w->_picked) return false;
    Hand hand;
    int ind;
    // The index becomes the "PickHand" animation value: -1 for left, 0 for both and 1 for right. A
    // two-handed weapon needs both hands empty, while a second one-handed weapon goes to the free
    // hand. With the left hand taken, for example, the result is right and 1.
    if (w->_animationHand == Hand::Both) {
        if (!_holdedWeaopons.empty()) return false;
        hand = Hand::Both;
        ind = 0;
    } else if (_holdedWeaopons.empty()) {
        hand = Hand::Right;
        ind = 1;
    } else if (_holdedWeaopons.size() == 1 && _holdedWeaopons[0] && _holdedWeaopons[0]->holdedHand != Hand::Both) {
        bool leftTaken = _holdedWeaopons[0]->holdedHand == Hand::Left;
        hand = leftTaken ? Hand::Right : Hand::Left;
        ind = leftTaken ? 1 : -1;
    } else {
        return false;
    }
    w->holdedHand = hand;
    _holdedWeaopons.emplace_back(w);
    PickWeapon(w, ind);
    return true;
}

// Starts a pick-up that ParentWeaponToHand finishes. Until then the weapon is already marked as
// picked, so nobody else can take it, _pickedWeapon remembers it, and the attack lock stays on.
void CharacterControl::PickWeapon(Weapons* weapon, int ind) {
    SetWeaponValues(weapon);
    SetState(AnimStates::PICK);
    _pickedWeapon = weapon;
    _attackLock = true;
    SetAnimFloat("PickHand", static_cast<float>(ind));
    SetAnimTrigger("PickUp");
}

void CharacterControl::SetWeaponValues(Weapons* weapon) {
    // A kinematic body is no longer moved by forces, so the weapon can follow the hand. Its
    // leftover motion is stopped first.
    if (engine::Rigidbody* body = weapon->_myRigidBody.get()) {
        StopBody(body);
        SetKinematic(body, true);
    }
    weapon->_picked = true;
    weapon->DefaultMaterial();
    // Worked out afresh from the base damage, so a value left by an earlier throw does not carry
    // over. A base of 10 with a multiplier of 1.5 gives 15.
    weapon->_currentDamage = weapon->_damage * _weaponDamageMuliplyer;
}

void CharacterControl::WeaponPicked() {
    if (IsPlayer()) PlaySfx("Pick");
    ParentWeaponToHand();
}

void CharacterControl::ParentWeaponToHand() {
    Weapons* w = _pickedWeapon.get();
    if (w) {
        // Everything not held in the left hand goes to the right holder, two-handed weapons
        // included.
        engine::GameObject* hand = w->holdedHand == Hand::Left ? LeftHandWeaponHolder.get() : RightHandWeaponHolder.get();
        AttachToHand(w->gameObject(), hand, glm::vec3(0.0f));
        if (engine::Trace::Enabled()) engine::Trace::Emit("pickup", {{"who", name()}, {"item", w->gameObject().name}});
    }
    // These two lines run even if the weapon was destroyed during the animation, since the fighter
    // would otherwise stay locked out of attacking.
    _pickedWeapon = nullptr;
    _attackLock = false;
}

// Strikes with a held weapon, or throws it once its uses are spent. False means there was nothing
// to strike with.
bool CharacterControl::UseWeapon() {
    // Weapons destroyed while held read as null; forget them.
    _holdedWeaopons.erase(std::remove_if(_holdedWeaopons.begin(), _holdedWeaopons.end(), [](const auto& r) { return !r; }),
                          _holdedWeaopons.end());
    if (_holdedWeaopons.empty()) return false;
    Weapons* w;
    if (_holdedWeaopons.size() >= 2) {
        // With two weapons the index flips between 0 and 1 on each call, so the hands take turns.
        w = _holdedWeaopons[static_cast<size_t>(_switchHandInd) % 2].get();
        _switchHandInd = _switchHandInd == 0 ? 1 : 0;
    } else {
        w = _holdedWeaopons[0].get();
    }
    if (w->_useCount <= 0) {
        ThrowWeapon(w);
        return true;
    }
    if (w->_weaponAttacks.empty()) {
        LogFaultOnce("weapon '" + w->name() + "': _weaponAttacks is empty, so it cannot strike; the fighter punches "
                     "bare-handed instead");
        return false;
    }
    if (w->_attackEffect) {
        // Switching the effect off and on again restarts it when it is still active from the last
        // swing.
        w->_attackEffect->SetActive(false);
        w->_attackEffect->SetActive(true);
    }
    const AttackO& src = w->_weaponAttacks[static_cast<size_t>(Random::Range(0, static_cast<int>(w->_weaponAttacks.size())))];
    // The copy is a member because the coroutine started below keeps a pointer to it after this
    // method has returned.
    _ownedAttack = src;  // the weapon's own records stay as they are
    // A weapon animated for the right hand but held in the left needs the mirrored swing. The
    // attack side is swapped with it, so the target reacts to the side the blow really comes from.
    if (w->holdedHand != w->_animationHand) {
        _ownedAttack.Attack._mirrorAnimation = !_ownedAttack.Attack._mirrorAnimation;
        _ownedAttack._attackDirection =
            _ownedAttack._attackDirection == AttackDirection::Left ? AttackDirection::Right : AttackDirection::Left;
    }
    _currentDamage = w->_currentDamage;
    StartCoroutine(MakeAttack(&_ownedAttack));
    _usedWeapon = w;
    return true;
}

// Only prepares the throw: it sets the damage and starts the animation, and the weapon leaves the
// hand in WeaponThrowed. A throw damage of 8 with a multiplier of 1.5 gives 12, or 24 while
// powered up.
void CharacterControl::ThrowWeapon(Weapons* weapon) {
    weapon->_currentDamage = weapon->_throwDamage * _weaponDamageMuliplyer;
    if (_powerUpSpeedMultiplyer > 1.0f) weapon->_currentDamage *= 2.0f;
    _throwedWeapon = weapon;
    SetState(AnimStates::ATTACK);
    _attackLock = true;
    _ownedAnimation = weapon->_throwAttack.Attack;
    if (weapon->holdedHand != weapon->_animationHand) _ownedAnimation._mirrorAnimation = !_ownedAnimation._mirrorAnimation;
    SetAnimationState("Attack", _ownedAnimation);
}

void CharacterControl::WeaponThrowed() {
    Weapons* w = _throwedWeapon.get();
    _attackLock = false;
    if (w) {
        // The weapon leaves both the held list and the level's list before it flies, so the
        // fighter can't swing it again and nobody can target it for pick-up.
        Remove(_holdedWeaopons, w);
        DetachFromHand(w->gameObject());
        if (_gamePlayManager) Remove(_gamePlayManager->_availableWeapons, w);
        w->_thrower = name();
        w->Throw(_direction, HitLayerMask);
    }
    _throwedWeapon = nullptr;
}

void CharacterControl::DropWeapon() {
    if (_holdedWeaopons.empty()) return;
    // Taken out while in use: a drop from inside the loop gets a fresh list, not this one.
    std::vector<engine::Ref<Weapons>> held = std::move(_dropScratch);
    held.assign(_holdedWeaopons.begin(), _holdedWeaopons.end());
    for (const auto& ref : held) {
        Weapons* w = ref.get();
        if (!w) continue;
        // Clearing both flags makes the weapon available again to the player and to enemies
        // looking for one.
        w->_picked = false;
        w->_enemyWantsToPick = false;
        DetachFromHand(w->gameObject());
        if (engine::Rigidbody* body = w->_myRigidBody.get()) SetKinematic(body, false);
        w->AddForce(glm::vec2(Random::Range(-0.5f, 0.5f), Random::Range(0.5f, 1.2f)), 1.0f);
        w->ShiningMaterial();
    }
    _holdedWeaopons.clear();
    // Clearing keeps the vector's storage, and handing it back lets the next drop reuse it without
    // a new allocation.
    held.clear();
    _dropScratch = std::move(held);
}

// Arms a fighter from the configured ids without the pick-up animation. Id 0 means no weapon, and
// valid ids run from 1 to one below the number of names.
void CharacterControl::AlreadyHasWeapon() {
    auto give = [this](int id, Hand hand) {
        if (id <= 0 || id >= static_cast<int>(Config::WeaponNames.size())) {
            engine::Log::Error("fighter '" + name() + "': start weapon id " + std::to_string(id) +
                               " is not in Config.WeaponNames (1.." + std::to_string(Config::WeaponNames.size() - 1) + ")");
            return;
        }
        std::string path = "GameWeapons/" + std::string(Config::WeaponNames[static_cast<size_t>(id)]);
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f));
        Weapons* w = go ? go->GetComponent<Weapons>() : nullptr;
        if (!w) {
            engine::Log::Error("fighter '" + name() + "': resource '" + path + "' has no Weapons component");
            return;
        }
        // ParentWeaponToHand works on _pickedWeapon and reads the weapon's hand, so both are set
        // before it is called.
        _pickedWeapon = w;
        w->holdedHand = hand;
        _holdedWeaopons.emplace_back(w);
        SetWeaponValues(w);
        ParentWeaponToHand();
    };
    // A two-handed start weapon takes precedence, and the ids for the single hands are then
    // ignored.
    if (_bothtHandWeapon != 0) {
        give(_bothtHandWeapon, Hand::Both);
        return;
    }
    if (_leftHandWeapon != 0) give(_leftHandWeapon, Hand::Left);
    if (_rightHandWeapon != 0) give(_rightHandWeapon, Hand::Right);
}

}  // namespace game
