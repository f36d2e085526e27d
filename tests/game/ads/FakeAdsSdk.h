/*
 * Stands in for the ads SDK and leaves the timing of every answer to the test. The code under test
 * asks for initialisation and loads; the fake stores the callbacks and records the requests, and
 * the test later calls CompleteInitialization or Answer to run them. Full-screen ads are created
 * only when a load is answered as filled, while a banner view exists from its creation and reports
 * through its own events. Both the fake and its user share ownership of the ads, so a test can
 * still read an ad's state after the user has dropped it.
 */
#pragma once
// An ads SDK the test drives by hand: it records every call, answers a load only when told, and
// lets the test raise an ad's events, so each step of the ad manager's rules can be watched.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AdsSdk.h"

namespace ads_test {

// Holds what the three full-screen kinds have in common. The kinds differ in their Show, which
// each subclass writes itself and which calls MarkShown.
template <class Base>
class FakeFullScreen : public Base {
public:
    explicit FakeFullScreen(std::string unit) : _unit(std::move(unit)) {}
    // An ad can be shown once: after a show or a destroy it reports that it is not ready.
    bool CanShowAd() const override { return !shown && !destroyed; }
    void Destroy() override { destroyed = true; }
    const std::string& adUnitId() const override { return _unit; }

    bool shown = false, destroyed = false;
    // Null unless Answer sets it, which it does for interstitials, so MarkShown checks the pointer
    // before writing.
    std::vector<std::string>* journal = nullptr;  ///< "show" is written here when shown

protected:
    void MarkShown() {
        shown = true;
        if (journal) journal->push_back("show");
    }

private:
    std::string _unit;
};

class FakeInterstitial : public FakeFullScreen<engine::InterstitialAd> {
public:
    using FakeFullScreen::FakeFullScreen;
    void Show() override { MarkShown(); }
};

class FakeRewarded : public FakeFullScreen<engine::RewardedAd> {
public:
    using FakeFullScreen::FakeFullScreen;
    // Showing does not pay the reward. The callback is kept in earn until the test calls it, and
    // an ad closed without that call is one closed early.
    void Show(std::function<void(const engine::Reward&)> onReward) override {
        MarkShown();
        earn = std::move(onReward);
    }
    std::function<void(const engine::Reward&)> earn;
};

class FakeAppOpen : public FakeFullScreen<engine::AppOpenAd> {
public:
    using FakeFullScreen::FakeFullScreen;
    void Show() override { MarkShown(); }
};

class FakeBanner : public engine::BannerView {
public:
    explicit FakeBanner(std::string unit) : _unit(std::move(unit)) {}
    // Only counts the request. The result comes when Answer raises one of the view's events, and
    // nothing is added to the SDK's list of loads.
    void LoadAd(const engine::AdRequest&) override { ++loads; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    void Destroy() override { destroyed = true; }
    // A destroyed view is never visible, even if it was not hidden first and its visible flag is
    // still set.
    bool IsVisible() const override { return visible && !destroyed; }
    const std::string& adUnitId() const override { return _unit; }

    int loads = 0;
    bool visible = false, destroyed = false;

private:
    std::string _unit;
};

class FakeAdsSdk : public engine::AdsSdk {
public:
    /// One load the SDK was asked for, waiting for the test's answer.
    struct Load {
        std::string kind;  ///< "banner", "interstitial", "rewarded", "appopen"
        std::string unit;
        bool answered = false;
    };

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
    void SetRaiseAdEventsOnMainThread(bool mainThread) override { eventsOnMainThread = mainThread; }
    void SetRequestConfiguration(const engine::RequestConfiguration&) override { configured = true; }
    void Initialize(std::function<void(const engine::InitializationStatus&)> onComplete) override {
        ++initializeCalls;
        // The callback is held back, so a test can look at the time between the request and the
        // SDK being ready.
        _init = std::move(onComplete);
    }
    std::shared_ptr<engine::BannerView> CreateBannerView(const std::string& unit, engine::AdSize size,
                                                         engine::AdPosition position) override {
        // The old view's loads are saved before it is replaced, or LoadsOf would lose them. With
        // one load on the old view and one on the new, the total is 1 + 1 = 2.
        if (banner) bannerLoadsBefore += banner->loads;
        banner = std::make_shared<FakeBanner>(unit);
        bannerSize = size;
        bannerPosition = position;
        ++bannersMade;
        return banner;
    }
    void LoadInterstitialAd(const std::string& unit, const engine::AdRequest&,
                            engine::AdLoadCallback<engine::InterstitialAd> cb) override {
        // There is one callback slot for each full-screen kind, so a second load of the same kind
        // replaces the callback of the first.
        loads.push_back({"interstitial", unit});
        _interstitialCb = std::move(cb);
    }
    void LoadRewardedAd(const std::string& unit, const engine::AdRequest&, engine::AdLoadCallback<engine::RewardedAd> cb) override {
        loads.push_back({"rewarded", unit});
        _rewardedCb = std::move(cb);
    }
    void LoadAppOpenAd(const std::string& unit, engine::ScreenOrientation orientation, const engine::AdRequest&,
                       engine::AdLoadCallback<engine::AppOpenAd> cb) override {
        loads.push_back({"appopen", unit});
        appOpenOrientation = orientation;
        _appOpenCb = std::move(cb);
    }
    // Nothing is queued: the test raises events directly and they run inside its own call.
    void DispatchEvents() override {}
    void Reset() override {}

