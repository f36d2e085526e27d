/*
 * Opens each duel round as one timed coroutine: StartRound stops a banner still running and starts
 * SetRoundAnimatorStart, which shows the round number, then the fight banner, and only then sets
 * isFighting. That flag is what FightHeldBack reports and what LateUpdate goes by when it keeps
 * the touch controls hidden; ShowRoundTipResultAnimator clears it when the round is decided.
 * roundNum moves on only as the fight begins, so a banner restarted before that shows the same
 * round again.
 */
#include "game/online/OnLineRoundPlane.h"

#include "game/level/GamePlane.h"
#include "game/online/RoundColorAndImg.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(OnLineRoundPlane);

void OnLineRoundPlane::Reflect(engine::FieldList<OnLineRoundPlane>& f) {
    using O = OnLineRoundPlane;
    f.Add("touchScreenControll", &O::touchScreenControll).Add("onlineRoundBgImg", &O::onlineRoundBgImg);
    f.Add("roundAnimator", &O::roundAnimator).Add("fightAnimator", &O::fightAnimator);
    f.Add("roundWinTipAnimator", &O::roundWinTipAnimator).Add("roundLoseTipAnimator", &O::roundLoseTipAnimator);
    f.Add("roundNum", &O::roundNum);
}

namespace {
engine::Ref<OnLineRoundPlane> g_banner;
}

void OnLineRoundPlane::Awake() { g_banner = this; }

void OnLineRoundPlane::OnDestroy() {
    // A newer banner may have registered itself already; its reference must survive the old one's
    // end.
    if (g_banner.get() == this) g_banner = nullptr;
}

bool OnLineRoundPlane::FightHeldBack() {
    GamePlane* hud = GamePlane::instance.get();
    // Without a HUD, outside a duel or with no banner present the answer is false, so levels are
    // not held back.
    return hud && hud->isOnlineMode && g_banner && !g_banner->isFighting;
}

void OnLineRoundPlane::Start() {
    roundNum = 1;
    HideRoundResultTip();
}

void OnLineRoundPlane::LateUpdate() {
    // Whatever else brings the touch controls back (a revival, the between-rounds screen
    // closing), they stay hidden until "FIGHT!" has played: nobody may fight before it.
    if (!FightHeldBack()) return;
    // Picks the overlay in the same order as TouchControls, so the object tested is the one that
    // would be hidden.
    engine::GameObject* controls = touchScreenControll.get();
    if (!controls && GamePlane::instance) controls = GamePlane::instance->touchScreenPlane.get();
    if (controls && controls->activeSelf()) TouchControls(false);
}

void OnLineRoundPlane::TouchControls(bool show) {
    if (touchScreenControll)
        touchScreenControll->SetActive(show);
    else if (GamePlane::instance)
        GamePlane::instance->TouchScreenPlaneStatus(show);
}

void OnLineRoundPlane::ShowAnimator(engine::Animator* animator, bool show) {
    if (animator) animator->gameObject().SetActive(show);
}

void OnLineRoundPlane::StartRound() {
    if (GamePlane::instance) GamePlane::instance->onlineRoundNum = roundNum;
    isFighting = false;
    StopAllCoroutines();
    StartCoroutine(SetRoundAnimatorStart());
}

// From start to fight takes 0.1 + 1.5 + 0.2 + 0.8 = 2.6 seconds. Missing animators are skipped,
// but the waits and sounds stay.
engine::Routine OnLineRoundPlane::SetRoundAnimatorStart() {
    TouchControls(false);
    if (fightAnimator) {
        fightAnimator->gameObject().SetActive(false);
        fightAnimator->SetEnabled(false);
    }
    if (onlineRoundBgImg) onlineRoundBgImg->SetActive(true);
    ShowAnimator(roundAnimator.get(), false);
    co_await engine::Wait(kLeadIn);

    if (roundAnimator) {
        roundAnimator->gameObject().SetActive(true);
        roundAnimator->SetEnabled(true);
        // The digits on the banner itself come first; the shared instance is the fallback.
        RoundColorAndImg* digits = roundAnimator->GetComponent<RoundColorAndImg>();
        if (!digits) digits = RoundColorAndImg::instance.get();
        // The sprite list starts at 0, so round 1 asks for entry 0.
        if (digits) digits->UpdateRoundNumImg(roundNum - 1);
        roundAnimator->Play("OnlineRound", -1, 0.0f);
    }
    if (onlineRoundBgImg) onlineRoundBgImg->SetActive(true);
    PlayBattleSound(RoundSound(roundNum));
    co_await engine::Wait(kRoundShown);

    ShowAnimator(roundAnimator.get(), false);
    co_await engine::Wait(kGap);

    if (fightAnimator) {
        fightAnimator->gameObject().SetActive(true);
        fightAnimator->SetEnabled(true);
        fightAnimator->Play("OnlineFight", -1, 0.0f);
    }
    PlayBattleSound(11);
    co_await engine::Wait(kFightShown);

    if (onlineRoundBgImg) onlineRoundBgImg->SetActive(false);
    // The controls return before isFighting is set, but no wait lies between, so LateUpdate cannot
    // hide them again in the meantime.
    TouchControls(true);
    GamePlane* hud = GamePlane::instance.get();
    // The HUD gets the number before it is raised, so it keeps showing the round being fought.
    if (hud) hud->onlineRoundNum = roundNum;
    roundNum += 1;
    isFighting = true;
    // Called last, so the callback already finds isFighting true.
    if (hud && hud->directorChangeEnemySearchRound) hud->directorChangeEnemySearchRound();
}

void OnLineRoundPlane::ShowRoundTipResultAnimator(bool isWin) {
    // From here LateUpdate hides the touch controls again, until the next fight banner has played.
    isFighting = false;
    ShowAnimator(roundWinTipAnimator.get(), isWin);
    ShowAnimator(roundLoseTipAnimator.get(), !isWin);
    engine::Animator* shown = isWin ? roundWinTipAnimator.get() : roundLoseTipAnimator.get();
    if (shown) shown->Play("OnlineResult", -1, 0.0f);
}

void OnLineRoundPlane::HideRoundResultTip() {
    ShowAnimator(roundWinTipAnimator.get(), false);
    ShowAnimator(roundLoseTipAnimator.get(), false);
}

}  // namespace game
