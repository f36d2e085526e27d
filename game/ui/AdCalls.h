#pragma once
// The interface's way to the ad manager. Until the ad manager is in the game these stay empty,
// which every caller reads as "no ad manager": the ad buttons do nothing and no interstitial is
// asked for. The ad manager fills them when it is created and clears them when it goes.
#include <functional>

namespace game {

struct AdCalls {
    static inline std::function<void(std::function<void()>)> ShowInterstitial;
    /// Reports true once the reward is earned, false when the ad is not ready or fails.
    static inline std::function<void(std::function<void(bool)>)> ShowRewardAd;
    static inline std::function<void()> ShowBannerAd;
    static inline std::function<void()> HideBannerAd;
    /// Whether the ad manager has a banner loaded (the loading screen's background colour).
    static inline std::function<bool()> IsBannerLoaded;

    static bool AdManagerExists() { return static_cast<bool>(ShowInterstitial); }
    static void Reset() { ShowInterstitial = nullptr, ShowRewardAd = nullptr, ShowBannerAd = nullptr, HideBannerAd = nullptr, IsBannerLoaded = nullptr; }
};

}  // namespace game
