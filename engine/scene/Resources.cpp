#include "engine/scene/Resources.h"

#include <unistd.h>

#include "engine/SourcePaths.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <map>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string FindDefaultRoot() {
    if (const char* env = std::getenv("RUMBLE_RESOURCES"); env && *env) return env;
    // A packaged build keeps resources/ next to the executable.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "resources";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return kSourceResources;
}

struct ResourceState {
    std::string root;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
};

ResourceState& State() {
    static ResourceState s{FindDefaultRoot(), {}};
    return s;
}

// Resource paths come from data files: keep them inside the resources folder.
bool IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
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
    ClearCache();
}

const std::string& Resources::Root() { return State().root; }

std::string Resources::FilePath(std::string_view path) { return State().root + "/" + std::string(path) + ".json"; }

bool Resources::Exists(std::string_view path) {
    if (!IsSafePath(path)) return false;
    std::error_code ec;
    return fs::is_regular_file(FilePath(path), ec);
}

Json Resources::ReadJson(std::string_view path) {
    const std::string file = FilePath(path);
    if (!IsSafePath(path)) throw ResourceError("'" + std::string(path) + "': not a resource path (no '..', '.', empty or absolute parts)");
    std::error_code ec;
    if (!fs::exists(file, ec)) throw ResourceError(file + ": missing resource '" + std::string(path) + "'");
    std::string text, error;
    if (!ReadDataFile(file, text, error)) throw ResourceError(error);
    return ParseJson(text, file);
}

std::shared_ptr<const void> Resources::FindCached(std::type_index type, std::string_view path) {
    auto& c = State().cache;
    auto it = c.find({type, std::string(path)});
    return it == c.end() ? nullptr : it->second;
}

void Resources::Store(std::type_index type, std::string_view path, std::shared_ptr<const void> asset) {
    State().cache[{type, std::string(path)}] = std::move(asset);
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
    if (std::find(stack.begin(), stack.end(), std::string(path)) != stack.end()) {
        std::string chain;
        for (const auto& p : stack) chain += p + " -> ";
        throw ResourceError(file + ": refers to itself (" + chain + std::string(path) + ")");
    }
    if (static_cast<int>(stack.size()) >= kMaxReferenceDepth)
        throw ResourceError(file + ": resources refer to each other more than " + std::to_string(kMaxReferenceDepth) +
                            " deep (from " + stack.front() + ")");
    stack.emplace_back(path);
}

Resources::LoadingGuard::~LoadingGuard() { LoadingStack().pop_back(); }

}  // namespace engine
