#include "engine/scene/Resources.h"

#include <unistd.h>

#include "engine/SourcePaths.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ResourceError(file + ": missing resource '" + std::string(path) + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw ResourceError(file + ": not valid JSON: " + e.what());
    }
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

}  // namespace engine
