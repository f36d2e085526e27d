/*
 * Keeps one process-wide table of shared images by name. Get fills a gap with a blank image, while
 * Find and Remove leave a missing name missing.
 */
#include "engine/render/Image.h"

#include <map>

namespace engine {
namespace {
// The map is built on first use. std::less<> lets find take a string_view, so a std::string is
// built only when Get inserts.
std::map<std::string, std::shared_ptr<Image>, std::less<>>& Library() {
    static std::map<std::string, std::shared_ptr<Image>, std::less<>> lib;
    return lib;
}
}  // namespace

std::shared_ptr<Image> ImageLibrary::Get(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    if (it != lib.end()) return it->second;
    auto img = std::make_shared<Image>();
    lib.emplace(std::string(name), img);
    return img;
}

std::shared_ptr<Image> ImageLibrary::Find(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : it->second;
}

bool ImageLibrary::Remove(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    if (it == lib.end()) return false;
    lib.erase(it);
    return true;
}

// Drops only the table's references; an image someone still holds lives on, detached from its
// name.
void ImageLibrary::Clear() { Library().clear(); }

}  // namespace engine
