#pragma once
// An enemy's brain and strength. The fighter core calls into it when the enemy is hit, grabbed
// or dodges; the per-frame decisions (UpdateProc) belong to the enemy-AI work.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class CharacterControl;
class Weapons;

class EnemyControl : public engine::Component {
    RUMBLE_COMPONENT(EnemyControl)
public:
    bool _boss = false;
    bool _littleBoss = false;
    float _health = 10.0f;
    float _punchPower = 2.0f;
    float _kickPower = 2.0f;
    float _weaponTecnique = 0.5f;
    std::string _name;
    float _seeDistance = 5.0f;
    glm::vec2 _combatRate{1.0f, 3.0f};
    int _attackFreq = 50;
    int _grabFreq = 10;
    int _defenceFreq = 10;
    int _eskivFreq = 10;
    int _avoidGrabFreq = 10;
    int _jumpAttackFreq = 0;
    bool _canPickWeapon = false;
    bool _canLift = false;
    bool _canAttackWhilePlayerInAir = false;
    bool _canPickBanana = false;
    glm::vec3 destinationPos{0.0f};
    float _stopDistance = 1.0f;
    float _moveSpeed = 0.0f;
    bool _combatLock = false;
    bool _iSaw = false;
    bool _jumpingAtackInProgress = false;
    engine::Ref<Weapons> _gonnaPickWeapon;
    bool _dontMove = false;
    int _orangeCount = 0;
    std::vector<int> _orangeCounts;
    engine::Ref<CharacterControl> _characterControl;
    engine::Ref<CharacterControl> _playerCharacterControl;
    std::vector<engine::Ref<Weapons>> _canPickableWeapons;
    float delayTimeForCollectBananaEffect = 3.0f;
    std::vector<engine::Ref<engine::GameObject>> healthBuffEffectParticleList;
    /// Off for training dummies: the brain makes no decisions (the fighter still reacts).
    bool aiEnabled = true;

    static void Reflect(engine::FieldList<EnemyControl>& f);

    void OnEnable() override;

    void AwakeProc();
    void SetValues(bool isOnlineMode);
    /// Per-frame decisions, called by the fighter after its own step.
    void UpdateProc();
    /// Tries to act; true when it started something.
    bool Combat();
    /// Chooses the destination (stop point, weapon or banana) and walks to it.
    void Movement();
    /// Chooses the nearest weapon it may walk to and claims it.
    void WeaponChecker();
    /// True when the enemy must not attack now (a fresh roll each call).
    bool CantCombo();
    void JumpingAttack();
    void ShowBananaHealthBuffEffect();
    void Seed();
    void CombatLock();
    void CombatUnLock() { _combatLock = false; }
    void Defence();
    void DefenceOff();
    void CancelJumpingAttackInvoke();
    void AvoidGrab();
    void AvoidGrabbing();
    void AttackAfterEskiv();
    void Attack();
};

}  // namespace game
