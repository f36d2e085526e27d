/*
 * Looks up a map's shown name in the map list and copies a battle's starting choices into the
 * GlobalVariables statics, saving the chosen hero and map through DataFunctions on the way.
 */
#include "game/menus/BattleHandOver.h"

#include <exception>

#include "engine/scene/Resources.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"

namespace game {

std::string MapNameOf(int mapId) {
    try {
        const engine::Json maps = engine::Resources::ReadJson("Maps/MapList");
        const auto& list = maps.at("maps");
        // An id outside the list falls through to the empty string below, and an entry without
        // "mapName" gives an empty string as well.
        if (mapId >= 0 && static_cast<size_t>(mapId) < list.size()) return list[static_cast<size_t>(mapId)].value("mapName", "");
    } catch (const std::exception&) {
        // No name is no harm: the loading screen and the battle's records show it, nothing reads it.
    }
    return "";
}

void HandOverToBattle(const BattleHandOver& h) {
    GlobalVariables::_playerID = h.heroIndex;
    GlobalVariables::isOnlineMode = h.online;
    // An online hand-over leaves the map statics and the saved map with whatever they held before.
    if (!h.online) {
        GlobalVariables::_mapName = h.mapName;
        GlobalVariables::_mapId = h.mapId;
        // Map ids count from zero, so 3 maps give a maxMapId of 2.
        GlobalVariables::maxMapId = h.mapCount - 1;
        GlobalVariables::maxMapLevel = h.levelCount;
        GlobalVariables::_level = h.level;
        DataFunctions::SaveData(DataFunctions::KeyLastSelectedMap(), h.mapId);
    }
    if (h.heroId >= 0) DataFunctions::SaveData(DataFunctions::KeySelectedCharacterId(), h.heroId);
    GlobalVariables::weaponNameForBreakableList = h.ownedWeapons;
}

}  // namespace game
