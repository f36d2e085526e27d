// The ad manager on an SDK the test answers by hand: start-up, the load order, the high and low
// units with the 2 s / 30 s retry rule, the in-flight guard, no network, the three show
// operations and the app-open ad's lifetime.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/services/Device.h"
#include "game/ads/AdManager.h"
#include "game/ads/FakeAdsSdk.h"
#include "support/AdsTestKit.h"
#include "support/EngineTest.h"

namespace ads_test {
namespace {

using game::AdManager;

// Each test gets a new fake SDK, a reset device and an empty trace, so the counts of calls and
// trace lines start from zero.
class AdManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto sdk = std::make_unique<FakeAdsSdk>();
        // The plain pointer is taken before ownership moves to the engine. It may be used until
        // TearDown installs null in the SDK's place.
        fake = sdk.get();
        engine::AdsSdk::Install(std::move(sdk));
        engine::Device::Reset();
        trace.Clear();
    }
    void TearDown() override {
        engine::AdsSdk::Install(nullptr);
        engine::Device::Reset();
        EngineTest::TearDown();
    }
    // Runs whole frames at 60 per second, and the added 0.5 rounds to the nearest one: 1.9 s is
    // 114 frames and 0.2 s is 12.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    /// The manager, its SDK initialised: one load of each kind is in flight.
    AdManager* Started() {
        AdManager* m = AdManager::Ensure();
        EXPECT_TRUE(m);
        // The extra tenth of a second, six frames, carries the manager past its delay. The SDK
        // must have been asked to initialise by then, because completing it earlier does nothing.
        Seconds(AdManager::kStartDelay + 0.1f);
        fake->CompleteInitialization();
        return m;
    }

    FakeAdsSdk* fake = nullptr;
    TraceLines trace;
};

TEST_F(AdManagerTest, StartsTheSdkTwoSecondsAfterItStartsThenLoadsEachKindInOrderFromTheHighUnits) {
    AdManager* m = AdManager::Ensure();
    ASSERT_TRUE(m);
    EXPECT_EQ(AdManager::instance.get(), m);
    EXPECT_EQ(m->gameObject().scene(), &engine::SceneManager::PersistentScene());
    // The eight units come from the prefab, and the next load of each kind uses the high one.
    EXPECT_FALSE(m->adUnitBannerId_High.empty());
    EXPECT_NE(m->adUnitBannerId_High, m->adUnitBannerId_Low);
    EXPECT_EQ(m->adUnitBannerId, m->adUnitBannerId_High);
    EXPECT_EQ(m->adUnitOpenId, m->adUnitOpenId_High);
    // The two waits bracket the start delay: nothing has happened after 1.9 s, and the SDK has
    // been started by 2.1 s.
    Seconds(1.9f);
    EXPECT_EQ(fake->initializeCalls, 0);
    Seconds(0.2f);
    EXPECT_EQ(fake->initializeCalls, 1);
    EXPECT_TRUE(fake->eventsOnMainThread);
    EXPECT_TRUE(fake->pauseOnBackground);
    EXPECT_TRUE(fake->configured);
    // Asking the SDK to start is not enough; the manager counts as initialised only once the SDK
    // reports back.
    EXPECT_FALSE(m->_isInitialized);
    EXPECT_EQ(trace.Count("ad"), 0) << "nothing loads before the SDK is up";

    fake->CompleteInitialization();
    EXPECT_TRUE(m->_isInitialized);
    // The empty kind lets loads of every kind through, so their order across kinds can be checked.
    const auto loads = trace.Events("ad", "", "load");
    ASSERT_EQ(loads.size(), 4u);
    const char* order[] = {"banner", "interstitial", "rewarded", "appopen"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(loads[i]["kind"], order[i]);
        EXPECT_EQ(loads[i]["unit"], "high");
    }
    EXPECT_EQ(fake->LastUnitOf("banner"), m->adUnitBannerId_High);
    // The interstitial's units are held in the fields named adUnitInitializedId.
    EXPECT_EQ(fake->LastUnitOf("interstitial"), m->adUnitInitializedId_High);
    EXPECT_EQ(fake->LastUnitOf("rewarded"), m->adUnitRewardId_High);
    EXPECT_EQ(fake->LastUnitOf("appopen"), m->adUnitOpenId_High);
    EXPECT_EQ(fake->bannerSize.width, 300);
    EXPECT_EQ(fake->bannerSize.height, 250);
    EXPECT_EQ(fake->bannerPosition, engine::AdPosition::Top);
    EXPECT_EQ(fake->appOpenOrientation, engine::ScreenOrientation::Landscape);
}

