// Set-up, the state and its guards, and the plumbing every concern shares.
#include "game/fighters/CharacterControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Prefab.h"
#include "game/audio/GameSounds.h"
#include "game/core/Config.h"
#include "game/fighters/AnimationEvents.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/FighterPlatform.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/Flicker.h"

namespace game {

// Sets a fighter up for battle and keeps what its other concerns lean on: the reflected fields,
// the state with its guards, and helpers for animation slots, effects and hands. AwakeProc
// reserves storage, finds sibling components, takes hero or enemy values depending on whether a
// PlayerControl is present, and then builds the strike mask from the layer chosen there. SetState
// changes _state and traces it, and the guards read that same field to refuse actions. Animations
// go through named slots whose speeds are multiplied by _powerUpSpeedMultiplyer at the moment they
// are set.
RUMBLE_REGISTER_COMPONENT(CharacterControl);

void CharacterControl::Reflect(engine::FieldList<CharacterControl>& f) {
    using C = CharacterControl;
    f.Add("headSprite", &C::headSprite).Add("_dontRun", &C::_dontRun).Add("_stayInStage", &C::_stayInStage);
    f.Add("_cinsiyet", &C::_cinsiyet).Add("_rotSpeed", &C::_rotSpeed).Add("_speed", &C::_speed);
    f.Add("_jumpForce", &C::_jumpForce).Add("_hitZdistance", &C::_hitZdistance).Add("_standUpTime", &C::_standUpTime);
    f.Add("_idle", &C::_idle).Add("_walk", &C::_walk).Add("_test", &C::_test);
    f.Add("_punches", &C::_punches).Add("_punchInd", &C::_punchInd).Add("_kicks", &C::_kicks).Add("_kickInd", &C::_kickInd);
    f.Add("_punchBacks", &C::_punchBacks).Add("_kickBacks", &C::_kickBacks);
    f.Add("_jumpPunches", &C::_jumpPunches).Add("_jumpKicks", &C::_jumpKicks);
    f.Add("_groundPunches", &C::_groundPunches).Add("_groundKicks", &C::_groundKicks).Add("_reactions", &C::_reactions);
    f.Add("LeftHandWeaponHolder", &C::LeftHandWeaponHolder).Add("RightHandWeaponHolder", &C::RightHandWeaponHolder);
    f.Add("_bothtHandWeapon", &C::_bothtHandWeapon).Add("_leftHandWeapon", &C::_leftHandWeapon);
    f.Add("_rightHandWeapon", &C::_rightHandWeapon);
    f.Add("_holdedWeaopons", &C::_holdedWeaopons).Add("_weaponsInRange", &C::_weaponsInRange);
    f.Add("_pickedWeapon", &C::_pickedWeapon).Add("_usedWeapon", &C::_usedWeapon).Add("_throwedWeapon", &C::_throwedWeapon);
    f.Add("_switchHandInd", &C::_switchHandInd).Add("_grabEmpty", &C::_grabEmpty);
    f.Add("_standingGrabs", &C::_standingGrabs).Add("_groundGrabs", &C::_groundGrabs);
    // A grab is drawn from these pools: an empty one would leave the grabbed fighter half taken.
    const auto needsGrabs = [](const std::vector<engine::Asset<GrabSet>>& grabs, const C&) {
        // The returned text is the verdict: a message when the pool is empty, an empty string when
        // it holds at least one grab.
        return grabs.empty() ? std::string("a fighter needs at least one grab here") : std::string();
    };
    RefuseOnLoad(f, "_standingGrabs", &C::_standingGrabs, needsGrabs);
    RefuseOnLoad(f, "_groundGrabs", &C::_groundGrabs, needsGrabs);
    f.Add("_grabbedDirection", &C::_grabbedDirection).Add("_iamGrabbed", &C::_iamGrabbed).Add("_grabbed", &C::_grabbed);
    f.Add("_waitingGrabReaction", &C::_waitingGrabReaction).Add("_groundGrab", &C::_groundGrab);
    f.Add("_standingGrabCount", &C::_standingGrabCount).Add("_enemyCharacterControl", &C::_enemyCharacterControl);
    f.Add("_liftedObj", &C::_liftedObj).Add("_lifting", &C::_lifting);
    f.Add("_blobShadowSize", &C::_blobShadowSize).Add("_distanceScale", &C::_distanceScale);
    f.Add("_followTerrainRotation", &C::_followTerrainRotation).Add("_rayDist", &C::_rayDist).Add("_yoffset", &C::_yoffset);
    f.Add("_customHitEffect", &C::_customHitEffect).Add("HitEffect", &C::HitEffect).Add("DefendEffect", &C::DefendEffect);
    f.Add("DustEffectJump", &C::DustEffectJump).Add("DustEffectLand", &C::DustEffectLand);
    f.Add("_maximumHealth", &C::_maximumHealth).Add("_currentHealth", &C::_currentHealth);
    f.Add("_punchDamage", &C::_punchDamage).Add("_kickDamage", &C::_kickDamage).Add("_grabDamage", &C::_grabDamage);
    f.Add("_weaponDamageMuliplyer", &C::_weaponDamageMuliplyer).Add("_state", &C::_state);
    f.Add("_direction", &C::_direction).Add("_attackDirection", &C::_attackDirection);
    f.Add("_knockDownForce", &C::_knockDownForce).Add("_currentDamage", &C::_currentDamage);
    f.Add("_attackLock", &C::_attackLock).Add("_backAttack", &C::_backAttack).Add("_comboInd", &C::_comboInd);
    f.Add("_wallCheckDist", &C::_wallCheckDist).Add("_powerUpSpeedMultiplyer", &C::_powerUpSpeedMultiplyer);
    f.Add("powerUpEffectLeft", &C::powerUpEffectLeft).Add("powerUpEffectRight", &C::powerUpEffectRight);
    f.Add("_powerUpAttackValue", &C::_powerUpAttackValue).Add("_powerUpHitValue", &C::_powerUpHitValue);
    f.Add("_animationEvents", &C::_animationEvents).Add("_playerControl", &C::_playerControl);
    f.Add("_enemyControl", &C::_enemyControl).Add("_flicker", &C::_flicker).Add("_femalePrefix", &C::_femalePrefix);
    f.Add("EnemyLayer", &C::EnemyLayer).Add("DestroyableObjectLayer", &C::DestroyableObjectLayer);
    f.Add("EnvironmentLayer", &C::EnvironmentLayer).Add("_rot", &C::_rot);
}

// ---------------------------------------------------------------- set-up

namespace {
// Characters reserved per clip path. A longer path still works, but the string then has to
// allocate when it is copied in.
constexpr size_t kClipPathRoom = 96;
}  // namespace

// The order matters. The grab pools and hand holders must already be loaded, because room is sized
// from them, and EnemyLayer must be set by the hero or enemy branch before HitLayerMask is built
// from it.
void CharacterControl::AwakeProc() {
    // A weapon's strike and throw are copied into these; room for any clip path now, so that the
    // first strike with a weapon whose path is longer than the last allocates nothing.
    _ownedAttack.Attack._animation.path.reserve(kClipPathRoom);
    _ownedAnimation._animation.path.reserve(kClipPathRoom);
    // The grab record is made now and has held every grab this fighter can make (fewest steps
    // first, so no step is cut off at the end), so that a grab copies into room it already has.
    _grabRoom = std::make_shared<GrabSet>();
    {
        std::vector<const GrabSet*> sets;
        // Both pools go into one list because standing and ground grabs share the single _grabRoom
        // record; null entries are skipped.
        for (const auto* pool : {&_standingGrabs, &_groundGrabs})
            for (const auto& g : *pool)
                if (g) sets.push_back(g.get());
        // Step counts of 3, 1 and 2 are copied as 1, 2, 3. Ending on a shorter grab would destroy
        // the surplus steps together with the storage they own.
        std::stable_sort(sets.begin(), sets.end(),
                         [](const GrabSet* a, const GrabSet* b) { return a->_grabbCombos.size() < b->_grabbCombos.size(); });
        for (const GrabSet* g : sets) *_grabRoom = *g;
    }
    // Room for every weapon on a street within reach at once, for both hands' worth of drops and
    // for the name of whoever threw the last thing that hit us.
    _weaponsInRange.reserve(16);
    _dropScratch.reserve(4);
    _hitBy.reserve(64);
    // Whom a swing has reached, its hit lists, and the delayed calls of an attack's prelude, a
    // stand-up and an escape.
    _hitBefore.reserve(16);
    platform::KeepHitRoom();
    // Both hands' weapons, and room in each hand for a weapon and a lifted prop.
    _holdedWeaopons.reserve(4);
    for (auto* hand : {LeftHandWeaponHolder.get(), RightHandWeaponHolder.get()})
        if (hand) hand->transform().ReserveChildren(2);
    ReserveInvokes(8);
    // Cached for RootPosition, which falls back to transform() while this is still null.
    _myTransform = &transform();
    _myRigidbody = platform::FindBody(gameObject());
    InstallClipTable();
    _animationEvents = GetComponentInChildren<AnimationEvents>(true);
    _flicker = GetComponent<Flicker>();
    if (_flicker) _flicker->Prepare(1);
    // Each effect is made once and left inactive, the form RestartEffect works with. If the
    // instance cannot be made the result is null, which RestartEffect skips.
    auto makeEffect = [](const char* path) -> engine::GameObject* {
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f));
        if (go) go->SetActive(false);
        return go;
    };
    HitEffect = makeEffect("HitEffect");
    DefendEffect = makeEffect("DefendEffect");
    DustEffectJump = makeEffect("DustEffectJump");
    DustEffectLand = makeEffect("DustEffectLand");
    // The banana's glow is made on the first pickup: its prefab is read now, so that the pickup
    // does not stop the battle to parse a file.
    if (engine::Resources::Exists("HealthBuffEffect")) engine::Resources::Load<engine::Prefab>("HealthBuffEffect");
    if (_customHitEffect) {
        _customHitEffect->SetActive(false);
        platform::ReserveParticles(*_customHitEffect);
    }
    _femalePrefix = _cinsiyet == cinsiyet::Female ? "F" : "";
    // The presence of a PlayerControl alone decides the side. A fighter without one is set up as
    // an enemy even if it has no EnemyControl, so _enemyControl may stay null and is tested before
    // use.
    if (!GetComponent<PlayerControl>()) {
        EnemyLayer = engine::LayerMask::NameToLayer("Player");
        _enemyControl = GetComponent<EnemyControl>();
        // A name given by the level design is kept; only a nameless enemy draws one. The draw is
        // used directly as an index, so it relies on Range leaving out its upper bound.
        if (_enemyControl && _enemyControl->_name.empty()) {
            if (_cinsiyet == cinsiyet::Male)
                _enemyControl->_name = Config::MaleNames[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Config::MaleNames.size())))];
            else
                _enemyControl->_name = Config::FemaleNames[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Config::FemaleNames.size())))];
        }
        // Enemies start turned the opposite way to the hero, who gets 0 and 1 in SetUpPlayer.
        // _direction is also the sign that places the hit box in front of the fighter, so it must
        // be 1 or -1.
        _rot = 180.0f;
        _direction = -1;
    } else {
        SetUpPlayer();
    }
    // The voices this fighter is heard with, made while the battle starts or it walks in.
    PrepareFighterVoices(_cinsiyet == cinsiyet::Female, IsPlayer(), _enemyControl && _enemyControl->_boss);
    DestroyableObjectLayer = engine::LayerMask::NameToLayer("DestroyableObject");
    EnvironmentLayer = engine::LayerMask::NameToLayer("Environment");
    // One bit per layer: layers 8 and 10 would give 256 + 1024 = 1280. The environment is left
    // out, so strikes do not collect scenery. The mask is not rebuilt here if EnemyLayer changes
    // later.
    HitLayerMask.value = (1u << EnemyLayer) | (1u << DestroyableObjectLayer);
    // Raised before AlreadyHasWeapon, so that whatever that call reaches finds layers, hands and
    // damage values in place.
    _setUpDone = true;
    AlreadyHasWeapon();
}

