/*
 * Turns a hand-written clip sketch into clip JSON in two passes. ReadClipSketch checks the JSON
 * and fills a ClipSketch, stopping at the first mistake through ctx.Fail. BuildClipJson then
 * regroups the data from "per pose, which bones" to "per bone, which keys", and writes one curve
 * for each bone and channel. The second pass checks nothing itself, so it relies on the reader's
 * guarantee that pose times strictly increase.
 */
#include "engine/animation/ClipBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rounds in double so the JSON shows short decimals: 0.12f is really about 0.1199999973, which
// scales to 1199.99997, rounds to 1200 and comes out as 0.12. In float the division would bring
// the long tail back.
double Round(float v) {
    const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    // A tiny negative such as -0.00001 rounds to negative zero, which compares equal to 0.0 and is
    // replaced by plain zero.
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

Json Key(float time, const glm::vec3& v) { return Json::array({Round(time), Round(v.x), Round(v.y), Round(v.z)}); }

// Appends one entry per bone in the object; an empty object adds nothing. The PathScope puts the
// bone name in the error path when its vector is malformed.
void ReadBoneMap(const Json& j, std::vector<std::pair<std::string, glm::vec3>>& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of bone names, got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        PathScope b(ctx, it.key());
        glm::vec3 v;
        Serializer<glm::vec3>::Read(it.value(), v, ctx);
        out.emplace_back(it.key(), v);
    }
}

// All keys of one bone for one channel. Rotations and positions are kept in separate Track lists,
// so a bone may have different key times in each.
struct Track {
    std::string bone;
    std::vector<std::pair<float, glm::vec3>> keys;
};

// Keys are appended without sorting, so callers must pass times in ascending order. Tracks stay in
// the order their bones first appear.
void AddKey(std::vector<Track>& tracks, const std::string& bone, float time, const glm::vec3& v) {
    auto it = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.bone == bone; });
    if (it == tracks.end()) {
        tracks.push_back({bone, {}});
        // push_back may reallocate the vector and invalidate the old iterator, so it is taken
        // again here.
        it = tracks.end() - 1;
    }
    it->keys.emplace_back(time, v);
}

Json Curve(const Track& t, float length, bool loop, CurveInterpolation interp) {
    Json keys = Json::array();
    for (const auto& [time, v] : t.keys) keys.push_back(Key(time, v));
    // With keys at 0, 0.12 and 0.4 in a looping clip of length 0.5, this adds a key at 0.5 holding
    // the value from time 0. A lone key is already constant and needs none, and a last key at the
    // full length would otherwise share its time with the added one.
    if (loop && t.keys.size() > 1 && t.keys.front().first == 0.0f && t.keys.back().first < length)
        keys.push_back(Key(length, t.keys.front().second));
    // Linear curves are written as a bare key array; other modes need the object form to carry the
    // interpolation name.
    if (interp == CurveInterpolation::Linear) return keys;
    return Json{{"keys", keys}, {"interpolation", EnumToString(interp)}};
}

}  // namespace

