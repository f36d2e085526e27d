// Taking blows: guard, dodge, damage, pushes, knock-downs, standing up, death and the power-up.
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/Config.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/CamFollow.h"
#include "game/level/Flicker.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"

namespace game {

using engine::Random;

// A fighter lying in KNOCKDOWN can be struck only by a GroundAttack. The states listed in the
// switch refuse every blow, so a fall, a pick-up, a grab or a death already under way is not cut
// short. Any other state lets the blow through.
bool CharacterControl::CanReact(const AttackO& attackObject) const {
    if (_state == AnimStates::KNOCKDOWN && attackObject._attackType != AttackType::GroundAttack) return false;
    if (PlayerInactive()) return false;
    switch (_state) {
        case AnimStates::KNOCKINGDOWN:
        case AnimStates::PICK:
        case AnimStates::GRAB:
        case AnimStates::GRABBED:
        case AnimStates::DEATH:
        case AnimStates::LIFT:
            return false;
        default:
            return true;
    }
}

// Sorts a blow into one of three outcomes: dodged, absorbed by the guard, or passed to TakeHit.
// The attack record is const, so damage, heaviness, knock-down and type are copied into locals,
// and a broken guard softens only those copies. Just the last outcome costs health, because the
// other two return before TakeHit.
void CharacterControl::MakeReaction(const AttackO& attackObject, float damage, Weapons* weapon, bool cantEskiv,
                                    bool slowMotionEffect) {
    if (PlayerInactive()) return;
    if (_lifting) LiftDrop();
    // The cancel must come before a possible Dodge further down. It clears a jump strike or dodge
    // reply still waiting from before the blow, while Dodge queues a fresh "Attack" that has to
    // survive.
    if (_enemyControl) {
        _enemyControl->_dontMove = true;
        _enemyControl->CancelJumpingAttackInvoke();
    }
    ResetTriggers();
    SetAnimFloat("Speed", 0.0f);
    // Dodge and PlayReaction both read this side to choose between their left and right animation
    // lists, so it is stored before either can run.
    _currentReactionSide = attackObject._attackDirection;
    AttackType type = attackObject._attackType;
    bool heavy = attackObject._poweredAttack;
    bool knock = attackObject._knockDown;
    float dmg = damage;
    bool faceLike = type == AttackType::FaceAttack || type == AttackType::JumpAttack;

    if (_state == AnimStates::DEFENCE) {
        if (_attackDirection == _direction) {  // from behind: the guard does not cover it
            Defence(false);
            SetState(AnimStates::HIT);
        } else if (IsPlayer() && faceLike && !cantEskiv) {
            // A guarding player slips a face or jump blow with no roll at all. The percentage roll
            // further down is for fighters who are not in DEFENCE.
            Dodge(true);
            return;
        } else {
            bool powered = heavy || knock;
            if (IsPlayer() && weapon) {
                // A weapon breaks the player's guard but the blow itself is spent on it.
                Defence(false);
                SetState(AnimStates::HIT);
                powered = false;
            }
            // An ordinary blow on a guard stops here: sound, effect and a small push back, but no
            // health lost and no change of state.
            if (!powered) {
                PlaySfx("DefendHit");
                ShowDefendEffect(attackObject._hitPosition);
                AddForce(glm::vec2(Random::Range(1.5f, 2.0f), 0.0f));
                SetUIHealth();
                return;
            }
            // A heavy or knock-down blow breaks the guard and is weakened by one step. A
            // knock-down of 20 damage lands as a heavy hit of 10 without the fall, and a merely
            // heavy one of 20 lands as a light hit of 10.
            Defence(false);
            SetState(AnimStates::HIT);
            dmg *= 0.5f;
            heavy = attackObject._knockDown;
            knock = false;
            // PlayReaction uses the heavy face lists for every JumpAttack. Turning it into a
            // FaceAttack lets the reduced heavy flag decide instead.
            if (type == AttackType::JumpAttack) type = AttackType::FaceAttack;
        }
    } else if (faceLike) {
        // The chance is a percentage: 30 wins on rolls 0 to 29, since the upper bound of the
        // integer range is excluded. A fighter with neither control gets 0 and can't dodge,
        // because no roll is below 0.
        int chance = IsPlayer() ? _playerControl->_defenceSkill : (_enemyControl ? _enemyControl->_eskivFreq : 0);
        // The roll is drawn only once the cheaper conditions pass.
        if (!cantEskiv && _attackDirection != _direction && chance > Random::Range(0, 100) && !CantEskiv()) {
            Dodge(false);
            return;
        }
    }
    TakeHit(attackObject, dmg, heavy, knock, type, weapon, slowMotionEffect);
}

// Plays a face dodge for the stored reaction side and pushes the fighter back without touching
// health. With defending set, the guard is taken down first and the state becomes HIT. An enemy
// queues a counter-attack only after a dodge made without a guard.
void CharacterControl::Dodge(bool defending) {
    if (defending) {
        Defence(false);
        SetState(AnimStates::HIT);
    }
    const auto& r = Reactions();
    bool left = _currentReactionSide == AttackDirection::Left;
    const AnimationO& a = PickRandom(left ? r._leftFaceEskiv : r._rightFaceEskiv, left ? "_leftFaceEskiv" : "_rightFaceEskiv");
    PlaySfx(_femalePrefix + "Jump");
    AddForce(glm::vec2(Random::Range(2.0f, 2.5f), 0.0f));
    _attackLock = true;
    SetAnimationState("Attack", a);
    if (!defending && _enemyControl) _enemyControl->AttackAfterEskiv();
}

// Applies a blow that was neither dodged nor absorbed. The order matters: damage first, then the
// death check, and only a survivor goes on to be knocked down or to play a reaction.
void CharacterControl::TakeHit(const AttackO& attackObject, float dmg, bool heavy, bool knock, AttackType type,
                               Weapons* weapon, bool slowMotionEffect) {
    // Any hit on an airborne fighter becomes a knock-down, even a light one, but with half the
    // lift: the upward push is 1 to 1.5 instead of 2 to 3.
    float f = 1.0f;
    if (_state == AnimStates::JUMP || _state == AnimStates::AIR || _state == AnimStates::JUMPATTACK) {
        f = 0.5f;
        knock = true;
    }
    if (weapon && SoundMusicManager::instance) SoundMusicManager::instance->PlaySound_InGame_Clip(weapon->_hitSound);
    ShowHitEffect(attackObject._hitPosition);
    // The speed multiplier also serves as the power-up flag, being 1.2 while powered and 1.0
    // otherwise. The halving adds to that of a broken guard, so 20 becomes 10 and then 5.
    if (_powerUpSpeedMultiplyer > 1.0f) dmg *= 0.5f;
    // The power bar moves both ways: a hit on the player takes from it, and a hit on an enemy adds
    // to it unless the hero is already powered up.
    if (IsPlayer()) {
        _standingGrabCount = 0;
        _playerControl->MakeInaktive(heavy ? 1.5f : 0.75f);
        PowerBarChange(-_powerUpHitValue);
    } else if (!HeroPoweredUp()) {
        PowerBarChange(_powerUpHitValue);
    }
    // SetHealth takes a signed change, hence the minus. It has to run before IsDeath, which tests
    // the health it leaves behind.
    SetHealth(-dmg);
    // This is more than a question: at zero health the call carries out the whole death, so no
    // further reaction may be played over it.
    if (IsDeath()) return;
    if (heavy || knock) {
        ChangeDirection();
        DropWeapon();
        PlaySfx("HeavyHit");
        if (knock) {
            SetState(AnimStates::KNOCKINGDOWN);
            if (IsEnemy()) {
                HudInfoText("Knockdown!!");
                PlaySfx(_femalePrefix + "EnemyKO");
                if (slowMotionEffect) SlowMotion(0.2f);
            } else {
                PlaySfx(_femalePrefix + "PlayerKO");
            }
            // StandUp() leaves its bool set, so it is cleared here before the fall is triggered.
            // "KnockingDown" is also what IsDeath reads to choose a death on the ground.
            SetAnimBool("KnockingDown", true);
            SetAnimBool("StandUp", false);
            SetAnimTrigger("KnockDown");
            _knockDownForce = Random::Range(2.5f, 3.25f);
            AddForce(glm::vec2(_knockDownForce, f * Random::Range(2.0f, 3.0f)));
            // The fall is driven by the trigger above, so a knock-down leaves before PlayReaction,
            // which would replace KNOCKINGDOWN with HIT.
            return;
        }
        PlaySfx(_femalePrefix + "Hurt");
        AddForce(glm::vec2(Random::Range(0.5f, 1.5f), 0.0f));
        if (IsEnemy()) HudHitCounter();
    } else {
        PlaySfx(_femalePrefix + "Hurt");
        PlaySfx("NormalHit");
    }
    PlayReaction(attackObject, heavy, type);
}

// Picks the animation for a blow that did not knock the fighter down. The attack type chooses the
// body part, heavy chooses the strength and the stored side chooses left or right.
void CharacterControl::PlayReaction(const AttackO& attackObject, bool heavy, AttackType type) {
    // A fighter on the ground keeps KNOCKDOWN, because the GroundAttack case below depends on
    // still seeing it.
    if (_state != AnimStates::KNOCKDOWN) SetState(AnimStates::HIT);
    // Reactions carried by the attack itself replace the whole choice below, including the restart
    // of the stand-up timer.
    if (!attackObject._customReactions.empty()) {
        SetAnimationState("Reaction", PickRandom(attackObject._customReactions, "_customReactions"));
        return;
    }
    const ReactionSet& r = Reactions();
    bool left = _currentReactionSide == AttackDirection::Left;
    const std::vector<AnimationO>* list = nullptr;
    const char* what = "";
    switch (type) {
        case AttackType::FaceAttack:
            list = heavy ? (left ? &r._leftFaceHeavy : &r._rightFaceHeavy) : (left ? &r._leftFaceWeak : &r._rightFaceWeak);
            what = "face";
            break;
        case AttackType::BoddyAttack:
            list = heavy ? (left ? &r._leftBodyHeavy : &r._rightBodyHeavy) : (left ? &r._leftBodyWeak : &r._rightBodyWeak);
            what = "body";
            break;
        case AttackType::LegAttack:
            list = heavy ? (left ? &r._leftLegHeavy : &r._rightLegHeavy) : (left ? &r._leftLegWeak : &r._rightLegWeak);
            what = "leg";
            break;
        case AttackType::JumpAttack:
            list = left ? &r._leftFaceHeavy : &r._rightFaceHeavy;
            what = "face heavy";
            break;
        case AttackType::GroundAttack:
            // A blow on a downed fighter replaces whatever is left of the stand-up wait with 0.2
            // seconds.
            if (_state == AnimStates::KNOCKDOWN) {
                list = &r._ground;
                what = "_ground";
                CancelStandUpInvoke();
                StandUpInvoke(0.2f);
            } else {
                // When the target is not down, a ground attack plays a heavy body reaction from a
                // side chosen by coin toss, whatever the heavy flag or the stored side says.
                list = Random::Range(0, 2) == 0 ? &r._leftBodyHeavy : &r._rightBodyHeavy;
                what = "body heavy";
            }
            break;
    }
    // The list starts as null and is dereferenced here, so a new attack type needs its own case
    // that sets it.
    SetAnimationState("Reaction", PickRandom(*list, what));
}

// Pushes the fighter along the path of the blow: force.x acts on the world z axis, signed by
// _attackDirection, and force.y acts upward. With a direction of -1, a force of (2, 0) gives -2k
// on z. Old velocity is cleared first, so the push doesn't depend on how the fighter was moving.
void CharacterControl::AddForce(const glm::vec2& force) {
    SetVelocityZero();
    float k = engine::Time::fixedDeltaTime * Config::FORCE_MULTIPLYER;
    AddBodyForce(glm::vec3(0.0f, force.y * k, force.x * static_cast<float>(_attackDirection) * k));
}

// ---------------------------------------------------------------- health and death

namespace {
float StarAmount(float value, bool player) {
    // Keyed to the signed change as the balance sheet has it; damage is negative, so the
    // first band is the one that applies.
    if (value < 0.7f) return player ? Random::Range(0.14f, 0.3f) : Random::Range(0.05f, 0.1f);
    if (value > 0.7f && value < 1.0f) return player ? Random::Range(0.28f, 0.55f) : Random::Range(0.05f, 0.13f);
    return player ? Random::Range(0.4f, 0.7f) : Random::Range(0.15f, 0.22f);
}
}  // namespace

// Adds a signed change to the health: negative is damage, positive is healing. The result stays
// between 0 and the maximum. Only damage is traced and moves the star count, while the health
// display is refreshed either way.
void CharacterControl::SetHealth(float value) {
    _currentHealth += value;
    // With 5 health left, a change of -8 gives -3 and is set to exactly 0. IsDeath compares with 0
    // for equality, so this clamp is what lets it notice the death.
    if (_currentHealth <= 0.0f) _currentHealth = 0.0f;
    if (_currentHealth > _maximumHealth) _currentHealth = _maximumHealth;
    if (value < 0.0f) {
        if (engine::Trace::Enabled()) {
            // The amount is the damage asked for, not the health actually lost: a blow of 8 on 5
            // health is reported as 8 with 0 left.
            engine::Json ev{{"who", name()}, {"amount", -value}, {"health", _currentHealth}};
            if (!_hitBy.empty()) ev["by"] = _hitBy;
            engine::Trace::Emit("damage", ev);
        }
        if (_gamePlayManager) {
            if (IsPlayer()) {
                // The change is negative here, so a hurt player loses 0.14 to 0.3, and a hurt
                // enemy adds 0.05 to 0.1 in the other branch.
                _gamePlayManager->GameStarNumChanged(-StarAmount(value, true));
                _gamePlayManager->MobileHandleVibration();
            } else {
                _gamePlayManager->GameStarNumChanged(StarAmount(value, false));
            }
        }
    }
    if (IsEnemy()) HudHitCounter();
    SetUIHealth();
}

// Returns false and does nothing while health remains. At zero it performs the death and returns
// true. It keeps no record of having run, so another call at zero health would repeat the sounds,
// slow motion and manager notices.
bool CharacterControl::IsDeath() {
    if (_currentHealth != 0.0f) return false;
    // Running coroutines and delayed calls are stopped first, so an attack in progress or a
    // waiting StandUp can't act on the dead fighter.
    StopAllCoroutines();
    CancelInvoke();
    DropWeapon();
    const ReactionSet& r = Reactions();
    // The animation must be chosen before the end of this method, where the state becomes DEATH
    // and "KnockingDown" is cleared, since both are what tell the three kinds of death apart.
    if (_state == AnimStates::STANDINGUP)
        SetAnimationState("Die", PickRandom(r._diesStandingUp, "_diesStandingUp"));
    else if (GetAnimBool("KnockingDown"))
        SetAnimationState("Die", PickRandom(r._diesGround, "_diesGround"));
    else
        SetAnimationState("Die", PickRandom(r._diesStand, "_diesStand"));
    SetAnimBool("Death", true);
    PlaySfx("HeavyHit");
    if (engine::Trace::Enabled()) engine::Trace::Emit("death", {{"who", name()}});
    if (IsPlayer()) {
        // Enemies check this flag in CantCombo and stop starting attacks on the dead player.
        _playerControl->_inactive = true;
        PlaySoundInGame(_cinsiyet == cinsiyet::Female ? 12 : 13);
        SlowMotion(0.5f);
        if (_gamePlayManager) _gamePlayManager->PlayerDie();
    } else if (_enemyControl) {
        HudInfoText("Knockdown!!");
        PlaySfx(_femalePrefix + (_enemyControl->_boss ? "BossDeath" : "EnemyDeath"));  // a female boss roars as one
        if (_flicker) _flicker->StartCoroutine(_flicker->FlickerCoroutine(1.5f));
        SlowMotion(0.1f);
        if (_gamePlayManager) _gamePlayManager->EnemyDie(_enemyControl.get());
    }
    // From here on CanReact refuses further blows and StandUp returns at once.
    SetState(AnimStates::DEATH);
    SetAnimBool("KnockingDown", false);
    CancelStandUpInvoke();
    SetAnimBool("StandUp", false);
    return true;
}

// The landing that ends a fall: the state becomes KNOCKDOWN and the stand-up timer starts. The
// check at the top keeps a repeated call from restarting that timer and replaying the dust, sounds
// and camera shake.
void CharacterControl::KnockDown() {
    if (_state == AnimStates::KNOCKDOWN) return;
    SetState(AnimStates::KNOCKDOWN);
    _iamGrabbed = false;
    if (_animationEvents) _animationEvents->ShowDustEffectLand();
    PlaySfx("Drop");
    PlaySfx(_femalePrefix + "Land");
    StandUpInvoke(_standUpTime);
    SetAnimBool("Col2Ground", true);
    SetAnimBool("JumpAttacking", false);
    CamShakeStart(0.3f);
}

// The earlier call is cancelled first, so at most one stand-up is waiting and the newest delay
// wins.
void CharacterControl::StandUpInvoke(float standUpTime) {
    CancelInvoke("StandUp");
    Invoke("StandUp", standUpTime, [this] { StandUp(); });
}

void CharacterControl::CancelStandUpInvoke() { CancelInvoke("StandUp"); }

// A request that arrives while the fighter is airborne, falling or dead is dropped, not postponed.
// After a fall, KnockDown starts a new timer.
void CharacterControl::StandUp() {
    switch (_state) {
        case AnimStates::JUMP:
        case AnimStates::AIR:
        case AnimStates::KNOCKINGDOWN:
        case AnimStates::JUMPATTACK:
        case AnimStates::DEATH:
            return;
        default:
            break;
    }
    if (IsPlayer()) _playerControl->MakeInaktive(0.5f);
    SetState(AnimStates::STANDINGUP);
    SetAnimBool("StandUp", true);
}

// Raising the guard is ignored while lifting or when CantDefence holds, but lowering it still
// clears the bool so the pose can't stick. Lowering never changes the state, which is why
// MakeReaction and Dodge set HIT themselves right after it.
void CharacterControl::Defence(bool tf) {
    if (_lifting || CantDefence()) {
        if (!tf) SetAnimBool("Defence", false);
        return;
    }
    SetAnimBool("Defence", tf);
    if (tf) SetState(AnimStates::DEFENCE);
}

void CharacterControl::ShowHitEffect(float position) {
    if (_animationEvents) _animationEvents->ShowHitEffect(position);
    // The position is a height above the model's origin, so it is added to y alone.
    if (_customHitEffect) RestartEffect(_customHitEffect.get(), ModelPosition() + glm::vec3(0.0f, position, 0.0f));
}

void CharacterControl::ShowDefendEffect(float position) {
    if (_animationEvents) _animationEvents->ShowDefendEffect(position);
}

// ---------------------------------------------------------------- power-up

void CharacterControl::PoweringUpStart() {
    SetState(AnimStates::POWERINGUP);
    SetCameraTargets(14.0f, 3.0f);
    PlaySfx(_femalePrefix + "PowerUp");
    PlayMusic("PowerUp");
    HudShowPowerUp();
    ColorEffect(true);
    if (_animationEvents) _animationEvents->ShowDustEffectLand();
    PowerUpStart();
}

// Switches on the powered state. Besides speed, a multiplier above 1 halves the damage taken in
// TakeHit and doubles that of a thrown weapon, so any new value must stay above 1 to keep those
// effects.
void CharacterControl::PowerUpStart() {
    _powerUpSpeedMultiplyer = 1.2f;
    SetAnimFloat("IdleSpeed", _idle._animationSpeed * 1.2f);
    SetAnimFloat("WalkSpeed", _walk._animationSpeed * _powerUpSpeedMultiplyer);
    if (powerUpEffectLeft) powerUpEffectLeft->SetActive(true);
    if (powerUpEffectRight) powerUpEffectRight->SetActive(true);
}

// Ends only the camera move of the opening pose. The faster speed, the glow and the colour last
// until PowerUpEnd.
void CharacterControl::PoweringUpEnd() { RestoreCameraTargets(); }

void CharacterControl::PowerUpEnd() {
    if (_playerControl) _playerControl->_poweredUp = false;
    _powerUpSpeedMultiplyer = 1.0f;
    SetAnimFloat("IdleSpeed", _idle._animationSpeed);
    SetAnimFloat("WalkSpeed", _walk._animationSpeed * 1.0f);
    if (powerUpEffectLeft) powerUpEffectLeft->SetActive(false);
    if (powerUpEffectRight) powerUpEffectRight->SetActive(false);
    ColorEffect(false);
    // After game over or in online mode the music is left as it is. Otherwise the track fitting
    // the scene returns, with a special boss scene taking precedence over an ordinary boss.
    if (!_gamePlayManager || _gamePlayManager->_gameOver || GlobalVariables::isOnlineMode) return;
    if (SpecialBossScene())
        PlayMusic("SPBoss");
    else if (_gamePlayManager->_bossInTheScene)
        PlayMusic("Boss");
    else
        PlayMusic("Game");
}

}  // namespace game
