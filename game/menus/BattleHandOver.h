#pragma once
// What a battle is started with, written the same way whichever path starts it: the menu's
// play buttons (MainUIManager::StartGame) and the command line's battle flags.
#include <string>
#include <vector>

namespace game {

struct BattleHandOver {
    int heroIndex = 0;   ///< list position of the hero (GlobalVariables::_playerID)
    int heroId = -1;     ///< saved as "SelectedSTCHid"; -1 saves nothing (no hero shown)
    bool online = false;
    // A normal battle; ignored for the duel, whose battlefield is drawn elsewhere.
    std::string mapName;
    int mapId = 0;
    int mapCount = 0;    ///< number of maps (GlobalVariables::maxMapId is one less)
    int levelCount = 0;  ///< levels of the map (GlobalVariables::maxMapLevel)
    int level = 1;
    /// Owned weapons, each the weapon id in decimal followed by its name ("0Bat").
    std::vector<std::string> ownedWeapons;
};

/// The shown name of map `mapId` from the map list ("Harbor Docks"), empty when there is none.
std::string MapNameOf(int mapId);

/// Writes the hand-over into GlobalVariables, saves the hero id and, for a normal battle, the
/// map id ("Map_Selected_Last_"). Starting the load is the caller's.
void HandOverToBattle(const BattleHandOver& h);

}  // namespace game
