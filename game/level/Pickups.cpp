// Orange and banana pickups: thrown out, collectable after a second, collected by distance.
#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/Config.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/FighterPlatform.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/Banana.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "game/level/Orange.h"

namespace game {

using engine::Random;

RUMBLE_REGISTER_COMPONENT(Orange);
RUMBLE_REGISTER_COMPONENT(Banana);

void Orange::Reflect(engine::FieldList<Orange>& f) {
    f.Add("_gamePlayManager", &Orange::_gamePlayManager).Add("_pickUpRange", &Orange::_pickUpRange);
    f.Add("_pickUpEffect", &Orange::_pickUpEffect).Add("_pickable", &Orange::_pickable).Add("_orangeCount", &Orange::_orangeCount);
}

void Banana::Reflect(engine::FieldList<Banana>& f) {
    f.Add("_gamePlayManager", &Banana::_gamePlayManager).Add("_healthPercent", &Banana::_healthPercent);
    f.Add("_pickUpRange", &Banana::_pickUpRange).Add("_pickable", &Banana::_pickable);
}

namespace {
// The body is made non-kinematic first, since a kinematic one does not respond to forces.
void Push(engine::Rigidbody* body, const glm::vec3& unscaled) {
    if (!body) return;
    platform::SetKinematic(body, false);
    platform::AddForce(body, unscaled * (engine::Time::fixedDeltaTime * Config::FORCE_MULTIPLYER));
}

// Keeps a pickup inside the field; `inset` is how far inside the z bounds it must stay.
void KeepInside(engine::Transform& t, const GamePlayManager& gm, float inset) {
    glm::vec3 p = t.position();
    glm::vec3 q = p;
    // std::clamp needs its upper limit not below the lower one, which the max ensures even if
    // _down is less than _up.
    q.x = std::clamp(q.x, gm._up, std::max(gm._up, gm._down));
    // Elsewhere z stays free, because the bounds there follow the camera and would drag pickups
    // along. In a field from 0 to 1 with an inset of 1, both limits become 1 and the pickup is
    // held at 1.
    if (gm._levelDesignScript && gm._levelDesignScript->_specialBossScene)
        q.z = std::clamp(q.z, gm._left + inset, std::max(gm._left + inset, gm._right - inset));
    // Written only on a change, so a pickup inside the field is left to its physics.
    if (q != p) t.SetPosition(q);
}

CharacterControl* HeroFighter(const GamePlayManager& gm) {
    return gm._playerControl ? gm._playerControl->GetComponent<CharacterControl>() : nullptr;
}
}  // namespace

void Orange::Awake() {
    _gamePlayManager = engine::GameObject::FindObjectOfType<GamePlayManager>();
    if (_pickUpEffect) _pickUpEffect->SetActive(false);
    _myTransform = &transform();
    _myRigidBody = platform::FindBody(gameObject());
}

// Throws the orange mostly upwards, 1.5 against at most 0.4 sideways. The one second delay lets it
// be seen flying before a hero standing close can collect it.
void Orange::Spawn(const glm::vec3& position) {
    gameObject().SetActive(true);
    transform().SetPosition(position);
    Push(_myRigidBody.get(), glm::vec3(Random::Range(-0.2f, 0.2f), 1.5f, Random::Range(-0.4f, 0.4f)));
    Invoke("SetPickable", 1.0f, [this] { SetPickable(); });
}

// The field limits apply from the first frame, even before the orange can be collected.
void Orange::Update() {
    if (!_gamePlayManager) return;
    KeepInside(transform(), *_gamePlayManager, 0.0f);
    if (!_pickable) return;
    CharacterControl* hero = HeroFighter(*_gamePlayManager);
    if (!hero || glm::distance(transform().position(), hero->transform().position()) > _pickUpRange) return;
    if (_pickUpEffect) {
        _pickUpEffect->SetActive(true);
        // Detached before the orange is switched off, as a child would vanish with it.
        _pickUpEffect->transform().SetParent(nullptr, true);
    }
    _gamePlayManager->PickOrange(this);
    gameObject().SetActive(false);
}

// Reports itself to the manager, unlike an orange, which only looks the manager up.
void Banana::Awake() {
    _gamePlayManager = engine::GameObject::FindObjectOfType<GamePlayManager>();
    _myTransform = &transform();
    _myRigidBody = platform::FindBody(gameObject());
    if (_gamePlayManager) _gamePlayManager->BananaSpawned(&gameObject());
}

// The sign of direction picks the side: 1 throws it 0.3 to 0.6 along positive z, -1 the same range
// the other way.
void Banana::Spawn(const glm::vec3& position, int direction) {
    gameObject().SetActive(true);
    transform().SetPosition(position);
    Push(_myRigidBody.get(), glm::vec3(Random::Range(-0.3f, 0.3f), 1.5f,
                                       Random::Range(0.3f, 0.6f) * static_cast<float>(direction)));
    Invoke("SetPickable", 1.0f, [this] { SetPickable(); });
}

// The hero is tested before the enemies, so he gets the banana when both are in range in the same
// frame. The inset of 1 keeps it a unit away from the z bounds in a special boss scene.
void Banana::Update() {
    if (!_gamePlayManager) return;
    KeepInside(transform(), *_gamePlayManager, 1.0f);
    if (!_pickable) return;
    glm::vec3 p = transform().position();
    CharacterControl* hero = HeroFighter(*_gamePlayManager);
    if (hero && glm::distance(p, hero->transform().position()) <= _pickUpRange) {
        _gamePlayManager->PickBanana(_healthPercent, &gameObject());
        gameObject().SetActive(false);
        return;
    }
    // Read in place (a copy allocated every frame a banana lay about): the loop ends at the
    // first enemy that picks it up, whatever that does to the list.
    for (const auto& e : _gamePlayManager->_activeEnemies) {
        if (!e || !e->_canPickBanana) continue;
        // The first enemy in list order within range takes it, not the nearest: at distances 1.2
        // and 0.4, both in range, the one listed first wins.
        if (glm::distance(p, e->transform().position()) > _pickUpRange) continue;
        _gamePlayManager->EnemyPickedBanana(e.get(), _healthPercent, &gameObject());
        // Switched off after the manager has been told, and the return ends the search so that one
        // banana serves one fighter.
        gameObject().SetActive(false);
        return;
    }
}

}  // namespace game
