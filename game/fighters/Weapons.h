#pragma once
// A weapon lying in the street or held: its flight when thrown, what a thrown weapon hits,
// and how it lands. The fighter side (hands, swings, wear) lives in CharacterControl_Weapons.cpp.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Reflection.h"
#include "game/fighters/FighterTypes.h"

namespace game {

class Flicker;
class GamePlayManager;

class Weapons : public engine::Component {
    RUMBLE_COMPONENT(Weapons)
public:
    bool _enemyCantPick = false;
    float _damage = 0.0f;
    float _throwDamage = 0.0f;
    float _currentDamage = 0.0f;
    float _pickUpRange = 1.0f;
    Hand _animationHand = Hand::Left;
    int _useCount = 0;
    std::string _defaultMaterail;   ///< renderer material of the held look ("" = lit)
    std::string _shiningMaterial = "Glow";
    engine::Ref<engine::GameObject> _broken;
    std::vector<AttackO> _weaponAttacks;
    glm::vec2 _throwForce{0.0f};
    bool _instantHide = false;
    float _throwCount = 0.0f;
    AttackO _throwAttack;
    engine::Ref<engine::GameObject> _attackEffect;
    engine::AudioClipPtr _hitSound;
    engine::AudioClipPtr _dropSound;
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    engine::Ref<Flicker> _flickerEffect;
    engine::Ref<GamePlayManager> _gamePlayManager;
    bool _throwed = false;
    bool _throwedCheck = false;
    int _throwDirection = 0;
    engine::LayerMask HitLayerMask;
    Hand holdedHand = Hand::Left;
    bool _picked = false;
    bool _enemyWantsToPick = false;
    std::vector<engine::Ref<engine::Component>> _hitBefore;

    /// Name of the fighter that threw it last, for the damage trace of its victims.
    std::string _thrower;

    static void Reflect(engine::FieldList<Weapons>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void DefaultMaterial();
    void ShiningMaterial();
    void BrokeWeapon();
    void Throw(int direction, engine::LayerMask mask);
    engine::Routine ThrowCheck4Hit();
    HitList DrawHitBox(const glm::vec2& CollSize);
    void Check4Hit();
    void AddForce(const glm::vec2& force, float direction);

private:
    void SetModelMaterial(const std::string& material);
    engine::GameObject* Model() const;
    void FindDirector();
};

}  // namespace game
