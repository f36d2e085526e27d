// A level tile of the map choice window.
#include "game/menus/LevelChooseItem.h"

#include "game/audio/SoundMusicManager.h"
#include "game/menus/MainUIManager.h"
#include "game/menus/MapChoosePlane.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(LevelChooseItem);

namespace {

// Accepts a missing object, and calls SetActive only on a real change, so filling a tile again
// with the same data switches nothing.
void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

void LevelChooseItem::Reflect(engine::FieldList<LevelChooseItem>& f) {
    using L = LevelChooseItem;
    f.Add("levelTxt", &L::levelTxt).Add("selectedImg", &L::selectedImg).Add("lockedImg", &L::lockedImg);
    f.Add("star1Img", &L::star1Img).Add("star2Img", &L::star2Img).Add("star3Img", &L::star3Img);
    f.Add("onStarImgSprite", &L::onStarImgSprite).Add("offStarImgSprite", &L::offStarImgSprite);
    f.Add("selectedBtn", &L::selectedBtn).Add("specialScenesImg", &L::specialScenesImg);
    f.Add("lockedSpecialScenesImg", &L::lockedSpecialScenesImg);
}

void LevelChooseItem::Awake() {
    EventTriggerListener::OnClickAddListener(selectedBtn.get(), [this] { OnClickSelectedBtn(); }, true);
}

// Fills the tile for one level. Both pointers are kept and used again on a click, so the data must
// live as long as the tile can be pressed. With either one null the pictures stay as they were,
// and a click is ignored.
void LevelChooseItem::InitLevelItemData(LevelItemData* data, MapItemData* mapItemData, int selectedLevel,
                                        bool isHadSpecialScenes, bool isAllSpecialScenes) {
    currentLevelItemData = data;
    parentMapItemDataFrom = mapItemData;
    if (!data || !mapItemData) return;
    // The result is written into the level's data, where the click handler reads it. With
    // maxPlayedMapNum at 5, levels 1 to 5 are open and 6 is locked.
    data->isUnlocked = mapItemData->maxPlayedMapNum >= data->level;
    const bool unlocked = data->isUnlocked;
    const bool everyFourth = data->level % 4 == 0;
    // isAllSpecialScenes marks every level. With isHadSpecialScenes alone it is every fourth one,
    // so 4, 8 and 12, and with neither flag none.
    const bool special = isHadSpecialScenes && !isAllSpecialScenes ? everyFourth : isAllSpecialScenes;
    // The bright mark on open special levels, the grey one on locked special levels.
    SetShown(specialScenesImg.get(), special);
    SetShown(lockedSpecialScenesImg.get(), special && !unlocked);
    if (levelTxt) {
        levelTxt->SetText(std::to_string(data->level));
        SetShown(&levelTxt->gameObject(), unlocked);
    }
    // A locked level is not shown as selected, even if its number is the selected one.
    SetShown(selectedImg.get(), unlocked && data->level == selectedLevel);
    SetShown(lockedImg.get(), !unlocked);
    engine::ui::Image* stars[3] = {star1Img.get(), star2Img.get(), star3Img.get()};
    for (int n = 1; n <= 3; ++n) {
        engine::ui::Image* star = stars[n - 1];
        if (!star) continue;
        SetShown(&star->gameObject(), unlocked);
        // Star n is lit when the level has at least n stars: with 2, the first two are lit and the
        // third is off.
        star->SetSprite(data->levelStarNum >= n ? onStarImgSprite : offStarImgSprite);
    }
}

// The click sounds on a locked tile too, but nothing else happens there. On an open one the map
// choice is popped and the level is stored in the map's data before StartGame is handed that same
// data.
void LevelChooseItem::OnClickSelectedBtn() {
    if (SoundMusicManager* sound = SoundMusicManager::instance.get()) sound->PlaySound(0);
    MainUIManager* manager = MainUIManager::instance.get();
    if (!currentLevelItemData || !parentMapItemDataFrom || !currentLevelItemData->isUnlocked || !manager) return;
    if (UIMainController* ui = UIMainController::instance.get()) ui->Pop();
    parentMapItemDataFrom->lastChoosedLevel = currentLevelItemData->level;
    manager->StartGame(parentMapItemDataFrom, false, false);
}

}  // namespace game
