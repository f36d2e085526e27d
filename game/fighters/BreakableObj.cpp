/*
 * Runs a prop that can be thrown, dropped or struck and that shatters into pieces, oranges and, by
 * chance, a banana or a weapon. Awake readies the body, the pieces and the drop chance; Throw or
 * Drop later frees the body and pushes it. A thrown prop looks for fighters and other props frame
 * by frame until it hits something or meets the environment, while a drop starts no such search
 * and waits for the environment contact. These paths meet in Breake, where _isBroken keeps the
 * drops from coming out twice.
 */
#include "game/fighters/BreakableObj.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Prefab.h"
#include "game/audio/MakeNoise.h"
#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/FighterPlatform.h"
#include "game/fighters/Weapons.h"
#include "game/level/Banana.h"
#include "game/level/Flicker.h"
#include "game/level/GamePlayManager.h"
#include "game/level/Orange.h"

namespace game {

using engine::Random;

RUMBLE_REGISTER_COMPONENT(BreakableObj);

void BreakableObj::Reflect(engine::FieldList<BreakableObj>& f) {
    using B = BreakableObj;
    f.Add("_breakeGfx", &B::_breakeGfx).Add("_gamePlayManager", &B::_gamePlayManager).Add("_flicker", &B::_flicker);
    f.Add("_breakSound", &B::_breakSound).Add("_liftAnimation", &B::_liftAnimation);
    f.Add("_liftOwerWriteAnimation", &B::_liftOwerWriteAnimation).Add("_throwAttack", &B::_throwAttack);
    f.Add("_throwDamage", &B::_throwDamage).Add("_currentDamage", &B::_currentDamage).Add("_throwForce", &B::_throwForce);
    f.Add("_lifted", &B::_lifted).Add("_throwed", &B::_throwed).Add("_throwedCheck", &B::_throwedCheck);
    f.Add("_throwDirection", &B::_throwDirection).Add("_orangeCount", &B::_orangeCount);
    f.Add("_bananaHealthPercent", &B::_bananaHealthPercent).Add("_spawnChance", &B::_spawnChance);
    f.Add("_spawnWeapons", &B::_spawnWeapons);
    f.Add("EnvironmentLayer", &B::EnvironmentLayer);
}

void BreakableObj::Awake() {
    _gamePlayManager = engine::GameObject::FindObjectOfType<GamePlayManager>();
    _myRigidBody = platform::FindBody(gameObject());
    // Kinematic keeps the prop in place until Throw or Drop hands it to the physics.
    if (_myRigidBody) platform::SetKinematic(_myRigidBody.get(), true);
    // Children count by position: the first is just switched on, the second becomes the broken
    // pieces. A prop with fewer children skips the matching step.
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
    if (transform().childCount() > 1) {
        _breakeGfx = &transform().GetChild(1)->gameObject();
        _flicker = _breakeGfx->GetComponent<Flicker>();
        // The pieces must outlive the prop, which is hidden the moment it breaks.
        if (_gamePlayManager) _breakeGfx->transform().SetParent(&_gamePlayManager->transform(), true);
        _breakeGfx->SetActive(false);
    }
    EnvironmentLayer = engine::LayerMask::NameToLayer("Environment");
    InitSpawnChance();
    // Breaking starts the pieces' flicker and may drop a banana or a weapon: room for the routine
    // and the thrower's name, and the drops' prefabs read now, so that the first break in a
    // battle does not stop to parse a file.
    if (_flicker) _flicker->Prepare(1);
    _thrower.reserve(64);
    _hitBefore.reserve(16);
    platform::KeepHitRoom();
    ReserveCoroutines(2);  // a throw's hit check
    PreloadDrop("Banana");
    for (const auto& name : GlobalVariables::weaponNameForBreakableList) PreloadDrop("GameWeapons/" + name);
}

void BreakableObj::PreloadDrop(const std::string& path) {
    // A path without a prefab is passed over quietly.
    if (engine::Resources::Exists(path)) engine::Resources::Load<engine::Prefab>(path);
}

void BreakableObj::InitSpawnChance() {
    int n = DataFunctions::GetIntDataInRange(DataFunctions::KeyWeaponSpawnRateUpgrades(), 0, DataFunctions::kMaxUpgradeCount);
    // No upgrades give 30, four give 30 + 5 * 4 = 50. ReleaseWeapon reads the value as a
    // percentage.
    _spawnChance = 30.0f + 5.0f * static_cast<float>(n);
}

// Scales the current value in place, so 50 becomes 30. It has to come after Awake, which sets the
// chance afresh.
void BreakableObj::SetDropBoxSpawnChance() { _spawnChance *= 0.6f; }

void BreakableObj::Breake(int direction) {
    // A prop breaks once: two blows in the same frame must not release its drops twice.
    if (_isBroken) return;
    _isBroken = true;
    ShowPieces();
    ReleaseOranges();
    ReleaseBanana(direction);
    if (!GlobalVariables::isOnlineMode) ReleaseWeapon(direction);
    // Comes last because the releases above still work from this prop's position and settings.
    gameObject().SetActive(false);
}

void BreakableObj::ShowPieces() {
    if (_breakeGfx) {
        glm::vec3 p = transform().position();
        float dist = 0.0f;
        glm::vec3 point(0.0f);
        // The ray starts one unit above the prop and looks down for the environment layer alone,
        // so a prop broken in the air leaves its pieces on the ground, 0.07 above the surface and
        // at a random turn. If it finds no ground, the pieces appear where they already are.
        if (platform::Raycast(p + glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), 1000.0f,
                              1u << EnvironmentLayer, dist, point)) {
            _breakeGfx->transform().SetPosition(point + glm::vec3(0.0f, 0.07f, 0.0f));
            _breakeGfx->transform().Rotate(glm::vec3(0.0f, static_cast<float>(Random::Range(0, 360)), 0.0f));
        }
        _breakeGfx->SetActive(true);
    }
    if (_gamePlayManager && _gamePlayManager->_makeNoise) _gamePlayManager->_makeNoise->PlaySFX(_breakSound);
    // The routine runs on the flicker, not on this prop, because Breake is about to deactivate the
    // prop.
    if (_flicker) _flicker->StartCoroutine(_flicker->FlickerCoroutine(1.0f));
}

