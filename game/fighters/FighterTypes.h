#pragma once
// The fighter's data records and enumerations: animations, attacks, reactions and grabs as the
// fighter templates and the shared attack, reaction and grab assets describe them.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/ScratchList.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Resources.h"

namespace engine {
struct AnimationClip;
class Component;
}

namespace game {

struct HitListSite;
/// The components a hit box or an overlap query reached: a list lent for the caller's use
/// (swings are checked every few frames, and a steady battle allocates nothing).
using HitList = engine::PooledList<engine::Component*, HitListSite>;

enum class AnimStates : int32_t {
    IDLE = 0,
    JUMP = 1,
    AIR = 2,
    HIT = 3,
    KNOCKINGDOWN = 4,
    KNOCKDOWN = 5,
    STANDINGUP = 6,
    ATTACK = 7,
    JUMPATTACK = 8,
    PICK = 9,
    GRAB = 10,
    GRABBED = 11,
    DEFENCE = 12,
    DEATH = 13,
    LIFT = 14,
    POWERINGUP = 15,
};

enum class AttackType : int32_t { FaceAttack = 0, BoddyAttack = 1, LegAttack = 2, GroundAttack = 3, JumpAttack = 4 };
enum class AttackDirection : int32_t { Left = 0, Right = 1 };
enum class Hand : int32_t { Left = 0, Right = 1, Both = 2 };
enum class cinsiyet : int32_t { Male = 0, Female = 1 };

using ClipRef = engine::Asset<engine::AnimationClip>;

/// One clip with its playback speed and mirror flag, as written to a clip slot.
struct AnimationO {
    ClipRef _animation;
    float _animationSpeed = 1.0f;
    bool _mirrorAnimation = false;

    static void Reflect(engine::FieldList<AnimationO>& f);
};

/// One strike: the attacker's animation, where it lands, and its hit box.
struct AttackO {
    AnimationO Attack;
    AttackType _attackType = AttackType::FaceAttack;
    AttackDirection _attackDirection = AttackDirection::Left;
    float _hitPosition = 0.0f;
    bool _poweredAttack = false;
    bool _knockDown = false;
    glm::vec2 CollSize{0.0f};  ///< x: reach in front of the attacker, y: half height of the box
    std::vector<AnimationO> _customReactions;

    static void Reflect(engine::FieldList<AttackO>& f);
};

/// A shared asset of strikes: a combo played in order, or a pool drawn at random.
struct AttackSet {
    bool _comboStyle = false;
    std::vector<AttackO> _attacks;
    std::string resourcePath;

    static void Reflect(engine::FieldList<AttackSet>& f);
};

/// The eighteen reaction lists a fighter draws its hit, dodge and death animations from.
struct ReactionSet {
    std::vector<AnimationO> _leftFaceWeak, _rightFaceWeak;
    std::vector<AnimationO> _leftFaceHeavy, _rightFaceHeavy;
    std::vector<AnimationO> _leftBodyWeak, _rightBodyWeak;
    std::vector<AnimationO> _leftBodyHeavy, _rightBodyHeavy;
    std::vector<AnimationO> _leftLegWeak, _rightLegWeak;
    std::vector<AnimationO> _leftLegHeavy, _rightLegHeavy;
    std::vector<AnimationO> _ground;
    std::vector<AnimationO> _leftFaceEskiv, _rightFaceEskiv;
    std::vector<AnimationO> _diesGround;
    std::vector<AnimationO> _diesStandingUp;
    std::vector<AnimationO> _diesStand;
    std::string resourcePath;

    static void Reflect(engine::FieldList<ReactionSet>& f);
};

/// One grab step: the grabber's and the held fighter's clips.
struct GrabAnimations {
    ClipRef Attack;
    ClipRef AttackIdle;
    ClipRef Reaction;
    ClipRef ReactionIdle;
    float _animSpeed = 1.0f;
    float _hitPosition = 0.0f;

    static void Reflect(engine::FieldList<GrabAnimations>& f);
};

/// A grab: its steps in order, the escape clips and the hold distance.
struct GrabSet {
    float _grapPosition = 0.0f;
    float _releaseTime = 0.0f;
    std::vector<GrabAnimations> _grabbCombos;
    GrabAnimations _escape;
    /// Step counter of the grab in progress. The fighter plays a private copy of the shared
    /// asset, so two grabs made from the same asset at once never step each other's counter.
    int _comboInd = 0;
    std::string resourcePath;

    static void Reflect(engine::FieldList<GrabSet>& f);
};

/// Names of the states for traces and messages.
const char* AnimStateName(AnimStates s);

/// Makes the loader refuse a field's value: after `name` is read, `problem(value, object)` answers
/// what is wrong with it (empty when nothing is), and the load fails naming the file and the field.
template <class T, class F, class Problem>
void RefuseOnLoad(engine::FieldList<T>& f, std::string_view name, F T::*member, Problem problem) {
    for (engine::FieldInfo& info : f.fields) {
        if (info.name != name) continue;
        info.read = [read = info.read, member, problem](void* o, const engine::Json& j, engine::LoadContext& ctx) {
            read(o, j, ctx);
            T& object = *static_cast<T*>(o);
            const std::string what = problem(object.*member, object);
            if (!what.empty()) ctx.Fail(what);
        };
    }
}

/// Writes an error once per distinct text in the current scene (a new battle says it again):
/// faults of a template that a fighter meets again on every blow or grab.
void LogFaultOnce(const std::string& text);

}  // namespace game

RUMBLE_ENUM(game::AnimStates, {game::AnimStates::IDLE, "IDLE"}, {game::AnimStates::JUMP, "JUMP"},
            {game::AnimStates::AIR, "AIR"}, {game::AnimStates::HIT, "HIT"},
            {game::AnimStates::KNOCKINGDOWN, "KNOCKINGDOWN"}, {game::AnimStates::KNOCKDOWN, "KNOCKDOWN"},
            {game::AnimStates::STANDINGUP, "STANDINGUP"}, {game::AnimStates::ATTACK, "ATTACK"},
            {game::AnimStates::JUMPATTACK, "JUMPATTACK"}, {game::AnimStates::PICK, "PICK"},
            {game::AnimStates::GRAB, "GRAB"}, {game::AnimStates::GRABBED, "GRABBED"},
            {game::AnimStates::DEFENCE, "DEFENCE"}, {game::AnimStates::DEATH, "DEATH"},
            {game::AnimStates::LIFT, "LIFT"}, {game::AnimStates::POWERINGUP, "POWERINGUP"});
RUMBLE_ENUM(game::AttackType, {game::AttackType::FaceAttack, "FaceAttack"},
            {game::AttackType::BoddyAttack, "BoddyAttack"}, {game::AttackType::LegAttack, "LegAttack"},
            {game::AttackType::GroundAttack, "GroundAttack"}, {game::AttackType::JumpAttack, "JumpAttack"});
RUMBLE_ENUM(game::AttackDirection, {game::AttackDirection::Left, "Left"}, {game::AttackDirection::Right, "Right"});
RUMBLE_ENUM(game::Hand, {game::Hand::Left, "Left"}, {game::Hand::Right, "Right"}, {game::Hand::Both, "Both"});
RUMBLE_ENUM(game::cinsiyet, {game::cinsiyet::Male, "Male"}, {game::cinsiyet::Female, "Female"});
