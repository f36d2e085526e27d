// The fighter's reach into the engine (state machine, physics body, queries) and into the
// level (sound and music players, camera, slow motion, HUD). Each reach is one small function,
// so the behaviour files read as the game's own steps.
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/SoundMusicManager.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/FighterPlatform.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/CamFollow.h"
#include "game/level/CamShake.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/ColorEffectScript.h"
#include "game/level/GamePlane.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"

namespace game {

// ---------------------------------------------------------------- state machine

void CharacterControl::SetAnimTrigger(std::string_view name) {
    // Without an animator this and the setters below do nothing, so the behaviour code can call
    // them without checking.
    if (_animator) _animator->SetTrigger(name);
}
void CharacterControl::SetAnimBool(std::string_view anim, bool tf) {
    if (_animator) _animator->SetBool(anim, tf);
}
void CharacterControl::SetAnimFloat(std::string_view anim, float value) {
    if (_animator) _animator->SetFloat(anim, value);
}
// The value approaches its target over the damping time instead of jumping to it, which keeps
// walking from snapping between poses.
void CharacterControl::SetAnimFloatDamped(std::string_view name, float value, float dampTime, float deltaTime) {
    if (_animator) _animator->SetFloat(name, value, dampTime, deltaTime);
}
// Gives false without an animator. Update also reads the "Attack" trigger through it, to learn
// whether a requested clip has yet to begin.
bool CharacterControl::GetAnimBool(std::string_view name) const { return _animator && _animator->GetBool(name); }
void CharacterControl::ResetAnimTrigger(std::string_view name) {
    if (_animator) _animator->ResetTrigger(name);
}
void CharacterControl::SetLayerWeight(int layer, float weight) {
    // A controller with a single layer has no layer 1, so the carrying pose's weight is left out
    // there instead of reaching past the end.
    if (_animator && layer < _animator->layerCount()) _animator->SetLayerWeight(layer, weight);
}

// Writes to this fighter's own table, so a new clip in a slot does not change the same slot on
// other fighters that share the controller.
void CharacterControl::SetSlotClip(std::string_view slot, const ClipRef& clip) {
    if (_animatorOverrideController) _animatorOverrideController->SetClip(slot, clip.ptr);
}

// Finds the animator and builds the clip table that SetSlotClip writes to, so it has to run before
// the first clip is set. Old references are dropped first: if no animator is found, none of them
// stays behind and the null checks elsewhere take over.
void CharacterControl::InstallClipTable() {
    _animator = platform::FindAnimator(gameObject());
    _animatorOverrideController.reset();
    _animatorTransform = nullptr;
    if (!_animator) return;
    // The model's transform is kept apart from the root's: yaw is applied to it, and
    // UpdateCarryOver empties its offset into the root.
    _animatorTransform = &_animator->transform();
    if (const engine::AnimatorController* ctrl = _animator->runtimeController()) {
        // Every fighter gets its own clip table, made from the shared asset's.
        auto shared = _animator->controller.ptr;
        // With no owner at hand this makes a shared pointer that points to the controller without
        // owning it. It never deletes the controller, which must therefore outlive the clip table.
        if (!shared) shared = std::shared_ptr<const engine::AnimatorController>(shared, ctrl);
        _animatorOverrideController = std::make_shared<engine::AnimatorOverrideController>(shared);
        _animator->SetOverrideController(_animatorOverrideController);
        // The clips a fighter plays (its own, its weapons', the grabs of its foes) are loaded
        // with the street; binding them now keeps a first attack or reaction from allocating.
        _animator->BindAheadLoadedClips();
    }
}

// Turns the model alone. The root keeps its rotation, on which Movement relies when it turns its
// step into world axes.
void CharacterControl::ApplyModelYaw() {
    if (_animatorTransform) _animatorTransform->SetEulerAngles(glm::vec3(0.0f, _rot, 0.0f));
}

// ---------------------------------------------------------------- physics

void CharacterControl::SetVelocityZero() { platform::SetVelocity(_myRigidbody.get(), glm::vec3(0.0f)); }
void CharacterControl::AddBodyForce(const glm::vec3& force) { platform::AddForce(_myRigidbody.get(), force); }
// Clears both linear and angular velocity, since a body stopped in its path alone would go on
// spinning. It takes the body as an argument, so it is not tied to the fighter's own.
void CharacterControl::StopBody(engine::Rigidbody* body) const {
    platform::SetVelocity(body, glm::vec3(0.0f));
    platform::SetAngularVelocity(body, glm::vec3(0.0f));
}
void CharacterControl::SetKinematic(engine::Rigidbody* body, bool on) const { platform::SetKinematic(body, on); }

bool CharacterControl::RaycastEnvironment(const glm::vec3& origin, const glm::vec3& dir, float length,
                                          float& distance) const {
    glm::vec3 point;
    // Shifting turns the layer number into a mask with one bit, so layer 3 becomes 8 and the ray
    // meets the environment alone. The hit point is required by the call but not passed on.
    return platform::Raycast(origin, dir, length, 1u << EnvironmentLayer, distance, point);
}

// The second argument holds half sizes: 0.3 along z makes a box 0.6 long. Callers filter the
// result themselves, as the mask may cover both fighters and props.
HitList CharacterControl::OverlapBox(const glm::vec3& centre, const glm::vec3& half,
                                                             uint32_t mask) const {
    return platform::OverlapBox(centre, half, mask);
}

// ---------------------------------------------------------------- sound and music

void CharacterControl::PlaySfx(const std::string& name) const {
    // The trace is written before the player is looked up, so a sound request shows up in it even
    // in a level without sound. The parameter hides the method name(), hence this->name().
    if (engine::Trace::Enabled()) engine::Trace::Emit("sound", {{"who", this->name()}, {"name", name}});
    if (_gamePlayManager && _gamePlayManager->_makeNoise) _gamePlayManager->_makeNoise->PlaySFX(name);
}

void CharacterControl::PlaySoundInGame(int index) const {
    if (engine::Trace::Enabled()) engine::Trace::Emit("sound", {{"who", name()}, {"index", index}});
    if (SoundMusicManager::instance) SoundMusicManager::instance->PlaySound_InGame(index);
}

void CharacterControl::PlayMusic(const std::string& name) const {
    if (engine::Trace::Enabled()) engine::Trace::Emit("music", {{"who", this->name()}, {"name", name}});
    if (_gamePlayManager && _gamePlayManager->_giveMeTheMusic) _gamePlayManager->_giveMeTheMusic->PlayMusic(name);
}

// ---------------------------------------------------------------- camera and time

void CharacterControl::CamShakeStart(float strength) const {
    if (_gamePlayManager && _gamePlayManager->_camShake) _gamePlayManager->_camShake->Shake(strength);
}

void CharacterControl::SlowMotion(float duration) const {
    // The duration is handed on and the timing is left to the level's object; without one the game
    // simply runs on at its normal speed.
    if (_gamePlayManager && _gamePlayManager->_camSlowMotionDelay)
        _gamePlayManager->_camSlowMotionDelay->StartSlowMotionDelay(duration);
}

// Changes the target pair of the camera and leaves its stored normal and boss values untouched,
// which is what lets RestoreCameraTargets find its way back.
void CharacterControl::SetCameraTargets(float distance, float height) const {
    if (!_gamePlayManager || !_gamePlayManager->_camFollow) return;
    _gamePlayManager->_camFollow->_distanceToTargetT = distance;
    _gamePlayManager->_camFollow->_heightOffsetT = height;
}

void CharacterControl::RestoreCameraTargets() const {
    if (!_gamePlayManager || !_gamePlayManager->_camFollow) return;
    CamFollow& cam = *_gamePlayManager->_camFollow;
    // A boss in the scene has its own pair of values, so ending a grab in a boss fight returns to
    // the boss framing rather than to the normal one.
    if (_gamePlayManager->_bossInTheScene)
        SetCameraTargets(cam._distanceToTargetB, cam._heightOffsetB);
    else
        SetCameraTargets(cam._distanceToTarget, cam._heightOffset);
}

// Grabs ask this before they move the camera or restore it on release, so such a scene keeps its
// own framing. A level without the script counts as an ordinary one.
bool CharacterControl::SpecialBossScene() const {
    return _gamePlayManager && _gamePlayManager->_levelDesignScript && _gamePlayManager->_levelDesignScript->_specialBossScene;
}

// Asks about the level's player, not about this fighter, so an enemy can call it too. Any missing
// link in the chain means no.
bool CharacterControl::HeroPoweredUp() const {
    return _gamePlayManager && _gamePlayManager->_playerControl && _gamePlayManager->_playerControl->_poweredUp;
}

void CharacterControl::ColorEffect(bool on) const {
    // Both directions share this check, so switching the effect off is as harmless as switching it
    // on when the level has no colour effect.
    if (!_gamePlayManager || !_gamePlayManager->_colorEffectScript) return;
    if (on)
        _gamePlayManager->_colorEffectScript->PowerUpEffect();
    else
        _gamePlayManager->_colorEffectScript->DisableEffect();
}

// ---------------------------------------------------------------- HUD
// The battle HUD is its own piece of work; until it is in the scene these calls have nobody to
// talk to, exactly as when a level runs without a HUD.

// The battle HUD, when there is one (tests and the Arena run without it).
void CharacterControl::PowerBarChange(float amount) const {
    // The instance is looked up anew at each call rather than kept, so a HUD that appears or goes
    // away during the level is handled.
    if (auto* hud = GamePlane::instance.get()) hud->SetPowerUpBarValue(amount);
}
void CharacterControl::HudInfoText(const std::string& text) const {
    // The fighter's facing goes along with the text, so the HUD knows which side the event belongs
    // to.
    if (auto* hud = GamePlane::instance.get()) hud->InfoTextEffect(text, _direction);
}
void CharacterControl::HudHitCounter() const {
    if (auto* hud = GamePlane::instance.get()) hud->HitTextEffect(_direction);
}
void CharacterControl::HudShowPowerUp() const {
    if (auto* hud = GamePlane::instance.get()) hud->ShowPowerUpUI();
}
// The role decides which part of the HUD changes: the player has a health bar, while an enemy
// takes over the enemy display with its name and portrait. StartHold calls this on the held
// fighter, so the display switches to the one just grabbed.
void CharacterControl::SetUIHealth() {
    GamePlane* hud = GamePlane::instance.get();
    if (!hud) return;
    if (IsPlayer())
        hud->UpdatePlayerHealth(_maximumHealth, _currentHealth);
    else if (IsEnemy())
        hud->ChangeEnemyStatus(_maximumHealth, _currentHealth, _enemyControl->_name, &gameObject(), headSprite);
}

}  // namespace game