void BreakableObj::ReleaseOranges() {
    if (!_gamePlayManager) return;
    auto& pool = _gamePlayManager->_oranges;
    // The pool belongs to the manager and is used up from the front, so fewer oranges than
    // _orangeCount appear once it runs dry.
    for (int i = 1; i <= _orangeCount && !pool.empty(); ++i) {
        Orange* o = pool.front().get();
        pool.erase(pool.begin());
        if (!o) continue;  // destroyed meanwhile: nothing to show
        o->_orangeCount = 1;
        o->Spawn(transform().position());
    }
}

void BreakableObj::ReleaseBanana(int direction) {
    int diff = DataFunctions::GetIntData(DataFunctions::KeyDifficulty());
    float m = Config::DiffucultyMultiplayers[static_cast<size_t>(std::clamp(diff, 0, 3))];
    // The roll is compared with the difficulty's multiplier plus 6: a multiplier of 1 makes 7,
    // which rolls of 0 to 6 pass.
    if (!(m + 6.0f > static_cast<float>(Random::Range(0, 100)))) return;
    engine::GameObject* go = engine::Instantiate("Banana", transform().position());
    Banana* b = go ? go->GetComponent<Banana>() : nullptr;
    if (!b) return;
    // Zero or less leaves the banana prefab's own health share in force.
    if (_bananaHealthPercent > 0.0f) b->_healthPercent = _bananaHealthPercent;
    b->Spawn(transform().position(), direction);
}

void BreakableObj::ReleaseWeapon(int direction) {
    const auto& names = GlobalVariables::weaponNameForBreakableList;
    if (!(_spawnChance > static_cast<float>(Random::Range(0, 100))) || names.empty()) return;
    // The empty list was ruled out above, so the index is valid. A name listed twice is twice as
    // likely to be drawn.
    const std::string& name = names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))];
    engine::GameObject* go = engine::Instantiate("GameWeapons/" + name, transform().position());
    if (!go) return;
    float k = engine::Time::fixedDeltaTime * Config::FORCE_MULTIPLYER;
    if (engine::Rigidbody* body = platform::FindBody(*go)) {
        // A kinematic body does not respond to forces, so this must precede the push, which goes
        // up and along z in the blow's direction.
        platform::SetKinematic(body, false);
        platform::AddForce(body, glm::vec3(Random::Range(-0.2f, 0.2f) * k, 1.5f * k,
                                           Random::Range(0.2f, 0.4f) * static_cast<float>(direction) * k));
    }
}

