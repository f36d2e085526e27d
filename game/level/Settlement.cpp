// The results window.
#include "game/level/Settlement.h"

#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdManager.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/EnemyItemUIInfo.h"
#include "game/level/GamePlane.h"
#include "game/level/GamePlayManager.h"
#include "game/level/GoNextTipsPlane.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIGameController.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(Settlement);

// Binds names to the widgets and the one tunable delay. Running state such as starsNum_Win or
// isLoadingScene is left out, as GameResult and the handlers set it.
void Settlement::Reflect(engine::FieldList<Settlement>& f) {
    using S = Settlement;
    f.Add("winPlane", &S::winPlane).Add("losePlane", &S::losePlane).Add("onlinePlane", &S::onlinePlane);
    f.Add("leftWingAnimator_Online", &S::leftWingAnimator_Online).Add("rightWingAnimator_Online", &S::rightWingAnimator_Online);
    f.Add("middleTitleAnimator_Online", &S::middleTitleAnimator_Online).Add("img_1V1_Online", &S::img_1V1_Online);
    f.Add("middleResultAnimator_Online", &S::middleResultAnimator_Online).Add("rematchBtn_Online", &S::rematchBtn_Online);
    f.Add("selfNameTxt_Online", &S::selfNameTxt_Online).Add("selfRewardNumTxt_Online", &S::selfRewardNumTxt_Online);
    f.Add("selfWinRoundNumTxt_Online", &S::selfWinRoundNumTxt_Online).Add("selfHeadImg_Online", &S::selfHeadImg_Online);
    f.Add("enemyNameTxt_Online", &S::enemyNameTxt_Online).Add("enemyRewardNumTxt_Online", &S::enemyRewardNumTxt_Online);
    f.Add("enemyWinRoundNunTxt_Online", &S::enemyWinRoundNunTxt_Online).Add("enemyHeadImg_Online", &S::enemyHeadImg_Online);
    f.Add("diamondNumTxt_Win", &S::diamondNumTxt_Win).Add("diamondNumDoubleTxt_Win", &S::diamondNumDoubleTxt_Win);
    f.Add("doubleTipsImg_Win", &S::doubleTipsImg_Win).Add("settlementWinTitle", &S::settlementWinTitle);
    f.Add("bombAnimator", &S::bombAnimator).Add("doubleRewardTipSprites", &S::doubleRewardTipSprites);
    f.Add("starImageList", &S::starImageList).Add("starGameObjList", &S::starGameObjList);
    f.Add("starParentObj", &S::starParentObj).Add("middleRewardObj", &S::middleRewardObj);
    f.Add("doubleRewardBtn_Win", &S::doubleRewardBtn_Win).Add("restartBtn_Win", &S::restartBtn_Win).Add("nextBtn_Win", &S::nextBtn_Win);
    f.Add("restartBtn_Lose", &S::restartBtn_Lose).Add("continueAdsBtn_Lose", &S::continueAdsBtn_Lose);
    f.Add("returnMainBtn", &S::returnMainBtn).Add("rewardPlane", &S::rewardPlane);
    f.Add("rewardPlaneRewardDiamondTxt", &S::rewardPlaneRewardDiamondTxt).Add("rewardPlaneCloseBtn", &S::rewardPlaneCloseBtn);
    f.Add("rewardPlaneObjAni", &S::rewardPlaneObjAni);
    f.Add("waitTimeShowCloseBtnInRewardPlane", &S::waitTimeShowCloseBtnInRewardPlane);
}

void Settlement::Awake() { instance = this; }

void Settlement::OnDestroy() {
    // Clears the pointer only if it still names this window, so destroying an old one can't wipe
    // out a newer one that has already run Awake.
    if (instance.get() == this) instance = nullptr;
}

