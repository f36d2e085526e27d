#pragma once
// State machine assets, read strictly from JSON, and the per-animator clip override table.
//
// File format (resources/<path>.json):
//   {
//     "parameters": [
//       {"name": "Speed", "type": "Float", "default": 0},
//       {"name": "Jump", "type": "Bool"},  {"name": "Attack", "type": "Trigger"},  {"name": "Combo", "type": "Int"}
//     ],
//     "layers": [{
//       "name": "Base", "weight": 1,
//       "mask": ["Spine"],                 optional: these bones and everything below them
//       "defaultState": "Idle",            optional: the first state otherwise
//       "states": [{
//         "name": "Attack", "tag": "",
//         "slot": "Attack",                clip slot the override table addresses; defaults to the name
//         "clip": "Animations/Punch1",     the clip the slot holds by default (optional: an empty state)
//         "speed": 1, "speedParameter": "AttackSpeed", "mirrorParameter": "AttackMirror",
//         "behaviours": [{"type": "ChangeState", "_animStates": "ATTACK"}],
//         "transitions": [{"to": "Idle", "exitTime": 0.9, "duration": 0.1}]
//       }],
//       "anyStateTransitions": [{
//         "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}],
//         "duration": 0.05, "canTransitionToSelf": true
//       }]
//     }]
//   }
// Transition fields: "to", "conditions" ([{parameter, mode: If | IfNot | Greater | Less |
// Equals | NotEqual, threshold}]), "exitTime" (normalized; present means the transition waits
// for it: below 1 it is checked at that point of every loop, from 1 on at any time after it),
// "duration" (seconds), "offset" (normalized start of the destination), "canTransitionToSelf"
// (any-state transitions only, default false). A transition without exit time needs a condition.
// Any-state transitions are checked before the state's own, each list in order; they may also
// cut into a running blend (the others wait for it to finish).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    float duration = 0.0f;  ///< seconds
    float offset = 0.0f;    ///< normalized start time of the destination
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    int slot = -1;  ///< index into the controller's slots; -1 for an empty state
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    int speedParameter = -1;   ///< float parameter multiplying the speed, or -1
    int mirrorParameter = -1;  ///< bool parameter mirroring the clip, or -1
    std::vector<AnimatorTransition> transitions;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;  ///< templates; animators clone them
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    std::vector<std::string> mask;  ///< bone names whose subtrees the layer drives; empty: all
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;

    int FindState(std::string_view name) const;
};

class AnimatorController {
public:
    std::string name;
    std::string resourcePath;  ///< set by Resources
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<std::string> slots;  ///< clip slot names, in first-use order

    int FindParameter(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    /// The clip the asset has in a slot (that of the first state using it).
    std::shared_ptr<const AnimationClip> DefaultClip(int slot) const;

    static std::shared_ptr<AnimatorController> LoadAsset(const Json& j, LoadContext& ctx);
    /// Reads a state machine from JSON held in memory; throws ResourceError naming `label`.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& label);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> _parameterIndex;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> _slotIndex;
    std::vector<std::shared_ptr<const AnimationClip>> _slotDefaults;
};

/// A per-animator copy of a state machine's clip table: replaces the clip of a slot by slot
/// name. Copy it to give each fighter its own table made from a template's.
class AnimatorOverrideController {
public:
    explicit AnimatorOverrideController(std::shared_ptr<const AnimatorController> controller);

    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }
    /// The clip a slot plays now: the override, or the asset's own.
    std::shared_ptr<const AnimationClip> GetClip(std::string_view slot) const;
    /// Replaces a slot's clip (null restores the asset's). Logs and returns false for a slot the
    /// state machine does not have.
    bool SetClip(std::string_view slot, std::shared_ptr<const AnimationClip> clip);
    /// Override of slot `index`, or null when the slot plays the asset's clip.
    const std::shared_ptr<const AnimationClip>& Override(int index) const { return _clips[static_cast<size_t>(index)]; }
    std::vector<std::string> Slots() const { return _controller->slots; }

private:
    std::shared_ptr<const AnimatorController> _controller;
    std::vector<std::shared_ptr<const AnimationClip>> _clips;
};

}  // namespace engine

RUMBLE_ENUM(engine::AnimatorParameterType, {engine::AnimatorParameterType::Float, "Float"},
            {engine::AnimatorParameterType::Int, "Int"}, {engine::AnimatorParameterType::Bool, "Bool"},
            {engine::AnimatorParameterType::Trigger, "Trigger"});
RUMBLE_ENUM(engine::AnimatorConditionMode, {engine::AnimatorConditionMode::If, "If"},
            {engine::AnimatorConditionMode::IfNot, "IfNot"}, {engine::AnimatorConditionMode::Greater, "Greater"},
            {engine::AnimatorConditionMode::Less, "Less"}, {engine::AnimatorConditionMode::Equals, "Equals"},
            {engine::AnimatorConditionMode::NotEqual, "NotEqual"});
