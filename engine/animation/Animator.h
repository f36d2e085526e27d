#pragma once
// The animator: runs a state machine asset on an object, samples the clips of its states into
// the bones below it and the properties it names, and delivers clip events and state hooks.
//
// Timing: parameters written during a frame (in Update) are seen in that frame's animation
// step, after the frame's time has been played: a trigger's transition starts at the end of
// the step, so an event the old state passed during the frame still fires. Play() works the
// same way: the old state plays out the frame, then the played state starts at the requested
// time (its hooks run then, and events placed exactly at that time). Bones are found by name below the animator's
// object when a clip first names them; their pose at that moment (or their rig's rest pose) is
// the rest pose the clips' offsets apply to. Bones bound once are written every frame, so a bone
// no playing clip animates returns to rest.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Resources.h"

namespace engine {

enum class AnimatorUpdateMode {
    Normal,        ///< game time (Time::deltaTime): slows with slow motion, stops when paused
    UnscaledTime,  ///< real time: interface windows that animate while the game is paused
};

/// A snapshot of one state as it plays. Transient: valid until the animator next updates.
struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    float normalizedTime = 0.0f;  ///< 0 at the start, 1 at the end of one pass; counts loops
    float length = 0.0f;          ///< seconds of the clip (1 for an empty state)
    float speed = 1.0f;           ///< the state's speed times its speed parameter
    bool loop = false;
    bool mirror = false;
    bool valid = false;           ///< false when there is no such state (no controller, no layer)

    bool IsName(std::string_view n) const { return valid && name == n; }
    bool IsTag(std::string_view t) const { return valid && tag == t; }
};

class Animator : public Component {
    RUMBLE_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    // ---- fields set on the object
    Asset<AnimatorController> controller;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    float speed = 1.0f;  ///< playback rate of everything: states, blends, events

    static void Reflect(FieldList<Animator>& f);

    // ---- set-up
    /// Runs another state machine from its default states (parameters start at their defaults).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// The state machine in use (the `controller` field's unless SetController replaced it).
    const AnimatorController* runtimeController() const;
    /// Installs a clip table (made for this animator's state machine); null removes it.
    void SetOverrideController(std::shared_ptr<AnimatorOverrideController> overrides);
    AnimatorOverrideController* overrideController() const { return _overrides.get(); }
    /// Forgets the bones and objects found so far (after the model was rebuilt).
    void Rebind();
    /// Makes room ahead for a clip this animator may play later, so that its first play
    /// allocates nothing: the bone table gets entries for the clip's bones (and their mirrors)
    /// but nothing is looked up, captured or warned about until the clip first plays, which then
    /// binds exactly as it would have without this. Clips with property curves are left to bind
    /// on first play. Returns whether a binding was made.
    bool BindAhead(const std::shared_ptr<const AnimationClip>& clip);
    /// BindAhead for every clip loaded so far whose bones are all below this object (the clips
    /// of this object's fighter, its weapons and its foes); returns how many were bound ahead.
    int BindAheadLoadedClips();