void Settlement::Start() {
    using L = EventTriggerListener;
    L::OnClickAddListener(rematchBtn_Online.get(), [this] { OnClickRematchBtn_OnlineBtn(); }, true);
    L::OnClickAddListener(rewardPlaneCloseBtn.get(), [this] { OnClickCloseRewardBtn(); }, true);
    L::OnClickAddListener(doubleRewardBtn_Win.get(), [this] { OnClickDoubleBtn(); }, true);
    L::OnClickAddListener(restartBtn_Win.get(), [this] { OnClickRestartBtn_Win(); }, true);
    L::OnClickAddListener(nextBtn_Win.get(), [this] { OnClickNextLevelBtn_Win(); }, true);
    L::OnClickAddListener(returnMainBtn.get(), [this] { OnClickMainMenuBtn(); }, true);
    L::OnClickAddListener(restartBtn_Lose.get(), [this] { OnClickRestartBtn_Lose(); }, true);
    L::OnClickAddListener(continueAdsBtn_Lose.get(), [this] { OnClickContinueBtnAds_Lose(); }, true);
}

// These small helpers ignore a null reference, so a layout without some widget still runs through
// the whole sequence.
static void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
template <class C>
static void SetActive(const engine::Ref<C>& c, bool on) {
    if (c) c->gameObject().SetActive(on);
}
// Changes the order only when the component's own object carries a Canvas; otherwise nothing
// happens.
static void SetSortingOrder(engine::Component* c, int order) {
    if (!c) return;
    if (auto* canvas = c->GetComponent<engine::ui::Canvas>()) canvas->sortingOrder = order;
}

void Settlement::ShowButton(engine::ui::Button* b, bool on) {
    if (b) b->gameObject().SetActive(on);
}
// Switches the parent object, so whatever sits beside the button under that parent appears and
// disappears with it.
void Settlement::ShowButtonParent(engine::ui::Button* b, bool on) {
    if (b && b->transform().parent()) b->transform().parent()->gameObject().SetActive(on);
}

static GamePlayManager* Director() {
    return GamePlane::instance && GamePlane::instance->_gamePlayManager ? GamePlane::instance->_gamePlayManager.get() : nullptr;
}

// ---------------------------------------------------------------- result

int Settlement::RewardXNumFor(int r) {
    // Over rolls 0 to 99 the bands hold 41, 34, 16 and 9 values, so a multiplier of 2 comes up 41%
    // of the time and 5 only 9%. A roll of 74 still gives 3, while 75 gives 4.
    if (r <= 40) return 2;
    if (r <= 74) return 3;
    if (r <= 90) return 4;
    return 5;
}

int Settlement::RewardXNum() { return RewardXNumFor(engine::Random::Range(0, 100)); }

