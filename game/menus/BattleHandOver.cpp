#include "game/menus/BattleHandOver.h"

#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"

namespace game {

void HandOverToBattle(const BattleHandOver& h) {
    GlobalVariables::_playerID = h.heroIndex;
    GlobalVariables::isOnlineMode = h.online;
    if (!h.online) {
        GlobalVariables::_mapName = h.mapName;
        GlobalVariables::_mapId = h.mapId;
        GlobalVariables::maxMapId = h.mapCount - 1;
        GlobalVariables::maxMapLevel = h.levelCount;
        GlobalVariables::_level = h.level;
        DataFunctions::SaveData(DataFunctions::KeyLastSelectedMap(), h.mapId);
    }
    if (h.heroId >= 0) DataFunctions::SaveData(DataFunctions::KeySelectedCharacterId(), h.heroId);
    GlobalVariables::weaponNameForBreakableList = h.ownedWeapons;
}

}  // namespace game
