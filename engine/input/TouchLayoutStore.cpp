/*
 * Keeps touch layouts in a map keyed by screen shape and mirrors the map to a JSON file. Open sets
 * the path and fills the map through Parse; until it has run with a folder, nothing reaches the
 * disk. Get reads only the map, while Save and Reset change it and then rewrite the file from
 * Serialise. Parse refuses unknown or missing entries but clamps numbers, and it shares its
 * element names with Serialise.
 */
#include "engine/input/TouchLayoutStore.h"

#include <cmath>
#include <filesystem>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/input/InputFiles.h"

namespace engine {
namespace {

struct Shape {
    const char* name;
    float aspect;
};
// The names are also the keys in the file, so renaming or removing one makes Parse refuse files
// that hold it.
constexpr Shape kShapes[] = {{"4:3", 4.0f / 3.0f},  {"3:2", 1.5f},        {"16:10", 1.6f}, {"16:9", 16.0f / 9.0f},
                             {"2:1", 2.0f},         {"19.5:9", 19.5f / 9.0f}, {"21:9", 21.0f / 9.0f}};

// File names of the elements, in TouchLayout order.
constexpr const char* kElementNames[TouchLayout::kElements] = {"stick", "Z", "X", "Space", "C", "V"};

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string& error, const std::string& file, const std::string& where, const std::string& what) {
    error = file + ": " + where + ": " + what;
    return false;
}

// The message carries the full path of the entry: a stick without its x is reported as
// "layouts.16:9.stick.x: missing" after the file name.
bool Number(const Json& obj, const char* key, const std::string& file, const std::string& where, float& out,
            std::string& error) {
    if (!obj.contains(key)) return Fail(error, file, where + "." + key, "missing");
    std::string why;
    if (!JsonFloat(obj[key], out, why)) return Fail(error, file, where + "." + key, why);
    return true;
}

}  // namespace

TouchLayoutStore& TouchLayoutStore::Instance() {
    static TouchLayoutStore store;
    return store;
}

std::string TouchLayoutStore::AspectBucket(int width, int height) {
    // Sizes below 1 count as 1, which avoids a division by zero and keeps the logarithm below
    // finite.
    const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
    const Shape* best = &kShapes[0];
    // Logarithms make twice as wide as far off as half as wide. 2400 x 1080 is 2.222, about 0.025
    // from 19.5:9 and 0.049 from 21:9, so it counts as 19.5:9. On a tie the earlier entry stays.
    // An upright screen is below every listed shape and gets 4:3.
    for (const Shape& s : kShapes)
        if (std::abs(std::log(aspect / s.aspect)) < std::abs(std::log(aspect / best->aspect))) best = &s;
    return best->name;
}

float TouchLayoutStore::BucketAspect(const std::string& bucket) {
    // A name that is not in the table gets the 16:9 aspect.
    for (const Shape& s : kShapes)
        if (bucket == s.name) return s.aspect;
    return 16.0f / 9.0f;
}

// Layouts are added to `out` one by one, so after a failure it can still hold those read before
// the faulty entry.
bool TouchLayoutStore::Parse(const std::string& text, const std::string& file, std::map<std::string, TouchLayout>& out,
                             std::string& error) {
    out.clear();
    Json j;
    if (!ParseJson(text, file, j, error)) return false;
    if (!j.is_object() || !j.contains("layouts") || !j["layouts"].is_object())
        return Fail(error, file, "layouts", "expected an object of layouts by screen shape");
    // A misspelt name is reported instead of being silently dropped.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "layouts") return Fail(error, file, it.key(), "unknown entry");
    for (auto it = j["layouts"].begin(); it != j["layouts"].end(); ++it) {
        const std::string where = "layouts." + it.key();
        const Json& l = it.value();
        if (!l.is_object()) return Fail(error, file, where, "expected an object");
        bool known = false;
        for (const Shape& s : kShapes) known = known || it.key() == s.name;
        if (!known) return Fail(error, file, where, "not a screen shape the game knows");
        TouchLayout layout;
        if (!Number(l, "aspect", file, where, layout.aspect, error)) return false;
        if (!Number(l, "opacity", file, where, layout.opacity, error)) return false;
        for (int e = 0; e < TouchLayout::kElements; ++e) {
            const std::string w = where + "." + kElementNames[e];
            if (!l.contains(kElementNames[e]) || !l[kElementNames[e]].is_object()) return Fail(error, file, w, "missing");
            const Json& p = l[kElementNames[e]];
            TouchLayout::Place& place = layout.places[static_cast<size_t>(e)];
            if (!Number(p, "x", file, w, place.centre.x, error) || !Number(p, "y", file, w, place.centre.y, error) ||
                !Number(p, "radius", file, w, place.radius, error))
                return false;
        }
        // The required entries have been found by now, so this pass looks only for extra ones. A
        // single stray key refuses the whole file, not just its layout.
        for (auto k = l.begin(); k != l.end(); ++k) {
            bool ok = k.key() == "aspect" || k.key() == "opacity";
            for (const char* n : kElementNames) ok = ok || k.key() == n;
            if (!ok) return Fail(error, file, where + "." + k.key(), "unknown entry");
        }
        // Sizes and places out of range (a file edited by hand) are brought back onto the screen.
        layout.Clamp();
        out[it.key()] = layout;
    }
    return true;
}

