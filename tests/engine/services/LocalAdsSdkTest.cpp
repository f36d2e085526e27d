// The local test-ads SDK: its --ads settings, seeded fill, latency on the real-time clock,
// test ads drawn in the window, the rewarded countdown and early close, and events held while
// a full-screen ad covers the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/services/LocalAdsSdk.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/AdsTestKit.h"
#include "support/EngineTest.h"

namespace {

using engine::LocalAdsOptions;
using engine::LocalAdsScreen;
using engine::LocalAdsSdk;

TEST(LocalAdsOptions, ReadsEachItemOverTheDefaults) {
    // The numbers in each row are the full expected result: items the spec leaves out keep the
    // defaults, which are fill 1, latency 0.5, reward 5 and not offline. So "fill=0.25,latency=2"
    // still gives a reward time of 5. Changing a default means changing these rows too.
    struct Case { const char* spec; float fill, latency, reward; bool offline; } cases[] = {
        {"fill=1", 1.0f, 0.5f, 5.0f, false},
        {"fill=0.25,latency=2", 0.25f, 2.0f, 5.0f, false},
        {"reward=0,fill=0", 0.0f, 0.5f, 0.0f, false},
        {"offline", 1.0f, 0.5f, 5.0f, true},
        {"latency=100000,offline,reward=12.5", 1.0f, 100000.0f, 12.5f, true},
    };
    for (const Case& c : cases) {
        LocalAdsOptions o;
        std::string error;
        ASSERT_TRUE(LocalAdsOptions::Parse(c.spec, o, error)) << c.spec << ": " << error;
        EXPECT_FLOAT_EQ(o.fill, c.fill) << c.spec;
        EXPECT_FLOAT_EQ(o.latency, c.latency) << c.spec;
        EXPECT_FLOAT_EQ(o.reward, c.reward) << c.spec;
        EXPECT_EQ(o.offline, c.offline) << c.spec;
    }
}

TEST(LocalAdsOptions, ABadItemIsRefusedByName) {
    // The error must quote the offending item, not the whole spec: "fill=1,speed=3" names
    // 'speed=3'. The rows cover a fill outside 0 to 1, a negative latency, text that is no number,
    // a missing value, an unknown key, a value given to the plain switch offline, and 1e999, which
    // is too large for a float. Two commas in a row make an empty item, which is refused as well.
    struct Case { const char* spec; const char* named; } cases[] = {
        {"fill=2", "'fill=2'"},          {"fill=-0.1", "'fill=-0.1'"},    {"fill=abc", "'fill=abc'"},
        {"latency=-1", "'latency=-1'"},  {"reward=", "'reward='"},        {"fill=1,speed=3", "'speed=3'"},
        {"offline=1", "'offline=1'"},    {"fill=1,,reward=2", "''"},      {"", "''"},
        {"latency=1e999", "'latency=1e999'"},
    };
    for (const Case& c : cases) {
        LocalAdsOptions o;
        std::string error;
        EXPECT_FALSE(LocalAdsOptions::Parse(c.spec, o, error)) << c.spec;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.spec << ": " << error;
        EXPECT_FLOAT_EQ(o.fill, 1.0f) << "a refused spec changes nothing";
    }
}

class LocalAdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Fixes the screen so the banner test can expect exact pixels, such as a centre at x 640.
        engine::ui::UiSystem::SetScreenSize(1280, 720);
    }
    void TearDown() override {
        // Takes the SDK out while the engine is still up, before the base class tears it down.
        engine::AdsSdk::Install(nullptr);
        EngineTest::TearDown();
    }
    // AdsSdk takes ownership, so the returned pointer is only borrowed. Fetch a new one after each
    // Install, as the tests do, and do not keep using the earlier one.
    LocalAdsSdk* Install(LocalAdsOptions o) {
        engine::AdsSdk::Install(std::make_unique<LocalAdsSdk>(o));
        return LocalAdsSdk::Active();
    }
    // Adding 0.5 rounds to the nearest frame. Without it, a product a hair under a whole number,
    // possible with values like 1.4 * 60, would lose a frame to truncation.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Loads `n` interstitials one after another and writes down which were filled.
    static std::vector<bool> FillPattern(LocalAdsSdk& sdk, int n) {
        std::vector<bool> filled;
        for (int i = 0; i < n; ++i)
            sdk.LoadInterstitialAd("unit", {}, [&](std::shared_ptr<engine::InterstitialAd> ad, const engine::AdError*) {
                filled.push_back(ad != nullptr);
            });
        // Delivers the answers to all n loads at once, which needs a latency of 0. The callbacks
        // hold a reference to the local list, so they must have run before this function returns.
        Frames(1);
        return filled;
    }
};

