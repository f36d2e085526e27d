/*
 * Simulates an ads SDK inside the game, with loads that may fail and ads drawn in the game's
 * window. Requests end up as timed events in the queue of Core, and DispatchEvents runs those that
 * are due, so game handlers are not called from inside a request. While a full-screen ad is
 * showing, delivery stops and events pile up until it closes. Banners and full-screen ads hold
 * Core weakly, so they may outlive the SDK and then do nothing.
 */
#include "engine/services/LocalAdsSdk.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/LocalAdsView.h"

namespace engine {

// ---------------------------------------------------------------- options

namespace {

// Accepts only text that is a number to its last character: "1.5" passes, "1.5s" does not, nor do
// infinities and NaN. On failure out is untouched.
bool ParseSeconds(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

bool LocalAdsOptions::Parse(std::string_view spec, LocalAdsOptions& out, std::string& error) {
    // Works on a copy, so a bad item leaves out unchanged, and options the spec does not name keep
    // their present values. A repeated key takes its last value.
    LocalAdsOptions o = out;
    size_t start = 0;
    while (start <= spec.size()) {
        const size_t comma = spec.find(',', start);
        const std::string item(spec.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        // Going one past the size ends the loop. A trailing comma leaves start equal to the size,
        // which gives one more, empty item and so an error; an empty spec fails the same way.
        start = comma == std::string_view::npos ? spec.size() + 1 : comma + 1;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        float v = 0.0f;
        if (item == "offline") {
            o.offline = true;
        } else if (key == "fill" && eq != std::string::npos) {
            if (!ParseSeconds(value, v) || v < 0.0f || v > 1.0f) {
                error = "'" + item + "': fill is a share from 0 to 1";
                return false;
            }
            o.fill = v;
        } else if ((key == "latency" || key == "reward") && eq != std::string::npos) {
            if (!ParseSeconds(value, v) || v < 0.0f) {
                error = "'" + item + "': " + key + " is a number of seconds, 0 or more";
                return false;
            }
            (key == "latency" ? o.latency : o.reward) = v;
        } else {
            error = "'" + item + "' is not one of fill=F, latency=S, reward=S, offline";
            return false;
        }
    }
    out = o;
    return true;
}

// ---------------------------------------------------------------- the SDK's state

struct LocalAdsSdk::Core : std::enable_shared_from_this<Core> {
    struct Event {
        double due;
        // Breaks ties between events due at the same time, so they run in the order they were
        // posted.
        uint64_t seq;
        std::function<void()> fn;
    };
    // The full-screen ad on screen and what its closing owes.
    struct Showing {
        LocalAdsScreen::Kind kind = LocalAdsScreen::Kind::None;
        // Shared ownership keeps the ad alive while it is on screen, even if the game drops its
        // own pointer.
        std::shared_ptr<AdEvents> events;
        std::function<void(const Reward&)> onReward;
        double shownAt = 0.0;
        // Goes true once per showing, so the reward is queued only once.
        bool earned = false;
        local_ads::FullScreenView view;
    };

    LocalAdsOptions options;
    uint64_t rng = 0;
    uint64_t nextSeq = 0;
    // Not sorted; Dispatch picks the next event by due time and then seq.
    std::vector<Event> queue;
    std::optional<Showing> showing;
    // Counts failed loads too, and Reset does not clear it.
    int loadsStarted = 0;

    static double Now() { return Time::realtimeSinceStartup; }

    // Even with no delay the function waits for a Dispatch; negative delays count as zero.
    void Post(double delay, std::function<void()> fn) { queue.push_back({Now() + std::max(0.0, delay), nextSeq++, std::move(fn)}); }

    // A uniform draw in [0, 1) from the SDK's own generator (splitmix64).
    double Draw() {
        uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The shift leaves 53 bits and the factor is 2^-53, so the result stays below 1. A fill of
        // 1 therefore succeeds at each draw and a fill of 0 at none.
        return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    }

    // Starts a load; `done` gets no error when it was filled. Answers after the latency.
    void Load(const std::string& adUnitId, std::function<void(const AdError*)> done) {
        ++loadsStarted;
        // The outcome is settled now and only reported later. Offline and an empty id are checked
        // before the draw and use up no random number. With fill 0.25 a draw of 0.1 is filled and
        // one of 0.25 is not.
        std::optional<AdError> error;
        if (options.offline)
            error = AdError{AdError::Network, "no network connection"};
        else if (adUnitId.empty())
            error = AdError{AdError::InvalidRequest, "the ad unit id is empty"};
        else if (!(Draw() < static_cast<double>(options.fill)))
            error = AdError{AdError::NoFill, "no test ad to fill the request"};
        // The error is copied into the event, so the pointer given to done is valid only during
        // that call.
        Post(options.latency, [done = std::move(done), error] { done(error ? &*error : nullptr); });
    }

    // Raises one of an ad's events on delivery (the handler is read then, not now).
    template <class F>
    void Raise(std::shared_ptr<AdEvents> ad, F pick) {
        // Holding the ad in the event keeps it alive until delivery. pick returns a reference to
        // one handler, which may be empty.
        Post(0.0, [ad = std::move(ad), pick] {
            if (auto& fn = pick(*ad)) fn();
        });
    }

    // Puts a full-screen page up and queues its opening events; false, with nothing changed, when
    // one is already showing. Since Dispatch stops while showing is set, even the opened event
    // reaches the game only after the close.
    bool Open(LocalAdsScreen::Kind kind, std::shared_ptr<AdEvents> events, const std::string& adUnitId,
              std::function<void(const Reward&)> onReward) {
        if (showing) return false;
        // The view's callbacks hold the core weakly, so a late press neither keeps it alive nor
        // touches it once it is gone.
        std::weak_ptr<Core> weak = weak_from_this();
        Showing s;
        s.kind = kind;
        s.events = events;
        s.onReward = std::move(onReward);
        s.shownAt = Now();
        s.view = local_ads::OpenFullScreen(
            kind, adUnitId,
            [weak] {
                if (auto core = weak.lock()) core->Close();
            },
            [weak, events] {
                if (auto core = weak.lock()) core->Raise(events, [](AdEvents& e) -> auto& { return e.OnAdClicked; });
            });
        // Must come before the countdown call, which works on the stored view.
        showing = std::move(s);
        if (kind == LocalAdsScreen::Kind::Rewarded) local_ads::ShowCountdown(showing->view, options.reward, options.reward, false);
        Raise(events, [](AdEvents& e) -> auto& { return e.OnAdFullScreenContentOpened; });
        // A banner's page is no new impression: the banner reported its own when it loaded.
        if (kind != LocalAdsScreen::Kind::BannerPage) {
            Raise(events, [](AdEvents& e) -> auto& { return e.OnAdImpressionRecorded; });
            Post(0.0, [events] {
                // 1000 micros are 0.001 USD.
                if (events->OnAdPaid) events->OnAdPaid(AdValue{1000, "USD"});
            });
        }
        return true;
    }

    // Queues no reward itself: UpdateShowing has done so if the countdown ran out. The events
    // pointer is read before showing is cleared, and clearing it lets Dispatch deliver again.
    void Close() {
        if (!showing) return;
        local_ads::CloseFullScreen(showing->view);
        Raise(showing->events, [](AdEvents& e) -> auto& { return e.OnAdFullScreenContentClosed; });
        showing.reset();
    }

    void UpdateShowing() {
        if (!showing || showing->kind != LocalAdsScreen::Kind::Rewarded) return;
        // With a reward time of 5 s, an ad shown at 10 has 3 s left at 12.
        const double left = std::max(0.0, static_cast<double>(options.reward) - (Now() - showing->shownAt));
        if (left <= 0.0 && !showing->earned) {
            showing->earned = true;
            // The handler is copied into the event because showing is gone by the time it is
            // delivered.
            if (auto onReward = showing->onReward) Post(0.0, [onReward] { onReward(Reward{}); });
        }
        local_ads::ShowCountdown(showing->view, static_cast<float>(left), options.reward, showing->earned);
    }

    void Dispatch() {
        UpdateShowing();
        // A full-screen ad covers the game as a phone's ad activity does: the game hears from the
        // SDK again once it is closed (the reward first, then the close).
        const uint64_t limit = nextSeq;
        // Time and limit are fixed for the whole pass: an event posted by a handler has a seq at
        // or above limit and waits for the next Dispatch, so handlers that keep posting cannot
        // hold up the frame.
        const double now = Now();
        // Checked again after each event, since a handler may open an ad; the rest then stays
        // queued.
        while (!showing) {
            auto next = queue.end();
            // Finds the earliest event: of (due 5, seq 2), (due 5, seq 1) and (due 3, seq 0) the
            // order is seq 0, 1, 2. The search starts afresh each time because handlers may change
            // the queue.
            for (auto it = queue.begin(); it != queue.end(); ++it)
                if (it->seq < limit && it->due <= now &&
                    (next == queue.end() || it->due < next->due || (it->due == next->due && it->seq < next->seq)))
                    next = it;
            if (next == queue.end()) break;
            // Taken out before it runs: the handler may post events or call Reset, either of which
            // would invalidate the iterator and the stored function.
            std::function<void()> fn = std::move(next->fn);
            queue.erase(next);
            fn();
        }
    }
};

using Kind = LocalAdsScreen::Kind;

namespace {

// ---------------------------------------------------------------- full-screen ads

template <class Base>
class LocalFullScreen : public Base, public std::enable_shared_from_this<LocalFullScreen<Base>> {
public:
    LocalFullScreen(std::weak_ptr<LocalAdsSdk::Core> core, std::string adUnitId, Kind kind)
        : _core(std::move(core)), _unit(std::move(adUnitId)), _kind(kind) {}

    bool CanShowAd() const override { return !_shown && !_destroyed && !_core.expired(); }
    // Only marks the ad as unusable; a page already on screen stays until it is closed.
    void Destroy() override { _destroyed = true; }
    const std::string& adUnitId() const override { return _unit; }

protected:
    // Shared by the three ad kinds. Refusals are reported through the queue like other events;
    // with the SDK gone there is no queue, so the call does nothing. The ad must be owned by a
    // shared_ptr, as shared_from_this is used.
    void Present(std::function<void(const Reward&)> onReward) {
        auto core = _core.lock();
        if (!core) return;
        auto self = this->shared_from_this();
        if (!CanShowAd()) {
            // Both cases share one code; the message tells them apart, and destroyed takes
            // precedence.
            Fail(*core, AdError{AdError::AlreadyShown, _destroyed ? "the ad was destroyed" : "the ad was already shown"});
            return;
        }
        if (!core->Open(_kind, self, _unit, std::move(onReward))) {
            Fail(*core, AdError{AdError::NotReady, "another full-screen ad is showing"});
            return;
        }
        // Set only after Open succeeded, so an ad refused because another was showing can be tried
        // again later.
        _shown = true;
    }

private:
    void Fail(LocalAdsSdk::Core& core, AdError error) {
        auto self = this->shared_from_this();
        // The captured pointer keeps the ad alive until the failure is delivered, and the handler
        // is read at that time.
        core.Post(0.0, [self, error] {
            if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(error);
        });
    }

    std::weak_ptr<LocalAdsSdk::Core> _core;
    std::string _unit;
    Kind _kind;
    bool _shown = false, _destroyed = false;
};

class LocalInterstitial final : public LocalFullScreen<InterstitialAd> {
public:
    using LocalFullScreen::LocalFullScreen;
    void Show() override { Present(nullptr); }
};

class LocalRewarded final : public LocalFullScreen<RewardedAd> {
public:
    using LocalFullScreen::LocalFullScreen;
    void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
        // Without a handler the countdown still runs; the reward then goes nowhere.
        Present(onUserEarnedReward ? std::move(onUserEarnedReward) : [](const Reward&) {});
    }
};

class LocalAppOpen final : public LocalFullScreen<AppOpenAd> {
public:
    using LocalFullScreen::LocalFullScreen;
    void Show() override { Present(nullptr); }
};

// ---------------------------------------------------------------- banner

class LocalBanner final : public BannerView, public std::enable_shared_from_this<LocalBanner> {
public:
    LocalBanner(std::weak_ptr<LocalAdsSdk::Core> core, std::string adUnitId, AdSize size, AdPosition position)
        : _core(std::move(core)), _unit(std::move(adUnitId)), _size(size), _position(position) {}
    // The view is a separate game object, so dropping the last pointer to the banner must remove
    // it explicitly.
    ~LocalBanner() override {
        if (GameObject* v = _view.get()) GameObject::Destroy(v);
    }

    void LoadAd(const AdRequest&) override {
        auto core = _core.lock();
        if (!core || _destroyed) return;
        // A pending load does not keep the banner alive; if it is dropped or destroyed first, the
        // answer is discarded without a handler being called.
        std::weak_ptr<LocalBanner> weak = shared_from_this();
        core->Load(_unit, [weak](const AdError* error) {
            auto self = weak.lock();
            if (!self || self->_destroyed) return;
            if (error) {
                if (self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed(*error);
                return;
            }
            // A loaded banner shows itself, as a phone SDK's does.
            self->_loaded = true;
            // Overrides a Hide made while the load was pending.
            self->_visible = true;
            // The view is up before the handler runs, so a Hide from inside OnBannerAdLoaded takes
            // effect.
            self->Refresh();
            if (self->OnBannerAdLoaded) self->OnBannerAdLoaded();
            if (self->OnAdImpressionRecorded) self->OnAdImpressionRecorded();
        });
    }
    void Show() override {
        // Before a load has succeeded this changes only the flag: IsVisible also needs _loaded, so
        // no view is made.
        _visible = true;
        Refresh();
    }
    void Hide() override {
        _visible = false;
        Refresh();
    }
    void Destroy() override {
        // Final: LoadAd and Refresh return early from here on, so a later Show cannot bring the
        // view back.
        _destroyed = true;
        _visible = false;
        if (GameObject* v = _view.get()) GameObject::Destroy(v);
    }
    bool IsVisible() const override { return _visible && _loaded && !_destroyed; }
    const std::string& adUnitId() const override { return _unit; }

private:
    // Brings the view in line with the flags. It is made when first needed and afterwards only
    // switched on and off.
    void Refresh() {
        if (_destroyed) return;
        if (!_view && IsVisible()) {
            // The banner refers to the view and the view's callback back to the banner; a strong
            // pointer here could keep the banner from being released.
            std::weak_ptr<LocalBanner> weak = shared_from_this();
            _view = local_ads::MakeBanner(_unit, _size, _position, [weak] {
                if (auto self = weak.lock()) self->Clicked();
            });
        }
        if (GameObject* v = _view.get()) v->SetActive(IsVisible());
    }
    // A click opens the advertiser's page over the game; closing it ends the banner's visit.
    void Clicked() {
        auto core = _core.lock();
        if (!core || !IsVisible()) return;
        auto self = shared_from_this();
        // Posted before Open so that the click comes ahead of the page's opened and closed events.
        core->Post(0.0, [self] {
            if (self->OnAdClicked) self->OnAdClicked();
        });
        // If another full-screen ad is showing, Open refuses and the click alone is reported.
        core->Open(Kind::BannerPage, self, _unit, nullptr);
    }

    std::weak_ptr<LocalAdsSdk::Core> _core;
    std::string _unit;
    AdSize _size;
    AdPosition _position;
    Ref<GameObject> _view;
    bool _loaded = false, _visible = false, _destroyed = false;
};

LocalAdsSdk*& ActiveLocal() {
    static LocalAdsSdk* active = nullptr;
    return active;
}

}  // namespace

// ---------------------------------------------------------------- LocalAdsSdk

LocalAdsSdk::LocalAdsSdk(LocalAdsOptions options) : _core(std::make_shared<Core>()) {
    _core->options = options;
    // The same seed and the same order of loads repeat the same fills and failures.
    _core->rng = options.seed ^ 0xA5A5'0000'AD5Dull;
    ActiveLocal() = this;
}

LocalAdsSdk::~LocalAdsSdk() {
    // A replacement may be constructed before the old SDK is destroyed; without the check the old
    // one would clear the new one's entry.
    if (ActiveLocal() == this) ActiveLocal() = nullptr;
}

LocalAdsSdk* LocalAdsSdk::Active() { return ActiveLocal(); }

void LocalAdsSdk::SetiOSAppPauseOnBackground(bool) {}
// Every event of this SDK is delivered from the frame loop, which is the main thread.
void LocalAdsSdk::SetRaiseAdEventsOnMainThread(bool) {}
void LocalAdsSdk::SetRequestConfiguration(const RequestConfiguration&) {}

void LocalAdsSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Succeeds after the latency even when offline; that option affects loads only.
    _core->Post(_core->options.latency, [onComplete = std::move(onComplete)] {
        InitializationStatus status;
        status.adapters.push_back({"LocalTestAds", true, "test ads drawn in the game window"});
        if (onComplete) onComplete(status);
    });
}

std::shared_ptr<BannerView> LocalAdsSdk::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
    return std::make_shared<LocalBanner>(_core, adUnitId, size, position);
}

// Starts a load whose ad object is made on delivery and only on success. The callback gets either
// an ad or an error, and must copy the ad's pointer to keep it.
template <class Ad, class Local>
static void LoadFullScreen(LocalAdsSdk::Core& core, const std::string& adUnitId, Kind kind, AdLoadCallback<Ad> callback) {
    std::weak_ptr<LocalAdsSdk::Core> weak = core.weak_from_this();
    core.Load(adUnitId, [weak, adUnitId, kind, callback = std::move(callback)](const AdError* error) {
        if (!callback) return;
        if (error) {
            callback(nullptr, error);
            return;
        }
        callback(std::make_shared<Local>(weak, adUnitId, kind), nullptr);
    });
}

void LocalAdsSdk::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&, AdLoadCallback<InterstitialAd> callback) {
    LoadFullScreen<InterstitialAd, LocalInterstitial>(*_core, adUnitId, Kind::Interstitial, std::move(callback));
}

void LocalAdsSdk::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, AdLoadCallback<RewardedAd> callback) {
    LoadFullScreen<RewardedAd, LocalRewarded>(*_core, adUnitId, Kind::Rewarded, std::move(callback));
}

