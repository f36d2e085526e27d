#pragma once
// Field reflection for components and data records: one declaration per field serves prefab
// loading, copying prefab templates into instances, traces and tests.
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <exception>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Trace.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class GameObject;

/// Where a reader is in a resource, for error messages, and how object paths resolve.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file(std::move(file)) {}

    std::string file;
    /// Set while instancing: resolves an object path ("Model/Rig/HandR", "" for the root).
    std::function<GameObject*(std::string_view)> findObject;
    /// Set while reading a template: tells whether an object path exists in it.
    std::function<bool(std::string_view)> pathExists;
    /// Counts object references read, so callers know which fields to re-read per instance.
    int objectRefsRead = 0;
    /// Object nodes read so far, against the per-file limit.
    int nodesRead = 0;

    void Push(std::string_view key);
    void PushIndex(size_t index);
    void Pop() { _path.pop_back(); }
    std::string Where() const;
    [[noreturn]] void Fail(std::string_view what) const;
    /// Fails at the deepest JSON path that an escaping exception (a JSON library error of a
    /// hand-written reader) left, so that its message still says where it happened.
    [[noreturn]] void FailWhereThrown(std::string_view what) const;
    /// Called by a PathScope left by an exception: keeps the first (deepest) place.
    void NoteUnwinding();

private:
    std::vector<std::string> _path;
    std::string _thrownAt;
};

/// Scoped JSON path element.
class PathScope {
public:
    PathScope(LoadContext& c, std::string_view key) : _c(c), _exceptions(std::uncaught_exceptions()) { _c.Push(key); }
    PathScope(LoadContext& c, size_t index) : _c(c), _exceptions(std::uncaught_exceptions()) { _c.PushIndex(index); }
    ~PathScope() {
        if (std::uncaught_exceptions() > _exceptions) _c.NoteUnwinding();
        _c.Pop();
    }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    LoadContext& _c;
    int _exceptions;
};

std::string JsonTypeName(const Json& j);

/// Enumerations read and written by member name. Specialise with RUMBLE_ENUM.
template <class E>
struct EnumNames;

template <class E>
const char* EnumToString(E value) {
    for (const auto& [v, n] : EnumNames<E>::values)
        if (v == value) return n;
    return "?";
}

template <class E>
bool EnumFromString(std::string_view name, E& out) {
    for (const auto& [v, n] : EnumNames<E>::values)
        if (name == n) {
            out = v;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- fields

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* object)> write;
    std::function<void(void* dst, const void* src)> copy;
};

template <class T>
class FieldList;

template <class T>
concept Reflected = requires(FieldList<T>& f) { T::Reflect(f); };

template <class T, class Enable = void>
struct Serializer;

template <class T>
class FieldList {
public:
    /// Declares a field read from and written to JSON under `name`.
    template <class B, class F>
        requires std::is_base_of_v<B, T>
    FieldList& Add(std::string name, F B::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.read = [member](void* o, const Json& j, LoadContext& ctx) {
            Serializer<F>::Read(j, static_cast<T*>(o)->*member, ctx);
        };
        info.write = [member](const void* o) { return Serializer<F>::Write(static_cast<const T*>(o)->*member); };
        info.copy = [member](void* d, const void* s) {
            static_cast<T*>(d)->*member = static_cast<const T*>(s)->*member;
        };
        fields.push_back(std::move(info));
        return *this;
    }

    /// Caps the list the field just declared: a longer list is refused, naming the limit
    /// (`what` names the entries in the message: "waves", "enemies").
    FieldList& MaxItems(size_t limit, std::string what = "entries") {
        FieldInfo& f = fields.back();
        f.read = [r = std::move(f.read), limit, what = std::move(what)](void* o, const Json& j, LoadContext& ctx) {
            if (j.is_array() && j.size() > limit)
                ctx.Fail(std::to_string(j.size()) + " " + what + " is more than the limit of " + std::to_string(limit));
            r(o, j, ctx);
        };
        return *this;
    }