TEST_F(LocalAdsTest, FillFollowsItsShareAndTheSeedRepeatsIt) {
    LocalAdsOptions o;
    o.latency = 0.0f;
    o.fill = 0.5f;
    o.seed = 7;
    const std::vector<bool> a = FillPattern(*Install(o), 200);
    // Installing a new SDK restarts the random sequence from the seed. Loading another 200 from
    // the first one would continue the sequence instead.
    const std::vector<bool> b = FillPattern(*Install(o), 200);
    ASSERT_EQ(a.size(), 200u);
    EXPECT_EQ(a, b) << "the same seed fills the same loads";
    const auto filled = std::count(a.begin(), a.end(), true);
    // Half of 200 is 100, and the bounds leave 30 either way, over four standard deviations of
    // about 7. With a fixed seed the count does not vary from run to run.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
    o.seed = 8;
    EXPECT_NE(FillPattern(*Install(o), 200), a);
    for (float share : {0.0f, 1.0f}) {
        o.fill = share;
        const std::vector<bool> all = FillPattern(*Install(o), 50);
        // The value being counted changes with the share: at 0 all 50 entries must be false, at 1
        // all must be true.
        EXPECT_EQ(std::count(all.begin(), all.end(), share == 1.0f), 50) << share;
    }
}

TEST_F(LocalAdsTest, LoadsAnswerAfterTheirLatencyOnTheRealTimeClockAndOfflineFails) {
    LocalAdsOptions o;
    o.latency = 1.5f;
    LocalAdsSdk* sdk = Install(o);
    int answers = 0;
    int code = -1;
    sdk->LoadRewardedAd("unit", {}, [&](std::shared_ptr<engine::RewardedAd> ad, const engine::AdError* e) {
        ++answers;
        EXPECT_TRUE(ad);
        EXPECT_FALSE(e);
    });
    engine::Time::timeScale = 0.0f;  // a paused game does not hold the SDK back
    // 1.4 s is 84 frames, short of the 1.5 s latency; the next 0.2 s brings it to 96 frames, or
    // 1.6 s, and the answer has come exactly once.
    Seconds(1.4f);
    EXPECT_EQ(answers, 0);
    Seconds(0.2f);
    EXPECT_EQ(answers, 1);
    engine::Time::timeScale = 1.0f;

    o.offline = true;
    sdk = Install(o);
    sdk->LoadInterstitialAd("unit", {}, [&](std::shared_ptr<engine::InterstitialAd> ad, const engine::AdError* e) {
        EXPECT_FALSE(ad);
        // Keeps three outcomes apart: -1 means no answer came, -2 means an answer without an
        // error, and anything else is the reported code.
        code = e ? e->code : -2;
    });
    Seconds(1.6f);
    EXPECT_EQ(code, engine::AdError::Network);
    // The count belongs to the SDK just installed, so the rewarded load from the first half is not
    // in it. A load that fails offline still counts as started.
    EXPECT_EQ(sdk->LoadsStarted(), 1);
}