    // ---- parameters; an unknown name or a name of another type is logged once and ignored
    void SetFloat(std::string_view name, float value);
    /// Moves the float towards `value` like a critically damped spring that settles in about
    /// `dampTime` seconds; call once per frame with that frame's `deltaTime`.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    /// Sets a trigger: it stays set until a transition that tests it is taken, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // ---- layers
    int layerCount() const;
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layer) const;
    /// Weight of an upper layer, 0..1 (the base layer always counts fully).
    void SetLayerWeight(int layer, float weight);

    // ---- states
    /// Plays a state from `normalizedTime`, cutting off what the layer plays, at the end of the
    /// next animation step (layer -1: the first layer that has the state). Exit and enter hooks
    /// run then; a later Play in the same frame wins.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    /// As Play, but blends into the state over `duration` seconds.
    void CrossFadeInFixedTime(std::string_view stateName, float duration, int layer = -1, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state a running transition leads to (invalid when there is none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    /// The clip the layer's current state plays (null for an empty state).
    const AnimationClip* GetCurrentClip(int layer) const;

    /// Advances the state machine by `deltaTime` seconds and applies the pose, properties,
    /// hooks and events. The animation system calls it once per frame; tests may call it.
    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    // Runtime structures, public for the implementation files only.
    struct BonePose {
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 position{0.0f};
    };
    struct ClipBinding;
    struct StateRun {
        int state = -1;
        float time = 0.0f;    ///< normalized, counts loops
        float cursor = 0.0f;  ///< events and exit points up to here are done
        std::shared_ptr<const AnimationClip> clip;
        bool mirror = false;
        bool entered = false;      ///< enter hooks have run
        bool eventsFresh = true;   ///< events exactly at `cursor` are still due (just started)
        bool exitFresh = true;     ///< exit points exactly at `cursor` are still due
        ClipBinding* binding = nullptr;
    };
    struct Pending {
        bool set = false;
        int state = -1;
        float normalizedTime = 0.0f;
        float fade = 0.0f;
    };
    struct LayerRuntime {
        StateRun current;
        StateRun next;
        bool inTransition = false;
        float transitionElapsed = 0.0f;
        float transitionDuration = 0.0f;
        float weight = 1.0f;
        Pending pending;
        std::vector<char> mask;        ///< per bone slot: driven by this layer
        std::vector<BonePose> pose;    ///< scratch
        std::vector<BonePose> blend;   ///< scratch
        int behaviourBase = 0;         ///< first behaviour list of this layer in _behaviours
    };
    struct Param {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f;  ///< damping state
    };
    struct BoneSlot {
        std::string name;
        Ref<GameObject> object;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool bound = true;  ///< false: an entry made ahead, not yet looked up (never written)
    };
    struct PropertySlot {
        Ref<GameObject> object;
        const PropertyCurve* curve = nullptr;  ///< the first curve bound to it (kind, names)
        float layerValue[4] = {0, 0, 0, 0};
        float layerWeight = 0.0f;
        float value[4] = {0, 0, 0, 0};
        bool has = false;
        bool warned = false;  ///< nobody took it, and that was said
    };
    struct ClipBinding {
        std::vector<int> bone;          ///< bone slot per bone curve
        std::vector<int> mirroredBone;  ///< bone slot of the opposite side per bone curve
        std::vector<int> property;      ///< property slot per property curve
        bool ready = true;              ///< false: made ahead, bound on first play
    };

private:
    friend struct AnimatorInternals;

    void EnsureRuntime();
    void ResetRuntime();
    int ParamIndex(std::string_view name, AnimatorParameterType type) const;
    void Warn(const std::string& key, const std::string& text) const;
    std::string Describe() const;

    // state machine (Animator_StateMachine.cpp)
    void StepLayer(int layer, float deltaTime);
    void ApplyPending(int layer);
    StateRun MakeRun(int layer, int state, float normalizedTime);
    void EnterRun(int layer, StateRun& run);
    void ExitRun(int layer, StateRun& run);
    void AdvanceRun(int layer, StateRun& run, float toTime);
    float RateOf(int layer, const StateRun& run) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void StartTransition(int layer, int destination, float duration, float offset);
    void CompleteTransition(int layer);
    const AnimatorTransition* FindExitTransition(int layer, float upTo, float& point) const;
    const AnimatorTransition* FindConditionTransition(int layer) const;
    const AnimatorTransition* FindAnyStateTransition(int layer, int playing) const;
    void CollapseTransition(int layer);
    void RefreshRun(int layer, StateRun& run);
    void UpdateHooks(int layer, StateRun& run);
    AnimatorStateInfo InfoOf(int layer, const StateRun& run) const;
    std::shared_ptr<const AnimationClip> ClipOf(int layer, int state) const;
    void FireEvents(int layer, StateRun& run, float to);
    void Dispatch(const AnimationEvent& authored, const AnimationClip& clip, int layer);

    // pose (Animator_Pose.cpp)
    ClipBinding* BindingFor(const std::shared_ptr<const AnimationClip>& clip);
    int BoneSlotFor(const std::string& name, bool mustExist);
    void FillBinding(const AnimationClip& clip, ClipBinding& binding);
    int AheadSlotFor(const std::string& name);
    int PropertySlotFor(const PropertyCurve& curve);
    void SampleRun(StateRun& run, std::vector<BonePose>& out);
    void AccumulateProperties(const StateRun& run, float weight);
    void ApplyPose();
    void BindLayers();
    /// Samples one layer into its pose (cross-fading in a transition); returns the share of the
    /// layer a clip fills (0 when nothing plays) and sets `fade` to the transition's progress.
    float SampleLayer(LayerRuntime& layer, float& fade);
    /// Blends the layers into the bone offsets (_final) and the property slots' values.
    void BlendLayers();
    void BlendLayerProperties(LayerRuntime& layer, float layerWeight, float fade);
    void ApplyBones();
    void ApplyProperties();
    void ApplyCustomProperty(PropertySlot& slot, GameObject& object);
    void RebuildMasks();

    std::shared_ptr<const AnimatorController> _controller;
    std::shared_ptr<AnimatorOverrideController> _overrides;
    std::vector<Param> _params;
    std::vector<LayerRuntime> _layers;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;  ///< per layer state
    bool _runtimeReady = false;
    bool _resetOnEnable = false;
    bool _inAdvance = false;

    std::vector<BoneSlot> _bones;
    std::unordered_map<std::string, int> _boneIndex;
    std::vector<PropertySlot> _propertySlots;
    std::unordered_map<std::string, int> _propertyIndex;
    std::unordered_map<const AnimationClip*, ClipBinding> _bindings;
    std::vector<std::shared_ptr<const AnimationClip>> _boundClips;  ///< keeps bound clips alive
    std::vector<BonePose> _final;
    mutable std::unordered_set<std::string> _warned;
};

/// The opposite side's bone name: "HandL" <-> "HandR", "LeftFoot" <-> "RightFoot",
/// "ArmLeft" <-> "ArmRight"; a name without a side is its own mirror.
std::string MirrorBoneName(std::string_view name);

}  // namespace engine

RUMBLE_ENUM(engine::AnimatorUpdateMode, {engine::AnimatorUpdateMode::Normal, "Normal"},
            {engine::AnimatorUpdateMode::UnscaledTime, "UnscaledTime"});
