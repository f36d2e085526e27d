#pragma once
// One level tile of the level strip: its number, best stars, lock, the ring on the level to
// play next and the special-boss mark.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/menus/MapItemData.h"

namespace game {

class LevelChooseItem : public engine::Component {
    RUMBLE_COMPONENT(LevelChooseItem)
public:
    engine::Ref<engine::ui::Text> levelTxt;
    engine::Ref<engine::GameObject> selectedImg;
    engine::Ref<engine::GameObject> lockedImg;
    engine::Ref<engine::ui::Image> star1Img, star2Img, star3Img;
    std::string onStarImgSprite;
    std::string offStarImgSprite;
    engine::Ref<engine::ui::Button> selectedBtn;
    engine::Ref<engine::GameObject> specialScenesImg;
    engine::Ref<engine::GameObject> lockedSpecialScenesImg;

    /// The level's record inside its map's record, and that map's record (both owned by the
    /// menu manager's map list). Null until InitLevelItemData.
    LevelItemData* currentLevelItemData = nullptr;
    MapItemData* parentMapItemDataFrom = nullptr;

    static void Reflect(engine::FieldList<LevelChooseItem>& f);

    void Awake() override;

    void InitLevelItemData(LevelItemData* levelItemData, MapItemData* mapItemData, int selectedLevel,
                           bool isHadSpecialScenes, bool isAllSpecialScenes);
    void OnClickSelectedBtn();
};

}  // namespace game
