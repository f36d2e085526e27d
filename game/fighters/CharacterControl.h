#pragma once
// The fighter: one component shared by the hero and every enemy. The controllers on the same
// object choose actions; this class performs them and the model's state machine answers through
// the state hooks and clip events. Implementation is split by concern:
//   CharacterControl.cpp            set-up, per-frame step, guards, animation and physics plumbing
//   CharacterControl_Locomotion.cpp walking, facing, jumping, ground, contacts, back to idle
//   CharacterControl_Combat.cpp     punches, kicks, the attack routine, hit tests
//   CharacterControl_Reactions.cpp  taking blows, pushes, health, death, knock-downs, power-up
//   CharacterControl_Grabs.cpp      grabs, escapes, lifting and throwing props
//   CharacterControl_Weapons.cpp    weapons in reach, pick-up, swings, throws, drops
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "game/fighters/AnimationEvents.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/FighterTypes.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/Flicker.h"
#include "game/level/GamePlayManager.h"

namespace engine {
class Animator;
class AnimatorOverrideController;
class Rigidbody;
}  // namespace engine

namespace game {

class AnimationEvents;
class BreakableObj;
class EnemyControl;
class Flicker;
class GamePlayManager;
class PlayerControl;
class Weapons;

class CharacterControl : public engine::Component {
    RUMBLE_COMPONENT(CharacterControl)
public:
    // ---- fields, in declared order ----
    std::string headSprite;  ///< image name of the enemy's HUD portrait
    bool _dontRun = false;
    bool _stayInStage = false;
    cinsiyet _cinsiyet = cinsiyet::Male;
    float _rotSpeed = 10.0f;
    float _speed = 2.5f;
    float _jumpForce = 4.0f;
    float _hitZdistance = 1.5f;
    float _standUpTime = 1.0f;
    AnimationO _idle;
    AnimationO _walk;
    bool _test = false;
    std::vector<engine::Asset<AttackSet>> _punches;
    int _punchInd = 0;
    std::vector<engine::Asset<AttackSet>> _kicks;
    int _kickInd = 0;
    engine::Asset<AttackSet> _punchBacks;
    engine::Asset<AttackSet> _kickBacks;
    engine::Asset<AttackSet> _jumpPunches;
    engine::Asset<AttackSet> _jumpKicks;
    engine::Asset<AttackSet> _groundPunches;
    engine::Asset<AttackSet> _groundKicks;
    engine::Asset<ReactionSet> _reactions;
    engine::Ref<engine::GameObject> LeftHandWeaponHolder;
    engine::Ref<engine::GameObject> RightHandWeaponHolder;
    int _bothtHandWeapon = 0;
    int _leftHandWeapon = 0;
    int _rightHandWeapon = 0;
    std::vector<engine::Ref<Weapons>> _holdedWeaopons;
    std::vector<engine::Ref<Weapons>> _weaponsInRange;
    engine::Ref<Weapons> _pickedWeapon;
    engine::Ref<Weapons> _usedWeapon;
    engine::Ref<Weapons> _throwedWeapon;
    int _switchHandInd = 0;
    AnimationO _grabEmpty;
    std::vector<engine::Asset<GrabSet>> _standingGrabs;
    std::vector<engine::Asset<GrabSet>> _groundGrabs;
    std::shared_ptr<GrabSet> _currentGrab;  ///< private copy of the grab in progress (none: null)
    /// The record _currentGrab takes at the first grab, made and sized when the fighter wakes,
    /// so that a grab copies into room it already has.
    std::shared_ptr<GrabSet> _grabRoom;
    /// DropWeapon walks a copy of the hands (letting go may change them); the copy keeps its room.
    std::vector<engine::Ref<Weapons>> _dropScratch;
    int _grabbedDirection = 0;
    bool _iamGrabbed = false;
    bool _grabbed = false;
    bool _waitingGrabReaction = false;
    bool _groundGrab = false;
    int _standingGrabCount = 0;
    engine::Ref<CharacterControl> _enemyCharacterControl;
    engine::Ref<BreakableObj> _liftedObj;
    bool _lifting = false;
    float _blobShadowSize = 1.0f;
    float _distanceScale = 2.0f;
    bool _followTerrainRotation = false;
    float _rayDist = 10.0f;
    float _yoffset = 0.1f;
    engine::Ref<engine::GameObject> _customHitEffect;
    engine::Ref<engine::GameObject> HitEffect;
    engine::Ref<engine::GameObject> DefendEffect;
    engine::Ref<engine::GameObject> DustEffectJump;
    engine::Ref<engine::GameObject> DustEffectLand;
    float _maximumHealth = 0.0f;
    float _currentHealth = 0.0f;
    float _punchDamage = 0.0f;
    float _kickDamage = 0.0f;
    float _grabDamage = 0.0f;
    float _weaponDamageMuliplyer = 0.0f;
    AnimStates _state = AnimStates::IDLE;
    int _direction = 1;
    int _attackDirection = 0;
    float _knockDownForce = 0.0f;
    const AttackO* _currentAttackObject = nullptr;  ///< points into an asset or into _ownedAttack
    float _currentDamage = 0.0f;
    bool _attackLock = false;
    bool _backAttack = false;
    int _comboInd = 0;
    float _wallCheckDist = 0.75f;
    float _powerUpSpeedMultiplyer = 1.0f;
    engine::Ref<engine::GameObject> powerUpEffectLeft;
    engine::Ref<engine::GameObject> powerUpEffectRight;
    float _powerUpAttackValue = 0.095f;
    float _powerUpHitValue = 0.3f;
    engine::Transform* _myTransform = nullptr;
    engine::Transform* _animatorTransform = nullptr;
    engine::Ref<engine::Animator> _animator;
    std::shared_ptr<engine::AnimatorOverrideController> _animatorOverrideController;
    engine::Ref<engine::Rigidbody> _myRigidbody;
    engine::Ref<AnimationEvents> _animationEvents;
    engine::Ref<PlayerControl> _playerControl;
    engine::Ref<EnemyControl> _enemyControl;
    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<Flicker> _flicker;
    std::string _femalePrefix;
    int EnemyLayer = 0;
    int DestroyableObjectLayer = 0;
    int EnvironmentLayer = 0;
    float _rot = 0.0f;
    engine::LayerMask HitLayerMask;
    std::vector<engine::Ref<engine::Component>> _hitBefore;

