/*
 * Finds the game's data folder once and turns resource paths into files, parsed JSON and cached
 * assets. The first use of State() runs the folder search and keeps its answer as both the shipped
 * and the current root; later file names are built from the current one. A typed load asks the
 * cache, puts its path on the loading stack, reads and parses the file, then stores the finished
 * asset by type and path. The state and the stack are shared by the whole process and hold no
 * lock, so loads must not run on several threads at once.
 */
#include "engine/scene/Resources.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/core/JsonRead.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The folder of the running program, with SDL's help (it knows each platform's way).
fs::path ExecutableFolder() {
    // SDL allocates this string for the caller, so it is copied into a path and then freed. When
    // SDL has no answer the empty path returned here drops the folders beside the executable from
    // the search.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    fs::path folder(base);
    SDL_free(base);
    return folder;
}

// A program started from inside this build tree is a development build: the tests, the
// benchmarks and build/bin/rumble. A copy installed elsewhere never reaches into the sources.
bool RunsFromBuildTree(const fs::path& exeFolder) {
    if (!kSourceFallback || exeFolder.empty()) return false;
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(exeFolder, ec);
    const fs::path tree = fs::weakly_canonical(kBinaryDir, ec);
    if (ec) return false;
    // The comparison goes folder by folder rather than by text. With a tree of /src/build,
    // /src/build/bin counts as inside, while /src/build2 does not, because the names build and
    // build2 differ.
    auto e = exe.begin();
    for (auto t = tree.begin(); t != tree.end(); ++t, ++e) {
        if (t->empty()) continue;  // a trailing slash
        if (e == exe.end() || *e != *t) return false;
    }
    return true;
}

std::vector<std::string> DesktopSearchOrder() {
    std::vector<std::string> order;
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("RUMBLE_RESOURCES"); env && *env) order.emplace_back(env);
    const fs::path exe = ExecutableFolder();
    if (!exe.empty()) {
        order.push_back((exe / "resources").lexically_normal().string());
        // The ".." is resolved on the text alone: an executable in /opt/game/bin gives
        // /opt/game/share/backstreet-rumble/resources.
        order.push_back((exe / ".." / "share" / "backstreet-rumble" / "resources").lexically_normal().string());
    }
    if (RunsFromBuildTree(exe)) order.emplace_back(kSourceResources);
    return order;
}

std::string FindDefaultRoot(bool& found) {
    found = true;
#if defined(__ANDROID__)
    // Packed into the APK as assets/resources/...: SDL reads a relative path from the assets.
    return "resources";
#else
    const std::vector<std::string> order = DesktopSearchOrder();
    std::error_code ec;
    // A folder named on purpose is the one meant: a wrong one stops the start with its name
    // rather than quietly playing some other copy of the data.
    if (const char* env = std::getenv("RUMBLE_RESOURCES"); env && *env && !fs::is_directory(env, ec)) {
        Log::Error(std::string("resources: RUMBLE_RESOURCES names no folder (") + env + ")");
        return env;
    }
    for (const std::string& folder : order)
        if (fs::is_directory(folder, ec)) return folder;
    found = false;
    std::string tried;
    for (const std::string& folder : order) tried += (tried.empty() ? "" : ", ") + folder;
    Log::Error("resources: the game's data folder is missing (looked in " + tried +
               "); set RUMBLE_RESOURCES to the folder that holds Scenes/ and the rest");
    // A failed search still returns a root, the first folder tried, so later messages can name a
    // definite file. The caller learns of the failure from `found`.
    return order.empty() ? std::string("resources") : order.front();
#endif
}

/// Orders cache keys by type, then path, and takes a path view too, so a look-up builds no string.
struct CacheKeyLess {
    using is_transparent = void;
    using View = std::pair<std::type_index, std::string_view>;
    static View Of(const std::pair<std::type_index, std::string>& k) { return {k.first, k.second}; }
    static View Of(const View& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        // Type decides first and path second, so the assets of one type lie together in path
        // order.
        return Of(a) < Of(b);
    }
};

struct ResourceState {
    std::string shipped;
    bool found = false;
    std::string root;
    // The pointers have lost their type, but a shared_ptr remembers how to delete what it was made
    // with, so dropping an entry still destroys the real asset.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>, CacheKeyLess> cache;
};

ResourceState& State() {
    // The search, and whatever it logs, runs once, on the first call of State(). Later changes to
    // the environment variable do not move the root.
    static ResourceState s = [] {
        ResourceState r;
        r.shipped = FindDefaultRoot(r.found);
        r.root = r.shipped;
        return r;
    }();
    return s;
}