TEST_F(LocalAdsTest, TheBannerIsALabelledMediumRectangleAtTheTopOnceLoaded) {
    LocalAdsOptions o;
    o.latency = 0.0f;
    LocalAdsSdk* sdk = Install(o);
    auto banner = sdk->CreateBannerView("unit-b", engine::AdSize::MediumRectangle(), engine::AdPosition::Top);
    int loaded = 0;
    banner->OnBannerAdLoaded = [&] { ++loaded; };
    banner->LoadAd({});
    // Asking for the banner draws nothing yet; its object appears once the load is answered in the
    // frames below.
    EXPECT_FALSE(engine::GameObject::Find("TestAds/TestBanner"));
    Frames(2);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(banner->IsVisible()) << "a loaded banner shows itself";
    engine::GameObject* view = engine::GameObject::Find("TestAds/TestBanner");
    ASSERT_TRUE(view);
    // Measures the rectangle in screen pixels: 300 wide and centred on a 1280 screen, it runs from
    // x 490 to 790.
    const engine::ui::Rect r = view->FindDeepChild("Paper")->GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    EXPECT_NEAR(r.width, 300.0f, 0.5f);
    EXPECT_NEAR(r.height, 250.0f, 0.5f);
    EXPECT_NEAR(r.x + r.width / 2, 640.0f, 0.5f) << "centred";
    EXPECT_LT(r.y, 5.0f) << "at the top";
    bool labelled = false;
    for (auto* t : view->GetComponentsInChildren<engine::ui::Text>()) labelled |= t->text == "TEST AD";
    EXPECT_TRUE(labelled);
    // Hiding keeps the object and only makes it inactive, so the view pointer stays valid for
    // Show. Destroy removes the object, which is why the last check looks it up by path again.
    banner->Hide();
    EXPECT_FALSE(view->activeSelf());
    banner->Show();
    EXPECT_TRUE(view->activeSelf());
    banner->Destroy();
    Frames(1);
    EXPECT_FALSE(engine::GameObject::Find("TestAds/TestBanner"));
}

TEST_F(LocalAdsTest, ARewardedAdCountsDownAndPaysOnlyIfWatchedToTheEnd) {
    // The first pass closes the ad after 1 s, the second watches it to the end. Both share the
    // same steps up to the branch, so the earned reward is the only planned difference.
    for (bool watchToEnd : {false, true}) {
        SCOPED_TRACE(watchToEnd);
        LocalAdsOptions o;
        o.latency = 0.0f;
        o.reward = 3.0f;
        LocalAdsSdk* sdk = Install(o);
        std::shared_ptr<engine::RewardedAd> ad;
        sdk->LoadRewardedAd("unit-r", {}, [&](std::shared_ptr<engine::RewardedAd> a, const engine::AdError*) { ad = a; });
        Frames(1);
        ASSERT_TRUE(ad);
        std::vector<std::string> events;
        // The three callbacks write to one list, so the test can check their order as well as
        // their number.
        ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
        ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
        ASSERT_TRUE(ad->CanShowAd());
        ad->Show([&](const engine::Reward&) { events.push_back("reward"); });
        EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
        Seconds(1.0f);
        LocalAdsScreen s = sdk->Screen();
        ASSERT_EQ(s.kind, LocalAdsScreen::Kind::Rewarded);
        // 1 s of the 3 s countdown has passed, so 2 s remain, and the text on the card must show
        // the same number.
        EXPECT_NEAR(s.rewardSecondsLeft, 2.0f, 0.05f);
        EXPECT_FALSE(s.closeButtonPath.empty()) << "closing is possible at once";
        auto* countdown = engine::GameObject::Find("TestAds/TestFullScreen/Card/Countdown");
        ASSERT_TRUE(countdown);
        EXPECT_EQ(countdown->GetComponent<engine::ui::Text>()->text, "Reward in 2 s");
        EXPECT_TRUE(events.empty()) << "the game hears nothing while the ad covers it";
        if (watchToEnd) {
            // Together with the first second this makes 3.1 s, a little past the 3 s needed.
            Seconds(2.1f);
            EXPECT_TRUE(sdk->Screen().rewardEarned);
            EXPECT_EQ(countdown->GetComponent<engine::ui::Text>()->text, "Reward earned");
        }
        ASSERT_TRUE(ads_test::CloseFullScreenAd());
        EXPECT_EQ(sdk->Screen().kind, LocalAdsScreen::Kind::None);
        // The events held back during the ad reach the game in these frames, after closing, and
        // the ad's objects are gone by the end of them.
        Frames(2);
        EXPECT_FALSE(engine::GameObject::Find("TestAds/TestFullScreen"));
        // The reward has to arrive before the closed event, so a game that resumes on closing
        // already knows whether it was earned.
        const std::vector<std::string> expected =
            watchToEnd ? std::vector<std::string>{"opened", "reward", "closed"} : std::vector<std::string>{"opened", "closed"};
        EXPECT_EQ(events, expected);
        // Long enough to pass the 3 s mark in the run that closed early, where a countdown left
        // running would still pay out.
        Seconds(5.0f);
        EXPECT_EQ(events, expected) << "no late reward";
    }
}

