#pragma once
// The advertising SDK as the game sees it: the shape of a mobile ads SDK (initialise, then
// banner views and full-screen ads that are loaded, asked whether they can show, shown and
// destroyed, each with its events). The desktop and test build uses LocalAdsSdk; a phone build
// installs a binding to the platform's SDK behind the same interface.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Banner sizes in density-independent pixels (canvas units of the 1280 x 720 reference).
struct AdSize {
    int width = 0, height = 0;
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
};

enum class AdPosition { Top, Bottom, Center };
enum class ScreenOrientation { Portrait, Landscape };

/// What an ad request carries (the default request carries nothing).
struct AdRequest {
    std::vector<std::string> keywords;
};

/// Request-wide settings (the default configuration changes nothing).
struct RequestConfiguration {
    bool tagForChildDirectedTreatment = false;
    std::vector<std::string> testDeviceIds;
};

/// A load or show failure: a code and a readable message.
struct AdError {
    enum Code { Internal = 0, InvalidRequest = 1, Network = 2, NoFill = 3, AlreadyShown = 4, NotReady = 5 };
    int code = Internal;
    std::string message;
};

/// What an impression earned the publisher.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

/// The reward of a rewarded ad, as configured for its unit.
struct Reward {
    std::string type = "reward";
    double amount = 1.0;
};

struct AdapterStatus {
    std::string name;
    bool ready = false;
    std::string description;
};

/// Handed to the initialisation callback: every mediation adapter and its state.
struct InitializationStatus {
    std::vector<AdapterStatus> adapters;
};

/// Events every ad kind raises. They are called on the game's main thread, between frames'
/// updates, never from inside a call into the SDK. Any may be left empty.
struct AdEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
};

/// A banner: made for one ad unit, size and position; it shows itself once loaded.
class BannerView : public AdEvents {
public:
    virtual ~BannerView() = default;
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Removes the banner; the view does nothing afterwards.
    virtual void Destroy() = 0;
    virtual bool IsVisible() const = 0;
    virtual const std::string& adUnitId() const = 0;
};

/// A loaded full-screen ad (interstitial, rewarded, app-open). Each is shown at most once.
class FullScreenAd : public AdEvents {
public:
    virtual ~FullScreenAd() = default;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

    /// Loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual const std::string& adUnitId() const = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    /// `onUserEarnedReward` runs once the viewer has earned the reward (never when closed early).
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

/// A load's answer: an ad, or an error (a null ad without an error counts as a failure too).
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    /// Ask for every event on the game's main thread (the only mode the game uses).
    virtual void SetRaiseAdEventsOnMainThread(bool mainThread) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    /// Starts the SDK; `onComplete` receives each adapter's state.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    AdLoadCallback<InterstitialAd> callback) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, AdLoadCallback<RewardedAd> callback) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                               AdLoadCallback<AppOpenAd> callback) = 0;

    /// Engine side: delivers the events that are due (the frame loop calls it once a frame).
    virtual void DispatchEvents() = 0;
    /// Engine side: forget every ad, view and pending event (tests, a fresh run).
    virtual void Reset() = 0;

    /// The process's SDK: the one installed, else a LocalAdsSdk with the default settings.
    static AdsSdk& Get();
    /// Makes `sdk` the process's SDK (null: back to the default local one on next use).
    static void Install(std::unique_ptr<AdsSdk> sdk);
};

}  // namespace engine
