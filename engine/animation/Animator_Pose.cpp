// The animator's pose: finding the bones and objects its clips name, sampling states into
// bone offsets, cross-fading, layering with bone masks, and writing bones and properties.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/Rig.h"

namespace engine {
namespace {

using BonePose = Animator::BonePose;

// Reflection through the model's left-right plane (x = 0): positions flip x; a rotation keeps
// its angle about the mirrored axis, which for a reflection is (x, -y, -z).
inline glm::quat MirrorRotation(const glm::quat& q) { return {q.w, q.x, -q.y, -q.z}; }

// A weight of 1 or more copies b outright, so the full-weight first layer replaces the starting
// pose exactly, without a slerp. Below that, rotation goes by slerp and position linearly: x at 0
// blended towards 0.4 with t = 0.25 ends at 0.1.
inline void BlendInto(BonePose& a, const BonePose& b, float t) {
    if (t >= 1.0f) {
        a = b;
        return;
    }
    a.rotation = glm::slerp(a.rotation, b.rotation, t);
    a.position += (b.position - a.position) * t;
}

}  // namespace

// Returns the index of the bone's slot, binding it on first use. With mustExist false a missing
// bone gives -1 and no new slot. With it true a missing bone still gets a slot with no object, so
// its curves have somewhere to write and ApplyBones skips it.
int Animator::BoneSlotFor(const std::string& name, bool mustExist) {
    auto it = _boneIndex.find(name);
    if (it != _boneIndex.end() && _bones[static_cast<size_t>(it->second)].bound) return it->second;
    // Not bound yet (no entry, or one made ahead): look the bone up now, as on a first play.
    GameObject* bone = gameObject().FindDeepChild(name);
    if (!bone && !mustExist) return -1;
    BoneSlot slot;
    slot.object = bone;
    if (bone) {
        // The rest pose: the rig's, or the bone's pose when first bound.
        const RigInstance* rig = nullptr;
        // Climbs from the bone's parent and takes the nearest rig. The stop test comes after the
        // lookup, so a rig on the animator's own object still counts, but one above it does not.
        for (Transform* t = bone->transform().parent(); t && !rig; t = t->parent()) {
            rig = t->gameObject().GetComponent<RigInstance>();
            if (&t->gameObject() == &gameObject()) break;
        }
        // Without a rest pose from the rig, whatever local pose the bone has at this moment
        // becomes the base that later offsets are added to, so the time of binding matters.
        if (!rig || !rig->RestPose(name, slot.restPosition, slot.restRotation)) {
            slot.restPosition = bone->transform().localPosition();
            slot.restRotation = bone->transform().localRotation();
        }
    } else {
        Warn("bone:" + name, "a clip animates bone '" + name + "', which is not below this object");
    }
    int index = 0;
    // A slot made ahead is filled in place, which keeps its index and adds no second entry for the
    // name. It is marked bound even if the bone was not found, so later calls return at the top
    // without another search.
    if (it != _boneIndex.end()) {
        index = it->second;
        BoneSlot& ahead = _bones[static_cast<size_t>(index)];
        ahead.object = slot.object;
        ahead.restPosition = slot.restPosition;
        ahead.restRotation = slot.restRotation;
        ahead.bound = true;
    } else {
        slot.name = name;
        index = static_cast<int>(_bones.size());
        _bones.push_back(std::move(slot));
        _boneIndex.emplace(name, index);
    }
    // Needed even when the table did not grow: a slot filled in place now has an object whose
    // parents can match a mask, and the size check in BlendLayers would not notice that.
    RebuildMasks();
    return index;
}

// Reserves an index by name only, with no search of the hierarchy. Until BoneSlotFor binds it the
// slot has no object, so masked layers leave it out and ApplyBones passes over it.
int Animator::AheadSlotFor(const std::string& name) {
    auto it = _boneIndex.find(name);
    if (it != _boneIndex.end()) return it->second;
    BoneSlot slot;
    slot.name = name;
    slot.bound = false;
    const int index = static_cast<int>(_bones.size());
    _bones.push_back(std::move(slot));
    _boneIndex.emplace(name, index);
    return index;
}

// Gives each layer one flag per bone slot. With a mask of "Spine", a hand below Spine gets 1 and a
// leg beside it gets 0. The climb stops before the animator's own object, so naming that object in
// a mask selects nothing through it. Slots without an object stay 0 in masked layers.
void Animator::RebuildMasks() {
    if (!_controller) return;
    for (size_t li = 0; li < _layers.size(); ++li) {
        const AnimatorLayer& def = _controller->layers[li];
        auto& mask = _layers[li].mask;
        mask.assign(_bones.size(), def.mask.empty() ? 1 : 0);
        if (def.mask.empty()) continue;
        for (size_t b = 0; b < _bones.size(); ++b) {
            GameObject* go = _bones[b].object.get();
            for (Transform* t = go ? &go->transform() : nullptr; t && &t->gameObject() != &gameObject(); t = t->parent())
                if (std::find(def.mask.begin(), def.mask.end(), t->name()) != def.mask.end()) {
                    mask[b] = 1;
                    break;
                }
        }
    }
}

// Curves from different clips with the same path, component and property share one slot, which is
// what lets their values blend. The newline between the parts keeps pairs such as "a" + "bc" and
// "ab" + "c" from giving the same key.
int Animator::PropertySlotFor(const PropertyCurve& curve) {
    std::string key = curve.path;
    key += '\n';
    key += curve.component;
    key += '\n';
    key += curve.property;
    auto it = _propertyIndex.find(key);
    if (it != _propertyIndex.end()) return it->second;
    PropertySlot slot;
    // Points into the clip that first asked for this slot, and later steps read the kind, names
    // and value count from it. The clip must therefore outlive the slot; _boundClips holds it.
    slot.curve = &curve;
    if (curve.path.empty()) {
        slot.object = &gameObject();
    } else if (Transform* t = transform().Find(curve.path)) {
        slot.object = &t->gameObject();
    } else {
        Warn("path:" + curve.path, "a clip animates '" + curve.property + "' of '" + curve.path +
                                       "', which is not below this object");
    }
    const int index = static_cast<int>(_propertySlots.size());
    _propertySlots.push_back(slot);
    _propertyIndex.emplace(std::move(key), index);
    return index;
}

// Translates the clip's curve order into slot indices, so sampling needs no name lookups. Each
// bone curve gets two targets, its own slot and that of its mirror partner. A partner that does
// not exist brings no warning, and the curve then drives its own bone when mirrored.
void Animator::FillBinding(const AnimationClip& clip, ClipBinding& b) {
    b.bone.resize(clip.bones.size());
    b.mirroredBone.resize(clip.bones.size());
    for (size_t i = 0; i < clip.bones.size(); ++i) {
        const BoneCurves& c = clip.bones[i];
        const int own = BoneSlotFor(c.bone, true);
        const std::string other = MirrorBoneName(c.bone);
        const int mirrored = other == c.bone ? own : BoneSlotFor(other, false);
        b.bone[i] = own;
        b.mirroredBone[i] = mirrored >= 0 ? mirrored : own;
    }
    b.property.resize(clip.properties.size());
    for (size_t i = 0; i < clip.properties.size(); ++i) b.property[i] = PropertySlotFor(clip.properties[i]);
    b.ready = true;
}

// Each StateRun keeps the returned pointer, so a binding must stay at its address for as long as a
// run may use it.
Animator::ClipBinding* Animator::BindingFor(const std::shared_ptr<const AnimationClip>& clip) {
    auto it = _bindings.find(clip.get());
    if (it != _bindings.end()) {
        // Made ahead: bound now, into the room kept for it.
        if (!it->second.ready) FillBinding(*clip, it->second);
        return &it->second;
    }
    ClipBinding b;
    FillBinding(*clip, b);
    // Bindings are keyed by address: keep the clip alive so the address is never reused.
    _boundClips.push_back(clip);
    return &_bindings.emplace(clip.get(), std::move(b)).first->second;
}

// Does the allocating part of a binding early and leaves the bone search to BindingFor, which sees
// ready == false and fills the entry. Clips with property curves are refused, since
// PropertySlotFor looks up its object as soon as it makes a slot. False means nothing was added.
bool Animator::BindAhead(const std::shared_ptr<const AnimationClip>& clip) {
    if (!clip || !clip->properties.empty() || _bindings.count(clip.get())) return false;
    ClipBinding b;
    b.ready = false;
    for (const BoneCurves& c : clip->bones) {
        AheadSlotFor(c.bone);
        const std::string other = MirrorBoneName(c.bone);
        // The partner may not exist. Its slot then simply stays unbound, and FillBinding falls
        // back to the curve's own bone.
        if (other != c.bone) AheadSlotFor(other);
    }
    b.bone.reserve(clip->bones.size());
    b.mirroredBone.reserve(clip->bones.size());
    _boundClips.push_back(clip);
    _bindings.emplace(clip.get(), std::move(b));
    // The per-bone scratch reaches its size now rather than on a later frame.
    RebuildMasks();
    _final.reserve(_bones.size());
    for (auto& L : _layers) {
        L.pose.reserve(_bones.size());
        L.blend.reserve(_bones.size());
    }
    return true;
}

// Prepares the cached clips whose bones are all found below this object; one missing bone rules a
// clip out, which keeps clips for other skeletons from filling the table. The map remembers each
// answer, so a name shared by many clips is searched for once.
int Animator::BindAheadLoadedClips() {
    std::unordered_map<std::string, bool> below;
    auto isBelow = [&](const std::string& name) {
        auto [it, fresh] = below.emplace(name, false);
        if (fresh) it->second = gameObject().FindDeepChild(name) != nullptr;
        return it->second;
    };
    int made = 0;
    Resources::ForEachCached<AnimationClip>([&](const std::shared_ptr<const AnimationClip>& clip) {
        if (clip->bones.empty()) return;
        for (const BoneCurves& c : clip->bones)
            if (!isBelow(c.bone)) return;
        made += BindAhead(clip) ? 1 : 0;
    });
    return made;
}

void Animator::SampleRun(StateRun& run, std::vector<BonePose>& out) {
    // Resets the whole table, so bones this clip has no curve for get the default pose and not
    // values left from the previous frame.
    out.assign(_bones.size(), BonePose{});
    if (!run.clip) return;
    if (!run.binding) run.binding = BindingFor(run.clip);
    const AnimationClip& clip = *run.clip;
    const ClipBinding& b = *run.binding;
    const float t = clip.LocalTime(run.time);
    for (size_t i = 0; i < clip.bones.size(); ++i) {
        const BoneCurves& c = clip.bones[i];
        // Mirroring takes two steps that belong together: the value goes to the opposite bone's
        // slot here, and is itself reflected below. A position of (0.2, 1, 0) becomes (-0.2, 1,
        // 0).
        BonePose& p = out[static_cast<size_t>(run.mirror ? b.mirroredBone[i] : b.bone[i])];
        if (c.hasRotation) {
            const glm::quat q = c.rotation.Sample(t);
            p.rotation = run.mirror ? MirrorRotation(q) : q;
        }
        if (c.hasPosition) {
            float v[3];
            c.position.Sample(t, v);
            p.position = {run.mirror ? -v[0] : v[0], v[1], v[2]};
        }
    }
}

void Animator::AccumulateProperties(const StateRun& run, float weight) {
    if (!run.clip || weight <= 0.0f || run.clip->properties.empty()) return;
    const AnimationClip& clip = *run.clip;
    const float t = clip.LocalTime(run.time);
    for (size_t i = 0; i < clip.properties.size(); ++i) {
        // Uses run.binding without looking it up, so BindLayers must have run first for this step.
        PropertySlot& s = _propertySlots[static_cast<size_t>(run.binding->property[i])];
        float v[4] = {0, 0, 0, 0};
        const FloatCurve& c = clip.properties[i].curve;
        c.Sample(t, v);
        for (int k = 0; k < c.count && k < 4; ++k) s.layerValue[k] += v[k] * weight;
        s.layerWeight += weight;
    }
}

// One animation step's output: the layers blended into bone offsets and property values,
// then written to the bones and the animated objects.
void Animator::ApplyPose() {
    BindLayers();
    BlendLayers();
    ApplyBones();
    ApplyProperties();
}

void Animator::BindLayers() {
    // Bind first: sampling must not grow the bone table under a pose being filled.
    for (auto& L : _layers) {
        if (L.current.clip && !L.current.binding) L.current.binding = BindingFor(L.current.clip);
        if (L.inTransition && L.next.clip && !L.next.binding) L.next.binding = BindingFor(L.next.clip);
    }
}

// Fills L.pose and returns how much of the layer has a clip behind it. At 0 the pose is left
// untouched and must not be used.
float Animator::SampleLayer(LayerRuntime& L, float& fade) {
    fade = 0.0f;
    if (!L.inTransition) {
        if (!L.current.clip) return 0.0f;
        SampleRun(L.current, L.pose);
        return 1.0f;
    }
    // A blend without duration counts as finished, which also avoids dividing by zero.
    fade = L.transitionDuration > 0.0f ? std::clamp(L.transitionElapsed / L.transitionDuration, 0.0f, 1.0f) : 1.0f;
    const float a = L.current.clip ? 1.0f : 0.0f;
    const float b = L.next.clip ? 1.0f : 0.0f;
    if (a > 0.0f && b > 0.0f) {
        SampleRun(L.current, L.pose);
        SampleRun(L.next, L.blend);
        for (size_t i = 0; i < L.pose.size(); ++i) BlendInto(L.pose[i], L.blend[i], fade);
    } else if (a > 0.0f || b > 0.0f) {
        // With a clip on one side only, its pose is sampled whole and the fade goes into the
        // returned weight. Leaving a clip for an empty state at fade 0.3 returns 0.7, so the
        // layers below gradually show through.
        SampleRun(a > 0.0f ? L.current : L.next, L.pose);
    }
    return a * (1.0f - fade) + b * fade;
}

void Animator::BlendLayerProperties(LayerRuntime& L, float layerWeight, float fade) {
    AccumulateProperties(L.current, L.inTransition ? 1.0f - fade : 1.0f);
    if (L.inTransition) AccumulateProperties(L.next, fade);
    for (auto& s : _propertySlots) {
        if (s.layerWeight <= 0.0f) continue;
        const int count = s.curve->curve.count;
        for (int k = 0; k < count; ++k) {
            // Dividing by the summed weight keeps a property that only one of the two states
            // animates at full value: 0.8 at weight 0.75 adds up to 0.6, and 0.6 / 0.75 is 0.8
            // again.
            const float v = s.layerValue[k] / s.layerWeight;
            // The first layer to reach a slot sets the value whatever its weight, as there is
            // nothing below to blend with. Later ones move it: from 2 towards 4 at weight 0.5
            // gives 3.
            s.value[k] = s.has ? s.value[k] + (v - s.value[k]) * layerWeight : v;
            s.layerValue[k] = 0.0f;
        }
        s.layerWeight = 0.0f;
        s.has = true;
    }
}

void Animator::BlendLayers() {
    const size_t n = _bones.size();
    _final.assign(n, BonePose{});
    // A property that no layer animates in this step is not written, so its object keeps the last
    // value. Bones differ: they return to rest.
    for (auto& s : _propertySlots) s.has = false;

    for (size_t li = 0; li < _layers.size(); ++li) {
        LayerRuntime& L = _layers[li];
        // The first layer always plays at full weight; its own weight value is ignored here.
        const float layerWeight = li == 0 ? 1.0f : L.weight;
        if (layerWeight <= 0.0f) continue;
        float fade = 0.0f;
        const float w = layerWeight * SampleLayer(L, fade);
        if (w <= 0.0f) continue;
        if (L.mask.size() != n) RebuildMasks();
        for (size_t i = 0; i < n; ++i)
            if (L.mask[i]) BlendInto(_final[i], L.pose[i], w);
        if (!_propertySlots.empty()) BlendLayerProperties(L, layerWeight, fade);
    }
}

// Writes each slot that has an object, even if no layer drove it, so local changes made elsewhere
// to these bones are overwritten. The rotation offset is applied on the right, in the bone's rest
// frame.
void Animator::ApplyBones() {
    for (size_t i = 0; i < _bones.size(); ++i) {
        GameObject* go = _bones[i].object.get();
        if (!go) continue;
        const BoneSlot& b = _bones[i];
        go->transform().SetLocalPositionAndRotation(b.restPosition + _final[i].position,
                                                    glm::normalize(b.restRotation * _final[i].rotation));
    }
}

void Animator::ApplyProperties() {
    for (auto& s : _propertySlots) {
        if (!s.has) continue;
        GameObject* go = s.object.get();
        if (!go) continue;
        const PropertyCurve& c = *s.curve;
        const glm::vec3 v3(s.value[0], s.value[1], s.value[2]);
        switch (c.kind) {
            case ClipProperty::LocalPosition: go->transform().SetLocalPosition(v3); break;
            case ClipProperty::LocalScale: go->transform().SetLocalScale(v3); break;
            case ClipProperty::LocalEulerAngles: go->transform().SetLocalEulerAngles(v3); break;
            // The blended value is a fraction during a fade, so the object switches halfway: going
            // from 1 to 0, it is still active at 0.6 and off at 0.4.
            case ClipProperty::Active: go->SetActive(s.value[0] >= 0.5f); break;
            case ClipProperty::Custom: ApplyCustomProperty(s, *go); break;
        }
    }
}

void Animator::ApplyCustomProperty(PropertySlot& s, GameObject& go) {
    const PropertyCurve& c = *s.curve;
    AnimatedValue value;
    value.count = c.curve.count;
    for (int k = 0; k < value.count; ++k) value.v[k] = s.value[k];
    bool taken = false;
    const auto& comps = go.components();
    for (size_t k = 0; k < comps.size(); ++k) {
        Component* comp = comps[k].get();
        if (comp->IsDestroyed()) continue;
        if (!c.component.empty() && comp->GetType().name != c.component) continue;
        // The call runs for each matching receiver, even after one has taken the value, because |=
        // does not short-circuit.
        if (auto* r = dynamic_cast<AnimatedPropertyReceiver*>(comp)) taken |= r->SetAnimatedProperty(c.property, value);
    }
    if (!taken && c.property == "scale" && c.component.empty()) {
        // Interface scale is the object's scale unless a component claims it.
        const glm::vec3 sc = value.count == 1   ? glm::vec3(value.v[0])
                             : value.count == 2 ? glm::vec3(value.v[0], value.v[1], 1.0f)
                                                : glm::vec3(value.v[0], value.v[1], value.v[2]);
        go.transform().SetLocalScale(sc);
        taken = true;
    }
    // Said once per slot: the message is not built again every frame.
    if (!taken && !s.warned) {
        s.warned = true;
        Warn("prop:" + c.path + ":" + c.component + ":" + c.property,
             "no component on '" + go.Path() + "' takes the animated property '" + c.property + "'" +
                 (c.component.empty() ? "" : " (of " + c.component + ")"));
    }
}

}  // namespace engine