// Fills the window for one finished fight and starts its animation. A duel and a defeat each
// return early; the code after them is for a level victory alone.
void Settlement::GameResult(bool isWin, int diamondNum, int currentLevel, int starNum, bool isOnlineMode) {
    SetActive(rewardPlane, false);
    diamondCollectInGame = diamondNum;
    // Lets BeginLoad accept a button press again for this result.
    isLoadingScene = false;
    // Counted for duels, defeats and victories alike, and before the animations start, so
    // RateCheck sees the current fight included.
    GlobalVariables::alreadyPlayedTimes += 1;
    if (isOnlineMode) {
        SetActive(onlinePlane, true);
        SetActive(winPlane, false);
        SetActive(losePlane, false);
        ShowButton(returnMainBtn.get(), false);
        if (middleTitleAnimator_Online) {
            middleTitleAnimator_Online->SetEnabled(false);
            engine::Transform& title = middleTitleAnimator_Online->transform();
            // The title's first two children are the victory and defeat captions. Both are hidden
            // here, each with its own first child, so OnlineAnimation can reveal just the one that
            // applies.
            for (int i = 0; i < title.childCount() && i < 2; ++i) {
                title.GetChild(i)->gameObject().SetActive(false);
                if (title.GetChild(i)->childCount() > 0) title.GetChild(i)->GetChild(0)->gameObject().SetActive(false);
            }
        }
        GamePlane* hud = GamePlane::instance.get();
        GamePlayManager* gpm = Director();
        if (gpm && gpm->_playerControl) {
            if (selfNameTxt_Online) selfNameTxt_Online->SetText(gpm->_playerControl->_name);
            if (selfHeadImg_Online && !gpm->_playerControl->_portrait.empty())
                selfHeadImg_Online->SetSprite(gpm->_playerControl->_portrait);
        }
        // Each round won is shown as 50 diamonds, so two rounds read as 100. Without a HUD both
        // sides show zero.
        const int self = hud ? hud->selfWinRoundNum : 0;
        const int enemy = hud ? hud->enemyWinRoundNum : 0;
        if (selfWinRoundNumTxt_Online) selfWinRoundNumTxt_Online->SetText(std::to_string(self));
        if (selfRewardNumTxt_Online) selfRewardNumTxt_Online->SetText(std::to_string(self * 50));
        // The opponent's name and picture are taken from the HUD's enemy panel, so they match what
        // was shown during the fight.
        if (hud && hud->enemyItemUIInfo_Online) {
            EnemyItemUIInfo& panel = *hud->enemyItemUIInfo_Online;
            if (enemyNameTxt_Online && panel.enemyNameTxt) enemyNameTxt_Online->SetText(panel.enemyNameTxt->text);
            if (enemyHeadImg_Online && panel.enemyHeadImg) enemyHeadImg_Online->SetSprite(panel.enemyHeadImg->sprite);
        }
        if (enemyWinRoundNunTxt_Online) enemyWinRoundNunTxt_Online->SetText(std::to_string(enemy));
        if (enemyRewardNumTxt_Online) enemyRewardNumTxt_Online->SetText(std::to_string(enemy * 50));
        _isOnline = true;
        StartCoroutine(OnlineAnimation(isWin));
        return;
    }
    _isOnline = false;
    currentMapLevel = currentLevel;
    SetActive(onlinePlane, false);
    SetActive(winPlane, isWin);
    SetActive(losePlane, !isWin);
    if (!isWin) {
        PlayBattleSound(2);
        // A defeat has no rate or new-map check; it only asks for the interstitial after a tenth
        // of a second.
        StartCoroutine(DelayTimeCallBack(0.1f, [this] { Interstitial(); }));
        return;
    }
    // Rolled once and kept, so the figure offered on the button and the later payout agree. With
    // 120 diamonds and a roll of 50 the multiplier is 3 and the offer reads 360.
    watchAdsRewardTimes = RewardXNum();
    starsNum_Win = starNum;
    animatedStars.clear();
    if (diamondNumTxt_Win) diamondNumTxt_Win->SetText(std::to_string(diamondNum));
    if (diamondNumDoubleTxt_Win) diamondNumDoubleTxt_Win->SetText(std::to_string(diamondNum * watchAdsRewardTimes));
    // Multipliers 2 to 5 map to sprite entries 0 to 3; a shorter list leaves the badge as it was.
    const size_t badge = static_cast<size_t>(watchAdsRewardTimes - 2);
    if (doubleTipsImg_Win && badge < doubleRewardTipSprites.size()) doubleTipsImg_Win->SetSprite(doubleRewardTipSprites[badge]);
    // The buttons stay hidden until WinAnimation has finished the stars, so the player can't leave
    // halfway through the entrance.
    ShowButtonParent(doubleRewardBtn_Win.get(), false);
    ShowButton(restartBtn_Win.get(), false);
    ShowButton(nextBtn_Win.get(), false);
    ShowButton(returnMainBtn.get(), false);
    SetActive(starParentObj, false);
    SetActive(bombAnimator, false);
    if (middleRewardObj) {
        // The reward line is made transparent with its animator off; WinAnimation turns the
        // animator on again and plays the fade.
        middleRewardObj->SetEnabled(false);
        if (auto* group = middleRewardObj->GetComponent<engine::ui::CanvasGroup>()) group->SetAlpha(0.0f);
    }
    for (auto& s : starImageList) SetActive(s, false);
    for (auto& s : starGameObjList) SetActive(s, false);
    StartCoroutine(WinAnimation());
}