    /// Takes over every field a reflected base declares.
    template <class Base>
        requires std::is_base_of_v<Base, T> && Reflected<Base>
    FieldList& Inherit() {
        FieldList<Base> base;
        Base::Reflect(base);
        for (auto& f : base.fields) {
            FieldInfo info;
            info.name = f.name;
            info.read = [r = f.read](void* o, const Json& j, LoadContext& ctx) {
                r(static_cast<Base*>(static_cast<T*>(o)), j, ctx);
            };
            info.write = [w = f.write](const void* o) { return w(static_cast<const Base*>(static_cast<const T*>(o))); };
            info.copy = [c = f.copy](void* d, const void* s) {
                c(static_cast<Base*>(static_cast<T*>(d)), static_cast<const Base*>(static_cast<const T*>(s)));
            };
            fields.push_back(std::move(info));
        }
        return *this;
    }

    const FieldInfo* Find(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }

    std::vector<FieldInfo> fields;
};

/// Reads a JSON object into a reflected value: every key must name a declared field;
/// fields the JSON leaves out keep their defaults.
void ReadFields(const std::vector<FieldInfo>& fields, void* object, const Json& j, LoadContext& ctx,
                std::string_view typeName, const std::vector<std::string_view>& reservedKeys = {});
Json WriteFields(const std::vector<FieldInfo>& fields, const void* object);

template <class T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> fields = [] {
        FieldList<T> list;
        T::Reflect(list);
        return std::move(list.fields);
    }();
    return fields;
}

// ---------------------------------------------------------------- component types

class TypeInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    /// Per-frame entry points the type overrides; the frame loop calls only those.
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    bool hasFixedUpdate = true;

    const FieldInfo* FindField(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

/// Whether T (or a base between it and Component) overrides the entry point: `&T::Update`
/// names Component's own when nobody does. A member that cannot be named from here was
/// redeclared non-public below Component, which only an override does.
#define RUMBLE_OVERRIDES(T, fn)                                                              \
    [] {                                                                                     \
        if constexpr (requires { &T::fn; })                                                 \
            return !std::is_same_v<decltype(&T::fn), void (::engine::Component::*)()>;       \
        else                                                                                 \
            return true;                                                                     \
    }()

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
    static const TypeInfo& Register(std::unique_ptr<TypeInfo> info);

    template <class T>
    static const TypeInfo& RegisterComponent(const char* name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (Reflected<T>) info->fields = FieldsOf<T>();
        info->hasUpdate = RUMBLE_OVERRIDES(T, Update);
        info->hasLateUpdate = RUMBLE_OVERRIDES(T, LateUpdate);
        info->hasFixedUpdate = RUMBLE_OVERRIDES(T, FixedUpdate);
        return Register(std::move(info));
    }
};
#undef RUMBLE_OVERRIDES

// ---------------------------------------------------------------- serializers

template <>
struct Serializer<bool> {
    static void Read(const Json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonTypeName(j));
        v = j.get<bool>();
    }
    static Json Write(bool v) { return v; }
};

// Whole numbers must fit the field: a value past its range is refused, never wrapped.
template <class T>
struct Serializer<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a whole number, got " + JsonTypeName(j));
        constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
        constexpr long long hi = std::numeric_limits<T>::max() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                                     ? std::numeric_limits<long long>::max()
                                     : static_cast<long long>(std::numeric_limits<T>::max());
        long long out = 0;
        std::string why;
        if (!JsonWholeNumber(j, lo, hi, out, why)) ctx.Fail(why);
        v = static_cast<T>(out);
    }
    static Json Write(T v) { return v; }
};

// Numbers must be finite and fit the field (1e39 is no float: it would read as infinity).
template <class T>
struct Serializer<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number, got " + JsonTypeName(j));
        float f = 0.0f;
        std::string why;
        if constexpr (std::is_same_v<T, float>) {
            if (!JsonFloat(j, f, why)) ctx.Fail(why);
            v = f;
        } else {
            const double d = j.get<double>();
            if (!std::isfinite(d)) ctx.Fail("expected a finite number");
            v = static_cast<T>(d);
        }
    }
    static Json Write(T v) { return v; }
};

template <>
struct Serializer<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected a string, got " + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <class E>
struct Serializer<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected an enum name, got " + JsonTypeName(j));
        const auto& name = j.get_ref<const std::string&>();
        if (!EnumFromString(name, v)) {
            std::string known;
            for (const auto& [val, n] : EnumNames<E>::values) known += (known.empty() ? "" : ", ") + std::string(n);
            ctx.Fail("unknown enum name '" + name + "' (one of: " + known + ")");
        }
    }
    static Json Write(E v) { return EnumToString(v); }
};

