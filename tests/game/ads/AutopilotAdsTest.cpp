// The bot closes a full-screen test ad as a player would: after a look at an interstitial, and
// a rewarded one only once its countdown has paid.
#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "game/fighters/Autopilot.h"
#include "support/AdsTestKit.h"
#include "support/EngineTest.h"

namespace ads_test {
namespace {

using Kind = engine::LocalAdsScreen::Kind;

// Runs the bot against the local ads SDK, whose ads take up the screen, and not against the
// hand-driven fake.
class AutopilotAdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ui::UiSystem::SetScreenSize(1280, 720);
        // The rewarded ad's countdown is timed against these three seconds: the ad is still up
        // after 2.8 s and gone by 3.2 s.
        sdk = InstallLocalAds(3.0f);
        game::Autopilot::Ensure();
    }
    void TearDown() override {
        engine::AdsSdk::Install(nullptr);
        EngineTest::TearDown();
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    engine::LocalAdsSdk* sdk = nullptr;
};

TEST_F(AutopilotAdsTest, ClosesAnInterstitialAfterALookAndARewardedAdOnlyOnceItHasPaid) {
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::RewardedAd> rewarded;
    sdk->LoadInterstitialAd("i", {}, [&](auto ad, const engine::AdError*) { interstitial = ad; });
    sdk->LoadRewardedAd("r", {}, [&](auto ad, const engine::AdError*) { rewarded = ad; });
    // One frame is enough for both loads to answer; the assertion that follows stops the test if
    // either ad is missing.
    Frames(1);
    ASSERT_TRUE(interstitial && rewarded);

    interstitial->Show();
    // The bot's look at the ad has to end between 0.8 s and 1.2 s, that is, between frames 48 and
    // 72.
    Seconds(0.8f);
    EXPECT_EQ(ScreenKind(), Kind::Interstitial);
    Seconds(0.4f);
    EXPECT_EQ(ScreenKind(), Kind::None);

    int rewards = 0;
    rewarded->Show([&](const engine::Reward&) { ++rewards; });
    Seconds(2.8f);
    EXPECT_EQ(ScreenKind(), Kind::Rewarded) << "it sits the countdown out";
    Seconds(0.4f);
    EXPECT_EQ(ScreenKind(), Kind::None);
    // The reward may arrive after the screen has closed, so two more frames pass before it is
    // counted. Exactly one is expected.
    Frames(2);
    EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace ads_test
