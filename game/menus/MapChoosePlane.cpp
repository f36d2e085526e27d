// The map choice window.
#include "game/menus/MapChoosePlane.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/menus/LevelChoosePlane.h"
#include "game/menus/MainUIManager.h"
#include "game/menus/MapChooseItem.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"

namespace game {

// Runs map choice on the menu manager's records: it hands each card a pointer to its record, sums
// the stars, unlocks maps by stars or diamonds and starts a battle on the opened map. Opening the
// window shows it first, then refreshes the cards through events. Opening a map pushes the later
// cards aside to make room for the level panel. Map ids double as positions in the record list, so
// the two must stay in step.
RUMBLE_REGISTER_COMPONENT(MapChoosePlane);

namespace {

EventManager& Bus() { return *EventDispatcher::GetInstance()->GetEventManagerInstance(); }

void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

void MapChoosePlane::Reflect(engine::FieldList<MapChoosePlane>& f) {
    using M = MapChoosePlane;
    f.Add("backBtn", &M::backBtn).Add("startGameBtn", &M::startGameBtn).Add("backTitleTxt", &M::backTitleTxt);
    f.Add("mapChooseItemList", &M::mapChooseItemList).Add("mapChoosePlane", &M::mapChoosePlane);
    f.Add("levelChoosePlane_Script", &M::levelChoosePlane_Script).Add("mapItemScrollRect", &M::mapItemScrollRect);
    f.Add("mapItemStartXPosition", &M::mapItemStartXPosition).Add("xAddWidthForMapItem", &M::xAddWidthForMapItem);
    f.Add("yForMapItemPosition", &M::yForMapItemPosition);
    f.Add("levelChoosePlaneXStartPosition", &M::levelChoosePlaneXStartPosition);
    f.Add("xAddWidthForLevelChoosePlane", &M::xAddWidthForLevelChoosePlane);
    f.Add("yForLevelChoosePlanePosition", &M::yForLevelChoosePlanePosition);
    f.Add("totalStarNumTxt", &M::totalStarNumTxt).Add("maxShowLevelItemCount", &M::maxShowLevelItemCount);
}

void MapChoosePlane::Awake() {
    instance = this;
    // The button stays hidden until OpenMapItem has set a map, since starting needs one.
    if (startGameBtn) startGameBtn->gameObject().SetActive(false);
    // Until a map is opened there are no levels to show.
    if (levelChoosePlane_Script) levelChoosePlane_Script->gameObject().SetActive(false);
    EventTriggerListener::OnClickAddListener(backBtn.get(), [this] { OnClickBackBtn(); }, true);
    EventTriggerListener::OnClickAddListener(startGameBtn.get(), [this] { OnClickStartGameBtn(); }, true);
}

void MapChoosePlane::OnDestroy() {
    // Clears the pointer only if it still names this window, so a newer window that has replaced
    // it stays registered.
    if (instance.get() == this) instance = nullptr;
}

// The order matters: cards listen only while enabled, so the window is shown before the star
// event, and the outline event comes last because cards without a record ignore it.
void MapChoosePlane::OnOpenMapChoosePlane(MapItemData* mapItemData) {
    // The strip is scrolled only on the first opening that brings a record: maps 0 to 3 start at
    // the left end, map 4 and above at the right. Later openings keep the player's scroll
    // position.
    if (!isFirstEnterPlane && mapItemData) {
        isFirstEnterPlane = true;
        if (mapItemScrollRect) mapItemScrollRect->SetHorizontalNormalizedPosition(mapItemData->mapId < 4 ? 0.0f : 1.0f);
    }
    Bus().TriggerEvent(EventStringEnum::OnPlayerDiamondNumChanged);
    if (backTitleTxt && mapItemData) backTitleTxt->SetText(mapItemData->mapName);
    isCanGoToMainPlane = true;
    SetShown(mapChoosePlane.get(), true);
    MapLevelDataUpdate();
    if (MainUIManager* manager = MainUIManager::instance.get())
        Bus().TriggerEvent(EventStringEnum::OnChoosedMapIdChanged, manager->selectedMapID);
}

// Cards and records are paired by position up to the shorter list; with 5 cards and 3 records the
// last two cards are left untouched. The pointers are set before the event, since a card without a
// record skips it.
void MapChoosePlane::MapLevelDataUpdate() {
    MainUIManager* manager = MainUIManager::instance.get();
    if (!manager) return;
    std::vector<MapItemData>& records = manager->mapItemDataList;
    for (size_t i = 0; i < mapChooseItemList.size() && i < records.size(); ++i)
        if (MapChooseItem* item = mapChooseItemList[i].get()) item->currentMapItemData = &records[i];
    // Summed afresh from every record, including those without a card, so repeated calls do not
    // count stars twice.
    totalMapLevelStarNum = 0;
    for (const MapItemData& record : records) totalMapLevelStarNum += record.totalMapStars;
    if (totalStarNumTxt) totalStarNumTxt->SetText(std::to_string(totalMapLevelStarNum));
    Bus().TriggerEvent(EventStringEnum::MapItemTotalStarNumChanged, totalMapLevelStarNum);
}

// The free unlock by stars: it saves the state but charges nothing and raises no event. The card
// that calls it during the star event redraws itself afterwards.
void MapChoosePlane::UnlockMapItem(int mapId) {
    MainUIManager* manager = MainUIManager::instance.get();
    if (!manager || mapId < 0 || mapId >= static_cast<int>(manager->mapItemDataList.size())) return;
    manager->mapItemDataList[static_cast<size_t>(mapId)].isUnlocked = true;
    DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(mapId), 1);
}

// Buys a map with diamonds whatever the star total. A balance equal to the price is enough: 100
// diamonds buy a map costing 100.
void MapChoosePlane::OnOpenUnLockMapItem(MapChooseItem* mapChooseItem) {
    MainUIManager* manager = MainUIManager::instance.get();
    MapItemData* record = mapChooseItem ? mapChooseItem->currentMapItemData : nullptr;
    if (!manager || !record) return;
    if (MainUIManager::CurrentDiamondNum() < record->unlockMapPrice) {
        manager->NoEnoughDiamond();
        return;
    }
    engine::Log::Info("now opened map item");
    manager->UpdateDiamondNum(-record->unlockMapPrice);
    DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(record->mapId), 1);
    record->isUnlocked = true;
    // Traced after the charge because the trace reports the diamonds left after paying.
    TracePurchase("map", record->mapId, nullptr, record->unlockMapPrice);
    // The star total is unchanged here; the call is made for its event, which redraws the cards
    // with the new lock state.
    MapLevelDataUpdate();
}