/// Entries of any one list field; fields that cost play time per entry set lower caps (MaxItems).
inline constexpr size_t kMaxListItems = 65536;

void ReadFloats(const Json& j, float* out, int minCount, int maxCount, LoadContext& ctx);

template <int N>
struct Serializer<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& v, LoadContext& ctx) {
        float f[4] = {0, 0, 0, 0};
        ReadFloats(j, f, N, N, ctx);
        for (int i = 0; i < N; ++i) v[i] = f[i];
    }
    static Json Write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

/// Rotations are written as euler degrees [x, y, z].
template <>
struct Serializer<glm::quat> {
    static void Read(const Json& j, glm::quat& q, LoadContext& ctx);
    static Json Write(const glm::quat& q);
};

/// Colours: [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
template <>
struct Serializer<Color> {
    static void Read(const Json& j, Color& c, LoadContext& ctx);
    static Json Write(const Color& c);
};

template <class T, class A>
struct Serializer<std::vector<T, A>> {
    static void Read(const Json& j, std::vector<T, A>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_array()) ctx.Fail("expected a list, got " + JsonTypeName(j));
        if (j.size() > kMaxListItems)
            ctx.Fail(std::to_string(j.size()) + " entries is more than the limit of " + std::to_string(kMaxListItems));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope s(ctx, i);
            Serializer<T>::Read(j[i], v[i], ctx);
        }
    }
    static Json Write(const std::vector<T, A>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Serializer<T>::Write(e));
        return a;
    }
};

template <class T, size_t N>
struct Serializer<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) ctx.Fail("expected a list of " + std::to_string(N) + ", got " + JsonTypeName(j));
        for (size_t i = 0; i < N; ++i) {
            PathScope s(ctx, i);
            Serializer<T>::Read(j[i], v[i], ctx);
        }
    }
    static Json Write(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Serializer<T>::Write(e));
        return a;
    }
};

/// Nested records (AttackO, ...): a JSON object of declared fields.
template <Reflected T>
struct Serializer<T> {
    static void Read(const Json& j, T& v, LoadContext& ctx) { ReadFields(FieldsOf<T>(), &v, j, ctx, "record"); }
    static Json Write(const T& v) { return WriteFields(FieldsOf<T>(), &v); }
};

GameObject* ResolveObjectPath(const Json& j, LoadContext& ctx);
Json ObjectRefJson(const Object* object);
Component* FindComponentByType(GameObject* object, const std::function<bool(Component*)>& matches);

/// Object references inside a prefab or scene, written as a path from its root ("" is the root).
template <class T>
struct Serializer<Ref<T>> {
    static void Read(const Json& j, Ref<T>& r, LoadContext& ctx) {
        r = nullptr;
        if (j.is_null()) return;
        GameObject* go = ResolveObjectPath(j, ctx);
        if (!go) return;  // reading a template: resolved per instance
        if constexpr (std::is_same_v<T, GameObject>) {
            r = go;
        } else {
            Component* c = FindComponentByType(go, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
            if (!c) ctx.Fail("object '" + j.get<std::string>() + "' has no component of the referenced type");
            r = dynamic_cast<T*>(c);
        }
    }
    static Json Write(const Ref<T>& r) { return ObjectRefJson(r.get()); }
};

}  // namespace engine

/// Declares the member names of an enumeration: RUMBLE_ENUM(Hand, {Hand::Left, "Left"}, ...).
#define RUMBLE_ENUM(E, ...)                                                \
    template <>                                                            \
    struct engine::EnumNames<E> {                                          \
        static constexpr std::pair<E, const char*> values[] = {__VA_ARGS__}; \
    }

/// In a component class body: the type's reflection entry points.
#define RUMBLE_COMPONENT(T)                                                      \
public:                                                                          \
    static const ::engine::TypeInfo& StaticType();                               \
    const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
                                                                                 \
private:

/// In the component's .cpp, at namespace scope: registers the type by its class name.
#define RUMBLE_REGISTER_COMPONENT(T)                                                      \
    const ::engine::TypeInfo& T::StaticType() {                                           \
        static const ::engine::TypeInfo& info = ::engine::TypeRegistry::RegisterComponent<T>(#T); \
        return info;                                                                      \
    }                                                                                     \
    [[maybe_unused]] static const ::engine::TypeInfo& rumble_registered_##T = T::StaticType()
