// The rate prompt and its stars.
#include "game/level/RatePlane.h"

#include "engine/services/Device.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/DataFunctions.h"
#include "game/core/GameConfig.h"
#include "game/level/GamePlane.h"
#include "game/level/RateButton.h"
#include "game/level/Settlement.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIGameController.h"
#include "game/ui/UIMainController.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(RatePlane);
RUMBLE_REGISTER_COMPONENT(RateButton);

void RatePlane::Reflect(engine::FieldList<RatePlane>& f) {
    f.Add("_closeBtn", &RatePlane::_closeBtn).Add("_rateBtn", &RatePlane::_rateBtn).Add("_notNowBtn", &RatePlane::_notNowBtn);
    f.Add("_tipsTxt", &RatePlane::_tipsTxt).Add("_starList", &RatePlane::_starList);
}

void RatePlane::Start() {
    // Close and not-now share one path: both play the click and allow the interstitial.
    EventTriggerListener::OnClickAddListener(_closeBtn.get(), [this] { OnClickCloseBtn(true); }, true);
    EventTriggerListener::OnClickAddListener(_notNowBtn.get(), [this] { OnClickCloseBtn(true); }, true);
    EventTriggerListener::OnClickAddListener(_rateBtn.get(), [this] { OnClickRateBtn(); }, true);
}

void RatePlane::OnEnable() {
    // Rating stays hidden until a star is picked; UpdateStarNumState brings the button back.
    if (_rateBtn) _rateBtn->gameObject().SetActive(false);
}

// Static so that the stars can use it as well. The main menu's sound manager is used when that
// controller exists, otherwise the battle's sounds.
void RatePlane::ClickSound() {
    if (UIMainController::instance) {
        if (SoundMusicManager::instance) SoundMusicManager::instance->PlaySound(0);
    } else if (UIGameController::instance) {
        PlayBattleSound(0);
    }
}

void RatePlane::UpdateStarNumState(int starNum) {
    _starNum = starNum;
    // List positions start at 0 while stars count from 1: a starNum of 3 enables entries 0, 1 and
    // 2 and disables the others.
    for (size_t i = 0; i < _starList.size(); ++i)
        if (_starList[i]) _starList[i]->SetEnabled(static_cast<int>(i) <= starNum - 1);
    if (_tipsTxt) _tipsTxt->gameObject().SetActive(false);
    if (_rateBtn) _rateBtn->gameObject().SetActive(true);
    if (_notNowBtn) _notNowBtn->gameObject().SetActive(true);
}

void RatePlane::OnClickRateBtn() {
    // Four or five stars close the prompt with false, which skips both the click sound and the
    // interstitial before the store page opens. Fewer stars close it like the close button.
    if (_starNum >= 4) {
        OnClickCloseBtn(false);
        ++storePagesOpened;
        engine::Device::OpenStorePage(std::string(GameConfig::RateGameAndroidUrl));
    } else {
        OnClickCloseBtn(true);
    }
}

void RatePlane::OnClickCloseBtn(bool isShowAds) {
    if (isShowAds) ClickSound();
    if (UIMainController::instance)
        UIMainController::instance->Pop();
    else if (UIGameController::instance)
        UIGameController::instance->Pop();
    // Runs after the pop, and only outside the main menu: the results window held its ad back
    // while this prompt was up.
    if (!UIMainController::instance && isShowAds && Settlement::instance) Settlement::instance->ShowAdsAfterRatePlane();
}

// A nonzero value under this key stops Settlement::RateCheck from pushing the prompt again.
void RatePlane::SetRateData() { DataFunctions::SaveData(DataFunctions::KeyRateStar(), 1); }

void RateButton::Start() {
    if (auto* b = GetComponent<engine::ui::Button>()) EventTriggerListener::OnClickAddListener(b, [this] { OnClick(); }, true);
}

void RateButton::OnClick() {
    RatePlane::ClickSound();
    // The prompt is looked up through the parents, so a star has to sit somewhere below a
    // RatePlane to have an effect.
    if (RatePlane* plane = GetComponentInParent<RatePlane>()) plane->UpdateStarNumState(starNum);
}

}  // namespace game
