#pragma once
// A prop that breaks: crates, barrels, boxes and the crates that fall from the sky. Breaking
// shows its pieces and releases oranges, maybe a banana and maybe a weapon.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Reflection.h"
#include "game/fighters/FighterTypes.h"

namespace game {

class Flicker;
class GamePlayManager;

class BreakableObj : public engine::Component {
    RUMBLE_COMPONENT(BreakableObj)
public:
    engine::Ref<engine::GameObject> _breakeGfx;
    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<Flicker> _flicker;
    std::string _breakSound;
    AnimationO _liftAnimation;
    AnimationO _liftOwerWriteAnimation;
    AttackO _throwAttack;
    float _throwDamage = 0.0f;
    float _currentDamage = 0.0f;
    glm::vec2 _throwForce{2.0f, 0.5f};
    bool _lifted = false;
    bool _throwed = false;
    bool _throwedCheck = false;
    int _throwDirection = 0;
    engine::LayerMask HitLayerMask;
    std::vector<engine::Ref<engine::Component>> _hitBefore;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    int _orangeCount = 0;
    float _bananaHealthPercent = 0.0f;
    float _spawnChance = 100.0f;
    std::vector<int> _spawnWeapons;  ///< weapon ids a falling crate was handed by the level design
    int EnvironmentLayer = 0;

    /// Name of the fighter that threw it last, for the damage trace of its victims.
    std::string _thrower;

    static void Reflect(engine::FieldList<BreakableObj>& f);

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void InitSpawnChance();
    static void PreloadDrop(const std::string& path);
    void SetDropBoxSpawnChance();
    void Breake(int direction);
    void Drop(int direction);
    void Throw(int direction, engine::LayerMask mask);
    engine::Routine ThrowCheck4Hit();
    HitList DrawHitBox(const glm::vec2& CollSize);
    void Check4Hit();
    void AddForce(const glm::vec2& force, float direction);

    bool IsBroken() const { return _isBroken; }

private:
    void ShowPieces();
    void ReleaseOranges();
    void ReleaseBanana(int direction);
    void ReleaseWeapon(int direction);

    bool _isBroken = false;
};

}  // namespace game