// Resource paths come from data files: keep them inside the resources folder.
bool IsSafePath(std::string_view path) {
    // The backslash is refused because Windows takes it as a folder separator, which the split on
    // '/' below would not see.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the length, and finds an empty part. "a//b" fails in the same way on its middle part.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

void Resources::SetRoot(std::string root) {
    State().root = std::move(root);
    // Cache keys do not contain the root, so assets of the old folder would otherwise be returned
    // for the new one. Assets still held elsewhere stay alive through their own shared pointers.
    ClearCache();
}

const std::string& Resources::Root() { return State().root; }
const std::string& Resources::ShippedRoot() { return State().shipped; }
bool Resources::ShippedRootFound() { return State().found; }

std::vector<std::string> Resources::SearchOrder() {
#if defined(__ANDROID__)
    return {"resources"};
#else
    return DesktopSearchOrder();
#endif
}

bool Resources::ReadFile(const std::string& file, std::string& bytes, std::string* error) {
    bytes.clear();
#if !defined(__ANDROID__)
    // Desktop stdio opens a folder as if it were an empty file.
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        if (error) *error = "is a folder, not a file";
        return false;
    }
#endif
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        if (error) *error = std::string("cannot be opened (") + SDL_GetError() + ")";
        return false;
    }
    // The size only saves reallocations. SDL may not know it and return a negative number, so the
    // loop below reads until nothing more comes.
    if (const Sint64 size = SDL_RWsize(rw); size > 0) bytes.reserve(static_cast<size_t>(size));
    char buffer[1 << 16];
    for (size_t n; (n = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0;) bytes.append(buffer, n);
    SDL_RWclose(rw);
    return true;
}

bool Resources::FileExists(const std::string& file) {
#if defined(__ANDROID__)
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        SDL_RWclose(rw);
        return true;
    }
    return false;
#else
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined gives false instead of an
    // exception.
    return fs::is_regular_file(file, ec);
#endif
}

std::string Resources::FilePath(std::string_view path) { return State().root + "/" + std::string(path) + ".json"; }

// The path is checked before the disk is touched; FilePath itself joins whatever it is given.
bool Resources::Exists(std::string_view path) { return IsSafePath(path) && FileExists(FilePath(path)); }

Json Resources::ReadJson(std::string_view path) {
    const std::string file = FilePath(path);
    if (!IsSafePath(path)) throw ResourceError("'" + std::string(path) + "': not a resource path (no '..', '.', empty or absolute parts)");
    std::string text, why;
    if (!FileExists(file) || !ReadFile(file, text, &why)) throw ResourceError(file + ": missing resource '" + std::string(path) + "'");
    if (text.size() > JsonLimits::kMaxFileBytes)
        throw ResourceError(file + ": is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                            std::to_string(JsonLimits::kMaxFileBytes));
    return ParseJson(text, file);
}

std::shared_ptr<const void> Resources::FindCached(std::type_index type, std::string_view path) {
    auto& c = State().cache;
    auto it = c.find(CacheKeyLess::View{type, path});
    return it == c.end() ? nullptr : it->second;
}

void Resources::Store(std::type_index type, std::string_view path, std::shared_ptr<const void> asset) {
    State().cache[{type, std::string(path)}] = std::move(asset);
}

void Resources::ForEachCachedOf(std::type_index type, const std::function<void(const std::shared_ptr<const void>&)>& fn) {
    // This walks the live map. `fn` may load further assets, since inserting into a map keeps
    // iterators valid, but it must not clear the cache.
    for (const auto& [key, asset] : State().cache)
        if (key.first == type && asset) fn(asset);
}

void Resources::ClearCache() { State().cache.clear(); }

namespace {
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}
}  // namespace

Resources::LoadingGuard::LoadingGuard(std::string_view path) {
    auto& stack = LoadingStack();
    const std::string file = FilePath(path);
    // Only paths are compared, not types. If A loads B and B asks for A again, the message shows
    // the chain A -> B -> A.
    if (std::find(stack.begin(), stack.end(), std::string(path)) != stack.end()) {
        std::string chain;
        for (const auto& p : stack) chain += p + " -> ";
        throw ResourceError(file + ": refers to itself (" + chain + std::string(path) + ")");
    }
    // The check comes before the push, so with a limit of 32 the 32nd nested load still passes and
    // the 33rd throws.
    if (static_cast<int>(stack.size()) >= kMaxReferenceDepth)
        throw ResourceError(file + ": resources refer to each other more than " + std::to_string(kMaxReferenceDepth) +
                            " deep (from " + stack.front() + ")");
    stack.emplace_back(path);
}

// This runs only for a guard whose constructor finished. One that threw has pushed nothing, so the
// stack stays balanced and the last entry is this guard's own.
Resources::LoadingGuard::~LoadingGuard() { LoadingStack().pop_back(); }

}  // namespace engine
