// The battle HUD: stars, progress bar, hit counter, power-up bar, pause and resume, the enemy
// panel and the revival screen.
#include "HudFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/EnemyItemUIInfo.h"
#include "game/level/HitInfoMessageShow.h"
#include "game/menus/GamePause.h"
#include "game/online/MiddleWaitingNewLifePlane.h"
#include "game/ui/UIFader.h"

namespace hud_test {
namespace {

// Drives the battle interface with direct HUD calls and button presses, lets frames pass, then
// reads back fill amounts, texts, the window stack and the time scale. Each test calls Build()
// first, because that fills the hud, hero and director pointers the later lines use. Time moves
// only through Frames() and Seconds(), so every delay checked here is a number of simulated
// frames. TextAt returns a "<missing path>" marker when the object is not found, so a failed
// comparison names the path.
std::string TextAt(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<engine::ui::Text>()->text : "<missing " + path + ">";
}

TEST_F(HudTest, StarFillsFollowTheStarValue) {
    Build();
    // Each image shows its own unit of the value, held between 0 and 1: 2.5 gives 1, 1 and 0.5,
    // and 1.25 gives 1, 0.25 and 0. The same images serve all cases, and the values rise and fall,
    // so a fill left over from the case before would show.
    struct Case { float stars; float fills[3]; } cases[] = {
        {2.5f, {1, 1, 0.5f}}, {0.4f, {0.4f, 0, 0}}, {3.0f, {1, 1, 1}}, {1.25f, {1, 0.25f, 0}}, {0.0f, {0, 0, 0}}};
    for (const Case& c : cases) {
        hud->UpdateShowStar(c.stars);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(hud->starList[static_cast<size_t>(i)]->fillAmount(), c.fills[i]) << c.stars << " star " << i;
    }
    hud->starList.pop_back();
    hud->UpdateShowStar(0.0f);  // too few stars: logged, nothing changes
    EXPECT_FLOAT_EQ(hud->starList[0]->fillAmount(), 0.0f);
}

TEST_F(HudTest, ProgressMarkerRidesOnTheEndOfTheBar) {
    Build();
    // The argument is a percentage: 50 becomes a fill of 0.5. Half of the 400 wide bar is 200, and
    // the marker is expected 9 units beyond that, at 209.
    hud->UpdateLevelComleteSlider(50.0f);
    EXPECT_FLOAT_EQ(hud->levelCompleteImgWidth, 400.0f);
    glm::vec3 marker = hud->levelCompleteImg->transform().GetChild(0)->localPosition();
    EXPECT_FLOAT_EQ(marker.x, 209.0f);
    EXPECT_FLOAT_EQ(marker.y, 13.0f);
    EXPECT_FLOAT_EQ(hud->levelCompleteImg->fillAmount(), 0.5f);
    Frames(1);  // the layout keeps the marker where the HUD put it
    EXPECT_FLOAT_EQ(hud->levelCompleteImg->transform().GetChild(0)->localPosition().x, 209.0f);
}

// The count goes on while the gap since the last hit is short enough and starts again at 1 after a
// longer one. The tests use gaps of 0.5 s and 0.3 s, which continue it, and 0.8 s, which does not.
TEST_F(HudTest, HitsCloserThanThreeQuartersOfASecondCountUp) {
    Build();
    HitInfoMessageShow& hits = *hud->hitInfoMessagesShow;
    const std::string slot0 = HudPath("HitLeft");
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        hud->HitTextEffect(-1);
        shown.push_back(TextAt(slot0));
        // This wait also follows the third hit, so its 0.5 s is already part of the gap that the
        // next wait extends to 0.8 s.
        Seconds(0.5f);
    }
    Seconds(0.3f);  // 0.8 s after the third hit
    hud->HitTextEffect(-1);
    shown.push_back(TextAt(slot0));
    EXPECT_EQ(shown, (std::vector<std::string>{"1 HIT!", "2 HIT!", "3 HIT!", "1 HIT!"}));
    hud->ClearInfoTexts();
    EXPECT_EQ(TextAt(slot0), "");
    // Only 0.3 s have passed since the last hit, so the count goes from 1 to 2 although its text
    // was wiped in between.
    Seconds(0.3f);
    hud->HitTextEffect(-1);
    EXPECT_EQ(TextAt(slot0), "2 HIT!") << "clearing the texts keeps the count";
    EXPECT_EQ(hits._hitValue, 2);
}

TEST_F(HudTest, HitSlotFollowsTheDirection) {
    Build();
    // Only a direction of exactly 1 selects the right slot. 0, -1 and 2 all fall to the left one,
    // so a value outside the usual range still has a slot.
    struct Case { int direction; int slot; } cases[] = {{1, 1}, {0, 0}, {-1, 0}, {2, 0}};
    for (const Case& c : cases) {
        // The first case writes to the right slot and the next expects that slot to be empty, so
        // the texts must be cleared before each case.
        hud->ClearInfoTexts();
        hud->HitTextEffect(c.direction);
        hud->InfoTextEffect("Knockdown!!", c.direction);
        EXPECT_EQ(hud->hitInfoMessagesShow->effectInd, c.slot);
        EXPECT_NE(TextAt(HudPath(c.slot == 1 ? "HitRight" : "HitLeft")), "") << c.direction;
        EXPECT_EQ(TextAt(HudPath(c.slot == 1 ? "HitLeft" : "HitRight")), "") << c.direction;
        EXPECT_EQ(TextAt(HudPath(c.slot == 1 ? "InfoRight" : "InfoLeft")), "Knockdown!!");
        float angle = hud->hitInfoMessagesShow->_hitText[static_cast<size_t>(c.slot)]->transform().localEulerAngles().z;
        // Angles above 180 are turned into negative ones so that one range check covers a tilt to
        // either side: 345 becomes -15.
        if (angle > 180.0f) angle -= 360.0f;
        EXPECT_GE(angle, -20.5f);
        EXPECT_LE(angle, 19.5f);
    }
}

TEST_F(HudTest, PowerBarArmsAtExactlyFullAndDoesNotDrainWhilePaused) {
    Build();
    // SetPowerUpBarValue adds to the bar. Nearly full is not enough to arm the hero: the flag
    // stays off at 0.999.
    hud->SetPowerUpBarValue(0.999f);
    EXPECT_FALSE(hero->_powerUpCharacter);
    // 0.999 + 0.5 would be 1.499. The clamp matters because the hero is armed when the bar stands
    // at 1.
    hud->SetPowerUpBarValue(0.5f);  // clamps to exactly 1
    EXPECT_FLOAT_EQ(hud->powerUpItem->fill(), 1.0f);
    EXPECT_TRUE(hero->_powerUpCharacter);

    // The bar restarts from empty, so adding 0.5 gives exactly 0.5. The hero's flag is cleared by
    // hand, so the last check of this test speaks only of the steps from here on.
    hud->ResetPowerUI();
    hero->_powerUpCharacter = false;
    hud->SetPowerUpBarValue(0.5f);
    engine::Time::timeScale = 0.0f;
    // The frames still run at a time scale of 0, so a drain that ignored the time scale would show
    // here.
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(hud->powerUpItem->fill(), 0.5f);
    engine::Time::timeScale = 1.0f;
    Seconds(1.0f);
    // One second of running time takes 0.04 off the bar, from 0.5 to 0.46. The tolerance allows
    // for the drain being summed frame by frame.
    EXPECT_NEAR(hud->powerUpItem->fill(), 0.46f, 0.002f);
    // Taking 2 from about 0.46 stops at 0 and does not go negative.
    hud->SetPowerUpBarValue(-2.0f);
    EXPECT_FLOAT_EQ(hud->powerUpItem->fill(), 0.0f);
    EXPECT_FALSE(hero->_powerUpCharacter);
}

TEST_F(HudTest, PauseStopsALevelLeavesADuelRunningAndIsIgnoredAfterGameOver) {
    Build();
    director->_gameOver = true;
    // The press itself succeeds, since the button is there and active. What must not happen is a
    // window on the stack or a stopped clock.
    ASSERT_TRUE(Press(HudPath("PauseBtn")));
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::UnKnown);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    director->_gameOver = false;
    ASSERT_TRUE(Press(HudPath("PauseBtn")));
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::GamePause);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    // The window needs frames to start before its own buttons answer, so pressing Resume at once
    // would not do.
    Frames(2);
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/ResumeBtn")));
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::UnKnown);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(Find(WindowPath("GamePause", "Panel")));

    // The flag is set on the HUD that is already running, so the same interface covers both modes
    // without a second Build().
    hud->isOnlineMode = true;  // a duel keeps running behind the pause window
    hud->OnClickPauseBtn();
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::GamePause);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(HudTest, PauseWindowStoresVolumesAndVibration) {
    Build();
    hud->OnClickPauseBtn();
    Frames(2);
    // The empty rest makes the path end at the window's root object, which carries the GamePause
    // component.
    auto* pause = Find(WindowPath("GamePause", ""))->GetComponent<GamePause>();
    ASSERT_TRUE(pause);
    pause->musicVolumeBar->SetValue(0.25f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Setting_STMusic"), 0.25f);
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/VibrationBtn")));
    // The stored value is inverted: 1 means vibration is off, as the next check on isVibrationOn
    // shows.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Setting_Vibration"), 1);
    EXPECT_FALSE(pause->isVibrationOn);
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/MenuBtn")));
    // Menu asks for scene 0. It must also set the time scale back to 1, because the pause had
    // stopped it and the scale is global, so it would outlast this battle.
    EXPECT_EQ(hud->lastLoadingScenes, 0);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(HudTest, EnemyPanelDisappearsWithTheEnemyItShows) {
    Build();
    Frames(1);
    EXPECT_FALSE(hud->enemyItemUIInfo->gameObject().activeSelf()) << "no enemy fought yet: no empty panel";
    GameObject* enemy = GameObject::Create("Thug");
    // The first number is the full health and the second what is left: 10 of 40 fills the bar to
    // 0.25.
    hud->ChangeEnemyStatus(40.0f, 10.0f, "THUG", enemy, "");
    Frames(1);
    EXPECT_TRUE(hud->enemyItemUIInfo->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(hud->enemyItemUIInfo->enemyBloodImg->fillAmount(), 0.25f);
    EXPECT_EQ(hud->enemyItemUIInfo->enemyNameTxt->text, "THUG");
    // The HUD is not told about this. It has to notice the inactive enemy by itself during the
    // next frame.
    enemy->SetActive(false);
    Frames(1);
    EXPECT_FALSE(hud->enemyItemUIInfo->gameObject().activeSelf());
}

TEST_F(HudTest, RevivalScreenCountsDownThenWaitsForTheContinueButton) {
    Build();
    // The argument is the delay before the screen appears: at 1.9 s it is still hidden, at 2.1 s
    // it is up.
    hud->ShowMiddleResultRoundPlane_Offline(2.0f);
    Seconds(1.9f);
    EXPECT_FALSE(hud->middleWaitingNewLifePlane->gameObject().activeSelf());
    Seconds(0.2f);
    MiddleWaitingNewLifePlane& screen = *hud->middleWaitingNewLifePlane;
    EXPECT_TRUE(screen.gameObject().activeSelf());
    EXPECT_EQ(screen.bottomTipsTxt->text, MiddleWaitingNewLifePlane::kLevelMessage);
    EXPECT_EQ(MiddleWaitingNewLifePlane::OfferedButtonPath(), "");
    // The screen has now been up for about 5.2 s, past its countdown. Only from here on is a
    // button offered; during the countdown the offered path is empty.
    Seconds(5.1f);
    EXPECT_EQ(screen.bottomTipsTxt->text, MiddleWaitingNewLifePlane::kContinueMessage);
    const std::string offered = MiddleWaitingNewLifePlane::OfferedButtonPath();
    EXPECT_EQ(offered, HudPath("MiddleWaitingNewLifePlane/ContinueBtn"));
    Seconds(10.0f);
    EXPECT_TRUE(revives.empty()) << "a level's revival screen never restarts by itself";
    ASSERT_TRUE(Press(offered));
    // The recorded value tells the two modes apart: false for a level, true for a duel.
    EXPECT_EQ(revives, (std::vector<bool>{false}));
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_EQ(MiddleWaitingNewLifePlane::OfferedButtonPath(), "");
}

TEST_F(HudTest, RevivalScreenShowsTheTestBannerWhileItIsUp) {
    Build();
    // SetUp removes the ad SDK, so a test that wants ads has to bring in the local one itself and
    // wait until everything is loaded.
    AdManager* ads = ReadyAds();
    ASSERT_TRUE(ads->IsBannerLoaded);
    ASSERT_TRUE(ads->_bannerView);
    EXPECT_FALSE(ads->_bannerView->IsVisible()) << "hidden right after its load";
    EXPECT_FALSE(Find("TestAds/TestBanner"));
    hud->ShowMiddleResultRoundPlane_Offline(0.5f);
    Seconds(0.6f);
    ASSERT_TRUE(hud->middleWaitingNewLifePlane->gameObject().activeSelf());
    EXPECT_TRUE(ads->_bannerView->IsVisible());
    // Find does not return the banner while it is hidden, as the check before the screen opened
    // shows. The reference is therefore taken while the banner is up, so that its state can still
    // be asked after the screen closes.
    engine::Ref<engine::GameObject> banner = Find("TestAds/TestBanner");
    ASSERT_TRUE(banner) << "drawn in the window";
    Seconds(5.1f);
    ASSERT_TRUE(Press(MiddleWaitingNewLifePlane::OfferedButtonPath()));
    EXPECT_FALSE(banner->activeSelf()) << "the banner goes with the screen";
}

TEST_F(HudTest, DuelRoundEndCountsRoundsAndHandsOverAfterTheThird) {
    Build(true);
    // No fade-in in a duel: the opaque fader must not stay over the fight.
    ASSERT_TRUE(hud->_uIfader);
    EXPECT_FALSE(hud->_uIfader->gameObject().activeInHierarchy());
    EXPECT_EQ(TextAt(HudPath("OnlineMiddle/Round")), "ROUND 1");
    EXPECT_FALSE(Find(HudPath("OfflineMiddle")));
    int ended = 0;
    hud->directorOnlineModeGameEnd = [&] { ++ended; };
    // The round counters change within the call itself, before the screen is shown: the first win
    // makes selfWinRoundNum 1 and moves the round to 2.
    hud->ShowMiddleResutRoundPlane_Online(true, 2.0f);
    EXPECT_EQ(hud->selfWinRoundNum, 1);
    EXPECT_EQ(hud->onlineRoundNum, 2);
    Seconds(1.6f);
    EXPECT_TRUE(hud->middleWaitingNewLifePlane->gameObject().activeSelf());
    // Unlike a level, a duel goes on without a press: once the countdown is over the revive
    // callback runs with true.
    Seconds(5.1f);
    EXPECT_EQ(revives, (std::vector<bool>{true}));
    EXPECT_EQ(TextAt(HudPath("OnlineMiddle/Round")), "ROUND 2");
    hud->ShowMiddleResutRoundPlane_Online(false, 2.0f);
    Seconds(1.6f + 5.1f);
    EXPECT_EQ(revives, (std::vector<bool>{true, true}));
    EXPECT_EQ(ended, 0);
    // This is the third round, with wins of true, false and true, so the score ends at 2 to 1. The
    // game-end callback runs once in place of another countdown.
    hud->ShowMiddleResutRoundPlane_Online(true, 2.0f);
    Seconds(1.6f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(hud->middleWaitingNewLifePlane->gameObject().activeSelf()) << "no countdown after the third round";
    EXPECT_EQ(hud->selfWinRoundNum, 2);
    EXPECT_EQ(hud->enemyWinRoundNum, 1);
}

}  // namespace
}  // namespace hud_test
