// The new-map prompt.
#include "game/level/GoNextTipsPlane.h"

#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/level/GamePlane.h"
#include "game/ui/EventTriggerListener.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(GoNextTipsPlane);

void GoNextTipsPlane::Reflect(engine::FieldList<GoNextTipsPlane>& f) {
    f.Add("goBtn", &GoNextTipsPlane::goBtn).Add("notNowBtn", &GoNextTipsPlane::notNowBtn);
    f.Add("doAnimator", &GoNextTipsPlane::doAnimator).Add("mapImg", &GoNextTipsPlane::mapImg);
    f.Add("mapSpriteList", &GoNextTipsPlane::mapSpriteList);
}

// An id outside mapSpriteList leaves the picture as it was set up.
void GoNextTipsPlane::Start() {
    EventTriggerListener::OnClickAddListener(goBtn.get(), [this] { OnClickNextBtn(); }, true);
    EventTriggerListener::OnClickAddListener(notNowBtn.get(), [this] { OnClickNotNowBtn(); }, true);
    const int id = GlobalVariables::_mapId;
    if (mapImg && id >= 0 && static_cast<size_t>(id) < mapSpriteList.size()) mapImg->SetSprite(mapSpriteList[static_cast<size_t>(id)]);
}

// Puts the parent last among its siblings and plays from time 0, so a repeated call restarts the
// animation.
void GoNextTipsPlane::PlayAnimator() {
    if (engine::Transform* parent = transform().parent()) parent->SetAsLastSibling();
    if (doAnimator) doAnimator->Play("NewMapTips", -1, 0.0f);
}

void GoNextTipsPlane::OnClickNextBtn() {
    PlayBattleSound(0);
    // Loading has begun, so a second click must not change the map or open the loading screen
    // again.
    if (isLoadingGameScenes) return;
    // -1 stands for no next map: the button then only closes the prompt.
    if (nextMapId == -1) {
        gameObject().SetActive(false);
        return;
    }
    isLoadingGameScenes = true;
    GlobalVariables::_mapId = nextMapId;
    GlobalVariables::_level = 1;
    // With five entries, ids 0 to 4 pass; 5 falls back to map 0 and leaves maxMapLevel unchanged.
    if (nextMapId >= 0 && static_cast<size_t>(nextMapId) < Config::MapLevelsOfEachMap.size())
        GlobalVariables::maxMapLevel = Config::MapLevelsOfEachMap[static_cast<size_t>(nextMapId)];
    else
        GlobalVariables::_mapId = 0;
    // Saved after the fallback, so the stored map is the one about to load.
    DataFunctions::SaveData(DataFunctions::KeyLastSelectedMap(), GlobalVariables::_mapId);
    gameObject().SetActive(false);
    if (GamePlane::instance) GamePlane::instance->ShowLoadingPlane(1);
}

void GoNextTipsPlane::OnClickNotNowBtn() {
    PlayBattleSound(0);
    if (!isLoadingGameScenes) gameObject().SetActive(false);
}

}  // namespace game
