/*
 * Turns the JSON of an animation clip into curves and events, and samples those curves at a given
 * time. LoadAsset drives the reading: bones and properties go through CurveKeys and ReadKeys,
 * which fill the times and values of a curve together, and events are gathered and then sorted.
 * Only after that is the clip's length settled, because it may derive from the last key or event,
 * and everything is checked against it. The LoadContext passed down the calls carries the current
 * position in the JSON, so a failure can say where it happened. Sampling relies on what loading
 * enforced: at least one key per curve and times that never decrease.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/JsonRead.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// An hour: far beyond any move, and short enough that sampling times stay exact to the frame.
constexpr float kMaxClipLength = 3600.0f;

// Index of the key at or before t and the blend factor towards the next key.
int Segment(const std::vector<float>& times, float t, float& frac, CurveInterpolation interp) {
    // Needs at least one key. A frac above 0 is returned only when key i + 1 exists, so callers
    // must test frac before touching the next key.
    const int n = static_cast<int>(times.size());
    // Written so that a NaN time lands on the first key instead of past the last one.
    if (n == 1 || !(t > times.front())) {
        frac = 0.0f;
        return 0;
    }
    if (!(t < times.back())) {
        frac = 0.0f;
        return n - 1;
    }
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    // upper_bound finds the first key later than t, so of several keys sharing a time the last one
    // wins. With times 0, 0.2, 0.2, 0.5 and t = 0.2 it yields i = 2, while just before 0.2 the
    // blend still runs from key 0 to key 1: a doubled time makes a jump.
    const int i = static_cast<int>(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    float f = span > 0.0f ? (t - times[i]) / span : 1.0f;
    switch (interp) {
        case CurveInterpolation::Linear: break;
        // Eases in and out while keeping both ends fixed: 0.25 becomes 0.15625, 0.5 stays 0.5.
        case CurveInterpolation::Smooth: f = f * f * (3.0f - 2.0f * f); break;
        // A zero factor holds key i until the time of the next key is reached.
        case CurveInterpolation::Step: f = 0.0f; break;
    }
    frac = f;
    return i;
}

void ReadInterpolation(const Json& j, CurveInterpolation& out, LoadContext& ctx) {
    PathScope s(ctx, "interpolation");
    Serializer<CurveInterpolation>::Read(j, out, ctx);
}

// Reads a curve: a list of [time, v...] keys, or {"keys": [...], "interpolation": ...}.
// `count` > 0 fixes the floats per key; 0 takes it from the first key (1..4).
const Json& CurveKeys(const Json& j, CurveInterpolation& interp, LoadContext& ctx) {
    // A bare list leaves interp as the caller set it. The result refers into j, so j must outlive
    // its use.
    if (j.is_array()) return j;
    if (!j.is_object()) ctx.Fail("expected a list of keys or {\"keys\", \"interpolation\"}, got " + JsonTypeName(j));
    RequireKnownKeys(j, {"keys", "interpolation"}, "a curve", ctx);
    // The code after each check relies on Fail not returning; here the const lookup below needs
    // the key to exist.
    if (!j.contains("keys")) ctx.Fail("a curve needs \"keys\"");
    if (j.contains("interpolation")) ReadInterpolation(j["interpolation"], interp, ctx);
    return j["keys"];
}

// Appends one time per key and hands the key's values to push, which keeps times and values in
// step. The pointer given to push refers to a local buffer, so push must copy what it needs before
// returning.
template <class Push>
void ReadKeys(const Json& keys, int& count, std::vector<float>& times, LoadContext& ctx, Push&& push) {
    PathScope scope(ctx, "keys");
    if (!keys.is_array() || keys.empty()) ctx.Fail("expected a non-empty list of keys");
    if (keys.size() > kMaxListItems)
        ctx.Fail(std::to_string(keys.size()) + " keys is more than the limit of " + std::to_string(kMaxListItems));
    for (size_t i = 0; i < keys.size(); ++i) {
        PathScope k(ctx, i);
        const Json& key = keys[i];
        // Only a count of 0 lets the first key decide: [0.3, 1, 1] gives 2, and each later key
        // must then have 2 values as well. The upper limit of 5 entries matches the buffer below,
        // one time and four values.
        if (count == 0) {
            if (!key.is_array() || key.size() < 2 || key.size() > 5)
                ctx.Fail("expected a key [time, value...] with 1 to 4 values");
            count = static_cast<int>(key.size()) - 1;
        }
        float f[5] = {0, 0, 0, 0, 0};
        ReadFloats(key, f, count + 1, count + 1, ctx);
        if (f[0] < 0.0f) ctx.Fail("key time is negative");
        // Equal times are let through, which is how a curve expresses an instant jump.
        if (!times.empty() && f[0] < times.back()) ctx.Fail("key times must not decrease");
        times.push_back(f[0]);
        push(f + 1);
    }
}

void ReadFloatCurve(const Json& j, FloatCurve& c, int count, LoadContext& ctx) {
    const Json& keys = CurveKeys(j, c.interpolation, ctx);
    c.count = count;
    // ReadKeys receives c.count by reference and settles it before the first push, so the lambda
    // copies the right number of floats even when count came in as 0.
    ReadKeys(keys, c.count, c.times, ctx, [&](const float* v) { c.values.insert(c.values.end(), v, v + c.count); });
}

void ReadRotationCurve(const Json& j, RotationCurve& c, LoadContext& ctx) {
    const Json& keys = CurveKeys(j, c.interpolation, ctx);
    int count = 3;
    ReadKeys(keys, count, c.times, ctx, [&](const float* v) {
        // Converting to quaternions drops whole turns: keys at 0 and 270 degrees about one axis
        // blend 90 degrees backwards. A longer turn needs keys in between, less than 180 degrees
        // apart.
        glm::quat q = Transform::FromEuler({v[0], v[1], v[2]});
        // Keep neighbouring keys in the same hemisphere so slerp takes the short way.
        if (!c.values.empty() && glm::dot(c.values.back(), q) < 0.0f) q = -q;
        c.values.push_back(q);
    });
}

// Each return uses the comma operator to set count first and then yield the kind. A custom name
// leaves count at 0, so its first key decides the width.
ClipProperty PropertyKind(const std::string& name, int& count) {
    if (name == "localPosition") return count = 3, ClipProperty::LocalPosition;
    if (name == "localScale") return count = 3, ClipProperty::LocalScale;
    if (name == "localEulerAngles") return count = 3, ClipProperty::LocalEulerAngles;
    if (name == "active") return count = 1, ClipProperty::Active;
    count = 0;
    return ClipProperty::Custom;
}

// Checking the last time is enough because times never decrease. An empty list, from a bone
// without that curve, passes, and the small tolerance absorbs float rounding.
void CheckKeysWithin(const std::vector<float>& times, float length, LoadContext& ctx) {
    if (!times.empty() && times.back() > length + 1e-4f)
        ctx.Fail("key at " + std::to_string(times.back()) + " s lies past the clip's length " + std::to_string(length));
}

// A missing key leaves out untouched, so whatever default the caller put there stands.
template <class T>
void ReadOptional(const Json& j, const char* key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) return;
    PathScope s(ctx, key);
    Serializer<T>::Read(j[key], out, ctx);
}

void ReadEvents(const Json& j, AnimationClip& clip, LoadContext& ctx) {
    PathScope scope(ctx, "events");
    if (!j.is_array()) ctx.Fail("expected a list of events, got " + JsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope e(ctx, i);
        const Json& ej = j[i];
        if (!ej.is_object()) ctx.Fail("expected an event {time, function, ...}, got " + JsonTypeName(ej));
        AnimationEvent ev;
        RequireKnownKeys(ej, {"time", "function", "float", "int", "string"}, "an event", ctx);
        if (!ej.contains("time")) ctx.Fail("an event needs a \"time\"");
        if (!ej.contains("function")) ctx.Fail("an event needs a \"function\"");
        ReadOptional(ej, "time", ev.time, ctx);
        ReadOptional(ej, "function", ev.functionName, ctx);
        ReadOptional(ej, "float", ev.floatParameter, ctx);
        ReadOptional(ej, "int", ev.intParameter, ctx);
        ReadOptional(ej, "string", ev.stringParameter, ctx);
        if (ev.functionName.empty()) {
            // The event's own scope is already open; this adds the field, so the error points at
            // the name inside that event.
            PathScope f(ctx, "function");
            ctx.Fail("an event needs a method name");
        }
        if (ev.time < 0.0f) {
            PathScope f(ctx, "time");
            ctx.Fail("event time is negative");
        }
        clip.events.push_back(std::move(ev));
    }
}

}  // namespace

glm::quat RotationCurve::Sample(float t) const {
    float f;
    const int i = Segment(times, t, f, interpolation);
    // At or past the last key f is 0, and returning here avoids reading a key that does not exist.
    if (f <= 0.0f) return values[i];
    return glm::slerp(values[i], values[i + 1], f);
}

void FloatCurve::Sample(float t, float* out) const {
    float f;
    const int i = Segment(times, t, f, interpolation);
    // Values lie flat, count floats per key: with count 3, key 2 starts at index 6. The caller's
    // out must have room for count floats.
    const float* a = &values[static_cast<size_t>(i * count)];
    if (f <= 0.0f) {
        for (int k = 0; k < count; ++k) out[k] = a[k];
        return;
    }
    const float* b = a + count;
    for (int k = 0; k < count; ++k) out[k] = a[k] + (b[k] - a[k]) * f;
}

float AnimationClip::LocalTime(float normalizedTime) const {
    if (loop) {
        // Using floor keeps negative times in range too: -0.25 gives 0.75. With a length of 0.6,
        // 2.25 gives 0.15 s, and a whole number lands on 0, not on the end.
        float frac = normalizedTime - std::floor(normalizedTime);
        return frac * length;
    }
    return std::clamp(normalizedTime, 0.0f, 1.0f) * length;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const Json& j, LoadContext& ctx) {
    auto clip = std::make_shared<AnimationClip>();
    if (!j.is_object()) ctx.Fail("expected a clip object, got " + JsonTypeName(j));
    RequireKnownKeys(j, {"name", "length", "loop", "bones", "properties", "events"}, "a clip", ctx);
    // Set before the optional read so that the JSON's name can replace it.
    clip->name = std::filesystem::path(ctx.file).stem().string();
    ReadOptional(j, "name", clip->name, ctx);
    ReadOptional(j, "loop", clip->loop, ctx);

    if (j.contains("bones")) {
        PathScope s(ctx, "bones");
        const Json& bones = j["bones"];
        if (!bones.is_object()) ctx.Fail("expected an object of bone names, got " + JsonTypeName(bones));
        for (auto it = bones.begin(); it != bones.end(); ++it) {
            PathScope b(ctx, it.key());
            const Json& bj = it.value();
            if (!bj.is_object()) ctx.Fail("expected {\"rotation\", \"position\"}, got " + JsonTypeName(bj));
            BoneCurves bc;
            bc.bone = it.key();
            for (auto f = bj.begin(); f != bj.end(); ++f) {
                PathScope fs(ctx, f.key());
                if (f.key() == "rotation") {
                    ReadRotationCurve(f.value(), bc.rotation, ctx);
                    // The flags record which curves hold keys; an unflagged curve is empty and
                    // must not be sampled.
                    bc.hasRotation = true;
                } else if (f.key() == "position") {
                    ReadFloatCurve(f.value(), bc.position, 3, ctx);
                    bc.hasPosition = true;
                } else {
                    ctx.Fail("unknown curve of a bone (rotation, position)");
                }
            }
            clip->bones.push_back(std::move(bc));
        }
    }

    if (j.contains("properties")) {
        PathScope s(ctx, "properties");
        const Json& props = j["properties"];
        if (!props.is_array()) ctx.Fail("expected a list of property curves, got " + JsonTypeName(props));
        for (size_t i = 0; i < props.size(); ++i) {
            PathScope p(ctx, i);
            const Json& pj = props[i];
            if (!pj.is_object()) ctx.Fail("expected {path, property, keys}, got " + JsonTypeName(pj));
            PropertyCurve pc;
            RequireKnownKeys(pj, {"path", "component", "property", "keys", "interpolation"}, "a property curve", ctx);
            if (!pj.contains("property")) ctx.Fail("a property curve needs a \"property\"");
            if (!pj.contains("keys")) ctx.Fail("a property curve needs \"keys\"");
            ReadOptional(pj, "path", pc.path, ctx);
            ReadOptional(pj, "component", pc.component, ctx);
            ReadOptional(pj, "property", pc.property, ctx);
            // Read before the keys, so an interpolation given inside an object form of "keys"
            // replaces this one.
            if (pj.contains("interpolation")) ReadInterpolation(pj["interpolation"], pc.curve.interpolation, ctx);
            int count = 0;
            pc.kind = PropertyKind(pc.property, count);
            if (pc.kind != ClipProperty::Custom && !pc.component.empty()) {
                PathScope f(ctx, "component");
                ctx.Fail("'" + pc.property + "' belongs to the object itself; drop \"component\"");
            }
            if (pc.kind == ClipProperty::Active) pc.curve.interpolation = CurveInterpolation::Step;
            ReadFloatCurve(pj["keys"], pc.curve, count, ctx);
            clip->properties.push_back(std::move(pc));
        }
    }

    if (j.contains("events")) ReadEvents(j["events"], *clip, ctx);
    // Events with equal times keep the order in which the file lists them.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

    // Length: given, or the last moment anything happens; a single pose lasts one second.
    float last = 0.0f;
    for (const auto& b : clip->bones) {
        // The flag guards back() against an empty list. Property curves below need no such guard,
        // since ReadKeys rejects an empty list of keys.
        if (b.hasRotation) last = std::max(last, b.rotation.times.back());
        if (b.hasPosition) last = std::max(last, b.position.times.back());
    }
    for (const auto& p : clip->properties) last = std::max(last, p.curve.times.back());
    for (const auto& e : clip->events) last = std::max(last, e.time);
    if (j.contains("length")) {
        PathScope s(ctx, "length");
        Serializer<float>::Read(j["length"], clip->length, ctx);
        // The negated comparisons also reject NaN, which would slip through a plain test for
        // out-of-range values.
        if (!(clip->length > 0.0f) || !(clip->length <= kMaxClipLength))
            ctx.Fail("a clip's length must be above 0 and at most " + std::to_string(static_cast<int>(kMaxClipLength)) + " s");
    } else {
        clip->length = last > 0.0f ? last : 1.0f;
    }
    // The scopes used while reading have closed, so they are opened again here to let a failure
    // name the bone.
    for (size_t i = 0; i < clip->bones.size(); ++i) {
        PathScope s(ctx, "bones");
        PathScope b(ctx, clip->bones[i].bone);
        CheckKeysWithin(clip->bones[i].rotation.times, clip->length, ctx);
        CheckKeysWithin(clip->bones[i].position.times, clip->length, ctx);
    }
    for (size_t i = 0; i < clip->properties.size(); ++i) {
        PathScope s(ctx, "properties");
        PathScope p(ctx, i);
        CheckKeysWithin(clip->properties[i].curve.times, clip->length, ctx);
    }
    for (const auto& e : clip->events)
        if (e.time > clip->length + 1e-4f) {
            PathScope s(ctx, "events");
            // Sorting may have moved the event from its place in the file, so the message
            // identifies it by function and time instead of by index.
            ctx.Fail("event '" + e.functionName + "' at " + std::to_string(e.time) + " s lies past the clip's length " +
                     std::to_string(clip->length));
        }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& label) {
    // Declared outside the try so that the handler can still use it. The label takes the place of
    // a file path, and its stem becomes the clip's default name.
    LoadContext ctx(label);
    try {
        return LoadAsset(j, ctx);
    } catch (const nlohmann::json::exception& e) {
        // Turns an exception of the JSON library into a failure reported through the context.
        // Nothing is returned after it, so this call must not come back.
        ctx.FailWhereThrown(e.what());
    }
}

}  // namespace engine