// Plays the victory entrance step by step. The waits before the buttons add up to 1.67 seconds
// plus half a second per star, so three stars take about 3.17 seconds.
engine::Routine Settlement::WinAnimation() {
    if (settlementWinTitle) settlementWinTitle->Play("SettlementTitle", -1, 0.0f);
    co_await engine::Wait(0.17f);
    PlayBattleSound(3);
    SetActive(bombAnimator, true);
    co_await engine::Wait(1.17f);
    SetSortingOrder(settlementWinTitle.get(), 0);
    SetActive(starParentObj, true);
    size_t i = 0;
    // starsNum_Win is used up as the countdown and ends at zero, while i walks the lists upward. A
    // missing star image still takes its half second and is still recorded in animatedStars.
    while (starsNum_Win > 0) {
        engine::ui::Image* star = i < starImageList.size() ? starImageList[i].get() : nullptr;
        if (star) {
            star->gameObject().SetActive(true);
            // The star is lifted above its neighbours while it lands from five times its size,
            // then put back to order 0 half a second later.
            SetSortingOrder(star, 1);
            star->transform().SetLocalScale(glm::vec3(5.0f));
            if (auto* anim = star->GetComponent<engine::Animator>()) anim->Play("SettlementStar", -1, 0.0f);
        }
        animatedStars.push_back(static_cast<int>(i));
        co_await engine::Wait(0.25f);
        if (i < starGameObjList.size()) SetActive(starGameObjList[i], true);
        PlayBattleSound(5);
        co_await engine::Wait(0.25f);
        if (i < starImageList.size() && starImageList[i]) SetSortingOrder(starImageList[i].get(), 0);
        i += 1;
        starsNum_Win -= 1;
    }
    if (middleRewardObj) {
        middleRewardObj->SetEnabled(true);
        middleRewardObj->Play("RewardTxtAlphaAni", -1, 0.0f);
    }
    co_await engine::Wait(0.33f);
    // A reward that was already multiplied keeps its button hidden, so it can't be offered twice.
    if (!isAlreadyXReward) ShowButtonParent(doubleRewardBtn_Win.get(), true);
    ShowButton(restartBtn_Win.get(), true);
    ShowButton(nextBtn_Win.get(), true);
    ShowButton(returnMainBtn.get(), true);
    // The new-map tip comes first: when it is shown, the rate prompt is skipped for this result.
    const bool newMap = CheckIsShowNextMapTips();
    co_await engine::Wait(0.1f);
    if (!newMap) RateCheck();
    co_await engine::Wait(0.1f);
    // Must follow RateCheck, which may have raised the flag that holds this ad back until the
    // prompt closes.
    Interstitial();
}

// Hides every piece, then brings them in by turns: wings at 0.1 seconds, sound at 0.35, title at
// 0.6, result at 1.2 and the buttons at 2.7.
engine::Routine Settlement::OnlineAnimation(bool isWin) {
    SetActive(leftWingAnimator_Online, false);
    SetActive(rightWingAnimator_Online, false);
    SetActive(middleTitleAnimator_Online, false);
    SetActive(img_1V1_Online, false);
    SetActive(middleResultAnimator_Online, false);
    ShowButton(rematchBtn_Online.get(), false);
    ShowButton(returnMainBtn.get(), false);
    co_await engine::Wait(0.1f);
    SetActive(leftWingAnimator_Online, true);
    SetActive(rightWingAnimator_Online, true);
    if (leftWingAnimator_Online) leftWingAnimator_Online->Play("OnlineTitleWing", -1, 0.0f);
    if (rightWingAnimator_Online) rightWingAnimator_Online->Play("OnlineTitleWingRight", -1, 0.0f);
    co_await engine::Wait(0.25f);
    PlayBattleSound(isWin ? 3 : 2);
    co_await engine::Wait(0.25f);
    if (middleTitleAnimator_Online) {
        middleTitleAnimator_Online->SetEnabled(true);
        middleTitleAnimator_Online->gameObject().SetActive(true);
        middleTitleAnimator_Online->Play("SettlementStar", -1, 0.0f);
        engine::Transform& title = middleTitleAnimator_Online->transform();
        // Child 0 is the victory caption and child 1 the defeat caption; GameResult has hidden
        // both.
        const int child = isWin ? 0 : 1;
        if (child < title.childCount()) {
            title.GetChild(child)->gameObject().SetActive(true);
            if (title.GetChild(child)->childCount() > 0) title.GetChild(child)->GetChild(0)->gameObject().SetActive(true);
        }
    }
    co_await engine::Wait(0.6f);
    SetActive(img_1V1_Online, true);
    SetActive(middleResultAnimator_Online, true);
    if (middleResultAnimator_Online) middleResultAnimator_Online->Play("OnlineMiddleResult", -1, 0.0f);
    co_await engine::Wait(1.5f);
    ShowButton(rematchBtn_Online.get(), true);
    ShowButton(returnMainBtn.get(), true);
    co_await engine::Wait(0.1f);
    RateCheck();
    co_await engine::Wait(0.1f);
    Interstitial();
}

