#pragma once
// State carried from the menu scene into a battle. Lives for the whole process, survives scene
// changes and is never saved.
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace game {

/// One battlefield the online duel may use: a map and the levels of it that the duel draws from.
struct OnlineMapAndLevel {
    int mapId = 0;
    /// The last entry is taken as the level count of the current play.
    std::vector<int> mapLevels;

    static void Reflect(engine::FieldList<OnlineMapAndLevel>& f) {
        f.Add("mapId", &OnlineMapAndLevel::mapId).Add("mapLevels", &OnlineMapAndLevel::mapLevels);
    }
};

struct GlobalVariables {
    /// Index of the chosen hero in the hero list (not its id).
    static inline int _playerID = 0;
    /// 1-based level of the current play; 0 is read as level 1.
    static inline int _level = 0;
    /// Written by the menu, read by nobody; empty until then.
    static inline std::string _mapName;
    static inline int _mapId = 0;
    /// Level count of the current map.
    static inline int maxMapLevel = 0;
    /// Number of maps - 1.
    static inline int maxMapId = 0;
    /// Owned weapons, each the weapon id in decimal followed directly by the weapon name.
    static inline std::vector<std::string> weaponNameForBreakableList;
    static inline std::string matchingEnmeyInfo_Name = "1SchoolBoy";
    static inline bool isOnlineMode = false;
    static inline int _enemyIdToPlayerId_OnlineMode = 0;
    static inline bool isNeedMatchingFromSettlement = false;
    static inline int alreadyPlayedTimes = 0;

    /// Back to the values at process start. The game never calls it; tests and fresh headless
    /// runs in one process do.
    static void Reset() {
        _playerID = 0;
        _level = 0;
        _mapName.clear();
        _mapId = 0;
        maxMapLevel = 0;
        maxMapId = 0;
        weaponNameForBreakableList.clear();
        matchingEnmeyInfo_Name = "1SchoolBoy";
        isOnlineMode = false;
        _enemyIdToPlayerId_OnlineMode = 0;
        isNeedMatchingFromSettlement = false;
        alreadyPlayedTimes = 0;
    }
};

}  // namespace game