void LocalAdsSdk::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                                AdLoadCallback<AppOpenAd> callback) {
    LoadFullScreen<AppOpenAd, LocalAppOpen>(*_core, adUnitId, Kind::AppOpen, std::move(callback));
}

void LocalAdsSdk::DispatchEvents() { _core->Dispatch(); }

// Drops pending events unheard and takes the page down without a closed event. The options, the
// random state and the load count carry on.
void LocalAdsSdk::Reset() {
    _core->queue.clear();
    if (_core->showing) local_ads::CloseFullScreen(_core->showing->view);
    _core->showing.reset();
}

const LocalAdsOptions& LocalAdsSdk::options() const { return _core->options; }
int LocalAdsSdk::LoadsStarted() const { return _core->loadsStarted; }
// Includes events not yet due and those held back by an ad on screen.
size_t LocalAdsSdk::PendingEvents() const { return _core->queue.size(); }

// A snapshot of what is showing, or default values when nothing is.
LocalAdsScreen LocalAdsSdk::Screen() const {
    LocalAdsScreen s;
    if (!_core->showing) return s;
    const Core::Showing& on = *_core->showing;
    s.kind = on.kind;
    s.shownSeconds = static_cast<float>(Core::Now() - on.shownAt);
    s.rewardEarned = on.earned;
    // With a reward time of 5 s and 1.5 s shown, 3.5 s are left.
    if (on.kind == Kind::Rewarded) s.rewardSecondsLeft = on.earned ? 0.0f : std::max(0.0f, _core->options.reward - s.shownSeconds);
    if (ui::Button* close = on.view.close.get()) s.closeButtonPath = close->gameObject().Path();
    return s;
}

}  // namespace engine