// Fields may come in any order, so checks that depend on a field being present run after the loop
// that reads them. An unknown field is an error rather than being ignored, which catches
// misspelled names.
ClipSketch ReadClipSketch(const Json& j, LoadContext& ctx) {
    ClipSketch s;
    if (!j.is_object()) ctx.Fail("expected a clip sketch object, got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        PathScope f(ctx, k);
        if (k == "name") {
            Serializer<std::string>::Read(it.value(), s.name, ctx);
        } else if (k == "length") {
            Serializer<float>::Read(it.value(), s.length, ctx);
            // Written as a negated comparison so that NaN fails too. Leaving the field out keeps
            // length at 0, which makes BuildClipJson work it out.
            if (!(s.length > 0.0f)) ctx.Fail("a clip's length must be above 0");
        } else if (k == "loop") {
            Serializer<bool>::Read(it.value(), s.loop, ctx);
        } else if (k == "interpolation") {
            Serializer<CurveInterpolation>::Read(it.value(), s.interpolation, ctx);
        } else if (k == "properties") {
            if (!it.value().is_array()) ctx.Fail("expected a list of property curves, got " + JsonTypeName(it.value()));
            // Only the outer array is checked here; the entries pass through to the output unread.
            s.properties = it.value();
        } else if (k == "events") {
            const Json& list = it.value();
            if (!list.is_array()) ctx.Fail("expected a list of events, got " + JsonTypeName(list));
            for (size_t i = 0; i < list.size(); ++i) {
                PathScope e(ctx, i);
                const Json& ej = list[i];
                if (!ej.is_object()) ctx.Fail("expected an event {time, function, ...}, got " + JsonTypeName(ej));
                AnimationEvent ev;
                for (auto f2 = ej.begin(); f2 != ej.end(); ++f2) {
                    PathScope ef(ctx, f2.key());
                    if (f2.key() == "time") Serializer<float>::Read(f2.value(), ev.time, ctx);
                    else if (f2.key() == "function") Serializer<std::string>::Read(f2.value(), ev.functionName, ctx);
                    else if (f2.key() == "float") Serializer<float>::Read(f2.value(), ev.floatParameter, ctx);
                    else if (f2.key() == "int") Serializer<int>::Read(f2.value(), ev.intParameter, ctx);
                    else if (f2.key() == "string") Serializer<std::string>::Read(f2.value(), ev.stringParameter, ctx);
                    else ctx.Fail("unknown field of an event (time, function, float, int, string)");
                }
                if (ev.functionName.empty()) ctx.Fail("an event needs a \"function\"");
                s.events.push_back(std::move(ev));
            }
        } else if (k == "poses") {
            const Json& list = it.value();
            if (!list.is_array() || list.empty()) ctx.Fail("expected a non-empty list of poses");
            for (size_t i = 0; i < list.size(); ++i) {
                PathScope p(ctx, i);
                const Json& pj = list[i];
                if (!pj.is_object()) ctx.Fail("expected a pose {time, rotations, positions}, got " + JsonTypeName(pj));
                KeyPose pose;
                // Time 0 is a valid pose time and also the default, so a flag is needed to tell
                // "given as 0" from "left out".
                bool hasTime = false;
                for (auto f2 = pj.begin(); f2 != pj.end(); ++f2) {
                    PathScope pf(ctx, f2.key());
                    if (f2.key() == "time") {
                        Serializer<float>::Read(f2.value(), pose.time, ctx);
                        hasTime = true;
                    } else if (f2.key() == "rotations") {
                        ReadBoneMap(f2.value(), pose.rotations, ctx);
                    } else if (f2.key() == "positions") {
                        ReadBoneMap(f2.value(), pose.positions, ctx);
                    } else {
                        ctx.Fail("unknown field of a pose (time, rotations, positions)");
                    }
                }
                if (!hasTime) ctx.Fail("a pose needs a \"time\"");
                if (pose.time < 0.0f) ctx.Fail("pose time is negative");
                // Equal times are rejected as well, so no track can receive two keys at the same
                // moment.
                if (!s.poses.empty() && pose.time <= s.poses.back().time) ctx.Fail("poses must be in increasing time order");
                s.poses.push_back(std::move(pose));
            }
        } else {
            ctx.Fail("unknown field of a clip sketch (name, length, loop, interpolation, poses, events, properties)");
        }
    }
    // An empty list has already failed above, so this catches a sketch with no "poses" field at
    // all.
    if (s.poses.empty()) ctx.Fail("a clip sketch needs \"poses\"");
    return s;
}

Json BuildClipJson(const ClipSketch& s) {
    // A positive length is used as given. Otherwise the latest pose or event decides: a last pose
    // at 0.4 and an event at 0.45 give 0.45.
    float length = s.length;
    if (length <= 0.0f) {
        for (const auto& p : s.poses) length = std::max(length, p.time);
        for (const auto& e : s.events) length = std::max(length, e.time);
        if (length <= 0.0f) length = 1.0f;  // a single held pose
    }
    std::vector<Track> rotations, positions;
    for (const KeyPose& p : s.poses) {
        for (const auto& [bone, v] : p.rotations) AddKey(rotations, bone, p.time, v);
        for (const auto& [bone, v] : p.positions) AddKey(positions, bone, p.time, v);
    }
    Json out = Json::object();
    if (!s.name.empty()) out["name"] = s.name;
    out["length"] = Round(length);
    out["loop"] = s.loop;
    Json bones = Json::object();
    // Creates the bone's entry on first use and returns it afterwards, so a bone with both
    // channels ends up with "rotation" and "position" in the same object.
    auto bone = [&](const std::string& name) -> Json& {
        if (!bones.contains(name)) bones[name] = Json::object();
        return bones[name];
    };
    for (const Track& t : rotations) bone(t.bone)["rotation"] = Curve(t, length, s.loop, s.interpolation);
    for (const Track& t : positions) bone(t.bone)["position"] = Curve(t, length, s.loop, s.interpolation);
    out["bones"] = std::move(bones);
    if (!s.properties.empty()) out["properties"] = s.properties;
    Json events = Json::array();
    for (const AnimationEvent& e : s.events) {
        Json ej{{"time", Round(e.time)}, {"function", e.functionName}};
        // Zero or empty parameters are left out, keeping plain events down to a time and a
        // function.
        if (e.floatParameter != 0.0f) ej["float"] = Round(e.floatParameter);
        if (e.intParameter != 0) ej["int"] = e.intParameter;
        if (!e.stringParameter.empty()) ej["string"] = e.stringParameter;
        events.push_back(std::move(ej));
    }
    if (!events.empty()) out["events"] = std::move(events);
    return out;
}

Json BuildClipJson(const Json& sketch, const std::string& label) {
    LoadContext ctx(label);
    return BuildClipJson(ReadClipSketch(sketch, ctx));
}

}  // namespace engine
