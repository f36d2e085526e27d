/*
 * Keeps one process-wide table of 32 layer names and converts between names, numbers and bit
 * masks. The lookups and SetLayerName share that table, so a newly named layer is found by later
 * calls.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
    // Filled on first use, so static initialisers elsewhere may call in at any time.
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Player";
        n[9] = "Enemy";
        n[10] = "DestroyableObject";
        n[11] = "Environment";
        n[12] = "Item";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return Names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto name : names) {
        int l = NameToLayer(name);
        // "Default" and "Water" give 1 | 16 = 17. The unsigned 1 keeps the shift valid for layer
        // 31.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= 32) return false;
    auto& n = Names();
    // Giving a slot the name it already has succeeds, so repeating a definition does no harm.
    if (!n[layer].empty() && n[layer] != name) return false;
    n[layer] = std::string(name);
    return true;
}

}  // namespace engine
