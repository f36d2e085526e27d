// A map card of the map choice window.
#include "game/menus/MapChooseItem.h"

#include <string>

#include "engine/core/Log.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/menus/MainUIManager.h"
#include "game/menus/MapChoosePlane.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/GameUtility.h"

namespace game {

// Draws one map card from a record that the window assigns and turns clicks into requests to that
// window, which does the opening and selling. The star total event makes the card unlock itself if
// the total suffices and then redraw; the map id event moves the outline. Until a record is
// assigned, both handlers leave the card as it is.
RUMBLE_REGISTER_COMPONENT(MapChooseItem);

namespace {

EventManager& Bus() { return *EventDispatcher::GetInstance()->GetEventManagerInstance(); }

void PlayClick() {
    if (SoundMusicManager* sound = SoundMusicManager::instance.get()) sound->PlaySound(0);
}

}  // namespace

void MapChooseItem::Awake() {
    const engine::GameObject* self = &gameObject();
    lockTipsObj = GameUtility::FindDeepChild(self, "Image_Unlock");
    mapItemBtn = GameUtility::FindDeepChild<engine::ui::Button>(self, "Button_MapItem");
    unLockMapBtn = GameUtility::FindDeepChild<engine::ui::Button>(self, "Button_UnlockMap");
    starNumTxt = GameUtility::FindDeepChild<engine::ui::Text>(self, "Text_MapUnlockStar");
    unlockNeedStarNumTxt = GameUtility::FindDeepChild<engine::ui::Text>(self, "Text_StarNumTxt");
    unLockPriceTxt = GameUtility::FindDeepChild<engine::ui::Text>(self, "Text_CostDiamondNum");
    mapNameTxt = GameUtility::FindDeepChild<engine::ui::Text>(self, "Text_MapName");
    selectedMapOutLineImg = GameUtility::FindDeepChild<engine::ui::Image>(self, "Image_OutLine");
    currentMapImg_Sprite = GameUtility::FindDeepChild<engine::ui::Image>(self, "Image_Map");
    EventTriggerListener::OnClickAddListener(mapItemBtn.get(), [this] { OnClickMapBtn(); }, true);
    EventTriggerListener::OnClickAddListener(unLockMapBtn.get(), [this] { OnClickUnlockMapBtn(); }, true);
}

// Events reach the card only while it is enabled, so the window must be shown before it raises
// them. OnDisable has to remove the same two object and method pairs.
void MapChooseItem::OnEnable() {
    Bus().AddEventListener(EventStringEnum::MapItemTotalStarNumChanged, EventCallback(this, &MapChooseItem::TotalStarsNumUpdate));
    Bus().AddEventListener(EventStringEnum::OnChoosedMapIdChanged, EventCallback(this, &MapChooseItem::UpdateSelectedMapOutLine));
}

void MapChooseItem::OnDisable() {
    Bus().RemoveEventListener(EventStringEnum::MapItemTotalStarNumChanged, EventCallback(this, &MapChooseItem::TotalStarsNumUpdate));
    Bus().RemoveEventListener(EventStringEnum::OnChoosedMapIdChanged, EventCallback(this, &MapChooseItem::UpdateSelectedMapOutLine));
}

// Three stars per level is the maximum, so 7 stars over 5 levels reads "7/15". The first-time
// check sits here because it needs the record, which is not there yet in Awake.
void MapChooseItem::UpdateShowMapData() {
    MapItemData* data = currentMapItemData;
    if (!data) return;
    CheckForFirstTime();
    if (starNumTxt) starNumTxt->SetText(std::to_string(data->totalMapStars) + "/" + std::to_string(3 * data->totalLevelNum));
    if (mapNameTxt) mapNameTxt->SetText(data->mapName);
    if (lockTipsObj) lockTipsObj->SetActive(!data->isUnlocked);
    if (unLockPriceTxt) unLockPriceTxt->SetText(std::to_string(data->unlockMapPrice));
    if (unlockNeedStarNumTxt) unlockNeedStarNumTxt->SetText(std::to_string(data->unlockMapNeedStarNum));
    // An empty sprite name keeps the picture already on the card.
    if (currentMapImg_Sprite && !data->mapSprite_MapchoosePlane.empty())
        currentMapImg_Sprite->SetSprite(data->mapSprite_MapchoosePlane);
}

// Each listening card compares the id with its own, so selecting one map also clears the outline
// of the previous one.
void MapChooseItem::UpdateSelectedMapOutLine(int mapId) {
    if (selectedMapOutLineImg && currentMapItemData) selectedMapOutLineImg->SetEnabled(mapId == currentMapItemData->mapId);
}

// The number is the total over all maps, not this map's stars. With a threshold of 20, a total of
// 20 unlocks for free and 19 does not. The unlock changes the same record, so it must precede the
// redraw for the padlock to disappear at once.
void MapChooseItem::TotalStarsNumUpdate(int num) {
    MapItemData* data = currentMapItemData;
    if (!data) return;
    if (!data->isUnlocked && num >= data->unlockMapNeedStarNum)
        if (MapChoosePlane* window = MapChoosePlane::instance.get()) window->UnlockMapItem(data->mapId);
    UpdateShowMapData();
}

void MapChooseItem::CheckForFirstTime() {
    MapItemData* data = currentMapItemData;
    if (!data || data->mapId != 0) return;
    const std::string key = DataFunctions::KeyFirstOpenForFirst();
    // Zero means map 0 has not been opened automatically yet. The mark is saved before opening, so
    // later redraws stop here.
    if (DataFunctions::GetIntData(key) != 0) return;
    DataFunctions::SaveData(key, 1);
    if (MapChoosePlane* window = MapChoosePlane::instance.get(); window && data->isUnlocked) window->OpenMapItem(data);
}

void MapChooseItem::OnClickMapBtn() {
    PlayClick();
    if (!currentMapItemData || !currentMapItemData->isUnlocked) return;
    if (MapChoosePlane* window = MapChoosePlane::instance.get()) window->OpenMapItem(currentMapItemData);
}

// Passes the card rather than the record; the window checks the price, and its data update then
// redraws the card.
void MapChooseItem::OnClickUnlockMapBtn() {
    PlayClick();
    engine::Log::Info("unlock target map");
    if (!currentMapItemData || currentMapItemData->isUnlocked) return;
    if (MapChoosePlane* window = MapChoosePlane::instance.get()) window->OnOpenUnLockMapItem(this);
}

}  // namespace game