TEST_F(LocalAdsTest, AFullScreenAdRefusesToShowTwiceOrOverAnother) {
    LocalAdsOptions o;
    o.latency = 0.0f;
    LocalAdsSdk* sdk = Install(o);
    std::shared_ptr<engine::InterstitialAd> first, second;
    sdk->LoadInterstitialAd("a", {}, [&](auto ad, const engine::AdError*) { first = ad; });
    sdk->LoadInterstitialAd("b", {}, [&](auto ad, const engine::AdError*) { second = ad; });
    Frames(1);
    ASSERT_TRUE(first && second);
    std::vector<int> failures;
    // Both ads report into the same list, so the order of the codes tells which refusal came
    // first.
    second->OnAdFullScreenContentFailed = [&](const engine::AdError& e) { failures.push_back(e.code); };
    first->OnAdFullScreenContentFailed = [&](const engine::AdError& e) { failures.push_back(e.code); };
    first->Show();
    EXPECT_EQ(sdk->Screen().kind, LocalAdsScreen::Kind::Interstitial);
    second->Show();  // over the first: refused
    // The first ad must be off the screen before it is shown again. Otherwise the second refusal
    // would not isolate the rule that an ad shows once.
    ASSERT_TRUE(ads_test::CloseFullScreenAd());
    Frames(1);
    first->Show();  // shown already: refused
    Frames(1);
    // NotReady comes from the second ad, tried while the first covered the screen; AlreadyShown
    // comes from the first, tried again after closing. Being refused does not use up the second
    // ad, as the next check shows.
    EXPECT_EQ(failures, (std::vector<int>{engine::AdError::NotReady, engine::AdError::AlreadyShown}));
    EXPECT_TRUE(second->CanShowAd()) << "the refused one can still show later";
}

TEST_F(LocalAdsTest, AnInitialisationThatNeverAnswersLeavesNothingPending) {
    LocalAdsOptions o;
    // A latency of 100000 s is over a day, so the answer cannot come within the 10 s the test
    // runs, and the event simply stays queued.
    o.latency = 100000.0f;
    LocalAdsSdk* sdk = Install(o);
    bool done = false;
    sdk->Initialize([&](const engine::InitializationStatus&) { done = true; });
    Seconds(10.0f);
    EXPECT_FALSE(done);
    EXPECT_EQ(sdk->PendingEvents(), 1u);
    // Resetting the frame loop must also empty the SDK's queue. The waiting callback refers to the
    // local done, so it must not be left to fire after this test has ended.
    engine::FrameLoop::Reset();
    EXPECT_EQ(sdk->PendingEvents(), 0u) << "a reset drops what never came";
}

}  // namespace
