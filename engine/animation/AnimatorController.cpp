/*
 * Reads a state machine from JSON into an asset whose parameters, states and clip slots refer to
 * each other by index, and keeps tables that replace its clips slot by slot. Loading runs in a
 * fixed order: parameters first, then layer by layer the state names, the state details and the
 * any-state transitions, because each step looks up names from those before it. Errors go to the
 * load context, whose PathScope objects track the place in the document, and the code after a
 * ctx.Fail relies on it not returning. Override tables share the asset and fall back to its
 * default clips.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace engine {
namespace {

// The object test comes first, so that the key check and the reads that follow can look up keys.
// The text in what brings its own article, giving messages like "expected a state object, got
// ...".
void CheckKeys(const Json& j, std::initializer_list<std::string_view> known, const char* what, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail(std::string("expected ") + what + " object, got " + JsonTypeName(j));
    RequireKnownKeys(j, known, what, ctx);
}

template <class T>
void ReadOptional(const Json& j, const char* key, T& out, LoadContext& ctx) {
    // A missing key leaves out untouched, so callers put the default there first, as LoadAsset
    // does with the name "Layer0".
    if (!j.contains(key)) return;
    PathScope s(ctx, key);
    Serializer<T>::Read(j[key], out, ctx);
}

const Json& RequireList(const Json& j, const char* key, LoadContext& ctx) {
    // Static because a reference is returned: a missing key then reads as an empty list that
    // outlives the call. Otherwise the result points into j, which must stay alive while the list
    // is used.
    static const Json empty = Json::array();
    if (!j.contains(key)) return empty;
    const Json& v = j[key];
    if (!v.is_array()) {
        // The scope is opened only for the error; callers open their own around the entries, and a
        // scope kept here would be closed on return anyway.
        PathScope s(ctx, key);
        ctx.Fail("expected a list, got " + JsonTypeName(v));
    }
    return v;
}

void ReadParameters(const Json& list, AnimatorController& c, LoadContext& ctx) {
    PathScope scope(ctx, "parameters");
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope p(ctx, i);
        const Json& pj = list[i];
        CheckKeys(pj, {"name", "type", "default"}, "a parameter", ctx);
        AnimatorParameter param;
        ReadOptional(pj, "name", param.name, ctx);
        if (param.name.empty()) ctx.Fail("a parameter needs a \"name\"");
        if (!pj.contains("type")) ctx.Fail("parameter '" + param.name + "' needs a \"type\" (Float, Int, Bool, Trigger)");
        // The type has to be known before the default, as it picks both the reader and the field.
        // A Float with default 1.5 sets defaultFloat and leaves defaultInt and defaultBool alone.
        ReadOptional(pj, "type", param.type, ctx);
        if (pj.contains("default")) {
            PathScope d(ctx, "default");
            switch (param.type) {
                case AnimatorParameterType::Float: Serializer<float>::Read(pj["default"], param.defaultFloat, ctx); break;
                case AnimatorParameterType::Int: Serializer<int>::Read(pj["default"], param.defaultInt, ctx); break;
                case AnimatorParameterType::Bool: Serializer<bool>::Read(pj["default"], param.defaultBool, ctx); break;
                case AnimatorParameterType::Trigger: ctx.Fail("a trigger has no default");
            }
        }
        // Tested before the push, or the parameter would find itself. Unique names let a name
        // stand for exactly one index.
        if (c.FindParameter(param.name) >= 0) ctx.Fail("parameter '" + param.name + "' is declared twice");
        c.parameters.push_back(std::move(param));
    }
}

int ParameterOf(const AnimatorController& c, const Json& j, const char* key, AnimatorParameterType want1,
                AnimatorParameterType want2, const char* role, LoadContext& ctx) {
    std::string name;
    ReadOptional(j, key, name, ctx);
    // A missing key and an empty name both mean that no parameter is used, reported as -1; a name
    // that is given but unknown is an error.
    if (name.empty()) return -1;
    PathScope s(ctx, key);
    const int p = c.FindParameter(name);
    // The lookup result is used as an index just below, so an unknown name has to stop here.
    if (p < 0) ctx.Fail("unknown parameter '" + name + "' (declare it under \"parameters\")");
    const auto type = c.parameters[static_cast<size_t>(p)].type;
    if (type != want1 && type != want2)
        ctx.Fail(std::string(role) + " '" + name + "' must be a " + EnumToString(want1) + " parameter, not a " +
                 EnumToString(type));
    return p;
}

void ReadConditions(const Json& list, const AnimatorController& c, AnimatorTransition& t, LoadContext& ctx) {
    PathScope scope(ctx, "conditions");
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope ci(ctx, i);
        const Json& cj = list[i];
        CheckKeys(cj, {"parameter", "mode", "threshold"}, "a condition", ctx);
        AnimatorCondition cond;
        std::string name;
        ReadOptional(cj, "parameter", name, ctx);
        if (name.empty()) ctx.Fail("a condition needs a \"parameter\"");
        {
            // This scope ends with the block, so that errors in the mode or threshold are not
            // reported under "parameter".
            PathScope ps(ctx, "parameter");
            cond.parameter = c.FindParameter(name);
            if (cond.parameter < 0) ctx.Fail("unknown parameter '" + name + "' (declare it under \"parameters\")");
        }
        const auto type = c.parameters[static_cast<size_t>(cond.parameter)].type;
        const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // The default mode follows the parameter's type, so a Bool or Trigger condition may give
        // just its name and means "is set". It must be chosen before "mode" is read over it.
        cond.mode = boolish ? AnimatorConditionMode::If : AnimatorConditionMode::Greater;
        ReadOptional(cj, "mode", cond.mode, ctx);
        ReadOptional(cj, "threshold", cond.threshold, ctx);
        const auto m = cond.mode;
        // Bool takes If and IfNot, Trigger only If, Float Greater and Less, and Int those two plus
        // Equals and NotEqual. A Float with Equals fails: it is not boolish, the mode is neither
        // Greater nor Less, and the type is not Int.
        const bool ok = boolish ? (m == AnimatorConditionMode::If || (m == AnimatorConditionMode::IfNot && type == AnimatorParameterType::Bool))
                                : (m == AnimatorConditionMode::Greater || m == AnimatorConditionMode::Less ||
                                   (type == AnimatorParameterType::Int &&
                                    (m == AnimatorConditionMode::Equals || m == AnimatorConditionMode::NotEqual)));
        if (!ok) {
            PathScope ms(ctx, "mode");
            ctx.Fail(std::string("mode ") + EnumToString(m) + " does not apply to " + EnumToString(type) + " parameter '" +
                     name + "'");
        }
        t.conditions.push_back(cond);
    }
}

AnimatorTransition ReadTransition(const Json& tj, const AnimatorController& c, const AnimatorLayer& layer, bool anyState,
                                  LoadContext& ctx) {
    // The two kinds differ in one key each: an exit time belongs to a state's own transition,
    // canTransitionToSelf to an any-state one.
    if (anyState)
        CheckKeys(tj, {"to", "conditions", "duration", "offset", "canTransitionToSelf"}, "an any-state transition", ctx);
    else
        CheckKeys(tj, {"to", "conditions", "exitTime", "duration", "offset"}, "a transition", ctx);
    AnimatorTransition t;
    std::string to;
    ReadOptional(tj, "to", to, ctx);
    if (to.empty()) ctx.Fail("a transition needs a destination \"to\"");
    {
        PathScope s(ctx, "to");
        // Destinations are looked up in this layer only, whose state names must all be in place by
        // now.
        t.destination = layer.FindState(to);
        if (t.destination < 0) ctx.Fail("unknown state '" + to + "' in layer '" + layer.name + "'");
    }
    ReadConditions(RequireList(tj, "conditions", ctx), c, t, ctx);
    if (tj.contains("exitTime")) {
        // The presence of the key counts, not its value, so an exit time of 0 is still an exit
        // time.
        t.hasExitTime = true;
        ReadOptional(tj, "exitTime", t.exitTime, ctx);
        if (t.exitTime < 0.0f) {
            PathScope s(ctx, "exitTime");
            ctx.Fail("exit time is negative");
        }
    }
    ReadOptional(tj, "duration", t.duration, ctx);
    ReadOptional(tj, "offset", t.offset, ctx);
    ReadOptional(tj, "canTransitionToSelf", t.canTransitionToSelf, ctx);
    if (t.duration < 0.0f) {
        PathScope s(ctx, "duration");
        ctx.Fail("blend duration is negative");
    }
    if (t.offset < 0.0f) {
        PathScope s(ctx, "offset");
        ctx.Fail("offset is negative");
    }
    // With an exit time the conditions may be empty, and time alone decides. An any-state
    // transition has no exit time to offer, so it needs a condition.
    if (!t.hasExitTime && t.conditions.empty())
        ctx.Fail("a transition without an exit time needs at least one condition (it would fire every frame)");
    return t;
}

void ReadBehaviours(const Json& list, AnimatorState& state, LoadContext& ctx) {
    PathScope scope(ctx, "behaviours");
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope bi(ctx, i);
        const Json& bj = list[i];
        // No fixed key list is possible here, since the allowed fields depend on the behaviour's
        // type.
        if (!bj.is_object()) ctx.Fail("expected a behaviour {\"type\", fields...}, got " + JsonTypeName(bj));
        std::string typeName;
        ReadOptional(bj, "type", typeName, ctx);
        if (typeName.empty()) ctx.Fail("a behaviour needs a \"type\"");
        const StateMachineBehaviourType* type = StateMachineBehaviourRegistry::Find(typeName);
        if (!type) {
            PathScope ts(ctx, "type");
            ctx.Fail("unknown state behaviour type '" + typeName + "'");
        }
        std::unique_ptr<StateMachineBehaviour> b = type->create();
        // The registry entry describes the fields, and self turns the new object into the pointer
        // they are read through. "type" is named apart because it picks the class and is not one
        // of its fields. The object filled here is a template: each animator clones it.
        ReadFields(type->fields, type->self(b.get()), bj, ctx, "state behaviour " + typeName, {"type"});
        state.behaviours.push_back(std::move(b));
    }
}

void ReadStates(const Json& list, AnimatorController& c, AnimatorLayer& layer, LoadContext& ctx,
                std::vector<std::shared_ptr<const AnimationClip>>& slotDefaults) {
    PathScope scope(ctx, "states");
    if (list.empty()) ctx.Fail("a layer needs at least one state");
    // Names first, so that transitions may point at states further down.
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope si(ctx, i);
        CheckKeys(list[i], {"name", "tag", "slot", "clip", "speed", "speedParameter", "mirrorParameter", "behaviours", "transitions"},
                  "a state", ctx);
        AnimatorState s;
        ReadOptional(list[i], "name", s.name, ctx);
        if (s.name.empty()) ctx.Fail("a state needs a \"name\"");
        // A repeated name within the layer fails, while other layers may use it again. Each entry
        // adds exactly one state, which the second pass relies on to pair list[i] with states[i].
        if (layer.FindState(s.name) >= 0) ctx.Fail("state '" + s.name + "' appears twice in layer '" + layer.name + "'");
        layer.states.push_back(std::move(s));
    }
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope si(ctx, i);
        const Json& sj = list[i];
        // The reference stays good because the vector no longer grows in this pass.
        AnimatorState& s = layer.states[i];
        ReadOptional(sj, "tag", s.tag, ctx);
        Asset<AnimationClip> clip;
        ReadOptional(sj, "clip", clip, ctx);
        s.clip = clip.ptr;
        std::string slot;
        ReadOptional(sj, "slot", slot, ctx);
        // A clip without a slot gets one named after its state, so it can still be replaced
        // through an override table. A state with neither clip nor slot adds no slot.
        if (slot.empty() && s.clip) slot = s.name;
        if (!slot.empty()) {
            s.slot = c.FindSlot(slot);
            // Slots are shared by name across all layers, and the first state to name one sets its
            // default clip, even if that is none. If "Idle" makes slot 0 with clip A and a later
            // state names slot "Idle" with clip B, it also gets slot 0 and the default stays A.
            if (s.slot < 0) {
                s.slot = static_cast<int>(c.slots.size());
                c.slots.push_back(slot);
                // Pushed together with the slot's name, so both lists keep the same length and one
                // index fits both.
                slotDefaults.push_back(s.clip);
            }
        }
        ReadOptional(sj, "speed", s.speed, ctx);
        s.speedParameter = ParameterOf(c, sj, "speedParameter", AnimatorParameterType::Float, AnimatorParameterType::Float,
                                       "speed parameter", ctx);
        s.mirrorParameter = ParameterOf(c, sj, "mirrorParameter", AnimatorParameterType::Bool, AnimatorParameterType::Bool,
                                        "mirror parameter", ctx);
        ReadBehaviours(RequireList(sj, "behaviours", ctx), s, ctx);
        const Json& transitions = RequireList(sj, "transitions", ctx);
        PathScope ts(ctx, "transitions");
        for (size_t t = 0; t < transitions.size(); ++t) {
            PathScope ti(ctx, t);
            s.transitions.push_back(ReadTransition(transitions[t], c, layer, false, ctx));
        }
    }
}

}  // namespace

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
    auto it = _parameterIndex.find(n);
    if (it != _parameterIndex.end()) return it->second;
    // Lookups during loading happen before the index is built.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

// Works in two steps like FindParameter: ReadStates calls it while slots are still being added,
// when only the scan can find them.
int AnimatorController::FindSlot(std::string_view n) const {
    auto it = _slotIndex.find(n);
    if (it != _slotIndex.end()) return it->second;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == n) return static_cast<int>(i);
    return -1;
}

// Layer names are not checked for duplicates on loading; the first match wins.
int AnimatorController::FindLayer(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimationClip> AnimatorController::DefaultClip(int slot) const {
    // Accepts a slot of -1, which the lookups return for an unknown name. The result is also null
    // for a slot whose first state had no clip.
    if (slot < 0 || slot >= static_cast<int>(_slotDefaults.size())) return nullptr;
    return _slotDefaults[static_cast<size_t>(slot)];
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const Json& j, LoadContext& ctx) {
    auto c = std::make_shared<AnimatorController>();
    CheckKeys(j, {"name", "parameters", "layers"}, "a state machine", ctx);
    // The file name without its last extension serves as the name unless the document gives one:
    // "units/Guard.json" becomes "Guard".
    c->name = std::filesystem::path(ctx.file).stem().string();
    ReadOptional(j, "name", c->name, ctx);
    ReadParameters(RequireList(j, "parameters", ctx), *c, ctx);

    const Json& layers = RequireList(j, "layers", ctx);
    PathScope scope(ctx, "layers");
    if (layers.empty()) ctx.Fail("a state machine needs at least one layer");
    for (size_t li = 0; li < layers.size(); ++li) {
        PathScope ls(ctx, li);
        const Json& lj = layers[li];
        CheckKeys(lj, {"name", "weight", "mask", "defaultState", "states", "anyStateTransitions"}, "a layer", ctx);
        AnimatorLayer layer;
        // Set before the read, so an unnamed layer can still be found and named in errors: the
        // second one is "Layer1".
        layer.name = "Layer" + std::to_string(li);
        ReadOptional(lj, "name", layer.name, ctx);
        ReadOptional(lj, "weight", layer.defaultWeight, ctx);
        ReadOptional(lj, "mask", layer.mask, ctx);
        ReadStates(RequireList(lj, "states", ctx), *c, layer, ctx, c->_slotDefaults);
        std::string def;
        ReadOptional(lj, "defaultState", def, ctx);
        if (!def.empty()) {
            PathScope ds(ctx, "defaultState");
            // Looked up after ReadStates has filled the layer. Without the key, the layer keeps
            // the default state it was created with.
            layer.defaultState = layer.FindState(def);
            if (layer.defaultState < 0) ctx.Fail("unknown state '" + def + "' in layer '" + layer.name + "'");
        }
        const Json& any = RequireList(lj, "anyStateTransitions", ctx);
        PathScope as(ctx, "anyStateTransitions");
        for (size_t t = 0; t < any.size(); ++t) {
            PathScope ti(ctx, t);
            layer.anyStateTransitions.push_back(ReadTransition(any[t], *c, layer, true, ctx));
        }
        // Moved in last, because the transition readers above still look up states in the local
        // layer.
        c->layers.push_back(std::move(layer));
    }
    // The indexes are built once the lists are final; until then the finders fall back to
    // scanning. Since duplicates were refused, each emplace stores its entry.
    for (size_t i = 0; i < c->parameters.size(); ++i) c->_parameterIndex.emplace(c->parameters[i].name, static_cast<int>(i));
    for (size_t i = 0; i < c->slots.size(); ++i) c->_slotIndex.emplace(c->slots[i], static_cast<int>(i));
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& label) {
    LoadContext ctx(label);
    try {
        // The label stands in for a file name. Only exceptions of the JSON library are caught and
        // passed to the context; others leave as they are. The catch has no return, so
        // FailWhereThrown must not come back.
        return LoadAsset(j, ctx);
    } catch (const nlohmann::json::exception& e) {
        ctx.FailWhereThrown(e.what());
    }
}

// ---------------------------------------------------------------- overrides

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<const AnimatorController> controller)
    : _controller(std::move(controller)) {
    // One empty entry per slot, where empty means "use the default clip". Without a controller the
    // list stays empty, and GetClip and SetClip stop before indexing it.
    if (_controller) _clips.resize(_controller->slots.size());
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::GetClip(std::string_view slot) const {
    if (!_controller) return nullptr;
    const int i = _controller->FindSlot(slot);
    if (i < 0) return nullptr;
    const auto& o = _clips[static_cast<size_t>(i)];
    // With clip A as the default of slot 0, this gives A until SetClip stores B there, and A again
    // after SetClip stores null.
    return o ? o : _controller->DefaultClip(i);
}

bool AnimatorOverrideController::SetClip(std::string_view slot, std::shared_ptr<const AnimationClip> clip) {
    // A missing controller is treated like an unknown slot: both are logged on every call and
    // return false, with the table unchanged.
    const int i = _controller ? _controller->FindSlot(slot) : -1;
    if (i < 0) {
        Log::Error("clip override: state machine '" + (_controller ? _controller->name : std::string("(none)")) +
                   "' has no clip slot '" + std::string(slot) + "'");
        return false;
    }
    // A null clip is accepted and removes the override, which also counts as success.
    _clips[static_cast<size_t>(i)] = std::move(clip);
    return true;
}

}  // namespace engine