// Needs a PlayerControl on the same object, since the pointer is used unchecked; AwakeProc calls
// this only after finding one. SetValues has to stay ahead of the lines that read the component's
// figures.
void CharacterControl::SetUpPlayer() {
    EnemyLayer = engine::LayerMask::NameToLayer("Enemy");
    _playerControl = GetComponent<PlayerControl>();
    _playerControl->SetValues();
    _maximumHealth = _currentHealth = _playerControl->_healthU;
    // The divisors turn the hero's figures into damage per blow, and a grab deals the mean of the
    // two. A punch figure of 12 gives 4, a kick figure of 5.2 gives 2, and the grab then deals 3.
    _punchDamage = _playerControl->_punchPowerU / 3.0f;
    _kickDamage = _playerControl->_kickPowerU / 2.6f;
    _grabDamage = (_punchDamage + _kickDamage) * 0.5f;
    // A figure of 8 leaves the multiplier at 1, and 4 halves it to 0.5.
    _weaponDamageMuliplyer = _playerControl->_weaponTecniqueU * 0.125f;
    auto powerUpEffect = [](engine::GameObject* holder) -> engine::GameObject* {
        engine::GameObject* go = engine::Instantiate("PowerUpEffect", glm::vec3(0.0f));
        if (!go) return nullptr;
        // Without a holder the effect still exists, but stays unparented at the origin.
        if (holder) {
            go->transform().SetParent(&holder->transform(), false);
            go->transform().SetLocalPosition(glm::vec3(0.0f));
            // The size follows the hand holder's local scale: 20 gives 1 and 10 gives 0.5. Only x
            // is read, so the holder is taken to be scaled evenly.
            float s = holder->transform().localScale().x / 20.0f;
            go->transform().SetLocalScale(glm::vec3(s));
        }
        go->SetActive(false);
        return go;
    };
    powerUpEffectLeft = powerUpEffect(LeftHandWeaponHolder.get());
    powerUpEffectRight = powerUpEffect(RightHandWeaponHolder.get());
    _rot = 0.0f;
    _direction = 1;
}