    /// The SDK reports its initialisation complete.
    void CompleteInitialization() {
        // Does nothing if Initialize has not been called yet.
        if (_init) _init(engine::InitializationStatus{{{"FakeAdapter", true, "test"}}});
    }

    /// Answers the newest load of `kind`: filled, or failed with a no-fill error.
    void Answer(const std::string& kind, bool filled) {
        // A failed load passes a pointer to this local error, so the receiver may read it only
        // during the callback.
        const engine::AdError noFill{engine::AdError::NoFill, "no fill"};
        // Banners answer through the events of the current view, so a view must have been created
        // first. An event without a handler is skipped.
        if (kind == "banner") {
            if (filled) {
                if (banner->OnBannerAdLoaded) banner->OnBannerAdLoaded();
            } else if (banner->OnBannerAdLoadFailed) {
                banner->OnBannerAdLoadFailed(noFill);
            }
            return;
        }
        // Searches from the end, because the newest load of this kind need not be the last entry:
        // other kinds may have been asked for since.
        for (auto it = loads.rbegin(); it != loads.rend(); ++it)
            if (it->kind == kind) {
                it->answered = true;
                break;
            }
        if (kind == "interstitial") {
            interstitial = filled ? std::make_shared<FakeInterstitial>(loads.back().unit) : nullptr;
            // The interstitial shares the SDK's journal, which lets a test see its show in order
            // with entries of its own.
            if (interstitial) interstitial->journal = &journal;
            // A filled load passes the ad and a null error, a failed one a null ad and the error.
            // The callback is called unchecked, so a load of this kind must have been asked for
            // before Answer.
            _interstitialCb(interstitial, filled ? nullptr : &noFill);
        } else if (kind == "rewarded") {
            rewarded = filled ? std::make_shared<FakeRewarded>(loads.back().unit) : nullptr;
            _rewardedCb(rewarded, filled ? nullptr : &noFill);
        } else if (kind == "appopen") {
            appOpen = filled ? std::make_shared<FakeAppOpen>(loads.back().unit) : nullptr;
            _appOpenCb(appOpen, filled ? nullptr : &noFill);
        }
    }

    /// Loads of `kind` asked for so far (a banner counts its view's loads).
    int LoadsOf(const std::string& kind) const {
        // Banner loads are counted on the views and not in the list, so the replaced views and the
        // current one are added up.
        if (kind == "banner") return bannerLoadsBefore + (banner ? banner->loads : 0);
        int n = 0;
        for (const auto& l : loads) n += l.kind == kind ? 1 : 0;
        return n;
    }
    // Gives the current view's unit for a banner and the newest request's unit for the other
    // kinds, or an empty string if there has been none.
    std::string LastUnitOf(const std::string& kind) const {
        if (kind == "banner") return banner ? banner->adUnitId() : "";
        for (auto it = loads.rbegin(); it != loads.rend(); ++it)
            if (it->kind == kind) return it->unit;
        return "";
    }

    int initializeCalls = 0;
    bool pauseOnBackground = false, eventsOnMainThread = false, configured = false;
    std::vector<Load> loads;
    // Kept for the whole life of the SDK and not cleared between ads, so its size also shows
    // whether anything more was shown.
    std::vector<std::string> journal;
    std::shared_ptr<FakeBanner> banner;
    int bannersMade = 0;
    int bannerLoadsBefore = 0;  ///< loads of banners replaced since
    engine::AdSize bannerSize;
    engine::AdPosition bannerPosition = engine::AdPosition::Bottom;
    engine::ScreenOrientation appOpenOrientation = engine::ScreenOrientation::Portrait;
    // This and the two pointers after it hold the result of the latest answer of their kind, and a
    // failed answer sets them to null. A test that needs an earlier ad must keep its own
    // reference.
    std::shared_ptr<FakeInterstitial> interstitial;
    std::shared_ptr<FakeRewarded> rewarded;
    std::shared_ptr<FakeAppOpen> appOpen;

private:
    std::function<void(const engine::InitializationStatus&)> _init;
    engine::AdLoadCallback<engine::InterstitialAd> _interstitialCb;
    engine::AdLoadCallback<engine::RewardedAd> _rewardedCb;
    engine::AdLoadCallback<engine::AppOpenAd> _appOpenCb;
};

}  // namespace ads_test
