#pragma once
#include <string_view>

namespace game {

/// Event codes of the bus and what they carry.
struct EventStringEnum {
    /// No value. The diamond count changed or a hero or weapon was shown: re-read the count.
    static constexpr std::string_view OnPlayerDiamondNumChanged = "On_Player_Diamond_Num_Changed";
    /// int: total stars of all maps.
    static constexpr std::string_view MapItemTotalStarNumChanged = "Map_Stars_Changed";
    /// No value. A volume or the vibration setting changed: re-read the stored settings.
    static constexpr std::string_view OnSettingStateChanged = "On_Setting_State_Changed";
    /// int: the selected map id.
    static constexpr std::string_view OnChoosedMapIdChanged = "On_Choosed_MapID_Changed";
    /// int: the shown hero's id.
    static constexpr std::string_view OnMainInterfaceHeroSelectedChanged = "On_MainInterface_Hero_Selected_Changed";
};

}  // namespace game
