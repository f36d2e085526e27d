#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// The 32 named layers. Built-in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
/// 5 "UI", 8 "Player", 9 "Enemy", 10 "DestroyableObject", 11 "Environment", 12 "Item".
struct LayerMask {
    uint32_t value = 0;

    /// Layer number of a name, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    /// Name of a layer number, or "" when unnamed.
    static std::string LayerToName(int layer);
    /// Mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Names a free layer slot (data-defined layers); returns false if the slot is taken.
    static bool SetLayerName(int layer, std::string_view name);

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
};

}  // namespace engine