std::string TouchLayoutStore::Serialise(const std::map<std::string, TouchLayout>& layouts) {
    // Made an object explicitly: a default Json is null, and Parse would refuse the file written
    // after the last saved shape is reset.
    Json all = Json::object();
    for (const auto& [bucket, layout] : layouts) {
        Json l;
        l["aspect"] = layout.aspect;
        l["opacity"] = layout.opacity;
        for (int e = 0; e < TouchLayout::kElements; ++e) {
            const auto& p = layout.places[static_cast<size_t>(e)];
            l[kElementNames[e]] = {{"x", p.centre.x}, {"y", p.centre.y}, {"radius", p.radius}};
        }
        all[bucket] = l;
    }
    Json root;
    root["layouts"] = all;
    return root.dump(1) + "\n";
}

void TouchLayoutStore::Open(const std::string& dataDir) {
    // Drops the previous folder's path and layouts, so opening another one never mixes the two.
    // With an empty `dataDir` the path then stays empty, which turns Write off.
    Close();
    if (dataDir.empty()) return;
    _path = dataDir + "/touch_layout.json";
    std::error_code ec;
    // Having no file is normal before the first save, so nothing is logged. The error code keeps a
    // file system failure from throwing.
    if (!std::filesystem::exists(_path, ec)) return;
    std::string text, error;
    if (ReadDataFile(_path, text, error, 1u << 20) && Parse(text, _path, _saved, error)) return;
    // Parse may have filled part of the map before it failed.
    _saved.clear();
    // Kept for a look rather than overwritten by the next save; the player starts from the standard layout.
    std::filesystem::rename(_path, _path + ".bad", ec);
    Log::Error("input: " + error + " — moved aside as " + _path + ".bad; the standard touch layout is used");
}

void TouchLayoutStore::Close() {
    _path.clear();
    _saved.clear();
}

// Returns a copy, so the editor's changes stay out of the map until Save. Asking for an unsaved
// shape adds no entry, and Has stays false for it.
TouchLayout TouchLayoutStore::Get(const std::string& bucket) const {
    auto it = _saved.find(bucket);
    return it != _saved.end() ? it->second : TouchLayout::Standard(BucketAspect(bucket));
}

bool TouchLayoutStore::Save(const std::string& bucket, const TouchLayout& layout) {
    TouchLayout l = layout;
    // Parse clamps as well, so every layout in the map has been through Clamp, whichever way it
    // came in.
    l.Clamp();
    _saved[bucket] = l;
    return Write();
}

bool TouchLayoutStore::Reset(const std::string& bucket) {
    // The standard layout is not stored; the shape is simply absent from the file, and Get works
    // it out on request.
    _saved.erase(bucket);
    return Write();
}

bool TouchLayoutStore::Write() {
    // Without a folder, keeping the layout in memory is all that is asked, so this counts as
    // success.
    if (_path.empty()) return true;
    std::string error;
    if (WriteFileReplacing(_path, Serialise(_saved), error)) return true;
    Log::Error("input: the touch layout is not saved: " + error);
    return false;
}

}  // namespace engine
