#pragma once
// One map card of the map choice window: picture, name, stars collected out of the map's
// possible stars, and while locked a padlock with the star threshold and the diamond price.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/menus/MapItemData.h"

namespace game {

class MapChooseItem : public engine::Component {
    RUMBLE_COMPONENT(MapChooseItem)
public:
    // Parts, found by name among the descendants when the item is created.
    engine::Ref<engine::GameObject> lockTipsObj;             ///< "Image_Unlock"
    engine::Ref<engine::ui::Button> mapItemBtn;              ///< "Button_MapItem"
    engine::Ref<engine::ui::Button> unLockMapBtn;            ///< "Button_UnlockMap"
    engine::Ref<engine::ui::Text> starNumTxt;                ///< "Text_MapUnlockStar"
    engine::Ref<engine::ui::Text> unlockNeedStarNumTxt;      ///< "Text_StarNumTxt"
    engine::Ref<engine::ui::Text> unLockPriceTxt;            ///< "Text_CostDiamondNum"
    engine::Ref<engine::ui::Text> mapNameTxt;                ///< "Text_MapName"
    engine::Ref<engine::ui::Image> selectedMapOutLineImg;    ///< "Image_OutLine"
    engine::Ref<engine::ui::Image> currentMapImg_Sprite;     ///< "Image_Map"

    /// The map's record in the menu manager's list (the list is built once per menu visit and
    /// never resized, so the pointer stays valid while the window lives). Null until given.
    MapItemData* currentMapItemData = nullptr;

    static void Reflect(engine::FieldList<MapChooseItem>&) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateShowMapData();
    void UpdateSelectedMapOutLine(int mapId);
    void TotalStarsNumUpdate(int num);
    void CheckForFirstTime();
    void OnClickMapBtn();
    void OnClickUnlockMapBtn();
};

}  // namespace game
