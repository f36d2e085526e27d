/*
 * Loads, shows and reloads four kinds of ads: banner, interstitial, rewarded and app-open. Ensure
 * creates the one manager from its prefab, Awake prepares the unit ids, and after a delay StartUp
 * initializes the SDK, whose answer starts the first load of each kind. Load, LoadFailed and
 * RetryAfter form a loop per kind, and closing an ad leads back into it. The kinds share these
 * rules through SlotsOf, which points at the fields of one kind. SDK callbacks hold a Ref and test
 * it, because an answer can arrive after the manager is gone.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Prefab.h"
#include "engine/services/Device.h"

namespace game {

using engine::AdError;
using engine::Log;

RUMBLE_REGISTER_COMPONENT(AdManager);

void AdManager::Reflect(engine::FieldList<AdManager>& f) {
    using A = AdManager;
    // Each kind has three ids: the one in use, a high one and a low one. An id in use that the
    // data sets is kept by Awake for the first load; an empty one is filled from the high id.
    f.Add("adUnitBannerId", &A::adUnitBannerId)
        .Add("adUnitBannerId_High", &A::adUnitBannerId_High)
        .Add("adUnitBannerId_Low", &A::adUnitBannerId_Low);
    f.Add("adUnitInitializedId", &A::adUnitInitializedId)
        .Add("adUnitInitializedId_High", &A::adUnitInitializedId_High)
        .Add("adUnitInitializedId_Low", &A::adUnitInitializedId_Low);
    f.Add("adUnitRewardId", &A::adUnitRewardId)
        .Add("adUnitRewardId_High", &A::adUnitRewardId_High)
        .Add("adUnitRewardId_Low", &A::adUnitRewardId_Low);
    f.Add("adUnitOpenId", &A::adUnitOpenId).Add("adUnitOpenId_High", &A::adUnitOpenId_High).Add("adUnitOpenId_Low", &A::adUnitOpenId_Low);
}

namespace {

// One kind's fields, so the four kinds share one load and retry rule.
struct Slots {
    // Used in log lines and as the "kind" field of trace events.
    const char* name;
    // The unit id the next request uses; it moves to low after a failure and back to high after a
    // success.
    std::string* current;
    const std::string* high;
    const std::string* low;
    // True while the next failure may still switch to the low id with the short wait; a successful
    // load sets it again.
    bool* canOpenTwice;
    // True from the start of a request until its answer; Load refuses to start a second one
    // meanwhile.
    bool* loading;
};

// The result points into m, so writes through it change the manager itself and it must not be kept
// beyond the manager's life. Callbacks therefore fetch it anew.
Slots SlotsOf(AdManager& m, AdManager::Kind kind) {
    using K = AdManager::Kind;
    switch (kind) {
        case K::Banner:
            return {"banner", &m.adUnitBannerId, &m.adUnitBannerId_High, &m.adUnitBannerId_Low, &m._canOpenBannerTwice,
                    &m._isInLoadingBanner};
        case K::Interstitial:
            return {"interstitial", &m.adUnitInitializedId, &m.adUnitInitializedId_High, &m.adUnitInitializedId_Low,
                    &m._canOpeninterstitialTwice, &m._isInLoadingInterstitial};
        case K::Rewarded:
            return {"rewarded", &m.adUnitRewardId, &m.adUnitRewardId_High, &m.adUnitRewardId_Low, &m._canOpenrewardedTwice,
                    &m._isInLoadingReward};
        // Leaves the switch for the return below it, so the function returns a value on every
        // path.
        case K::AppOpen: break;
    }
    return {"appopen", &m.adUnitOpenId, &m.adUnitOpenId_High, &m.adUnitOpenId_Low, &m._canOpenLoadTwice, &m._isInLoadingOpenad};
}

}  // namespace

// ---------------------------------------------------------------- life

AdManager* AdManager::Ensure() {
    // Awake sets instance, so a second call returns the manager that is already there.
    if (AdManager* existing = instance.get()) return existing;
    engine::GameObject* go = engine::Instantiate("Ads/AdManager", glm::vec3(0.0f));
    // Null when the prefab could not be created or lacks the component, so callers have to cope
    // with a null result.
    AdManager* manager = go ? go->GetComponent<AdManager>() : nullptr;
    if (!manager) Log::Error("resources/Ads/AdManager.json: no AdManager on the prefab's root; the game runs without ads");
    return manager;
}

void AdManager::Awake() {
    instance = this;
    // Keeps the object through scene switches, and with it the loaded ads and any waiting retries.
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    for (Kind k : {Kind::Banner, Kind::Interstitial, Kind::Rewarded, Kind::AppOpen}) {
        Slots s = SlotsOf(*this, k);
        if (s.current->empty()) *s.current = *s.high;
    }
    engine::Ref<AdManager> self(this);
    // The listener is held by the device, outside this object, hence the Ref in the capture;
    // OnDestroy takes it off again by the stored id.
    _pauseListener = engine::Device::AddPauseListener([self](bool paused) {
        if (self) self->OnApplicationPause(paused);
    });
}

void AdManager::Start() { StartCoroutine(StartUp()); }

void AdManager::OnDestroy() { engine::Device::RemovePauseListener(_pauseListener); }

engine::Routine AdManager::StartUp() {
    co_await engine::WaitRealtime(kStartDelay);
    engine::AdsSdk& sdk = engine::AdsSdk::Get();
    sdk.SetiOSAppPauseOnBackground(true);
    // The callbacks in this class change fields and start coroutines without any lock, so they
    // depend on events arriving on the main thread. It is requested before Initialize, ahead of
    // the first event.
    sdk.SetRaiseAdEventsOnMainThread(true);
    sdk.SetRequestConfiguration(engine::RequestConfiguration{});
    engine::Ref<AdManager> self(this);
    sdk.Initialize([self](const engine::InitializationStatus& status) {
        for (const auto& a : status.adapters)
            Log::Info("AdManager: adapter " + a.name + (a.ready ? " ready" : " not ready") + " (" + a.description + ")");
        AdManager* m = self.get();
        if (!m) return;
        // From here on a return to the foreground may show the app-open ad; before this,
        // OnApplicationPause does nothing.
        m->_isInitialized = true;
        m->LoadBannerAd();
        m->LoadInterstitialAd();
        m->LoadRewardAd();
        m->LoadAd();
    });
}

void AdManager::OnApplicationPause(bool paused) {
    // Acts on the return to the foreground (paused is false), not on leaving.
    if (!paused && _isInitialized) ShowAd();
}

// ---------------------------------------------------------------- the five operations

void AdManager::ShowBannerAd() {
    // There is no view before the first load or after a failed one; showing and hiding then do
    // nothing.
    if (!_bannerView) return;
    _bannerView->Show();
    Trace(Kind::Banner, "show");
}

void AdManager::HideBannerAd() {
    if (!_bannerView) return;
    _bannerView->Hide();
    Trace(Kind::Banner, "hide");
}

void AdManager::ShowInterstitial(std::function<void()> callBack) {
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        // Runs before the ad opens, not after it closes. When no ad is ready the callback is not
        // called at all, so a caller must not wait for it.
        if (callBack) callBack();
        Trace(Kind::Interstitial, "show");
        _interstitialAd->Show();
    } else {
        Log::Error("Interstitial ad is not ready yet.");
    }
}

void AdManager::ShowRewardAd(std::function<void(bool)> CallBack) {
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        Trace(Kind::Rewarded, "show");
        engine::Ref<AdManager> self(this);
        // The reward reaches the caller even if the manager is gone by then; the Ref guards the
        // trace alone.
        _rewardedAd->Show([self, CallBack](const engine::Reward&) {
            if (self) self->Trace(Kind::Rewarded, "reward");
            if (CallBack) CallBack(true);
        });
    } else {
        Log::Error("Rewarded ad is not ready yet.");
        // Without a ready ad the caller gets false at once, within this call.
        if (CallBack) CallBack(false);
    }
}

bool AdManager::IsRewardLoaded() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

void AdManager::ShowAd() {
    // A loaded app-open ad also has an age limit: its success handler sets _expireTime to the load
    // time plus TIMEOUT, and from that moment the ad is no longer shown.
    if (_appOpenAd && _appOpenAd->CanShowAd() && engine::Device::Now() < _expireTime) {
        Trace(Kind::AppOpen, "show");
        _appOpenAd->Show();
    } else {
        Log::Error("App open ad is not ready yet.");
    }
}

// ---------------------------------------------------------------- loading

void AdManager::LoadBannerAd() { Load(Kind::Banner); }
void AdManager::LoadInterstitialAd() { Load(Kind::Interstitial); }
void AdManager::LoadRewardAd() { Load(Kind::Rewarded); }
void AdManager::LoadAd() { Load(Kind::AppOpen); }

void AdManager::Load(Kind kind) {
    Slots s = SlotsOf(*this, kind);
    // Offline or already loading: nothing, and no retry (the next trigger loads again).
    if (!engine::Device::IsNetworkReachable() || *s.loading) return;
    *s.loading = true;
    engine::AdsSdk& sdk = engine::AdsSdk::Get();
    engine::Ref<AdManager> self(this);
    // Whatever answers after the manager is gone is let go.
    auto success = [self, kind](auto ad, auto store) {
        // Shared by the three full-screen kinds; the banner reports through its own events
        // instead.
        AdManager* m = self.get();
        if (!m) {
            // The ad has no owner left at this point, so it is destroyed here rather than stored.
            if (ad) ad->Destroy();
            return;
        }
        // Looked up again from the live manager, since the pointers gathered at the start of Load
        // could have gone stale while the request was out.
        Slots slots = SlotsOf(*m, kind);
        // store returns a reference to the member that holds this kind of ad, which lets one
        // generic handler fill three differently typed members.
        store(*m) = ad;
        *slots.loading = false;
        *slots.canOpenTwice = true;
        *slots.current = *slots.high;
        if (kind == Kind::AppOpen) m->_expireTime = engine::Device::Now() + TIMEOUT;
        m->Trace(kind, "loaded");
        // Attached after the ad is stored; its closed event is what starts the next load of this
        // kind.
        m->ListenToFullScreenEvents(*ad, kind);
    };
    switch (kind) {
        case Kind::Banner:
            // The unit id is fixed when the view is created, so a different id takes effect only
            // with a new view. LoadFailed drops the view for that reason.
            if (!_bannerView) {
                _bannerView = sdk.CreateBannerView(adUnitBannerId, engine::AdSize::MediumRectangle(), engine::AdPosition::Top);
                // Subscribed before LoadAd below, so that the answer cannot arrive unheard.
                ListenToBannerEvents();
            }
            Trace(kind, "load");
            _bannerView->LoadAd(engine::AdRequest{});
            break;
        case Kind::Interstitial:
            // The old ad is given up before the new one is requested, so none of this kind can be
            // shown until the request succeeds.
            if (_interstitialAd) _interstitialAd->Destroy();
            _interstitialAd.reset();
            Trace(kind, "load");
            sdk.LoadInterstitialAd(adUnitInitializedId, engine::AdRequest{},
                                   [self, success](std::shared_ptr<engine::InterstitialAd> ad, const AdError* error) {
                                       // A missing ad counts as a failure even without an error,
                                       // and so does an error that comes with an ad.
                                       if (!ad || error) {
                                           if (self) self->LoadFailed(Kind::Interstitial, error);
                                           return;
                                       }
                                       success(ad, [](AdManager& m) -> auto& { return m._interstitialAd; });
                                   });
            break;
        case Kind::Rewarded:
            if (_rewardedAd) _rewardedAd->Destroy();
            // Makes IsRewardLoaded false until the replacement has arrived.
            _rewardedAd.reset();
            Trace(kind, "load");
            sdk.LoadRewardedAd(adUnitRewardId, engine::AdRequest{},
                               [self, success](std::shared_ptr<engine::RewardedAd> ad, const AdError* error) {
                                   if (!ad || error) {
                                       if (self) self->LoadFailed(Kind::Rewarded, error);
                                       return;
                                   }
                                   success(ad, [](AdManager& m) -> auto& { return m._rewardedAd; });
                               });
            break;
        case Kind::AppOpen:
            if (_appOpenAd) _appOpenAd->Destroy();
            _appOpenAd.reset();
            Trace(kind, "load");
            sdk.LoadAppOpenAd(adUnitOpenId, engine::ScreenOrientation::Landscape, engine::AdRequest{},
                              [self, success](std::shared_ptr<engine::AppOpenAd> ad, const AdError* error) {
                                  if (!ad || error) {
                                      if (self) self->LoadFailed(Kind::AppOpen, error);
                                      return;
                                  }
                                  success(ad, [](AdManager& m) -> auto& { return m._appOpenAd; });
                              });
            break;
    }
}

void AdManager::LoadFailed(Kind kind, const AdError* error) {
    Slots s = SlotsOf(*this, kind);
    Log::Error(std::string("AdManager: the ") + s.name + " ad failed to load: " +
               (error ? error->message + " (code " + std::to_string(error->code) + ")" : "no ad and no error"));
    *s.loading = false;
    if (kind == Kind::Banner) {
        // The next attempt then creates a fresh view with the id chosen below.
        if (_bannerView) _bannerView->Destroy();
        _bannerView.reset();
        IsBannerLoaded = false;
    }
    Trace(kind, "failed");
    float wait = kLaterRetryDelay;
    // With the flag set, a failed high id leads to the low id after kFirstRetryDelay. If that
    // fails too, the flag is already off, so the low id is tried again every kLaterRetryDelay
    // until a load succeeds and restores both the flag and the high id.
    if (*s.canOpenTwice) {
        *s.canOpenTwice = false;
        *s.current = *s.low;
        wait = kFirstRetryDelay;
    }
    StartCoroutine(RetryAfter(wait, kind));
}

// Real seconds: the pause window stops game time, and the ads go on loading behind it.
engine::Routine AdManager::RetryAfter(float seconds, Kind kind) {
    co_await engine::WaitRealtime(seconds);
    // Load checks the network and the loading flag again, so a retry that finds the device offline
    // ends this chain.
    Load(kind);
}

// ---------------------------------------------------------------- events

void AdManager::ListenToBannerEvents() {
    // Needs an existing _bannerView and has to run once for each new view, as the handlers belong
    // to the view.
    engine::Ref<AdManager> self(this);
    engine::BannerView& view = *_bannerView;
    view.OnBannerAdLoaded = [self] {
        AdManager* m = self.get();
        if (!m) return;
        // Repeats by hand what the shared success handler does for the other kinds: the loading
        // flag off, the retry flag on, back to the high id.
        m->IsBannerLoaded = true;
        m->_isInLoadingBanner = false;
        m->_canOpenBannerTwice = true;
        m->adUnitBannerId = m->adUnitBannerId_High;
        m->Trace(Kind::Banner, "loaded");
        // Only the loading and between-rounds screens show the banner.
        m->HideBannerAd();
    };
    view.OnBannerAdLoadFailed = [self](const AdError& error) {
        if (self) self->LoadFailed(Kind::Banner, &error);
    };
    view.OnAdFullScreenContentClosed = [self] {
        AdManager* m = self.get();
        if (!m) return;
        Log::Info("AdManager: the banner's page was closed; a new banner loads");
        if (m->_bannerView) m->_bannerView->Destroy();
        // An empty pointer makes the load below create a new view instead of reusing the old one.
        m->_bannerView.reset();
        m->LoadBannerAd();
    };
    view.OnAdPaid = [](const engine::AdValue& v) { Log::Info("AdManager: banner paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); };
    view.OnAdImpressionRecorded = [] { Log::Info("AdManager: banner impression"); };
    view.OnAdClicked = [] { Log::Info("AdManager: banner clicked"); };
    view.OnAdFullScreenContentOpened = [] { Log::Info("AdManager: the banner's page opened"); };
}

void AdManager::ListenToFullScreenEvents(engine::FullScreenAd& ad, Kind kind) {
    engine::Ref<AdManager> self(this);
    // Copied into a string that the handlers capture by value, since they run long after this call
    // has returned.
    const std::string name = SlotsOf(*this, kind).name;
    ad.OnAdFullScreenContentClosed = [self, kind] {
        AdManager* m = self.get();
        if (!m) return;
        m->Trace(kind, "closed");
        // An ad is used up once shown, so its successor is requested as soon as it closes; a
        // failure to open does the same.
        m->Load(kind);
    };
    ad.OnAdFullScreenContentFailed = [self, kind, name](const AdError& error) {
        Log::Error("AdManager: the " + name + " ad failed to open: " + error.message);
        if (self) self->Load(kind);
    };
    ad.OnAdPaid = [name](const engine::AdValue& v) {
        Log::Info("AdManager: " + name + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
    };
    ad.OnAdImpressionRecorded = [name] { Log::Info("AdManager: " + name + " impression"); };
    ad.OnAdClicked = [name] { Log::Info("AdManager: " + name + " clicked"); };
    ad.OnAdFullScreenContentOpened = [name] { Log::Info("AdManager: " + name + " opened"); };
}

void AdManager::Trace(Kind kind, const char* op) const {
    // SlotsOf needs a mutable manager; the cast is for that alone, and the fields are only read
    // here.
    Slots s = SlotsOf(const_cast<AdManager&>(*this), kind);
    engine::Json fields{{"kind", s.name}, {"op", op}};
    // Tells which id a request is using. If the high and low ids are the same text, it reports
    // "high".
    if (std::string_view(op) == "load") fields["unit"] = *s.current == *s.high ? "high" : "low";
    engine::Trace::Emit("ad", fields);
}

}  // namespace game