// The multiplier is reset first because the locomotion speeds set at the end are multiplied by it.
// The transform is fetched here too, in case AwakeProc has not cached it.
void CharacterControl::Start() {
    _powerUpSpeedMultiplyer = 1.0f;
    if (!_myTransform) _myTransform = &transform();
    InstallClipTable();
    SetLocomotionAnimationStates();
}

// Fills the Idle and Walk slots without firing a trigger, unlike SetAnimationState. The speed is
// computed once, so after a change of _powerUpSpeedMultiplyer this must run again: a clip speed of
// 1.2 with a multiplier of 1.5 is stored as 1.8.
void CharacterControl::SetLocomotionAnimationStates() {
    SetAnimFloat("IdleSpeed", _idle._animationSpeed * _powerUpSpeedMultiplyer);
    SetAnimBool("IdleMirror", _idle._mirrorAnimation);
    SetSlotClip("Idle", _idle._animation);
    SetAnimFloat("WalkSpeed", _walk._animationSpeed * _powerUpSpeedMultiplyer);
    SetAnimBool("WalkMirror", _walk._mirrorAnimation);
    SetSlotClip("Walk", _walk._animation);
}

// All parameter names derive from the slot: "Attack" sets AttackSpeed, AttackMirror and the Attack
// clip, then fires the Attack trigger. The trigger comes last so that the state it starts finds
// its own values rather than those of the previous move.
void CharacterControl::SetAnimationState(std::string_view stateName, const AnimationO& animationObj) {
    std::string s(stateName);
    SetAnimFloat(s + "Speed", animationObj._animationSpeed * _powerUpSpeedMultiplyer);
    SetAnimBool(s + "Mirror", animationObj._mirrorAnimation);
    SetSlotClip(s, animationObj._animation);
    SetAnimTrigger(s);
}

