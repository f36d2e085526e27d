/*
 * Runs a weapon from lying on the street through a throw to its landing. Start enters it in the
 * director's two lists, and Update keeps it inside the street while _picked is false. Throw
 * launches the body and starts ThrowCheck4Hit, which calls Check4Hit each frame until a hit or the
 * landing clears _throwedCheck. OnCollisionEnter settles the throw: the weapon is offered again if
 * throws remain, otherwise it flickers and leaves the director's full list. _throwed stays set
 * through a hit, so the landing that follows is still handled.
 */
#include "game/fighters/Weapons.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/Config.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/FighterPlatform.h"
#include "game/level/Flicker.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(Weapons);

void Weapons::Reflect(engine::FieldList<Weapons>& f) {
    using W = Weapons;
    f.Add("_enemyCantPick", &W::_enemyCantPick).Add("_damage", &W::_damage).Add("_throwDamage", &W::_throwDamage);
    f.Add("_currentDamage", &W::_currentDamage).Add("_pickUpRange", &W::_pickUpRange);
    f.Add("_animationHand", &W::_animationHand).Add("_useCount", &W::_useCount);
    f.Add("_defaultMaterail", &W::_defaultMaterail).Add("_shiningMaterial", &W::_shiningMaterial);
    f.Add("_broken", &W::_broken).Add("_weaponAttacks", &W::_weaponAttacks).Add("_throwForce", &W::_throwForce);
    RefuseOnLoad(f, "_weaponAttacks", &W::_weaponAttacks, [](const std::vector<AttackO>& attacks, const W&) {
        return attacks.empty() ? std::string("a weapon needs at least one strike") : std::string();
    });
    f.Add("_instantHide", &W::_instantHide).Add("_throwCount", &W::_throwCount).Add("_throwAttack", &W::_throwAttack);
    f.Add("_attackEffect", &W::_attackEffect).Add("_hitSound", &W::_hitSound).Add("_dropSound", &W::_dropSound);
    f.Add("_flickerEffect", &W::_flickerEffect).Add("_gamePlayManager", &W::_gamePlayManager);
    f.Add("_throwed", &W::_throwed).Add("_throwedCheck", &W::_throwedCheck).Add("_throwDirection", &W::_throwDirection);
    f.Add("holdedHand", &W::holdedHand).Add("_picked", &W::_picked).Add("_enemyWantsToPick", &W::_enemyWantsToPick);
}

// The intact model is whatever sits at child index 0, so the order of the children matters; null
// when there are none.
engine::GameObject* Weapons::Model() const {
    return transform().childCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
}

void Weapons::Awake() {
    _myTransform = &transform();
    _myRigidBody = platform::FindBody(gameObject());
    _flickerEffect = GetComponent<Flicker>();
    // The flicker works on the broken model where there is one, otherwise on the intact one. The
    // broken model stays hidden until BrokeWeapon swaps the two.
    if (_flickerEffect) {
        if (_broken) {
            _broken->SetActive(false);
            _flickerEffect->GFX.emplace_back(_broken.get());
        } else if (engine::GameObject* model = Model()) {
            _flickerEffect->GFX.emplace_back(model);
        }
    } else if (_broken) {
        _broken->SetActive(false);
    }
    if (!_picked) ShiningMaterial();
    // A throw runs its hit check and its landing flicker as routines and remembers whom it hit:
    // room for them now, so that the first throw in a battle allocates nothing.
    ReserveCoroutines(2);
    if (_flickerEffect) _flickerEffect->Prepare(2);
    _hitBefore.reserve(16);
    _thrower.reserve(64);
    platform::KeepHitRoom();
    // The strike's effect starts inactive: its particle lists get their room now rather than
    // the first time it comes in.
    if (_attackEffect) platform::ReserveParticles(*_attackEffect);
}

void Weapons::FindDirector() {
    if (!_gamePlayManager) _gamePlayManager = engine::GameObject::FindObjectOfType<GamePlayManager>();
}

void Weapons::Start() {
    FindDirector();
    if (!_gamePlayManager) return;
    _gamePlayManager->_allWeapons.emplace_back(this);
    _gamePlayManager->_availableWeapons.emplace_back(this);
}

void Weapons::Update() {
    if (_picked || !_gamePlayManager) return;
    const GamePlayManager& gm = *_gamePlayManager;
    glm::vec3 p = transform().position();
    glm::vec3 q = p;
    // std::clamp needs its upper bound to be no lower than its lower one, hence the max: with _up
    // 2 and _down 1 both bounds become 2 and x is pinned there.
    q.x = std::clamp(q.x, gm._up, std::max(gm._up, gm._down));
    if (gm._levelDesignScript && gm._levelDesignScript->_specialBossScene)
        q.z = std::clamp(q.z, gm._left + 1.0f, std::max(gm._left + 1.0f, gm._right - 1.0f));
    if (q != p) transform().SetPosition(q);
}

void Weapons::SetModelMaterial(const std::string& material) {
    engine::GameObject* model = Model();
    if (!model) return;
    struct Site;
    engine::ScratchList<engine::MeshRenderer*, Site> renderers;  // on every pick-up and throw
    model->AppendComponentsInChildren(*renderers, true);
    for (engine::MeshRenderer* r : *renderers) r->material = material;
}

void Weapons::DefaultMaterial() { SetModelMaterial(_defaultMaterail); }
void Weapons::ShiningMaterial() { SetModelMaterial(_shiningMaterial); }

void Weapons::BrokeWeapon() {
    if (engine::GameObject* model = Model()) model->SetActive(false);
    if (_broken) _broken->SetActive(true);
}

