#pragma once
// The kinds of stacked windows. 2, 7 and 8 belong to no window and are never pushed.
#include <string>

#include "engine/scene/Reflection.h"

namespace game {

enum class UIType {
    UnKnown = 0,
    MainInterface = 1,
    MapChoosePlane = 3,
    GamePause = 4,
    Settlement = 5,
    SettingPlane = 6,
    RatePlane = 9,
    ControlsPlane = 10,
};

/// The member name of a kind ("Settlement"); window objects and trace events use it.
inline std::string UITypeName(UIType kind) {
    switch (kind) {
        case UIType::UnKnown: return "UnKnown";
        case UIType::MainInterface: return "MainInterface";
        case UIType::MapChoosePlane: return "MapChoosePlane";
        case UIType::GamePause: return "GamePause";
        case UIType::Settlement: return "Settlement";
        case UIType::SettingPlane: return "SettingPlane";
        case UIType::RatePlane: return "RatePlane";
        case UIType::ControlsPlane: return "ControlsPlane";
    }
    return std::to_string(static_cast<int>(kind));
}

}  // namespace game

RUMBLE_ENUM(game::UIType, {game::UIType::UnKnown, "UnKnown"}, {game::UIType::MainInterface, "MainInterface"},
            {game::UIType::MapChoosePlane, "MapChoosePlane"}, {game::UIType::GamePause, "GamePause"},
            {game::UIType::Settlement, "Settlement"}, {game::UIType::SettingPlane, "SettingPlane"},
            {game::UIType::RatePlane, "RatePlane"}, {game::UIType::ControlsPlane, "ControlsPlane"});