void CharacterControl::SetState(AnimStates s) {
    // Setting the current state again does nothing, so the trace holds real changes only.
    if (s == _state) return;
    AnimStates from = _state;
    _state = s;
    if (engine::Trace::Enabled())
        if (engine::Trace::Enabled()) engine::Trace::Emit("state", {{"who", name()}, {"from", engine::EnumToString(from)}, {"to", engine::EnumToString(s)}});
}

// ---------------------------------------------------------------- guards

namespace {
template <class... S>
bool In(AnimStates s, S... set) {
    return ((s == set) || ...);
}
using A = AnimStates;
}  // namespace

// JUMP, AIR and JUMPATTACK are left out on purpose of the list's effect: a fighter in those states
// can still be steered.
bool CharacterControl::CantMove() const {
    return In(_state, A::HIT, A::KNOCKINGDOWN, A::KNOCKDOWN, A::STANDINGUP, A::ATTACK, A::PICK, A::GRAB, A::GRABBED,
              A::DEFENCE, A::DEATH, A::LIFT);
}

// Same list as CantMove except for ATTACK, so a fighter may turn during a swing although it cannot
// walk.
bool CharacterControl::CantRotate() const {
    return In(_state, A::HIT, A::KNOCKINGDOWN, A::KNOCKDOWN, A::STANDINGUP, A::PICK, A::GRAB, A::GRABBED, A::DEFENCE,
              A::DEATH, A::LIFT);
}