    /// Name of whoever dealt the blow being taken (striker or thrower), for the damage trace.
    std::string _hitBy;

    static void Reflect(engine::FieldList<CharacterControl>& f);

    // ---- engine entry points ----
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

    // ---- set-up and animation contract ----
    void AwakeProc();
    void SetLocomotionAnimationStates();
    void SetAnimationState(std::string_view stateName, const AnimationO& animationObj);
    void SetAnimTrigger(std::string_view name);
    void SetAnimBool(std::string_view anim, bool tf);
    void SetAnimFloat(std::string_view anim, float value);
    void ResetTriggers();
    /// Writes _state, tracing the change.
    void SetState(AnimStates s);

    // ---- guards ----
    bool CantMove() const;
    bool CantRotate() const;
    bool CantAttack() const;
    bool CantJump();
    bool CantGrab() const;
    bool CantDefence() const;
    bool CantEskiv() const;
    bool CanReact(const AttackO& attackObject) const;

    // ---- locomotion ----
    void Movement(const glm::vec3& axis);
    void WalkAnimation(float value);
    void LookatDirection();
    void ChangeDirection();
    void Jump();
    void Jumping();
    float DistanceToGround();
    void ToIDLE();

    // ---- strikes ----
    void PunchCombo();
    void KickCombo();
    void BackPunchCombo();
    void BackKickCombo();
    void PrepeareAttack(const AttackSet* attackSet);
    engine::Routine MakeAttack(const AttackO* attackObject);
    void CancelCombo();
    void Check4Hit();
    HitList DrawHitBox(const glm::vec2& CollSize);
    bool GroundFight();

    // ---- reactions ----
    void MakeReaction(const AttackO& attackObject, float damage, Weapons* weapon, bool cantEskiv,
                      bool slowMotionEffect);
    void AddForce(const glm::vec2& force);
    void SetHealth(float value);
    void SetUIHealth();
    bool IsDeath();
    void Defence(bool tf);
    void KnockDown();
    void StandUp();
    void StandUpInvoke(float standUpTime);
    void CancelStandUpInvoke();
    void ShowHitEffect(float position);
    void ShowDefendEffect(float position);
    void PoweringUpStart();
    void PoweringUpEnd();
    void PowerUpStart();
    void PowerUpEnd();