// ---------------------------------------------------------------- checks and ads

void Settlement::RateCheck() {
    const int n = GlobalVariables::alreadyPlayedTimes;
    const int mapId = GlobalVariables::_mapId;
    // A saved rating value other than zero ends the prompts for good, whatever the count.
    if (n <= 0 || DataFunctions::GetIntData(DataFunctions::KeyRateStar()) != 0) return;
    // Offline fights with a map id of 0 or less prompt on every fourth fight; duels and higher
    // maps on every third. The count is shared by all modes: at 8 only the first group prompts, at
    // 9 only the second, at 12 either one.
    const bool levelRhythm = !_isOnline && mapId <= 0 && n % 4 == 0;
    const bool otherRhythm = (_isOnline || mapId > 0) && n % 3 == 0;
    if (!levelRhythm && !otherRhythm) return;
    // Set before the push, so the Interstitial call that follows in the animation does nothing and
    // the ad waits for RatePlane to close.
    isShowAdsAfterRatePlane = true;
    if (UIGameController::instance) UIGameController::instance->Push(UIType::RatePlane);
}

bool Settlement::CheckIsShowNextMapTips() {
    // Only a victory on the level equal to maxMapLevel goes on; the false result lets the caller
    // try the rate prompt instead.
    if (currentMapLevel != GlobalVariables::maxMapLevel) return false;
    if (GamePlane::instance) GamePlane::instance->ShowNextMapTips();
    DataFunctions::SaveData(DataFunctions::KeyNewMapTips(GlobalVariables::_mapId), 1);
    if (GoNextTipsPlane::instance) {
        // On the last map nextMapId keeps its old value, yet the animation still plays.
        if (GlobalVariables::_mapId < GlobalVariables::maxMapId) GoNextTipsPlane::instance->nextMapId = GlobalVariables::_mapId + 1;
        GoNextTipsPlane::instance->PlayAnimator();
    }
    return true;
}

void Settlement::Interstitial() {
    if (!isShowAdsAfterRatePlane && AdManager::instance) AdManager::instance->ShowInterstitial([] {});
}

// Doesn't look at isShowAdsAfterRatePlane, because this is the very ad that the flag postponed.
void Settlement::ShowAdsAfterRatePlane() {
    if (AdManager::instance) AdManager::instance->ShowInterstitial([] {});
}

// The callback is taken by value so that the coroutine keeps its own copy across the wait; a
// reference could outlive the caller's temporary.
engine::Routine Settlement::DelayTimeCallBack(float time, std::function<void()> callBack) {
    co_await engine::Wait(time);
    if (callBack) callBack();
}

engine::Routine Settlement::WaitTimeCallBack(float time, std::function<void()> callBack) {
    co_await engine::Wait(time);
    if (callBack) callBack();
}

// ---------------------------------------------------------------- buttons

bool Settlement::BeginLoad() {
    // The first button to get through locks out the rest, so a double press or a press on two
    // buttons can't start two loads.
    if (isLoadingScene) return false;
    isLoadingScene = true;
    return true;
}

// Restart and next level pass 1; main menu and rematch pass 0.
static void ShowLoading(int scenes) {
    if (GamePlane::instance) GamePlane::instance->ShowLoadingPlane(scenes);
}

