#pragma once
// The map and level records of the menu: one MapItemData per map (authored with the menu scene)
// and one LevelItemData per level of it, rebuilt from the saved stars each time the menu opens.
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"

namespace game {

struct LevelItemData {
    int level = 1;  ///< 1-based
    bool isUnlocked = false;
    int levelStarNum = 0;  ///< best stars 0..3

    static void Reflect(engine::FieldList<LevelItemData>& f) {
        f.Add("level", &LevelItemData::level).Add("isUnlocked", &LevelItemData::isUnlocked);
        f.Add("levelStarNum", &LevelItemData::levelStarNum);
    }
};

struct MapItemData {
    int mapId = 0;
    std::string mapName;
    std::string mapSprite_MainInterface;  ///< image name of the picture on the main interface
    std::string mapSprite_MapchoosePlane;  ///< image name of the picture on the map card
    int unlockMapPrice = 0;
    int unlockMapNeedStarNum = 0;
    int totalLevelNum = 0;
    bool isHadSpecialScenes = false;  ///< every 4th level is a special-boss level
    bool isAllSpecialScenes = false;  ///< every level is a special-boss level
    bool isUnlockedStart = false;
    // Filled by MainUIManager::MapLevelData and the map choice window.
    bool isSelected = false;
    bool isUnlocked = false;
    int lastChoosedLevel = 1;
    int maxPlayedMapNum = 0;
    int totalMapStars = 0;
    std::vector<LevelItemData> levelItemDatasList;

    static void Reflect(engine::FieldList<MapItemData>& f) {
        using M = MapItemData;
        f.Add("mapId", &M::mapId).Add("mapName", &M::mapName);
        f.Add("mapSprite_MainInterface", &M::mapSprite_MainInterface).Add("mapSprite_MapchoosePlane", &M::mapSprite_MapchoosePlane);
        f.Add("unlockMapPrice", &M::unlockMapPrice).Add("unlockMapNeedStarNum", &M::unlockMapNeedStarNum);
        f.Add("totalLevelNum", &M::totalLevelNum).Add("isHadSpecialScenes", &M::isHadSpecialScenes);
        f.Add("isAllSpecialScenes", &M::isAllSpecialScenes).Add("isUnlockedStart", &M::isUnlockedStart);
        f.Add("isSelected", &M::isSelected).Add("isUnlocked", &M::isUnlocked).Add("lastChoosedLevel", &M::lastChoosedLevel);
        f.Add("maxPlayedMapNum", &M::maxPlayedMapNum).Add("totalMapStars", &M::totalMapStars);
        f.Add("levelItemDatasList", &M::levelItemDatasList);
    }
};

}  // namespace game
