#pragma once
// The desktop and test ads SDK: test ads drawn inside the game window (a labelled banner in its
// frame, full-screen interstitials, rewarded ads with a countdown, app-open ads), with a fill
// rate, a load latency and a network switch. Latencies run on the real-time clock, which is
// virtual in headless runs, and fill draws come from the SDK's own seeded generator, so a seed
// repeats a run and ads never move the game's random stream.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/services/AdsSdk.h"

namespace engine {

/// How the local SDK behaves; `--ads SPEC` sets the first four.
struct LocalAdsOptions {
    float fill = 1.0f;     ///< chance 0..1 that a load is filled
    float latency = 0.5f;  ///< real seconds a load (and the initialisation) takes
    float reward = 5.0f;   ///< real seconds a rewarded ad runs before its reward is earned
    bool offline = false;  ///< every load fails with a network error
    uint64_t seed = 1;

    /// Reads "fill=F,latency=S,reward=S,offline" (any subset, any order) over the defaults. On a
    /// bad item returns false with `error` naming it.
    static bool Parse(std::string_view spec, LocalAdsOptions& out, std::string& error);
};

/// The full-screen test ad on screen, as a player sees it.
struct LocalAdsScreen {
    enum class Kind { None, Interstitial, Rewarded, AppOpen, BannerPage };
    Kind kind = Kind::None;
    float shownSeconds = 0.0f;       ///< real seconds it has been up
    float rewardSecondsLeft = 0.0f;  ///< rewarded: countdown still to run (0 once earned)
    bool rewardEarned = false;
    std::string closeButtonPath;     ///< the close button's object path, for EventSystem::Click
};

class LocalAdsSdk : public AdsSdk {
public:
    explicit LocalAdsSdk(LocalAdsOptions options);
    ~LocalAdsSdk() override;

    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRaiseAdEventsOnMainThread(bool mainThread) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            AdLoadCallback<InterstitialAd> callback) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<RewardedAd> callback) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       AdLoadCallback<AppOpenAd> callback) override;
    void DispatchEvents() override;
    void Reset() override;

    const LocalAdsOptions& options() const;
    /// The full-screen ad on screen (kind None when there is none).
    LocalAdsScreen Screen() const;
    /// Loads started since the SDK was made (banner, interstitial, rewarded, app-open).
    int LoadsStarted() const;
    /// Events waiting to be delivered (held while a full-screen ad covers the game).
    size_t PendingEvents() const;

    /// The process's SDK when it is the local one; null otherwise.
    static LocalAdsSdk* Active();

    struct Core;

private:
    std::shared_ptr<Core> _core;
};

}  // namespace engine