void Settlement::OnClickRestartBtn_Win() {
    if (BeginLoad()) ShowLoading(1);
}
void Settlement::OnClickRestartBtn_Lose() {
    if (BeginLoad()) ShowLoading(1);
}
void Settlement::OnClickNextLevelBtn_Win() {
    if (!BeginLoad()) return;
    // The level has to be advanced before loading begins. Without a director the global level is
    // left alone, so the same one is loaded again.
    if (GamePlayManager* gpm = Director()) GlobalVariables::_level = gpm->_currentLevel + 1;
    ShowLoading(1);
}
void Settlement::OnClickMainMenuBtn() {
    if (BeginLoad()) ShowLoading(0);
}
void Settlement::OnClickRematchBtn_OnlineBtn() {
    if (!BeginLoad()) return;
    ShowLoading(0);
    // A rematch loads the same scene as the main menu button; this flag is what sets the two
    // apart.
    GlobalVariables::isNeedMatchingFromSettlement = true;
}

void Settlement::OnClickDoubleBtn() {
    if (!AdManager::instance) return;
    // The answer can arrive long after this call returns, so the callback holds a reference it can
    // test instead of a bare pointer.
    engine::Ref<Settlement> self(this);
    AdManager::instance->ShowRewardAd([self](bool success) {
        // A failed ad, a vanished window or an earlier payout all end here without changing the
        // balance.
        if (!success || !self || self->isAlreadyXReward) return;
        Settlement& s = *self;
        s.isAlreadyXReward = true;
        const std::string key = DataFunctions::KeyOrangeCount();
        // Adds the multiplier less one: 120 diamonds at 3 add 240, while the window shows the full
        // 360. The 1LL makes the product 64-bit, so it can't overflow before ClampDiamonds limits
        // the sum.
        DataFunctions::SaveData(key, DataFunctions::ClampDiamonds(DataFunctions::GetIntData(key) +
                                                                  1LL * s.diamondCollectInGame * (s.watchAdsRewardTimes - 1)));
        s.ShowButtonParent(s.doubleRewardBtn_Win.get(), false);
        const int amount = s.diamondCollectInGame * s.watchAdsRewardTimes;
        if (s.diamondNumTxt_Win) s.diamondNumTxt_Win->SetText(std::to_string(amount));
        s.OpenRewardPlane(amount);
    });
}

void Settlement::OpenRewardPlane(int amount) {
    if (!rewardPlane) return;
    // The panel is shrunk to nothing before it is activated, so it doesn't flash at full size
    // ahead of its scale animation.
    if (rewardPlaneObjAni) rewardPlaneObjAni->SetEnabled(false);
    rewardPlane->transform().SetLocalScale(glm::vec3(0.0f));
    if (rewardPlaneRewardDiamondTxt) rewardPlaneRewardDiamondTxt->SetText(std::to_string(amount));
    ShowButton(rewardPlaneCloseBtn.get(), false);
    rewardPlane->SetActive(true);
    if (rewardPlaneObjAni) {
        rewardPlaneObjAni->SetEnabled(true);
        rewardPlaneObjAni->Play("ShopRewadDoScale", -1, 0.0f);
    } else {
        // Without an animator nothing would grow the panel from zero, so it is set to full size
        // directly.
        rewardPlane->transform().SetLocalScale(glm::vec3(1.0f));
    }
    PlayBattleSound(14);
    // The close button comes back after the set delay, two seconds by default, so the reward can't
    // be dismissed at once.
    StartCoroutine(WaitTimeCallBack(waitTimeShowCloseBtnInRewardPlane, [this] { ShowButton(rewardPlaneCloseBtn.get(), true); }));
}

void Settlement::OnClickCloseRewardBtn() { SetActive(rewardPlane, false); }

void Settlement::OnClickContinueBtnAds_Lose() {
    if (!AdManager::instance) return;
    engine::Ref<Settlement> self(this);
    AdManager::instance->ShowRewardAd([self](bool success) {
        // The window leaves with the first reward: one revival per ad watched.
        if (!success || !self || !self->gameObject().activeInHierarchy()) return;
        // The results window is popped before the revival is requested, so the fight doesn't
        // resume underneath it.
        if (UIGameController::instance) UIGameController::instance->Pop();
        if (GamePlane::instance && GamePlane::instance->directorRevivePlayer) GamePlane::instance->directorRevivePlayer(false);
    });
}

}  // namespace game
