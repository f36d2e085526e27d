/*
 * Turns a finished fight into a timed results screen and the choices that follow it. GameResult is
 * the entry: it stores the outcome, picks the victory, defeat or duel face and starts the matching
 * coroutine, or a short delayed ad after a defeat. The coroutines reveal the buttons late, then
 * run the rate check before the interstitial. The two share isShowAdsAfterRatePlane, which moves
 * the ad to the moment the rate prompt closes. Scene-changing buttons all pass through BeginLoad,
 * while the ad buttons act only when their callback reports success.
 */
#pragma once
// The results window: the victory and defeat faces of a level and the duel's result, with the
// entrance animations, the reward multiplier, the rate and new-map checks and every button.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBaseWindow.h"

namespace game {

class Settlement : public UIBaseWindow {
    RUMBLE_COMPONENT(Settlement)
public:
    // Set in Awake and cleared in OnDestroy; RatePlane reaches the window through it to release
    // the postponed ad.
    static inline engine::Ref<Settlement> instance;

    engine::Ref<engine::GameObject> winPlane, losePlane, onlinePlane;
    engine::Ref<engine::Animator> leftWingAnimator_Online, rightWingAnimator_Online, middleTitleAnimator_Online;
    engine::Ref<engine::ui::Image> img_1V1_Online;
    engine::Ref<engine::Animator> middleResultAnimator_Online;
    engine::Ref<engine::ui::Button> rematchBtn_Online;
    engine::Ref<engine::ui::Text> selfNameTxt_Online, selfRewardNumTxt_Online, selfWinRoundNumTxt_Online;
    engine::Ref<engine::ui::Image> selfHeadImg_Online;
    engine::Ref<engine::ui::Text> enemyNameTxt_Online, enemyRewardNumTxt_Online, enemyWinRoundNunTxt_Online;
    engine::Ref<engine::ui::Image> enemyHeadImg_Online;
    engine::Ref<engine::ui::Text> diamondNumTxt_Win, diamondNumDoubleTxt_Win;
    engine::Ref<engine::ui::Image> doubleTipsImg_Win;
    engine::Ref<engine::Animator> settlementWinTitle;
    engine::Ref<engine::GameObject> bombAnimator;
    // Ordered by multiplier: entry 0 is the badge for 2, entry 3 the one for 5.
    std::vector<std::string> doubleRewardTipSprites;
    // This list and the next run in parallel: entry i of each belongs to the same star, with the
    // object appearing a quarter second after the image.
    std::vector<engine::Ref<engine::ui::Image>> starImageList;
    std::vector<engine::Ref<engine::GameObject>> starGameObjList;
    engine::Ref<engine::GameObject> starParentObj;
    engine::Ref<engine::Animator> middleRewardObj;
    engine::Ref<engine::ui::Button> doubleRewardBtn_Win, restartBtn_Win, nextBtn_Win;
    engine::Ref<engine::ui::Button> restartBtn_Lose, continueAdsBtn_Lose, returnMainBtn;
    engine::Ref<engine::GameObject> rewardPlane;
    engine::Ref<engine::ui::Text> rewardPlaneRewardDiamondTxt;
    engine::Ref<engine::ui::Button> rewardPlaneCloseBtn;
    engine::Ref<engine::Animator> rewardPlaneObjAni;

    float waitTimeShowCloseBtnInRewardPlane = 2.0f;
    // Stars still to be animated, not the final score: WinAnimation counts it down to zero.
    int starsNum_Win = 0;
    // Between 2 and 5 once a victory has been shown; zero before that.
    int watchAdsRewardTimes = 0;
    // The amount before multiplying, as handed to GameResult.
    int diamondCollectInGame = 0;
    // Raised when the rewarded ad has paid out; blocks a second payout.
    bool isAlreadyXReward = false;
    bool isLoadingScene = false;
    int currentMapLevel = 0;
    bool isShowAdsAfterRatePlane = false;
    /// Stars that have popped in during this victory's animation, in order (for tests and traces).
    std::vector<int> animatedStars;
    // Tells RateCheck which rhythm to use, so GameResult sets it before starting an animation.
    bool _isOnline = false;

    static void Reflect(engine::FieldList<Settlement>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GameResult(bool isWin, int diamondNum, int currentLevel, int starNum, bool isOnlineMode);
    void ShowAdsAfterRatePlane();
    static int RewardXNum();
    /// The multiplier for a roll r of 0..99.
    static int RewardXNumFor(int r);
    // Starts the wait only when handed to StartCoroutine, as both callers do; an empty callback is
    // skipped.
    engine::Routine DelayTimeCallBack(float time, std::function<void()> callBack);
    engine::Routine WaitTimeCallBack(float time, std::function<void()> callBack);
    bool CheckIsShowNextMapTips();
    void RateCheck();

    void OnClickRematchBtn_OnlineBtn();
    void OnClickCloseRewardBtn();
    void OnClickDoubleBtn();
    void OnClickRestartBtn_Win();
    void OnClickNextLevelBtn_Win();
    void OnClickMainMenuBtn();
    void OnClickRestartBtn_Lose();
    void OnClickContinueBtnAds_Lose();

private:
    engine::Routine WinAnimation();
    engine::Routine OnlineAnimation(bool isWin);
    void Interstitial();
    bool BeginLoad();
    void OpenRewardPlane(int amount);
    void ShowButtonParent(engine::ui::Button* b, bool on);
    void ShowButton(engine::ui::Button* b, bool on);
};

}  // namespace game