void BreakableObj::Drop(int direction) {
    _throwed = true;
    if (_myRigidBody) platform::SetKinematic(_myRigidBody.get(), false);
    AddForce(glm::vec2(Random::Range(-0.5f, 0.5f), Random::Range(0.5f, 1.2f)), static_cast<float>(direction));
}

// The caller's mask decides which layers the flying prop can hit. _throwedCheck must be set before
// the routine starts, because its loop runs just as long as that flag holds.
void BreakableObj::Throw(int direction, engine::LayerMask mask) {
    _hitBefore.clear();
    _throwed = true;
    _throwedCheck = true;
    _throwDirection = direction;
    HitLayerMask = mask;
    if (_myRigidBody) platform::SetKinematic(_myRigidBody.get(), false);
    AddForce(_throwForce, static_cast<float>(direction));
    StartCoroutine(ThrowCheck4Hit());
}

engine::Routine BreakableObj::ThrowCheck4Hit() {
    co_await engine::Wait(0.01f);
    while (_throwedCheck) {
        Check4Hit();
        co_await engine::NextFrame();
    }
}

HitList BreakableObj::DrawHitBox(const glm::vec2& CollSize) {
    // CollSize.x is halved and laid along z, the street; CollSize.y is the height, and the depth
    // is fixed at 1.5.
    return platform::OverlapBox(transform().position(), glm::vec3(1.5f, CollSize.y, CollSize.x * 0.5f), HitLayerMask.value);
}

// Goes through the whole overlap before breaking, so one pass can strike several targets. Fighters
// who are knocked down or dead are passed over and do not stop the prop.
void BreakableObj::Check4Hit() {
    int propLayer = engine::LayerMask::NameToLayer("DestroyableObject");
    bool hit = false;
    for (engine::Component* c : DrawHitBox(_throwAttack.CollSize)) {
        if (!platform::FirstTouch(c, _hitBefore)) continue;
        engine::GameObject& other = c->gameObject();
        if (other.layer == propLayer) {
            BreakableObj* prop = other.GetComponentInParent<BreakableObj>();
            // The prop's own collider may lie in the box and must not count as a hit.
            if (prop && prop != this) {
                prop->Breake(_throwDirection);
                hit = true;
            }
            continue;
        }
        CharacterControl* t = other.GetComponentInParent<CharacterControl>();
        if (!t || t->_state == AnimStates::KNOCKDOWN || t->_state == AnimStates::DEATH) continue;
        if (t->CanReact(_throwAttack)) {
            // Direction and thrower are stored before MakeReaction, so they are already in place
            // when the reaction runs.
            t->_attackDirection = _throwDirection;
            t->_hitBy = _thrower;
            t->MakeReaction(_throwAttack, _currentDamage, nullptr, true, false);
        }
        hit = true;  // a fighter that cannot react still shatters the prop
    }
    if (!hit) return;
    _throwedCheck = false;
    Breake(_throwDirection);
}

// Clears the old motion first, so the push does not add to it. force.x runs along z and is signed
// by direction, force.y goes up: a force of (2, 1) with direction -1 gives y = k and z = -2k.
void BreakableObj::AddForce(const glm::vec2& force, float direction) {
    engine::Rigidbody* body = _myRigidBody.get();
    if (!body) return;
    float k = engine::Time::fixedDeltaTime * Config::FORCE_MULTIPLYER;
    platform::SetVelocity(body, glm::vec3(0.0f));
    platform::SetAngularVelocity(body, glm::vec3(0.0f));
    platform::AddForce(body, glm::vec3(0.0f, force.y * k, force.x * direction * k));
    platform::AddTorque(body, glm::vec3(0.0f, engine::Time::fixedDeltaTime * -40.0f * Config::FORCE_MULTIPLYER * direction, 0.0f));
}

void BreakableObj::OnCollisionEnter(const engine::Collision& c) {
    if (c.layer != EnvironmentLayer) return;
    _throwedCheck = false;
    // A prop that was neither thrown nor dropped may touch the environment without breaking.
    // Clearing _throwed below makes later contacts end here too.
    if (!_throwed) return;
    _throwed = false;
    Breake(_throwDirection);
}

}  // namespace game
