// The results window: the victory animation, the reward multiplier, the new-map prompt, the
// rate prompt's rhythm, the one-shot scene buttons and the duel result.
#include "HudFixture.h"
#include "engine/ui/Text.h"
#include "game/level/BattleHud.h"
#include "game/level/GoNextTipsPlane.h"
#include "game/level/RatePlane.h"
#include "game/level/Settlement.h"

namespace hud_test {
namespace {

// Pushes the results window with a chosen outcome, lets its animations run, presses its buttons
// and checks what reaches the HUD, the stored values and the ads. Result() needs Build() before
// it, since that creates the window stack. The ad buttons do nothing until ReadyAds() has put in
// the local ad SDK, and some tests use that order to check both states. Scene changes are read
// from the HUD's loadRequests and lastLoadingScenes, and shown ads from the trace.
class ResultsTest : public HudTest {
protected:
    Settlement* Result(bool isWin, int diamonds, int level, int stars, bool online = false) {
        Stack().Push(UIType::Settlement);
        // The instance is read only after the push, which brings the window up. GameResult then
        // fills it with the outcome.
        Settlement* s = Settlement::instance.get();
        EXPECT_TRUE(s);
        if (s) s->GameResult(isWin, diamonds, level, stars, online);
        return s;
    }
    // Interstitials are real test ads from here on; the trace counts them.
    void CountInterstitials() { ReadyAds(); }
    int Interstitials() const { return trace.Count("ad", "interstitial", "show"); }
    // A button counts as shown only if its parents are active too, so one inside a hidden plane is
    // not shown. A missing button gives false.
    static bool Shown(const engine::Ref<engine::ui::Button>& b) { return b && b->gameObject().activeInHierarchy(); }
    ads_test::TraceLines trace;
};

TEST_F(ResultsTest, VictoryAnimatesAsManyStarsAsWonThenShowsTheButtons) {
    for (int stars : {1, 3}) {
        Build();
        Settlement* s = Result(true, 10, 1, stars);
        Seconds(0.5f);
        // Half a second in, the animation is still running and the button must not be there yet.
        EXPECT_FALSE(Shown(s->nextBtn_Win));
        Seconds(4.0f);
        // The animation records star indices in order: one star gives {0}, three stars give {0, 1,
        // 2}.
        std::vector<int> expected;
        for (int i = 0; i < stars; ++i) expected.push_back(i);
        EXPECT_EQ(s->animatedStars, expected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s->starGameObjList[static_cast<size_t>(i)]->activeSelf(), i < stars) << i;
        EXPECT_TRUE(Shown(s->restartBtn_Win));
        EXPECT_TRUE(Shown(s->nextBtn_Win));
        EXPECT_TRUE(Shown(s->returnMainBtn));
        EXPECT_TRUE(Shown(s->doubleRewardBtn_Win));
        // Build() makes a whole new interface, so the old one is torn down before the next pass.
        // SetUp also runs after the last pass, which leaves a prepared fixture for the regular
        // TearDown.
        EngineTest::TearDown();
        SetUp();
    }
}

TEST_F(ResultsTest, MultiplierRollsTwoToFive) {
    // Both ends of each band are tried: 0 to 40 gives 2, 41 to 74 gives 3, 75 to 90 gives 4 and 91
    // to 99 gives 5. Out of 100 rolls the bands hold 41, 34, 16 and 9.
    struct Case { int roll, x; } cases[] = {{0, 2}, {40, 2}, {41, 3}, {74, 3}, {75, 4}, {90, 4}, {91, 5}, {99, 5}};
    for (const Case& c : cases) EXPECT_EQ(Settlement::RewardXNumFor(c.roll), c.x) << c.roll;
}

TEST_F(ResultsTest, RewardedMultiplierPaysTheExtraOnceAndOpensThePopUp) {
    Build();
    const std::string doubleBtn = WindowPath("Settlement", "WinPlane/DoubleParent/DoubleBtn");
    engine::PlayerPrefs::SetInt("OC", 25);  // the director has saved the collected diamonds
    Settlement* s = Result(true, 25, 1, 2);
    // The multiplier is rolled by the window, so the expected text is worked out from whatever
    // value it drew.
    EXPECT_EQ(s->diamondNumDoubleTxt_Win->text, std::to_string(25 * s->watchAdsRewardTimes));
    // The roll is replaced by a fixed 4, so the sums below are known: 25 times 4 is 100.
    s->watchAdsRewardTimes = 4;
    Seconds(3.5f);
    ASSERT_TRUE(Press(doubleBtn));  // no ad manager: nothing
    EXPECT_EQ(ads_test::ScreenKind(), engine::LocalAdsScreen::Kind::None);

    ReadyAds(0.5f);
    ASSERT_TRUE(Press(doubleBtn));
    ASSERT_EQ(ads_test::ScreenKind(), engine::LocalAdsScreen::Kind::Rewarded);
    // The reward needs 0.5 s of watching, and closing after 0.25 s falls short of it.
    Seconds(0.25f);
    ASSERT_TRUE(ads_test::CloseFullScreenAd());  // before the countdown's end
    Seconds(0.5f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OC"), 25) << "closed early: no reward, no change";
    EXPECT_TRUE(Shown(s->doubleRewardBtn_Win));

    ASSERT_TRUE(Press(doubleBtn));  // the next rewarded ad was loaded when the first closed
    ASSERT_EQ(ads_test::ScreenKind(), engine::LocalAdsScreen::Kind::Rewarded);
    {
        engine::LogCapture log;
        Press(doubleBtn);  // pressed again while the ad plays: not ready, nothing happens
        EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet."));
    }
    // 0.6 s is past the 0.5 s the ad asks for, so the reward is earned by now but not yet paid.
    Seconds(0.6f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OC"), 25) << "the reward reaches the game when the ad is closed";
    ASSERT_TRUE(ads_test::CloseFullScreenAd());
    Frames(2);
    // The 25 already stored count as the first share, so only the extra 75 are added: 25 + 75 =
    // 100. Paying the full 100 on top would give 125.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OC"), 100);
    EXPECT_EQ(trace.Count("ad", "rewarded", "reward"), 1);
    EXPECT_EQ(s->diamondNumTxt_Win->text, "100");
    EXPECT_TRUE(s->rewardPlane->activeSelf());
    EXPECT_EQ(s->rewardPlaneRewardDiamondTxt->text, "100");
    EXPECT_FALSE(s->doubleRewardBtn_Win->gameObject().activeInHierarchy());
    // The pop-up holds its close button back at first. It can be pressed after the 2.1 s below.
    EXPECT_FALSE(Shown(s->rewardPlaneCloseBtn));
    Seconds(2.1f);
    ASSERT_TRUE(Press(WindowPath("Settlement", "RewardPlane/CloseBtn")));
    EXPECT_FALSE(s->rewardPlane->activeSelf());
}

TEST_F(ResultsTest, LastLevelOfLastMapOpensAPromptWhoseGoOnlyClosesIt) {
    Build();
    // Map 5 is the highest map and level 6 its last level, so there is no map left to go to.
    GlobalVariables::_mapId = 5;
    GlobalVariables::maxMapId = 5;
    GlobalVariables::maxMapLevel = 6;
    GlobalVariables::alreadyPlayedTimes = 2;  // would be the rate prompt's turn
    Result(true, 10, 6, 3);
    Seconds(4.5f);
    GoNextTipsPlane* tips = GoNextTipsPlane::instance.get();
    ASSERT_TRUE(tips);
    EXPECT_TRUE(tips->gameObject().activeSelf());
    // -1 stands for no next map. With it the Go button starts no load and leaves the map id alone.
    EXPECT_EQ(tips->nextMapId, -1);
    // The key ends in the map's id, so the stored mark belongs to this map alone.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SS_NewMap_Tips_5"), 1);
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::Settlement) << "the rate check of this victory is skipped";
    ASSERT_TRUE(Press(HudPath("GoNextTipsPlane/GoBtn")));
    EXPECT_FALSE(tips->gameObject().activeSelf());
    EXPECT_EQ(hud->loadRequests, 0);
    EXPECT_EQ(GlobalVariables::_mapId, 5);
}

TEST_F(ResultsTest, LastLevelOfAMapOffersTheNextMap) {
    Build();
    // Map 2 of 5 with its last level, 24, just won: the prompt offers map 2 + 1 = 3.
    GlobalVariables::_mapId = 2;
    GlobalVariables::maxMapId = 5;
    GlobalVariables::maxMapLevel = 24;
    Result(true, 10, 24, 3);
    Seconds(4.5f);
    ASSERT_TRUE(GoNextTipsPlane::instance->gameObject().activeSelf());
    EXPECT_EQ(GoNextTipsPlane::instance->nextMapId, 3);
    ASSERT_TRUE(Press(HudPath("GoNextTipsPlane/GoBtn")));
    // Go selects the new map, starts it at level 1, stores the choice and asks for scene 1 once.
    EXPECT_EQ(GlobalVariables::_mapId, 3);
    EXPECT_EQ(GlobalVariables::_level, 1);
    EXPECT_EQ(GlobalVariables::maxMapLevel, 24);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Map_Selected_Last_"), 3);
    EXPECT_EQ(hud->loadRequests, 1);
    EXPECT_EQ(hud->lastLoadingScenes, 1);
}

TEST_F(ResultsTest, SceneButtonsStartOneLoadHoweverOftenPressed) {
    Build();
    Result(false, 3, 2, 1);
    Frames(2);
    ASSERT_TRUE(Press(WindowPath("Settlement", "LosePlane/RestartBtn")));
    // The results of these two presses are not checked, since it does not matter whether the
    // buttons still answer. What counts is that neither press, not even on the other button, adds
    // a second load.
    Press(WindowPath("Settlement", "LosePlane/RestartBtn"));
    Press(WindowPath("Settlement", "ReturnMainBtn"));
    EXPECT_EQ(hud->loadRequests, 1);
    EXPECT_EQ(hud->lastLoadingScenes, 1);
}

TEST_F(ResultsTest, RatePromptComesEveryFourthLevelOnTheFirstMapAndEveryThirdElsewhere) {
    // The result itself adds one to the count before the check: 3 played before makes 4, a turn on
    // map 0, and 2 makes 3, a turn on map 2. A duel follows the rhythm of three even on map 0.
    struct Case { bool online; int mapId; int playedBefore; bool prompt; } cases[] = {
        {false, 0, 3, true}, {false, 0, 2, false}, {false, 2, 2, true}, {false, 2, 3, false},
        {true, 0, 2, true},  {true, 0, 3, false}};
    for (const Case& c : cases) {
        Build();
        CountInterstitials();
        // Emptied after the ads are loaded, so the count below covers only what this case shows.
        trace.Clear();
        GlobalVariables::_mapId = c.mapId;
        // The level played is 1 of 24, so the new-map prompt, which would take the rate prompt's
        // place, stays away.
        GlobalVariables::maxMapLevel = 24;
        GlobalVariables::alreadyPlayedTimes = c.playedBefore;
        Result(true, 10, 1, 1, c.online);
        Seconds(5.0f);
        EXPECT_EQ(Stack().GetCurrentUIType() == UIType::RatePlane, c.prompt)
            << "online " << c.online << " map " << c.mapId << " played " << c.playedBefore + 1;
        // Without a prompt the interstitial has been shown by now. With one it comes only after
        // the prompt is closed, as the next block checks.
        EXPECT_EQ(Interstitials(), c.prompt ? 0 : 1) << "the interstitial waits for the prompt";
        if (c.prompt) {
            ASSERT_TRUE(Press(WindowPath("RatePlane", "Panel/CloseBtn")));
            EXPECT_EQ(Stack().GetCurrentUIType(), UIType::Settlement);
            EXPECT_EQ(Interstitials(), 1);
        }
        EngineTest::TearDown();
        SetUp();
    }
}

TEST_F(ResultsTest, RatingFourStarsOpensTheStoreWithoutAnInterstitial) {
    Build();
    CountInterstitials();
    // The victory below makes this 4, which is the turn for the rate prompt.
    GlobalVariables::alreadyPlayedTimes = 3;
    Result(true, 10, 1, 1);
    Seconds(5.0f);
    ASSERT_EQ(Stack().GetCurrentUIType(), UIType::RatePlane);
    RatePlane* rate = RatePlane::instance.get();
    // The rate button is hidden until a star has been chosen.
    EXPECT_FALSE(Shown(rate->_rateBtn));
    // The star buttons are numbered from 0, so Star3 is the fourth and sets a rating of 4. Images
    // 0 to 3 light up and the last one stays dark.
    ASSERT_TRUE(Press(WindowPath("RatePlane", "Panel/Star3")));
    EXPECT_EQ(rate->_starNum, 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rate->_starList[static_cast<size_t>(i)]->enabled(), i < 4) << i;
    ASSERT_TRUE(Press(WindowPath("RatePlane", "Panel/RateBtn")));
    EXPECT_EQ(rate->storePagesOpened, 1);
    const auto pages = trace.Events("store_page");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["url"], "https://play.google.com/store/apps/details?id=com.backstreetrumble.game");
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::Settlement);
    // Going to the store ends the prompt without an interstitial, whereas closing the prompt with
    // its close button shows one.
    EXPECT_EQ(Interstitials(), 0);
}

TEST_F(ResultsTest, DefeatNeverOpensTheRatePromptAndShowsTheInterstitialSoon) {
    Build();
    CountInterstitials();
    // The same count would bring up the prompt after a victory. A defeat raises it to 4 as well,
    // but opens nothing.
    GlobalVariables::alreadyPlayedTimes = 3;
    Settlement* s = Result(false, 4, 1, 1);
    EXPECT_TRUE(s->losePlane->activeSelf());
    EXPECT_FALSE(s->winPlane->activeSelf());
    // A defeat has no star animation to wait for, so the interstitial is already up after 0.2 s.
    Seconds(0.2f);
    EXPECT_EQ(Interstitials(), 1);
    Seconds(5.0f);
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::Settlement);
    EXPECT_EQ(GlobalVariables::alreadyPlayedTimes, 4);
}

