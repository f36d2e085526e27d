/*
 * Keeps the playing side of a state machine: parameter values, one runtime record per layer and
 * private copies of the state behaviours, all built from a shared read-only asset. Most queries
 * and setters call EnsureRuntime first, which builds that data on first use, so they work before
 * the first step. Requests to play a state are only noted on their layer; Advance then steps the
 * layers in order and applies the pose. A wrong name, type or layer leaves the runtime data
 * unchanged or yields a neutral value.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"

namespace engine {

Animator::Animator() = default;

// Covers an animator destroyed while still registered, since the system was handed a raw pointer
// to it.
Animator::~Animator() { AnimationSystem::Instance().Unregister(this); }

void Animator::Reflect(FieldList<Animator>& f) {
    f.Add("controller", &Animator::controller).Add("updateMode", &Animator::updateMode).Add("speed", &Animator::speed);
}

RUMBLE_REGISTER_COMPONENT(Animator);

void Animator::OnEnable() {
    if (_resetOnEnable) {
        // Deactivating the object sends the state machine back to its start, as the hierarchy
        // coming back is a fresh appearance (a window reopened, an enemy let in); parameters
        // and the clip table stay.
        _resetOnEnable = false;
        // ResetRuntime reads _controller, so it needs a built runtime; without one, EnsureRuntime
        // will start from the defaults anyway.
        if (_runtimeReady) ResetRuntime();
    }
    AnimationSystem::Instance().Register(this);
}

void Animator::OnDisable() {
    AnimationSystem::Instance().Unregister(this);
    // Switching off just this component while its object stays active leaves the flag alone, so
    // the states resume where they stopped.
    if (!gameObject().activeInHierarchy()) _resetOnEnable = true;
}

std::string Animator::Describe() const {
    std::string where = "Animator on '" + gameObject().Path() + "'";
    if (_controller) where += " (state machine '" + _controller->name + "')";
    return where;
}

void Animator::Warn(const std::string& key, const std::string& text) const {
    // insert reports true only for a new key, so a mistake repeated each frame is logged once.
    // Callers that share a key, such as "no-controller", also share that single message.
    if (_warned.insert(key).second) Log::Error(Describe() + ": " + text);
}

// ---------------------------------------------------------------- set-up

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    // Advance is walking _layers while this flag is set; clearing them below would destroy the run
    // being stepped.
    if (_inAdvance) {
        Warn("swap-in-update", "cannot change its state machine from inside its own hooks or events; ignored");
        return;
    }
    _controller = std::move(c);
    // A clip table is sized by the slots of the machine it was made for, so it survives only if
    // that same machine is set again.
    if (_overrides && _overrides->controller() != _controller) _overrides.reset();
    // Parameter values and pending Play requests go too, even when the same machine is passed
    // again. After a null machine, the next EnsureRuntime falls back to the controller field.
    _runtimeReady = false;
    _params.clear();
    _layers.clear();
    _behaviours.clear();
}

const AnimatorController* Animator::runtimeController() const {
    const_cast<Animator*>(this)->EnsureRuntime();
    return _controller.get();
}

void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrideController> overrides) {
    // Loads the machine from the controller field first; otherwise a table made for that machine
    // would be compared with null and refused.
    EnsureRuntime();
    if (overrides && overrides->controller() != _controller) {
        Warn("override-mismatch", "the clip table given was made for another state machine; ignored");
        return;
    }
    _overrides = std::move(overrides);
}

void Animator::EnsureRuntime() {
    if (_runtimeReady) return;
    // The field is read only while no machine is in use, so changing it later has no effect here.
    // With neither set, the runtime stays unbuilt and each later call tries again.
    if (!_controller && controller) _controller = controller.ptr;
    if (!_controller) return;
    // Set before the work below, so that a nested EnsureRuntime call returns at once instead of
    // building again.
    _runtimeReady = true;
    _params.assign(_controller->parameters.size(), Param{});
    for (size_t i = 0; i < _params.size(); ++i) {
        const auto& p = _controller->parameters[i];
        _params[i].f = p.defaultFloat;
        _params[i].i = p.defaultInt;
        _params[i].b = p.defaultBool;
    }
    _behaviours.clear();
    _layers.assign(_controller->layers.size(), LayerRuntime{});
    for (size_t li = 0; li < _layers.size(); ++li) {
        // The behaviour lists of all layers lie in one flat vector, in state order. If layer 0 has
        // 3 states, layer 1 has base 3 and its state 1 is found at 3 + 1 = 4.
        _layers[li].behaviourBase = static_cast<int>(_behaviours.size());
        for (const auto& s : _controller->layers[li].states) {
            std::vector<std::unique_ptr<StateMachineBehaviour>> own;
            // The asset is shared and const, so each animator clones the behaviours and any state
            // they keep stays its own.
            for (const auto& b : s.behaviours) own.push_back(b->Clone());
            _behaviours.push_back(std::move(own));
        }
    }
    ResetRuntime();
    RebuildMasks();
}

// Needs _layers already sized to the controller's layers. Weights set through SetLayerWeight
// return to the asset's defaults, and a pending Play or a running transition is dropped.
void Animator::ResetRuntime() {
    for (size_t li = 0; li < _layers.size(); ++li) {
        LayerRuntime& L = _layers[li];
        const AnimatorLayer& def = _controller->layers[li];
        L.weight = def.defaultWeight;
        L.inTransition = false;
        L.pending = {};
        L.current = MakeRun(static_cast<int>(li), def.defaultState, 0.0f);
        L.next = {};
    }
}

void Animator::Rebind() {
    _bones.clear();
    _boneIndex.clear();
    _propertySlots.clear();
    _propertyIndex.clear();
    _bindings.clear();
    _boundClips.clear();
    // The runs hold raw pointers to clip bindings, which must not outlive the table cleared above.
    // Masks are indexed by bone slot, so they are void once the slots are gone; the states and
    // their times carry on.
    for (auto& L : _layers) {
        L.current.binding = nullptr;
        L.next.binding = nullptr;
        L.mask.clear();
    }
}

// ---------------------------------------------------------------- parameters

int Animator::ParamIndex(std::string_view name, AnimatorParameterType type) const {
    // The cast lets a const getter trigger the lazy build. The result is an index into _params, or
    // -1 after a warning, which setters ignore and getters turn into 0 or false.
    const_cast<Animator*>(this)->EnsureRuntime();
    if (!_controller) {
        Warn("no-controller", "has no state machine; parameter '" + std::string(name) + "' ignored");
        return -1;
    }
    const int i = _controller->FindParameter(name);
    if (i < 0) {
        Warn("param:" + std::string(name), "no parameter named '" + std::string(name) + "'");
        return -1;
    }
    const auto actual = _controller->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        Warn("type:" + std::string(name) + ":" + EnumToString(type),
             "parameter '" + std::string(name) + "' is a " + EnumToString(actual) + ", not a " + EnumToString(type));
        return -1;
    }
    return i;
}

// Accepts a parameter of whatever type and logs nothing, so it suits a test before a setter that
// would warn.
bool Animator::HasParameter(std::string_view name) const {
    const_cast<Animator*>(this)->EnsureRuntime();
    return _controller && _controller->FindParameter(name) >= 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = ParamIndex(name, AnimatorParameterType::Float);
    if (i < 0) return;
    _params[static_cast<size_t>(i)].f = value;
    // Drops leftover damping speed, so a later damped call starts from rest at the new value.
    _params[static_cast<size_t>(i)].velocity = 0.0f;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int i = ParamIndex(name, AnimatorParameterType::Float);
    if (i < 0) return;
    Param& p = _params[static_cast<size_t>(i)];
    if (dampTime <= 0.0f) {
        p.f = value;
        p.velocity = 0.0f;
        return;
    }
    // With no time passed the value and its speed stay as they are.
    if (deltaTime <= 0.0f) return;
    // Critically damped spring (exact for a constant target up to the exponential's
    // approximation), so the value settles without overshooting whatever the frame rate.
    const float omega = 2.0f / dampTime;
    // Example: from 0 at rest towards 1 with dampTime 0.1 and deltaTime 0.01, omega is 20, x 0.2,
    // e about 0.819, change -1 and temp -0.2. The speed becomes about 3.28 and the value 1 - 1.2 *
    // 0.819, about 0.017: a soft start that picks up over the next frames.
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = p.f - value;
    const float temp = (p.velocity + omega * change) * deltaTime;
    p.velocity = (p.velocity - omega * temp) * e;
    float out = value + (change + temp) * e;
    // Never step past the target.
    if ((value - p.f > 0.0f) == (out > value)) {
        // A rising value is caught when it comes out above the target, a falling one when it comes
        // out at or below it; one comparison serves both directions.
        out = value;
        p.velocity = 0.0f;
    }
    p.f = out;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParamIndex(name, AnimatorParameterType::Float);
    return i < 0 ? 0.0f : _params[static_cast<size_t>(i)].f;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = ParamIndex(name, AnimatorParameterType::Int);
    if (i >= 0) _params[static_cast<size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int i = ParamIndex(name, AnimatorParameterType::Int);
    return i < 0 ? 0 : _params[static_cast<size_t>(i)].i;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParamIndex(name, AnimatorParameterType::Bool);
    if (i >= 0) _params[static_cast<size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    // A trigger reads as a bool too: set until consumed.
    const_cast<Animator*>(this)->EnsureRuntime();
    // Triggers are looked up first because ParamIndex, asked for a Bool, would warn and reject
    // them.
    if (_controller) {
        const int t = _controller->FindParameter(name);
        if (t >= 0 && _controller->parameters[static_cast<size_t>(t)].type == AnimatorParameterType::Trigger)
            return _params[static_cast<size_t>(t)].b;
    }
    const int i = ParamIndex(name, AnimatorParameterType::Bool);
    return i < 0 ? false : _params[static_cast<size_t>(i)].b;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = ParamIndex(name, AnimatorParameterType::Trigger);
    if (i >= 0) _params[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = ParamIndex(name, AnimatorParameterType::Trigger);
    if (i >= 0) _params[static_cast<size_t>(i)].b = false;
}

// ---------------------------------------------------------------- layers

int Animator::layerCount() const {
    const_cast<Animator*>(this)->EnsureRuntime();
    return static_cast<int>(_layers.size());
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    const_cast<Animator*>(this)->EnsureRuntime();
    return _controller ? _controller->FindLayer(layerName) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    const_cast<Animator*>(this)->EnsureRuntime();
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return 0.0f;
    return _layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    EnsureRuntime();
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        Warn("layer:" + std::to_string(layer), "no layer " + std::to_string(layer) + "; weight ignored");
        return;
    }
    _layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- states

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // A zero-length fade is a cut, so both calls share one search and one pending request.
    CrossFadeInFixedTime(stateName, 0.0f, layer, normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float duration, int layer, float normalizedTime) {
    EnsureRuntime();
    if (!_controller) {
        Warn("no-controller", "has no state machine; cannot play '" + std::string(stateName) + "'");
        return;
    }
    int found = -1;
    int state = -1;
    for (int li = 0; li < static_cast<int>(_layers.size()); ++li) {
        // A layer of 0 or more restricts the search to that layer; a negative one takes the first
        // layer, from the base up, that has the state.
        if (layer >= 0 && li != layer) continue;
        state = _controller->layers[static_cast<size_t>(li)].FindState(stateName);
        if (state >= 0) {
            found = li;
            break;
        }
    }
    if (found < 0) {
        Warn("state:" + std::string(stateName) + ":" + std::to_string(layer),
             "no state '" + std::string(stateName) + "'" + (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
        return;
    }
    // Overwrites an earlier request on the same layer. The values follow the order of Pending's
    // fields, start time before fade, the reverse of this function's parameters.
    _layers[static_cast<size_t>(found)].pending = {true, state, std::max(0.0f, normalizedTime), std::max(0.0f, duration)};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureRuntime();
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return {};
    return InfoOf(layer, _layers[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const_cast<Animator*>(this)->EnsureRuntime();
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return {};
    const LayerRuntime& L = _layers[static_cast<size_t>(layer)];
    // Outside a transition the next run means nothing, so an invalid info is returned instead of
    // its contents.
    return L.inTransition ? InfoOf(layer, L.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    const_cast<Animator*>(this)->EnsureRuntime();
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return false;
    return _layers[static_cast<size_t>(layer)].inTransition;
}

const AnimationClip* Animator::GetCurrentClip(int layer) const {
    const_cast<Animator*>(this)->EnsureRuntime();
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return nullptr;
    // The caller gets a borrowed pointer; ownership stays with the run's shared_ptr.
    return _layers[static_cast<size_t>(layer)].current.clip.get();
}

void Animator::Advance(float deltaTime) {
    EnsureRuntime();
    // The flag also stops a hook or event that calls Advance from stepping the layers a second
    // time.
    if (!_controller || _inAdvance) return;
    _inAdvance = true;
    // Neither factor can run time backwards: 0.02 s at speed 1.5 gives 0.03, at speed -1 gives 0.
    // The layers are still stepped and the pose applied when dt is 0.
    const float dt = std::max(0.0f, deltaTime) * std::max(0.0f, speed);
    for (int li = 0; li < static_cast<int>(_layers.size()); ++li) StepLayer(li, dt);
    ApplyPose();
    _inAdvance = false;
}

std::string MirrorBoneName(std::string_view n) {
    // The strict size test means a bare "Left" or "L" is not taken for a side and comes back
    // unchanged.
    auto ends = [&](std::string_view s) { return n.size() > s.size() && n.substr(n.size() - s.size()) == s; };
    auto starts = [&](std::string_view s) { return n.size() > s.size() && n.substr(0, s.size()) == s; };
    const std::string name(n);
    // Only the first match is swapped, whole words before single letters and, for words, the end
    // before the start. "KneeRight" keeps 9 - 5 = 4 letters and becomes "KneeLeft"; "LeftHandL"
    // becomes "RightHandL". Case counts, so a final "l" is no side.
    if (ends("Left")) return name.substr(0, name.size() - 4) + "Right";
    if (ends("Right")) return name.substr(0, name.size() - 5) + "Left";
    if (starts("Left")) return "Right" + name.substr(4);
    if (starts("Right")) return "Left" + name.substr(5);
    if (ends("L")) return name.substr(0, name.size() - 1) + "R";
    if (ends("R")) return name.substr(0, name.size() - 1) + "L";
    return name;
}

}  // namespace engine