void Weapons::AddForce(const glm::vec2& force, float direction) {
    engine::Rigidbody* body = _myRigidBody.get();
    if (!body) return;
    float k = engine::Time::fixedDeltaTime * Config::FORCE_MULTIPLYER;
    platform::SetVelocity(body, glm::vec3(0.0f));
    platform::SetAngularVelocity(body, glm::vec3(0.0f));
    platform::AddForce(body, glm::vec3(0.0f, force.y * k, force.x * direction * k));
    platform::AddTorque(body, glm::vec3(0.0f, engine::Time::fixedDeltaTime * -20.0f * Config::FORCE_MULTIPLYER * direction, 0.0f));
}

// CollSize.x runs along z and is halved, while y is passed as it is and the depth across the
// street is fixed: a CollSize of (2, 1) gives (1.5, 1, 1).
HitList Weapons::DrawHitBox(const glm::vec2& CollSize) {
    return platform::OverlapBox(transform().position(), glm::vec3(1.5f, CollSize.y, CollSize.x * 0.5f), HitLayerMask.value);
}

namespace {
// Shared by the point-blank test and the hit check, so a fallen fighter neither shortens a throw
// nor is struck by it.
bool LyingOrDead(const CharacterControl& c) { return c._state == AnimStates::KNOCKDOWN || c._state == AnimStates::DEATH; }
}  // namespace

void Weapons::Throw(int direction, engine::LayerMask mask) {
    _hitBefore.clear();
    _throwed = true;
    _throwedCheck = true;
    _throwCount -= 1.0f;
    _throwDirection = direction;
    // Must be set before the DrawHitBox call below, which filters by this mask.
    HitLayerMask = mask;
    // A kinematic body ignores forces, so this has to come before AddForce.
    if (engine::Rigidbody* body = _myRigidBody.get()) platform::SetKinematic(body, false);
    int propLayer = engine::LayerMask::NameToLayer("DestroyableObject");
    bool pointBlank = false;
    // Only looks for something already in reach and records nothing in _hitBefore, so the same
    // target can still be struck by Check4Hit.
    for (engine::Component* c : DrawHitBox(_throwAttack.CollSize)) {
        if (c->gameObject().layer == propLayer) {
            pointBlank = true;
            break;
        }
        CharacterControl* t = c->gameObject().GetComponentInParent<CharacterControl>();
        if (t && !LyingOrDead(*t)) {
            pointBlank = true;
            break;
        }
    }
    // Point-blank: the weapon just drops in front of the thrower; the hit checks still find the victim.
    AddForce(pointBlank ? glm::vec2(0.1f, 0.0f) : _throwForce, static_cast<float>(direction));
    StartCoroutine(ThrowCheck4Hit());
}

engine::Routine Weapons::ThrowCheck4Hit() {
    co_await engine::Wait(0.01f);
    while (_throwedCheck) {
        Check4Hit();
        co_await engine::NextFrame();
    }
}

void Weapons::Check4Hit() {
    int propLayer = engine::LayerMask::NameToLayer("DestroyableObject");
    bool hit = false;
    // The loop does not stop at the first hit, so one pass can strike several fighters and props
    // that overlap the box.
    for (engine::Component* c : DrawHitBox(_throwAttack.CollSize)) {
        if (!platform::FirstTouch(c, _hitBefore)) continue;
        engine::GameObject& other = c->gameObject();
        if (other.layer == propLayer) {
            if (auto* prop = other.GetComponentInParent<BreakableObj>()) prop->Breake(_throwDirection);
            // Counts as a hit even if no BreakableObj is found above the collider, so the weapon
            // still bounces off.
            hit = true;
            continue;
        }
        CharacterControl* t = other.GetComponentInParent<CharacterControl>();
        if (!t || !t->CanReact(_throwAttack) || LyingOrDead(*t)) continue;
        // Direction and thrower's name are written before MakeReaction so that they are in place
        // while it runs. The damage is _currentDamage as it stands at the moment of contact.
        t->_attackDirection = _throwDirection;
        t->_hitBy = _thrower;
        t->MakeReaction(_throwAttack, _currentDamage, this, true, true);
        hit = true;
    }
    if (!hit) return;
    // Ends the loop in ThrowCheck4Hit; the weapon does no more harm on its way down.
    _throwedCheck = false;
    // Bounces mostly upwards. The direction is fixed at 1 because the random x already carries its
    // own sign.
    AddForce(glm::vec2(engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(0.9f, 1.1f)), 1.0f);
    if (_instantHide) gameObject().SetActive(false);
}

void Weapons::OnCollisionEnter(const engine::Collision& c) {
    if (c.layer != engine::LayerMask::NameToLayer("Environment")) return;
    // Touching the ground ends the hit search even when nothing was struck.
    _throwedCheck = false;
    if (glm::length(c.relativeVelocity) > 4.0f && SoundMusicManager::instance)
        SoundMusicManager::instance->PlaySound_InGame_Clip(_dropSound);
    // Later bumps against the ground may still sound, but only the first contact after a throw
    // goes further, so the weapon is listed as available once per throw.
    if (!_throwed) return;
    _throwed = false;
    FindDirector();
    // Throw has already taken one off: starting from 2, the first landing sees 1 and offers the
    // weapon again, the second sees 0 and retires it.
    if (_throwCount > 0.0f) {
        _picked = false;
        _enemyWantsToPick = false;
        if (_gamePlayManager) _gamePlayManager->_availableWeapons.emplace_back(this);
        ShiningMaterial();
        return;
    }
    if (_flickerEffect) _flickerEffect->StartCoroutine(_flickerEffect->FlickerCoroutine(0.5f));
    if (_gamePlayManager) {
        auto& all = _gamePlayManager->_allWeapons;
        all.erase(std::remove_if(all.begin(), all.end(), [this](const auto& r) { return r.get() == this; }), all.end());
    }
}

}  // namespace game