TEST_F(ResultsTest, ContinueByAdClosesTheWindowAndRevivesTheHero) {
    Build();
    Result(false, 4, 1, 1);
    Frames(2);
    const std::string continueBtn = WindowPath("Settlement", "LosePlane/ContinueAdsBtn");
    ASSERT_TRUE(Press(continueBtn));  // no ad manager: nothing
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::Settlement);
    ReadyAds(0.5f);
    ASSERT_TRUE(Press(continueBtn));
    ASSERT_EQ(ads_test::ScreenKind(), engine::LocalAdsScreen::Kind::Rewarded);
    // This extra press must not queue a second revival. The single entry in revives at the end
    // proves it.
    Press(continueBtn);  // again while the ad plays: not ready
    Seconds(0.6f);
    EXPECT_TRUE(revives.empty()) << "the reward reaches the game when the ad is closed";
    ASSERT_TRUE(ads_test::CloseFullScreenAd());
    Frames(2);
    // The window has to leave the stack as well, or it would stay over the battle of the revived
    // hero.
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::UnKnown);
    EXPECT_EQ(revives, (std::vector<bool>{false})) << "one revival";
}

TEST_F(ResultsTest, DuelWonTwoToOneShowsBothSidesRewards) {
    Build(true);
    // The score is set directly on the HUD, where the results window reads it, so no rounds have
    // to be played.
    hud->selfWinRoundNum = 2;
    hud->enemyWinRoundNum = 1;
    // The enemy's name comes from what the HUD was last told, so it has to be set before the
    // result is pushed. No enemy object is needed for that.
    hud->ChangeEnemyStatus(50.0f, 50.0f, "KICKBOXER", nullptr, "");
    Settlement* s = Result(true, 100, 1, 1, true);
    Seconds(3.0f);
    EXPECT_TRUE(s->onlinePlane->activeSelf());
    EXPECT_EQ(s->selfRewardNumTxt_Online->text, "100");
    // The loser's side shows 50, half of the 100 passed in for the winner.
    EXPECT_EQ(s->enemyRewardNumTxt_Online->text, "50");
    EXPECT_EQ(s->selfWinRoundNumTxt_Online->text, "2");
    EXPECT_EQ(s->enemyNameTxt_Online->text, "KICKBOXER");
    EXPECT_EQ(s->selfNameTxt_Online->text, "BRAWLER");
    // The title has one child for each outcome: child 0 is on for a win and child 1 stays off.
    EXPECT_TRUE(s->middleTitleAnimator_Online->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(s->middleTitleAnimator_Online->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_TRUE(Shown(s->rematchBtn_Online));
    ASSERT_TRUE(Press(WindowPath("Settlement", "OnlinePlane/RematchBtn")));
    // Rematch goes through scene 0 and not straight into a battle. The flag is set to carry the
    // wish for a new match over the scene change.
    EXPECT_TRUE(GlobalVariables::isNeedMatchingFromSettlement);
    EXPECT_EQ(hud->lastLoadingScenes, 0);
}

}  // namespace
}  // namespace hud_test

