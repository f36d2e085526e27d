/*
 * Carries field values between JSON and C++ objects, and keeps the process-wide table of component
 * types by name. Reading starts in ReadFields, which hands each JSON value to the matching field's
 * reader; those readers go through the serializers and may come back here for nested records. One
 * LoadContext travels along, and its stack of path steps gives errors their place. A bad value
 * ends the read with a thrown ResourceError, so fields set before it keep their new values.
 */
#include "engine/scene/Reflection.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void LoadContext::Push(std::string_view key) { _path.emplace_back(key); }
void LoadContext::PushIndex(size_t index) {
    // Built up in place: GCC 12's -Wrestrict misreads "[" + std::string at -O3.
    std::string step(1, '[');
    // The bracket marks an index step: Where looks at the first character to tell it from a key.
    step += std::to_string(index);
    step += ']';
    _path.push_back(std::move(step));
}

std::string LoadContext::Where() const {
    std::string where = file;
    std::string path;
    // Keys are joined with dots, indices without: file "a.json" with steps "waves", "[2]", "hp"
    // gives "a.json: waves[2].hp".
    for (const auto& p : _path) {
        if (!p.empty() && p[0] == '[')
            path += p;
        else
            path += (path.empty() ? "" : ".") + p;
    }
    if (!path.empty()) where += ": " + path;
    return where;
}

void LoadContext::Fail(std::string_view what) const { throw ResourceError(Where() + ": " + std::string(what)); }

void LoadContext::NoteUnwinding() {
    // Inner scopes unwind first and call this before they pop, so the first call still sees the
    // full path; later calls would only shorten it.
    if (_thrownAt.empty()) _thrownAt = Where();
}

void LoadContext::FailWhereThrown(std::string_view what) const {
    // By the time a handler runs, the scopes inside its try block have popped their steps, so the
    // saved place is used before the current one.
    throw ResourceError((_thrownAt.empty() ? Where() : _thrownAt) + ": " + std::string(what));
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// `object` must point to the very type the fields were declared for, because the readers cast the
// void pointer back without a check. Reserved keys are skipped and left to the caller.
void ReadFields(const std::vector<FieldInfo>& fields, void* object, const Json& j, LoadContext& ctx,
                std::string_view typeName, const std::vector<std::string_view>& reservedKeys) {
    if (!j.is_object()) ctx.Fail("expected an object of " + std::string(typeName) + " fields, got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end()) continue;
        auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == key; });
        // Opened before the unknown-field check so that the message names the offending key too.
        PathScope scope(ctx, key);
        if (f == fields.end()) ctx.Fail("unknown field of " + std::string(typeName));
        f->read(object, it.value(), ctx);
    }
}

Json WriteFields(const std::vector<FieldInfo>& fields, const void* object) {
    Json out = Json::object();
    for (const auto& f : fields) out[f.name] = f.write(object);
    return out;
}

// `out` needs room for maxCount floats. Only j.size() of them are written, so a caller that allows
// a shorter list must preset the rest.
void ReadFloats(const Json& j, float* out, int minCount, int maxCount, LoadContext& ctx) {
    const std::string want = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " to " + std::to_string(maxCount);
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
        ctx.Fail("expected a list of " + want + " numbers, got " + JsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope s(ctx, i);
        if (!j[i].is_number()) ctx.Fail("expected a number, got " + JsonTypeName(j[i]));
        std::string why;
        if (!JsonFloat(j[i], out[i], why)) ctx.Fail(why);
    }
}

void Serializer<glm::quat>::Read(const Json& j, glm::quat& q, LoadContext& ctx) {
    float f[3] = {0, 0, 0};
    ReadFloats(j, f, 3, 3, ctx);
    q = Transform::FromEuler({f[0], f[1], f[2]});
}

Json Serializer<glm::quat>::Write(const glm::quat& q) {
    // The quaternion does not remember the angles it was read from, so a different triple for the
    // same rotation may come out.
    glm::vec3 e = Transform::ToEuler(q);
    return Json::array({e.x, e.y, e.z});
}

void Serializer<Color>::Read(const Json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Alpha starts at 255, so the six-digit form is opaque.
        unsigned v[4] = {0, 0, 0, 255};
        // Checking every digit first matters because stoul would accept a sign or leading space
        // and throw its own exception on other text.
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); });
        if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        // Size 7 gives pairs at 1, 3 and 5, size 9 one more at 7: "#ff8000" becomes 255, 128, 0
        // and keeps alpha 255.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
        c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    ReadFloats(j, f, 3, 4, ctx);
    c = {f[0], f[1], f[2], f[3]};
}

Json Serializer<Color>::Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

GameObject* ResolveObjectPath(const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected an object path, got " + JsonTypeName(j));
    const std::string& path = j.get_ref<const std::string&>();
    // Counted in both modes, so comparing the count around a field's read shows whether it held
    // references. JSON nulls return earlier, in the Ref serializer, and are not counted.
    ++ctx.objectRefsRead;
    if (ctx.findObject) {
        GameObject* go = ctx.findObject(path);
        if (!go) ctx.Fail("no object at path '" + path + "'");
        return go;
    }
    if (ctx.pathExists && !ctx.pathExists(path)) ctx.Fail("no object at path '" + path + "'");
    // Null here means "not resolved yet", not failure; a bad path has already thrown.
    return nullptr;
}

Json ObjectRefJson(const Object* object) {
    if (!object) return nullptr;
    if (auto* g = dynamic_cast<const GameObject*>(object)) return g->Path();
    // Only the owning object's path is written, so reading it back picks the first component there
    // of the referenced type.
    if (auto* c = dynamic_cast<const Component*>(object)) return c->gameObject().Path();
    return nullptr;
}

Component* FindComponentByType(GameObject* object, const std::function<bool(Component*)>& matches) {
    for (const auto& c : object->components())
        if (!c->IsDestroyed() && matches(c.get())) return c.get();
    return nullptr;
}

// ------------------------------------------------------------------ registry

namespace {
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& Types() {
    // Built on first use, since components register from static initialisers whose order across
    // source files is not fixed. std::less<> lets Find search by string_view without making a
    // string.
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types;
    return types;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = Types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Types()) out.push_back(t.get());
    return out;
}

const TypeInfo& TypeRegistry::Register(std::unique_ptr<TypeInfo> info) {
    auto& t = Types();
    auto it = t.find(info->name);
    if (it != t.end()) {
        std::fprintf(stderr, "[error] reflection: component type '%s' registered twice\n", info->name.c_str());
        // The first registration wins: the new info is dropped and the caller gets the existing
        // one.
        return *it->second;
    }
    // Taken before the move empties `info`; the TypeInfo itself stays at its heap address, so the
    // reference remains valid.
    TypeInfo& ref = *info;
    t.emplace(info->name, std::move(info));
    return ref;
}

}  // namespace engine
