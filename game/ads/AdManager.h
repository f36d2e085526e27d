#pragma once
// The game's one gateway to the ads SDK. It starts the SDK, keeps one ad of each kind loaded
// (banner, interstitial, rewarded, app-open), falls back to a second ad unit and retries on a
// timer when a load fails, reloads a kind after it has been shown, and shows the app-open ad
// when the app comes back to the front. Callers test `AdManager::instance` before every call.
//
// One per process: made by Ensure() at start-up from the prefab "Ads/AdManager" (which carries
// the eight ad units) and kept across scene switches.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/services/AdsSdk.h"

namespace game {

class AdManager : public engine::Component {
    RUMBLE_COMPONENT(AdManager)
public:
    /// The most recently created manager.
    static inline engine::Ref<AdManager> instance;

    // Ad units: the one the next load uses, the preferred one, the fallback.
    std::string adUnitBannerId, adUnitBannerId_High, adUnitBannerId_Low;
    std::string adUnitInitializedId, adUnitInitializedId_High, adUnitInitializedId_Low;
    std::string adUnitRewardId, adUnitRewardId_High, adUnitRewardId_Low;
    std::string adUnitOpenId, adUnitOpenId_High, adUnitOpenId_Low;

    bool _isInitialized = false;
    std::shared_ptr<engine::BannerView> _bannerView;
    /// A banner has been loaded (reset only by a failed banner load); the loading screen reads it.
    bool IsBannerLoaded = false;
    /// There is an ad manager and it has a banner loaded.
    static bool HasLoadedBanner() { return instance && instance->IsBannerLoaded; }
    std::shared_ptr<engine::InterstitialAd> _interstitialAd;
    std::shared_ptr<engine::RewardedAd> _rewardedAd;
    std::shared_ptr<engine::AppOpenAd> _appOpenAd;

    // Per kind: the next failure may still switch to the fallback unit with the short delay.
    bool _canOpenBannerTwice = true, _canOpeninterstitialTwice = true, _canOpenrewardedTwice = true, _canOpenLoadTwice = true;
    // Per kind: a load is in flight.
    bool _isInLoadingBanner = false, _isInLoadingInterstitial = false, _isInLoadingReward = false, _isInLoadingOpenad = false;

    /// Lifetime of a loaded app-open ad, seconds (4 hours).
    static constexpr double TIMEOUT = 4.0 * 60.0 * 60.0;
    /// When the loaded app-open ad expires (device wall clock, seconds); 0 for none.
    double _expireTime = 0.0;

    /// Seconds from the manager's start to the SDK's initialisation.
    static constexpr float kStartDelay = 2.0f;
    /// Retry waits after a failed load: the first since the last success, and every later one.
    static constexpr float kFirstRetryDelay = 2.0f;
    static constexpr float kLaterRetryDelay = 30.0f;

    /// The four ad kinds, as the trace names them: banner, interstitial, rewarded, appopen.
    enum class Kind { Banner, Interstitial, Rewarded, AppOpen };

    static void Reflect(engine::FieldList<AdManager>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowBannerAd();
    void HideBannerAd();
    /// With an interstitial ready: `callBack` (when set), then the ad. Otherwise an error is
    /// logged and `callBack` is not called.
    void ShowInterstitial(std::function<void()> callBack);
    /// With a rewarded ad ready: shows it, and `CallBack(true)` once the reward is earned (an ad
    /// closed before that calls nothing). Otherwise an error is logged and `CallBack(false)` runs at once.
    void ShowRewardAd(std::function<void(bool)> CallBack);
    bool IsRewardLoaded() const;

    void LoadBannerAd();
    void LoadInterstitialAd();
    void LoadRewardAd();
    /// Loads the app-open ad.
    void LoadAd();
    /// Shows the app-open ad when loaded, showable and not expired.
    void ShowAd();
    /// The platform's pause notification: back from the background shows the app-open ad.
    void OnApplicationPause(bool paused);

    /// The process's manager: the existing one, else one made from "Ads/AdManager".
    static AdManager* Ensure();

private:
    engine::Routine StartUp();
    engine::Routine RetryAfter(float seconds, Kind kind);
    void Load(Kind kind);
    void LoadFailed(Kind kind, const engine::AdError* error);
    void ListenToBannerEvents();
    void ListenToFullScreenEvents(engine::FullScreenAd& ad, Kind kind);
    void Trace(Kind kind, const char* op) const;

    int _pauseListener = 0;
};

}  // namespace game