namespace hud_test {
namespace {

// Uses only the two interface instances, the way the director does, and checks the effect on the
// real HUD and results window behind them. Both exist as soon as Build() is done.
TEST_F(ResultsTest, DirectorReachesTheHudAndPushesTheResultsThroughItsInterfaces) {
    Build();
    ASSERT_TRUE(BattleHud::instance);
    ASSERT_TRUE(BattleResults::instance);
    BattleHud::instance->UpdateShowStar(2.5f);
    EXPECT_FLOAT_EQ(hud->starList[2]->fillAmount(), 0.5f);
    BattleHud::instance->UpdateCollectDiamondNum(17);
    EXPECT_EQ(hud->collectDiamondTxt->text, "17");
    hud->selfWinRoundNum = 2;
    EXPECT_EQ(BattleHud::instance->selfWinRoundNum(), 2);
    // This one call does what Result() does in two steps: it pushes the window and fills in the
    // outcome, here a defeat.
    BattleResults::instance->PushAndShow(false, 5, 1, 1, false);
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::Settlement);
    ASSERT_TRUE(Settlement::instance);
    EXPECT_TRUE(Settlement::instance->losePlane->activeSelf());
    GameObject::Destroy(root);
    // The frame lets the destruction finish before the instances are read. Both must then be
    // empty, so that no later caller reaches a HUD that is gone.
    Frames(1);
    EXPECT_FALSE(BattleHud::instance) << "the HUD takes its registration with it";
    EXPECT_FALSE(BattleResults::instance);
}

}  // namespace
}  // namespace hud_test
