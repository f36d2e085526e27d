#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"

namespace engine {

/// Authored data under resources/, loaded by path without the ".json" ending and cached.
/// An asset type T is loadable when it has `static std::shared_ptr<T> LoadAsset(const Json&, LoadContext&)`
/// or is a reflected record (read field by field).
///
/// Where the game's resources are: on Android the APK's assets ("resources/..."); on desktop the
/// first folder of: $RUMBLE_RESOURCES, resources/ beside the executable,
/// ../share/backstreet-rumble/resources from the executable (an installed game), and, for a
/// program run from its own build tree only, the source tree's resources/.
class Resources {
public:
    /// The folder that holds resources (found at start-up; tests may point it elsewhere).
    static void SetRoot(std::string root);
    static const std::string& Root();
    /// The game's own resources as found at start-up, whatever SetRoot chose since.
    static const std::string& ShippedRoot();
    /// False when the start-up search found no resources folder at all (logged then).
    static bool ShippedRootFound();
    /// The folders the desktop search tries, in order (with the source tree when allowed).
    static std::vector<std::string> SearchOrder();

    /// Reads a whole file through SDL's file layer: a relative path on Android names an asset
    /// in the APK, anything else a file. Every read of shipped data (and of the player's own
    /// files beside it) goes through here. False, with `error` saying why, when it cannot.
    static bool ReadFile(const std::string& file, std::string& bytes, std::string* error = nullptr);
    /// Whether ReadFile would find a file there (a folder is not one).
    static bool FileExists(const std::string& file);
    /// The file a resource path names: <root>/<path>.json.
    static std::string FilePath(std::string_view path);
    static bool Exists(std::string_view path);

    /// Loads (or returns the cached) asset. On failure logs one error naming the file and the
    /// JSON path and returns null.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        try {
            return LoadOrThrow<T>(path);
        } catch (const ResourceError& e) {
            Log::Error(e.what());
            return nullptr;
        }
    }

    /// As Load, but throws ResourceError.
    template <class T>
    static std::shared_ptr<const T> LoadOrThrow(std::string_view path) {
        auto cached = FindCached(typeid(T), path);
        if (cached) return std::static_pointer_cast<const T>(cached);
        LoadingGuard guard(path);  // a file that refers back to itself would never end
        Json j = ReadJson(path);
        LoadContext ctx(FilePath(path));
        std::shared_ptr<T> asset;
        try {
            if constexpr (requires { T::LoadAsset(j, ctx); }) {
                asset = T::LoadAsset(j, ctx);
            } else {
                asset = std::make_shared<T>();
                Serializer<T>::Read(j, *asset, ctx);
            }
            if constexpr (requires { asset->resourcePath; }) asset->resourcePath = std::string(path);
        } catch (const nlohmann::json::exception& e) {
            ctx.FailWhereThrown(e.what());
        }
        Store(typeid(T), path, asset);
        return asset;
    }

    /// Calls `fn` with every asset of type T loaded so far, in the order of their paths.
    template <class T>
    static void ForEachCached(const std::function<void(const std::shared_ptr<const T>&)>& fn) {
        ForEachCachedOf(typeid(T), [&](const std::shared_ptr<const void>& a) { fn(std::static_pointer_cast<const T>(a)); });
    }

    /// Parses resources/<path>.json; throws ResourceError when missing or malformed.
    static Json ReadJson(std::string_view path);
    static void ClearCache();

    /// Resources that load each other by reference nest at most this deep.
    static constexpr int kMaxReferenceDepth = 32;

private:
    /// Marks a resource as being loaded; throws ResourceError when it is already on the way
    /// (a reference cycle) or references nest past kMaxReferenceDepth.
    class LoadingGuard {
    public:
        explicit LoadingGuard(std::string_view path);
        ~LoadingGuard();
        LoadingGuard(const LoadingGuard&) = delete;
        LoadingGuard& operator=(const LoadingGuard&) = delete;
    };

    static std::shared_ptr<const void> FindCached(std::type_index type, std::string_view path);
    static void Store(std::type_index type, std::string_view path, std::shared_ptr<const void> asset);
    static void ForEachCachedOf(std::type_index type, const std::function<void(const std::shared_ptr<const void>&)>& fn);
};

/// A reference to a shared asset by resource path ("GameWeapons/0Bat"). Empty string or null: none.
template <class T>
struct Asset {
    std::string path;
    std::shared_ptr<const T> ptr;

    const T* get() const { return ptr.get(); }
    const T* operator->() const { return ptr.get(); }
    const T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

template <class T>
struct Serializer<Asset<T>> {
    static void Read(const Json& j, Asset<T>& a, LoadContext& ctx) {
        a = {};
        if (j.is_null()) return;
        if (!j.is_string()) ctx.Fail("expected a resource path, got " + JsonTypeName(j));
        a.path = j.get<std::string>();
        if (a.path.empty()) return;
        if (!Resources::Exists(a.path)) ctx.Fail("missing resource '" + a.path + "' (no " + Resources::FilePath(a.path) + ")");
        try {
            a.ptr = Resources::LoadOrThrow<T>(a.path);
        } catch (const ResourceError& e) {
            // The fault is in the file referred to: its message leads, the reference follows.
            throw ResourceError(std::string(e.what()) + " (in resource '" + a.path + "', used by " + ctx.Where() + ")");
        }
    }
    static Json Write(const Asset<T>& a) { return a.path.empty() ? Json() : Json(a.path); }
};

}  // namespace engine