    // ---- grabs and props ----
    void GrabCombo();
    void GrabAttack();
    void Grab();
    CharacterControl* GrabFight();
    BreakableObj* LiftObject();
    void Grabbing(CharacterControl* enemyCharacterControl);
    void GrabEmpty();
    void GrabbingAttack();
    void GrabCheck();
    void GrabHit();
    void GrabReaction();
    void Escape();
    void ReleaseMe();
    void ReleaseEnemy();
    void SetRelease();
    void Lift(BreakableObj* breakableObj);
    void Lifting();
    void Lifted();
    void LiftThrow();
    void LiftThrowed();
    void LiftDrop();

    // ---- weapons ----
    void CheckWeaponInRange();
    bool WeaponAction();
    bool CanPickWeapon();
    void PickWeapon(Weapons* weapon, int ind);
    void SetWeaponValues(Weapons* weapon);
    void WeaponPicked();
    void ParentWeaponToHand();
    /// Strikes with (or throws) the held weapon; false when it could do neither.
    bool UseWeapon();
    void ThrowWeapon(Weapons* weapon);
    void WeaponThrowed();
    void DropWeapon();
    void AlreadyHasWeapon();

    // ---- plumbing shared by the concerns ----
    bool IsPlayer() const { return static_cast<bool>(_playerControl); }
    bool IsEnemy() const { return static_cast<bool>(_enemyControl); }
    bool PlayerInactive() const;
    bool HeroPoweredUp() const;
    void PlaySfx(const std::string& name) const;
    void PlaySoundInGame(int index) const;
    void PlayMusic(const std::string& name) const;
    void CamShakeStart(float strength) const;
    void SlowMotion(float duration) const;
    void SetCameraTargets(float distance, float height) const;
    void RestoreCameraTargets() const;
    bool SpecialBossScene() const;
    void PowerBarChange(float amount) const;
    void HudInfoText(const std::string& text) const;
    void HudHitCounter() const;
    void HudShowPowerUp() const;
    void ColorEffect(bool on) const;
    void SetAnimFloatDamped(std::string_view name, float value, float dampTime, float deltaTime);
    bool GetAnimBool(std::string_view name) const;
    void ResetAnimTrigger(std::string_view name);
    void SetLayerWeight(int layer, float weight);
    void SetSlotClip(std::string_view slot, const ClipRef& clip);
    void SetVelocityZero();
    void AddBodyForce(const glm::vec3& force);
    void StopBody(engine::Rigidbody* body) const;
    void SetKinematic(engine::Rigidbody* body, bool on) const;
    bool RaycastEnvironment(const glm::vec3& origin, const glm::vec3& dir, float length, float& distance) const;
    HitList OverlapBox(const glm::vec3& centre, const glm::vec3& half, uint32_t mask) const;
    glm::vec3 RootPosition() const;
    glm::vec3 ModelPosition() const;
    const ReactionSet& Reactions() const;

private:
    void SetUpPlayer();
    void InstallClipTable();
    void ApplyModelYaw();
    void OnGroundContact();
    void OnPropContact(BreakableObj* prop);
    bool StrikePrelude(bool punch);
    void StartHold(CharacterControl& e);
    void UpdateCarryOver();
    void ClampToStage();
    void SetGrabAnimations(CharacterControl& who, std::string_view slot, const ClipRef& clip, float speed);
    void TakeHit(const AttackO& attackObject, float dmg, bool heavy, bool knock, AttackType type,
                 Weapons* weapon, bool slowMotionEffect);
    void PlayReaction(const AttackO& attackObject, bool heavy, AttackType type);
    void Dodge(bool defending);
    void ComboStep(bool punch);
    const AnimationO& PickRandom(const std::vector<AnimationO>& list, std::string_view what) const;
    void RestartEffect(engine::GameObject* effect, const glm::vec3& at) const;
    void AttachToHand(engine::GameObject& object, engine::GameObject* hand, const glm::vec3& localPos) const;
    void DetachFromHand(engine::GameObject& object) const;

    AttackO _ownedAttack;               ///< storage of a weapon strike's private copy
    AnimationO _ownedAnimation;         ///< storage of a weapon throw's private animation
    AttackDirection _currentReactionSide = AttackDirection::Left;  ///< side of the blow being taken
    bool _setUpDone = false;
};

}  // namespace game
