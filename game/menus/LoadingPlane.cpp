// The loading screen's routine and progress read-out.
#include "game/menus/LoadingPlane.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/menus/LoadingScreenArt.h"
#include "game/menus/MainInterface.h"
#include "game/menus/SceneLoads.h"
#include "game/ads/AdManager.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(LoadingPlane);

void LoadingPlane::Reflect(engine::FieldList<LoadingPlane>& f) {
    f.Add("loadingSliderImg", &LoadingPlane::loadingSliderImg).Add("loadingValueTxt", &LoadingPlane::loadingValueTxt);
    f.Add("loadingSliderImgWidth", &LoadingPlane::loadingSliderImgWidth);
    f.Add("_showRectangleBannerDelayTime", &LoadingPlane::_showRectangleBannerDelayTime);
}

// The background is taken by position, so it has to stay the first child. Without children the
// reference stays null and LoadScene skips the colouring.
void LoadingPlane::Awake() {
    if (transform().childCount() > 0) loadingBgImg = transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>();
}

void LoadingPlane::StartLoadScenes() {
    // The back key must not open the settings over the loading screen.
    if (MainInterface* main = MainInterface::instance.get()) main->isMatching = true;
    StartCoroutine(LoadScene("Level"));
}

void LoadingPlane::StartLoadMenuScenes() { StartCoroutine(LoadScene("Menu")); }

namespace {

// Black behind a loaded banner, white when there is none to show.
engine::Color BackgroundColour() {
    return AdManager::HasLoadedBanner() ? engine::Color(0.0f, 0.0f, 0.0f, 1.0f) : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

// The name is taken by value because the routine reads it again after its waits, when a string
// made for the call would be gone.
engine::Routine LoadingPlane::LoadScene(std::string sceneName) {
    if (auto* art = GetComponent<LoadingScreenArt>()) art->Show(sceneName);
    if (loadingBgImg) loadingBgImg->SetColor(BackgroundColour());
    co_await engine::Wait(0.1f);

    // The clock starts after the first wait, so the minimum display time counts from the start of
    // the load.
    _onEnableTime = static_cast<float>(engine::Time::time);
    async = StartBackgroundLoad(sceneName);
    _isShowBanner = true;
    if (AdManager::instance) AdManager::instance->ShowBannerAd();
    // Asked a second time because a banner may have become ready during the wait.
    if (loadingBgImg) loadingBgImg->SetColor(BackgroundColour());
    SetBulletPosition(0.0f);

    // Without a load operation there is nothing to follow, so the bar goes straight to full.
    if (async) {
        for (;;) {
            co_await engine::EndOfFrame();
            const float elapsed = static_cast<float>(engine::Time::time) - _onEnableTime;
            // Both conditions must hold: a load at 0.9 after 3 s still waits for the full 5 s, and
            // a slow one at 0.5 keeps the screen up beyond them.
            if (async->progress() >= 0.9f && elapsed >= _showRectangleBannerDelayTime) break;
            // With the 5 s delay, progress 0.9 after 2.5 s gives 0.9 * 0.5 = 0.45, shown as 45%.
            SetBulletPosition(async->progress() * std::clamp(elapsed / _showRectangleBannerDelayTime, 0.0f, 1.0f));
        }
    }
    co_await engine::EndOfFrame();
    // The loop leaves before drawing its last value, so the full bar is set here.
    SetBulletPosition(1.0f);
    co_await engine::Wait(0.1f);

    if (AdManager::instance) AdManager::instance->HideBannerAd();
    ActivateBackgroundLoad(async, sceneName);
}

// The value is used as given, without a clamp. At 0.45 a full width of 1020 becomes 459.
void LoadingPlane::SetBulletPosition(float asyncValue) {
    if (loadingSliderImg)
        if (auto* rt = loadingSliderImg->rectTransform())
            rt->SetSizeWithCurrentAnchors(0, loadingSliderImgWidth * asyncValue);
    // The small nudge keeps 0.45 made of float steps from reading 44.
    if (loadingValueTxt)
        loadingValueTxt->SetText("LOADING...   " + std::to_string(static_cast<int>(std::floor(asyncValue * 100.0f + 1e-3f))) + "%");
}

}  // namespace game
