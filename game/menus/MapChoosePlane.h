#pragma once
// The map choice window: a horizontally scrolling strip of map cards; opening an unlocked map
// shows its level strip below the cards. Choosing a level, or the start button (the furthest
// playable level), closes the window and starts the battle through the menu manager.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/menus/MapItemData.h"
#include "game/ui/UIBaseWindow.h"

namespace game {

class LevelChoosePlane;
class MapChooseItem;

class MapChoosePlane : public UIBaseWindow {
    RUMBLE_COMPONENT(MapChoosePlane)
public:
    static inline engine::Ref<MapChoosePlane> instance;

    engine::Ref<engine::ui::Button> backBtn, startGameBtn;
    engine::Ref<engine::ui::Text> backTitleTxt;
    std::vector<engine::Ref<MapChooseItem>> mapChooseItemList;
    engine::Ref<engine::GameObject> mapChoosePlane;
    engine::Ref<LevelChoosePlane> levelChoosePlane_Script;
    engine::Ref<engine::ui::ScrollRect> mapItemScrollRect;
    float mapItemStartXPosition = 0.0f;
    float xAddWidthForMapItem = 0.0f;
    float yForMapItemPosition = 0.0f;
    float levelChoosePlaneXStartPosition = 0.0f;
    float xAddWidthForLevelChoosePlane = 0.0f;
    float yForLevelChoosePlanePosition = 0.0f;
    /// The total stars over all maps, shown beside the start button (scene data, may be unset).
    engine::Ref<engine::ui::Text> totalStarNumTxt;

    /// The map whose levels are open (a record of the menu manager's list), or null.
    MapItemData* currentMapItemData = nullptr;
    bool isCanGoToMainPlane = false;
    int totalMapLevelStarNum = 0;
    bool isFirstEnterPlane = false;
    int maxShowLevelItemCount = 15;

    /// Width of the map strip's content once a map is open.
    static constexpr float kOpenMapStripWidth = 2100.0f;

    static void Reflect(engine::FieldList<MapChoosePlane>& f);

    void Awake() override;
    void OnDestroy() override;

    void OnOpenMapChoosePlane(MapItemData* mapItemData);
    void OpenMapItem(MapItemData* mapItemData);
    /// Marks map `mapId` unlocked and saves its unlock flag at once.
    void UnlockMapItem(int mapId);
    void OnOpenUnLockMapItem(MapChooseItem* mapChooseItem);
    void MapLevelDataUpdate();
    void DealLevelPlaneAndMapItemPosition(int mapId);
    void OnClickStartGameBtn();
    void OnClickBackBtn();
};

}  // namespace game