// ATTACK is not listed because _attackLock does that work: once the lock opens, the next combo
// blow may start while the state is still ATTACK. GRAB is not listed either, since StrikePrelude
// turns such a strike on the held fighter.
bool CharacterControl::CantAttack() const {
    return _attackLock || In(_state, A::HIT, A::KNOCKINGDOWN, A::KNOCKDOWN, A::STANDINGUP, A::JUMPATTACK, A::GRABBED,
                             A::DEATH, A::LIFT);
}

// The ground distance is measured last, so the cheaper tests can settle the answer without it. It
// also catches a fighter whose state looks grounded but who is more than 0.5 above the floor.
bool CharacterControl::CantJump() {
    return _lifting ||
           In(_state, A::JUMP, A::AIR, A::HIT, A::KNOCKINGDOWN, A::KNOCKDOWN, A::STANDINGUP, A::JUMPATTACK, A::PICK,
              A::GRABBED, A::DEFENCE, A::DEATH, A::LIFT) ||
           DistanceToGround() > 0.5f;
}

// Stricter than CantAttack by JUMP, AIR and PICK: strikes are possible from the air, grabs are
// not.
bool CharacterControl::CantGrab() const {
    return _attackLock || In(_state, A::JUMP, A::AIR, A::HIT, A::KNOCKINGDOWN, A::KNOCKDOWN, A::STANDINGUP,
                             A::JUMPATTACK, A::PICK, A::GRABBED, A::DEATH, A::LIFT);
}

// GRAB, GRABBED and DEFENCE do not refuse here, while carrying something or being in mid-attack
// does.
bool CharacterControl::CantDefence() const {
    return _lifting || In(_state, A::JUMP, A::AIR, A::HIT, A::KNOCKINGDOWN, A::KNOCKDOWN, A::STANDINGUP, A::ATTACK,
                          A::JUMPATTACK, A::PICK, A::DEATH, A::LIFT);
}

// Looser than CantDefence: HIT, ATTACK and _lifting do not refuse here.
bool CharacterControl::CantEskiv() const {
    return In(_state, A::JUMP, A::AIR, A::KNOCKINGDOWN, A::KNOCKDOWN, A::STANDINGUP, A::JUMPATTACK, A::PICK, A::DEATH,
              A::LIFT);
}

// ---------------------------------------------------------------- small shared helpers

bool CharacterControl::PlayerInactive() const { return _playerControl && _playerControl->_inactive; }

// Without a reaction set this hands out a shared empty one, so callers need no null test. The
// static keeps the reference valid after the return.
const ReactionSet& CharacterControl::Reactions() const {
    static const ReactionSet none;
    return _reactions ? *_reactions : none;
}

// Returns a reference into the list, so it must not be kept across a change of that list. An empty
// list is logged under the name in what and yields a shared default animation instead of an
// invalid index.
const AnimationO& CharacterControl::PickRandom(const std::vector<AnimationO>& list, std::string_view what) const {
    static const AnimationO none;
    if (list.empty()) {
        engine::Log::Error("fighter '" + name() + "': animation list " + std::string(what) +
                           " is empty; give the template's reaction set at least one entry there");
        return none;
    }
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

glm::vec3 CharacterControl::RootPosition() const { return _myTransform ? _myTransform->position() : transform().position(); }

// Falls back to the root while no animator transform is known.
glm::vec3 CharacterControl::ModelPosition() const {
    return _animatorTransform ? _animatorTransform->position() : RootPosition();
}

// Switching off and on again restarts an effect that is still playing from the last blow;
// activating an active object would change nothing. It is moved first so that it starts at the new
// place.
void CharacterControl::RestartEffect(engine::GameObject* effect, const glm::vec3& at) const {
    if (!effect) return;
    effect->transform().SetPosition(at);
    effect->SetActive(false);
    effect->SetActive(true);
}

// With no hand holder the object keeps its present parent and the problem is logged. Otherwise its
// local position and rotation are overwritten, so its earlier pose does not matter; the quaternion
// is the identity, with w first.
void CharacterControl::AttachToHand(engine::GameObject& object, engine::GameObject* hand, const glm::vec3& localPos) const {
    if (!hand) {
        engine::Log::Error("fighter '" + name() + "': no hand holder set; '" + object.name + "' stays where it is");
        return;
    }
    object.transform().SetParent(&hand->transform(), false);
    object.transform().SetLocalPosition(localPos);
    object.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CharacterControl::DetachFromHand(engine::GameObject& object) const {
    // An object that has no parent is left untouched, so calling this twice does no harm.
    if (object.transform().parent()) object.transform().SetParent(nullptr, true);
}

}  // namespace game