TEST_F(AdManagerTest, OneManagerPerProcessSurvivesSceneSwitches) {
    engine::SceneManager::RegisterScene("AdsTestA", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("AdsTestB", [](engine::Scene&) {});
    AdManager* m = AdManager::Ensure();
    // The scenes are empty, so a manager found after the switches can only be the one made before
    // them.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("AdsTestA"));
    Frames(2);
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("AdsTestB"));
    Frames(2);
    EXPECT_EQ(AdManager::instance.get(), m);
    EXPECT_EQ(AdManager::Ensure(), m) << "a second Ensure makes no second manager";
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<AdManager>(true).size(), 1u);
    Seconds(2.1f);
    // The scene switches must neither cancel the start delay nor begin a second one, so exactly
    // one initialisation is seen.
    EXPECT_EQ(fake->initializeCalls, 1);
}

// The same rule for the four kinds: a first failure falls back to the low unit and retries after
// 2 s, every later one waits 30 s on the low unit, a success returns to the high unit.
TEST_F(AdManagerTest, FailedLoadsFallBackToTheLowUnitAndRetryAfterTwoThenThirtySeconds) {
    // Pointers to members let one loop body check the same rule on four sets of fields;
    // m->*c.current reads the current unit of the kind being tested.
    struct Case {
        const char* kind;
        std::string AdManager::*current;
        std::string AdManager::*high;
        std::string AdManager::*low;
        bool AdManager::*canOpenTwice;
    } cases[] = {
        {"banner", &AdManager::adUnitBannerId, &AdManager::adUnitBannerId_High, &AdManager::adUnitBannerId_Low,
         &AdManager::_canOpenBannerTwice},
        {"interstitial", &AdManager::adUnitInitializedId, &AdManager::adUnitInitializedId_High,
         &AdManager::adUnitInitializedId_Low, &AdManager::_canOpeninterstitialTwice},
        {"rewarded", &AdManager::adUnitRewardId, &AdManager::adUnitRewardId_High, &AdManager::adUnitRewardId_Low,
         &AdManager::_canOpenrewardedTwice},
        {"appopen", &AdManager::adUnitOpenId, &AdManager::adUnitOpenId_High, &AdManager::adUnitOpenId_Low,
         &AdManager::_canOpenLoadTwice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        AdManager* m = Started();
        const int first = fake->LoadsOf(c.kind);
        ASSERT_EQ(first, 1);

        // The first failure switches the unit at once, before the retry is due, and clears the
        // flag that stands for the short wait.
        fake->Answer(c.kind, false);
        EXPECT_EQ(m->*c.current, m->*c.low);
        EXPECT_FALSE(m->*c.canOpenTwice);
        EXPECT_EQ(trace.Count("ad", c.kind, "failed"), 1);
        Seconds(1.9f);
        EXPECT_EQ(fake->LoadsOf(c.kind), 1) << "not before 2 s";
        // This makes 2.1 s since the failure, just past the short wait.
        Seconds(0.2f);
        ASSERT_EQ(fake->LoadsOf(c.kind), 2);
        EXPECT_EQ(fake->LastUnitOf(c.kind), m->*c.low);
        // The trace has to agree with the SDK: its newest load line for this kind names the low
        // unit.
        EXPECT_EQ(trace.Events("ad", c.kind, "load").back()["unit"], "low");

        fake->Answer(c.kind, false);
        EXPECT_EQ(m->*c.current, m->*c.low) << "the second failure stays on the low unit";
        // The long wait is bracketed too: still two loads after 29.8 s, and a third by 30.1 s.
        Seconds(29.8f);
        EXPECT_EQ(fake->LoadsOf(c.kind), 2) << "the second failure waits 30 s";
        Seconds(0.3f);
        ASSERT_EQ(fake->LoadsOf(c.kind), 3);
        EXPECT_EQ(fake->LastUnitOf(c.kind), m->*c.low);

        fake->Answer(c.kind, false);
        // Long enough for a 2 s retry to show itself if the short wait had wrongly come back after
        // the third failure. With the next 28 s it makes 30.5 s, past the long wait.
        Seconds(2.5f);
        EXPECT_EQ(fake->LoadsOf(c.kind), 3) << "and so does every later one";
        Seconds(28.0f);
        ASSERT_EQ(fake->LoadsOf(c.kind), 4);

        fake->Answer(c.kind, true);
        EXPECT_EQ(m->*c.current, m->*c.high) << "a success returns to the high unit";
        // The flag is set again, so the next failure would once more get the short wait.
        EXPECT_TRUE(m->*c.canOpenTwice);
        EXPECT_EQ(trace.Count("ad", c.kind, "loaded"), 1);
        // Longer than either wait, so a retry left over from the failures would have fired by now.
        Seconds(40.0f);
        EXPECT_EQ(fake->LoadsOf(c.kind), 4) << "nothing more once loaded";
        // The fixture is rebuilt by hand so that the next kind starts with a new manager, fake and
        // trace. The pointer m is not used after this, and fake now points to the new SDK. The
        // last SetUp is matched by the TearDown that GoogleTest runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(AdManagerTest, ABannerIsHiddenRightAfterItsLoadAndItsFailureDropsTheView) {
    AdManager* m = Started();
    EXPECT_FALSE(m->IsBannerLoaded);
    // The load makes the banner available but must leave it off the screen until ShowBannerAd is
    // called.
    fake->Answer("banner", true);
    EXPECT_TRUE(m->IsBannerLoaded);
    ASSERT_TRUE(fake->banner);
    EXPECT_FALSE(fake->banner->visible) << "only the loading and between-rounds screens show it";
    m->ShowBannerAd();
    EXPECT_TRUE(fake->banner->visible);
    m->HideBannerAd();
    EXPECT_FALSE(fake->banner->visible);
    EXPECT_EQ(trace.Count("ad", "banner", "show"), 1);

    // Closing the page a banner click opened: a new view and a new load; the flag stays.
    std::shared_ptr<FakeBanner> old = fake->banner;
    // The test holds its own reference to the old view, so its destroyed flag can still be read
    // after the manager has replaced it.
    old->OnAdFullScreenContentClosed();
    EXPECT_TRUE(old->destroyed);
    EXPECT_EQ(fake->bannersMade, 2);
    // One load belongs to the replaced view and one to the new view, and the fake adds them
    // together.
    EXPECT_EQ(fake->LoadsOf("banner"), 2);
    EXPECT_TRUE(m->IsBannerLoaded);

    // The answer goes to the newest view, the second one, whose load is still waiting.
    fake->Answer("banner", false);
    EXPECT_FALSE(m->IsBannerLoaded);
    // The fake keeps a reference to the view as well, which is why it can be inspected although
    // the manager has let go of it.
    EXPECT_TRUE(fake->banner->destroyed);
    EXPECT_FALSE(m->_bannerView);
    m->ShowBannerAd();  // no view: nothing, and no crash
    m->HideBannerAd();
    // The count is still one from the earlier show, so a call without a view leaves no trace line.
    EXPECT_EQ(trace.Count("ad", "banner", "show"), 1);
}

TEST_F(AdManagerTest, AnInterstitialCallsBackOnlyWhenReadyAndBeforeItShows) {
    AdManager* m = Started();
    bool called = false;
    {
        engine::LogCapture log;
        m->ShowInterstitial([&] { called = true; });
        EXPECT_TRUE(log.Contains("Interstitial ad is not ready yet."));
    }
    EXPECT_FALSE(called) << "none loaded: the callback never runs";

    fake->Answer("interstitial", true);
    std::shared_ptr<FakeInterstitial> ad = fake->interstitial;
    // The callback and the ad write to the same journal, so its contents give the order of the two
    // steps.
    m->ShowInterstitial([&] { fake->journal.push_back("callback"); });
    EXPECT_EQ(fake->journal, (std::vector<std::string>{"callback", "show"}));
    m->ShowInterstitial(nullptr);  // shown already: not ready, and a null callback is fine
    EXPECT_EQ(fake->journal.size(), 2u);

    // The closed ad is reached through the test's own reference, because the manager destroys it
    // and asks for another.
    ad->OnAdFullScreenContentClosed();
    EXPECT_EQ(trace.Count("ad", "interstitial", "closed"), 1);
    EXPECT_EQ(fake->LoadsOf("interstitial"), 2) << "the next one loads as soon as it closes";
    EXPECT_TRUE(ad->destroyed);
    fake->Answer("interstitial", true);
    // The event is raised without a show before it: the failure alone must be enough to start the
    // next load.
    fake->interstitial->OnAdFullScreenContentFailed(engine::AdError{engine::AdError::Internal, "could not open"});
    EXPECT_EQ(fake->LoadsOf("interstitial"), 3) << "and when it fails to open";
}

TEST_F(AdManagerTest, ARewardedAdReportsFalseAtOnceWhenNotReadyAndTrueOnlyWhenEarned) {
    AdManager* m = Started();
    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    {
        engine::LogCapture log;
        m->ShowRewardAd(record);
        EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet."));
    }
    // The answer is there as soon as ShowRewardAd returns, with no frame run in between.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    m->ShowRewardAd(nullptr);
    EXPECT_FALSE(m->IsRewardLoaded());

    fake->Answer("rewarded", true);
    EXPECT_TRUE(m->IsRewardLoaded());
    // Kept in a variable because the next answer puts a new ad in fake->rewarded.
    std::shared_ptr<FakeRewarded> early = fake->rewarded;
    m->ShowRewardAd(record);
    EXPECT_TRUE(early->shown);
    // The reward callback is not called first, so this stands for a player who leaves too soon.
    early->OnAdFullScreenContentClosed();  // closed before the reward
    EXPECT_EQ(results, (std::vector<bool>{false})) << "closed early: nothing is called";
    EXPECT_EQ(fake->LoadsOf("rewarded"), 2);

    fake->Answer("rewarded", true);
    std::shared_ptr<FakeRewarded> watched = fake->rewarded;
    m->ShowRewardAd(record);
    ASSERT_TRUE(watched->earn);
    // The test pays the reward by calling the callback that the manager gave to Show. Only this
    // adds true to the results.
    watched->earn(engine::Reward{});
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(trace.Count("ad", "rewarded", "reward"), 1);
}

TEST_F(AdManagerTest, TheAppOpenAdShowsOnReturnFromTheBackgroundUntilFourHoursOld) {
    // The times away are in seconds and lie on both sides of four hours, which is 14400 s: 14040 s
    // still shows the ad and 14460 s does not.
    struct Case { double away; bool shown; } cases[] = {{60.0, true}, {3.9 * 3600.0, true}, {4.0 * 3600.0 + 60.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        AdManager* m = AdManager::Ensure();
        engine::Device::NotifyPause(false);  // before the SDK is up: nothing at all
        EXPECT_EQ(trace.Count("log"), 0);
        Seconds(2.1f);
        fake->CompleteInitialization();
        fake->Answer("appopen", true);
        engine::Device::NotifyPause(true);
        // The device clock jumps ahead without any frames being run, so hours pass at once.
        engine::Device::SkipTime(c.away);
        // The capture starts just before the return, so it holds only what that return logs.
        engine::LogCapture log;
        engine::Device::NotifyPause(false);
        EXPECT_EQ(fake->appOpen->shown, c.shown);
        EXPECT_EQ(log.Contains("App open ad is not ready yet."), !c.shown);
        EXPECT_EQ(trace.Count("ad", "appopen", "show"), c.shown ? 1 : 0);
        (void)m;
        // Each time away needs an ad of its own, freshly loaded, so the fixture is rebuilt between
        // cases.
        TearDown();
        SetUp();
    }
}

TEST_F(AdManagerTest, ALoadAskedForWhileTheSameKindIsLoadingIsIgnored) {
    // Started leaves one unanswered load of each kind, so the four calls that follow are all
    // repeats.
    AdManager* m = Started();
    m->LoadBannerAd();
    m->LoadInterstitialAd();
    m->LoadRewardAd();
    m->LoadAd();
    for (const char* kind : {"banner", "interstitial", "rewarded", "appopen"}) EXPECT_EQ(fake->LoadsOf(kind), 1) << kind;
    EXPECT_EQ(trace.Count("ad", "", "load"), 4);
    // The banner's guard must act before a view is created, or a second view would replace the one
    // still loading.
    EXPECT_EQ(fake->bannersMade, 1);
}

TEST_F(AdManagerTest, WithoutNetworkNothingLoadsAndNoRetryIsScheduled) {
    engine::Device::SetNetworkOverride(false);
    AdManager* m = Started();
    EXPECT_TRUE(m->_isInitialized);
    EXPECT_TRUE(fake->loads.empty());
    EXPECT_EQ(fake->bannersMade, 0);
    // No coroutine is left, so neither the start delay nor a retry is still waiting.
    EXPECT_EQ(m->RunningCoroutineCount(), 0);
    Seconds(40.0f);
    EXPECT_TRUE(fake->loads.empty());

    // A retry that comes due while the network is gone loads nothing and schedules nothing more.
    engine::Device::SetNetworkOverride(true);
    // The test asks for this load itself, to get one failure whose retry can then come due
    // offline.
    m->LoadInterstitialAd();
    fake->Answer("interstitial", false);
    EXPECT_EQ(m->RunningCoroutineCount(), 1);
    engine::Device::SetNetworkOverride(false);
    Seconds(2.1f);
    EXPECT_EQ(fake->LoadsOf("interstitial"), 1);
    EXPECT_EQ(m->RunningCoroutineCount(), 0);
    // If this flag stayed set, later interstitial loads would be ignored as already in flight.
    EXPECT_FALSE(m->_isInLoadingInterstitial);
    // Shows find nothing and say so; the rewarded caller hears false.
    bool answer = true;
    // The answer starts as true, so reading false proves that the callback ran.
    m->ShowRewardAd([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace ads_test