// A map without levels is refused before anything changes, so the previously opened map stays in
// place. The lock is not checked here; the cards do that before calling.
void MapChoosePlane::OpenMapItem(MapItemData* mapItemData) {
    if (!mapItemData || mapItemData->levelItemDatasList.empty()) {
        engine::Log::Info("level item data is null");
        return;
    }
    // Choosing the map that is already open does nothing, so its level panel is not filled again.
    if (mapItemData == currentMapItemData) return;
    if (startGameBtn) startGameBtn->gameObject().SetActive(true);
    // The strip is widened before the layout call below, because a normalized scroll position is
    // relative to the content's width.
    if (mapItemScrollRect && mapItemScrollRect->content)
        mapItemScrollRect->content->SetSizeWithCurrentAnchors(0, kOpenMapStripWidth);
    if (MainUIManager* manager = MainUIManager::instance.get()) {
        manager->selectedMapID = mapItemData->mapId;
        Bus().TriggerEvent(EventStringEnum::OnChoosedMapIdChanged, manager->selectedMapID);
    }
    if (backTitleTxt) backTitleTxt->SetText(mapItemData->mapName);
    if (levelChoosePlane_Script) levelChoosePlane_Script->gameObject().SetActive(true);
    DealLevelPlaneAndMapItemPosition(mapItemData->mapId);
    if (levelChoosePlane_Script) levelChoosePlane_Script->ShowLevelChoosePlane(mapItemData, mapItemData->maxPlayedMapNum);
    currentMapItemData = mapItemData;
}

// Places cards and panel from their indices each time, so shifts never add up between maps. With
// start 100, step 300 and panel width 800, opening map 1 leaves card 1 at 400 and puts card 2 at
// 100 + 600 + 800 = 1500. The scroll goes 0, 0.4, 0.8 for maps 0 to 2 and stays at 1 from map 3
// on.
void MapChoosePlane::DealLevelPlaneAndMapItemPosition(int mapId) {
    for (size_t i = 0; i < mapChooseItemList.size(); ++i) {
        MapChooseItem* item = mapChooseItemList[i].get();
        if (!item) continue;
        float x = mapItemStartXPosition + xAddWidthForMapItem * static_cast<float>(i);
        // A card without a record counts its list position as its map id, so it still lands on the
        // correct side of the panel.
        const int itemMapId = item->currentMapItemData ? item->currentMapItemData->mapId : static_cast<int>(i);
        if (itemMapId > mapId) x += xAddWidthForLevelChoosePlane;
        if (auto* rect = item->GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({x, yForMapItemPosition});
    }
    if (levelChoosePlane_Script)
        if (auto* rect = levelChoosePlane_Script->GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({levelChoosePlaneXStartPosition + xAddWidthForMapItem * static_cast<float>(mapId),
                                       yForLevelChoosePlanePosition});
    // Past the far right end the strip would only spring back: stop there.
    if (mapItemScrollRect) mapItemScrollRect->SetHorizontalNormalizedPosition(std::clamp(0.4f * static_cast<float>(mapId), 0.0f, 1.0f));
}

// The level is written into the record before StartGame receives it: the battle begins from the
// map's maxPlayedMapNum.
void MapChoosePlane::OnClickStartGameBtn() {
    MainUIManager* manager = MainUIManager::instance.get();
    if (!currentMapItemData || !manager) return;
    if (UIMainController* ui = UIMainController::instance.get()) ui->Pop();
    currentMapItemData->lastChoosedLevel = currentMapItemData->maxPlayedMapNum;
    manager->StartGame(currentMapItemData, false, false);
}

void MapChoosePlane::OnClickBackBtn() {
    if (SoundMusicManager* sound = SoundMusicManager::instance.get()) sound->PlaySound(0);
    // Set when the window is opened through OnOpenMapChoosePlane; before that the button only
    // clicks.
    if (isCanGoToMainPlane)
        if (UIMainController* ui = UIMainController::instance.get()) ui->Pop();
}

}  // namespace game
