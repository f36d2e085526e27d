// The battle HUD's operations.
#include "game/level/GamePlane.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/EnemyItemUIInfo.h"
#include "game/level/GamePlayManager.h"
#include "game/level/GoNextTipsPlane.h"
#include "game/level/HitInfoMessageShow.h"
#include "game/level/PowerUpItem.h"
#include "game/level/Settlement.h"
#include "game/menus/LoadingPlane.h"
#include "game/online/MiddleWaitingNewLifePlane.h"
#include "game/online/OnLineRoundPlane.h"
#include "game/ui/BackKey.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIFader.h"
#include "game/ui/UIGameController.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(GamePlane);

void PlayBattleSound(int index) {
    if (SoundMusicManager::instance) SoundMusicManager::instance->PlaySound_InGame(index);
}

// Lists the scene references and the material name. The round counters, the measured bar width and
// the links to the director are not listed, because Init, UpdateLevelComleteSlider and
// SetGamePlayManager set them while the battle runs.
void GamePlane::Reflect(engine::FieldList<GamePlane>& f) {
    using G = GamePlane;
    f.Add("collectDiamondTxt", &G::collectDiamondTxt).Add("levelCompleteImg", &G::levelCompleteImg);
    f.Add("playerHealthSliderImg", &G::playerHealthSliderImg).Add("playerHeadImg", &G::playerHeadImg);
    f.Add("playerNameTxt", &G::playerNameTxt).Add("pauseBtn", &G::pauseBtn).Add("_uIfader", &G::_uIfader);
    f.Add("onLineRoundBlackBG", &G::onLineRoundBlackBG).Add("imageGreyShaderMaterial", &G::imageGreyShaderMaterial);
    f.Add("selfHeadDeadTipAnimator", &G::selfHeadDeadTipAnimator);
    f.Add("offlineMiddleMessageShow", &G::offlineMiddleMessageShow).Add("onlineMiddleMessageShow", &G::onlineMiddleMessageShow);
    f.Add("selfWinRoundNumTxt_OnlineRound", &G::selfWinRoundNumTxt_OnlineRound);
    f.Add("enemyWinRoundNumTxt_OnlineRound", &G::enemyWinRoundNumTxt_OnlineRound);
    f.Add("roundNumTxt_OnlineRound", &G::roundNumTxt_OnlineRound).Add("onlinePauseBtn", &G::onlinePauseBtn);
    f.Add("starList", &G::starList).Add("powerUpItem", &G::powerUpItem).Add("enemyItemUIInfo", &G::enemyItemUIInfo);
    f.Add("enemyItemUIInfo_Online", &G::enemyItemUIInfo_Online).Add("touchScreenPlane", &G::touchScreenPlane);
    f.Add("goNextMapTips", &G::goNextMapTips).Add("onLineRoundPlane", &G::onLineRoundPlane);
    f.Add("middleWaitingNewLifePlane", &G::middleWaitingNewLifePlane).Add("loadingPlane", &G::loadingPlane);
}

namespace {

/// The director's view of the HUD.
class HudLink : public BattleHud {
public:
    // A plain pointer is enough, because the GamePlane owns this link through _hudLink and the
    // link goes when the HUD does.
    explicit HudLink(GamePlane* hud) : _hud(hud) {}
    void SetGamePlayManager(GamePlayManager* gm) override { _hud->SetGamePlayManager(gm); }
    void UpdateCollectDiamondNum(int d) override { _hud->UpdateCollectDiamondNum(d); }
    void UpdateLevelComleteSlider(float p) override { _hud->UpdateLevelComleteSlider(p); }
    void UpdatePlayerHealth(float m, float c) override { _hud->UpdatePlayerHealth(m, c); }
    void UpdatePlayerNameAndHeadSprite(const std::string& n, const std::string& s) override {
        _hud->UpdatePlayerNameAndHeadSprite(n, s);
    }
    void UpdateShowStar(float s) override { _hud->UpdateShowStar(s); }
    void ShowMiddleResultRoundPlane_Offline(float d) override { _hud->ShowMiddleResultRoundPlane_Offline(d); }
    void ShowMiddleResutRoundPlane_Online(bool w, float d) override { _hud->ShowMiddleResutRoundPlane_Online(w, d); }
    void StartNewRound() override { _hud->StartNewRound(); }
    void ChangeEnemyStatus(float m, float c, const std::string& n, engine::GameObject* e, const std::string& s) override {
        _hud->ChangeEnemyStatus(m, c, n, e, s);
    }
    void RevivePlayer() override { _hud->RevivePlayer(); }
    void ResetPowerUI() override { _hud->ResetPowerUI(); }
    void ClearInfoTexts() override { _hud->ClearInfoTexts(); }
    // The counters are read live from the HUD. ShowMiddleResutRoundPlane_Online raises them before
    // its waits begin, so the new totals can be read as soon as that call returns.
    int selfWinRoundNum() const override { return _hud->selfWinRoundNum; }
    int enemyWinRoundNum() const override { return _hud->enemyWinRoundNum; }

private:
    GamePlane* _hud;
};

/// The director's view of the results window: push it on the battle's stack, then fill it.
class ResultsLink : public BattleResults {
public:
    // The touch controls go off before the controller is checked, so they are disabled even when
    // no window can be pushed.
    void PushAndShow(bool isWin, int diamondNum, int currentLevel, int starNum, bool isOnlineMode) override {
        // The battle is over: no stick or buttons under the results window.
        if (GamePlane::instance) GamePlane::instance->TouchScreenPlaneStatus(false);
        if (!UIGameController::instance) return;
        UIGameController::instance->Push(UIType::Settlement);
        if (Settlement::instance) Settlement::instance->GameResult(isWin, diamondNum, currentLevel, starNum, isOnlineMode);
    }
};

}  // namespace

// The HUD keeps ownership of both links through its unique_ptrs; the static instances only point
// at them, which is why OnDestroy has to clear them.
void GamePlane::Awake() {
    instance = this;
    _hudLink = std::make_unique<HudLink>(this);
    _resultsLink = std::make_unique<ResultsLink>();
    BattleHud::instance = _hudLink.get();
    BattleResults::instance = _resultsLink.get();
}

// Each static is cleared only while it still points at this HUD. If the next scene's HUD has
// already run Awake when this one is destroyed, its registration survives.
void GamePlane::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
    if (BattleHud::instance.get() == _hudLink.get()) BattleHud::instance.reset();
    if (BattleResults::instance.get() == _resultsLink.get()) BattleResults::instance.reset();
}

void GamePlane::SetGamePlayManager(GamePlayManager* gm) {
    _gamePlayManager = gm;
    // The steps capture this Ref and test it on each call, rather than reading _gamePlayManager.
    // With a null gm the three functions are still set, but calling them does nothing.
    engine::Ref<GamePlayManager> director(gm);
    directorRevivePlayer = [director](bool isOnline) {
        if (director) director->RevivePlayer(isOnline);
    };
    directorOnlineModeGameEnd = [director] {
        if (director) director->OnlineModeGameEnd();
    };
    directorChangeEnemySearchRound = [director] {
        if (director) director->ChangeEnemySearchRound_OnlineMode();
    };
}

void GamePlane::Start() {
    // Until this lookup has run, the hit and info text methods quietly do nothing.
    hitInfoMessagesShow = GetComponent<HitInfoMessageShow>();
    // Both pause buttons lead to the same handler, which tells the modes apart by isOnlineMode.
    EventTriggerListener::OnClickAddListener(pauseBtn.get(), [this] { OnClickPauseBtn(); }, true);
    EventTriggerListener::OnClickAddListener(onlinePauseBtn.get(), [this] { OnClickPauseBtn(); }, true);
    Init();
}

// Takes a copy of the global mode, and the rest of the HUD goes by that copy, so a later change of
// the global has no effect here until Init runs again. In a duel it also resets the score and the
// round count.
void GamePlane::Init() {
    isOnlineMode = GlobalVariables::isOnlineMode;
    if (offlineMiddleMessageShow) offlineMiddleMessageShow->SetActive(!isOnlineMode);
    if (onlineMiddleMessageShow) onlineMiddleMessageShow->SetActive(isOnlineMode);
    if (isOnlineMode) {
        enemyWinRoundNum = 0;
        onlineRoundNum = 1;
        selfWinRoundNum = 0;
        // Has to follow the three resets above, since it prints those counters: 0, 0 and "ROUND
        // 1".
        UpdateRoundNumTxt(true);
        if (enemyItemUIInfo_Online) enemyItemUIInfo_Online->gameObject().SetActive(true);
        if (enemyItemUIInfo) enemyItemUIInfo->gameObject().SetActive(false);
        // A duel does not fade in; the fader, opaque at start for a level's fade-in, would
        // otherwise cover the whole fight.
        if (_uIfader) _uIfader->gameObject().SetActive(false);
    } else {
        if (_uIfader) _uIfader->Fade(UIFader::FADE::FadeIn, 1.0f, 0.3f);
        // The level's own enemy panel is not touched here, because Update decides each frame
        // whether it shows.
        if (enemyItemUIInfo_Online) enemyItemUIInfo_Online->gameObject().SetActive(false);
    }
    if (powerUpItem) powerUpItem->ResetPowerUI();
}

void GamePlane::Update() {
    // On a keyboard or a pad the back key pauses, as the pause button does, while no window is open
    // over the battle and the button itself could be pressed.
    if (UIGameController::instance && UIGameController::instance->windowStack.empty()) {
        engine::ui::Button* pause = isOnlineMode ? onlinePauseBtn.get() : pauseBtn.get();
        // TakeBackPress comes last in the chain, so it is not called while the button is missing,
        // hidden or disabled.
        if (pause && pause->gameObject().activeInHierarchy() && pause->interactable && TakeBackPress()) OnClickPauseBtn();
    }
    // The enemy panel follows the enemy it shows: hidden until the first enemy is fought and
    // gone when that enemy is put away.
    if (!isOnlineMode && enemyItemUIInfo) {
        const bool shown = _currentEnemyObject && _currentEnemyObject->activeSelf();
        // Comparing first means SetActive is called only when the panel's state has to change.
        if (enemyItemUIInfo->gameObject().activeSelf() != shown) enemyItemUIInfo->gameObject().SetActive(shown);
    }
}

// ---------------------------------------------------------------- read-outs

void GamePlane::UpdateCollectDiamondNum(int num) {
    if (collectDiamondTxt) collectDiamondTxt->SetText(std::to_string(num));
}

void GamePlane::UpdateLevelComleteSlider(float percent) {
    if (!levelCompleteImg) return;
    // The width is measured once and kept, so a later resize of the bar is not followed. A
    // measured width of 0 is tried again on the next call.
    if (levelCompleteImgWidth == 0.0f)
        if (auto* rt = levelCompleteImg->rectTransform()) levelCompleteImgWidth = rt->rect().width;
    const float fraction = percent / 100.0f;
    engine::Transform& bar = levelCompleteImg->transform();
    if (bar.childCount() > 0) bar.GetChild(0)->SetLocalPosition(glm::vec3(fraction * levelCompleteImgWidth + 9.0f, 13.0f, 0.0f));
    levelCompleteImg->SetFillAmount(fraction);
}

// A zero maxValue leaves the bar at its last fill rather than dividing by zero.
void GamePlane::UpdatePlayerHealth(float maxValue, float currentValue) {
    if (playerHealthSliderImg && maxValue != 0.0f) playerHealthSliderImg->SetFillAmount(currentValue / maxValue);
}

// An empty sprite keeps the current portrait, while an empty name does replace the text.
void GamePlane::UpdatePlayerNameAndHeadSprite(const std::string& name, const std::string& sprite) {
    if (playerHeadImg && !sprite.empty()) playerHeadImg->SetSprite(sprite);
    if (playerNameTxt) playerNameTxt->SetText(name);
}

void GamePlane::ChangeEnemyStatus(float maxValue, float currentValue, const std::string& name, engine::GameObject* enemy,
                                  const std::string& head) {
    // In a level, Update shows the panel only while this object is active, so passing a null enemy
    // hides it on the next update.
    _currentEnemyObject = enemy;
    EnemyItemUIInfo* panel = isOnlineMode ? enemyItemUIInfo_Online.get() : enemyItemUIInfo.get();
    if (panel) panel->UpdateEnemyStatus(maxValue, currentValue, name, head);
}

// Spreads starNum, meant to lie between 0 and 3, over three images from left to right: 2.4 fills
// them 1, 1 and 0.4, and 1.5 fills them 1, 0.5 and 0.
void GamePlane::UpdateShowStar(float starNum) {
    // Three entries are indexed below, so a shorter list is logged and left untouched. Single
    // entries may still be null.
    if (starList.size() <= 2) {
        engine::Log::Error("stars not ready");
        return;
    }
    float fills[3];
    if (starNum >= 2.0f) {
        fills[0] = 1.0f, fills[1] = 1.0f, fills[2] = starNum - 2.0f;
    } else if (starNum >= 1.0f) {
        fills[0] = 1.0f, fills[1] = starNum - 1.0f, fills[2] = 0.0f;
    } else {
        fills[0] = starNum, fills[1] = 0.0f, fills[2] = 0.0f;
    }
    for (int i = 0; i < 3; ++i)
        if (starList[static_cast<size_t>(i)]) starList[static_cast<size_t>(i)]->SetFillAmount(fills[i]);
}

// ---------------------------------------------------------------- power-up and texts

void GamePlane::SetPowerUpBarValue(float value) {
    if (powerUpItem) powerUpItem->SetPowerUpBarValue(value);
}
void GamePlane::ShowPowerUpUI() {
    if (powerUpItem) powerUpItem->ShowPowerUpUI();
}
void GamePlane::ResetPowerUI() {
    if (powerUpItem) powerUpItem->ResetPowerUI();
}
void GamePlane::ClearInfoTexts() {
    if (hitInfoMessagesShow) hitInfoMessagesShow->ClearInfoTexts();
}
void GamePlane::HitTextEffect(int direction) {
    if (hitInfoMessagesShow) hitInfoMessagesShow->HitTextEffect(direction);
}
void GamePlane::InfoTextEffect(const std::string& text, int direction) {
    if (hitInfoMessagesShow) hitInfoMessagesShow->InfoTextEffect(text, direction);
}

// Each link from the director to the hero's CharacterControl may be missing, in which case there
// is no power-up to end.
void GamePlane::EndHeroPowerUp() {
    if (_gamePlayManager && _gamePlayManager->_playerControl && _gamePlayManager->_playerControl->_characterControl)
        _gamePlayManager->_playerControl->_characterControl->PowerUpEnd();
}

// ---------------------------------------------------------------- pause and resume

void GamePlane::TouchScreenPlaneStatus(bool isShow) {
    if (touchScreenPlane) touchScreenPlane->SetActive(isShow);
}

void GamePlane::OnClickPauseBtn() {
    // Once the game is over a pause press is ignored, so the pause window cannot open on top of
    // the results.
    if (_gamePlayManager && _gamePlayManager->_gameOver) return;
    PlayBattleSound(0);
    TouchScreenPlaneStatus(false);
    if (UIGameController::instance) UIGameController::instance->Push(UIType::GamePause);
    // Only a level is frozen; a duel keeps running behind the pause window. RevivePlayer,
    // ShowLoadingPlane and LoadScene each put the scale back to 1.
    if (!isOnlineMode) engine::Time::timeScale = 0.0f;
}

// Does the HUD's share of a revival: clears old texts, gives the touch controls back and sets time
// running again, whatever scale was in force before.
void GamePlane::RevivePlayer() {
    ClearInfoTexts();
    TouchScreenPlaneStatus(true);
    if (_gamePlayManager && _gamePlayManager->_playerControl) _gamePlayManager->_playerControl->MakeInaktive(2.0f);
    engine::Time::timeScale = 1.0f;
}

// Every request resets the time scale, is counted and is recorded in lastLoadingScenes, even if it
// starts no load. After a call with 1 and then one with 0, the battle load goes on while
// lastLoadingScenes reads 0.
void GamePlane::ShowLoadingPlane(int loadingScenes) {
    engine::Time::timeScale = 1.0f;
    ++loadRequests;
    lastLoadingScenes = loadingScenes;
    TouchScreenPlaneStatus(false);
    if (!loadingPlane) return;
    // One load per scene: a second button pressed during the load (the results window's and
    // the new-map prompt's guards are separate) must not start another one.
    if (loadRequests > 1) return;
    loadingPlane->gameObject().SetActive(true);
    loadingPlane->transform().SetAsLastSibling();
    if (loadingScenes != 0)
        loadingPlane->StartLoadScenes();
    else
        loadingPlane->StartLoadMenuScenes();
}

void GamePlane::LoadScene(const std::string& name) {
    // A pause leaves the scale at 0, so it is restored before the load and the fade begin. This
    // path does not count in loadRequests.
    engine::Time::timeScale = 1.0f;
    if (_gamePlayManager && _gamePlayManager->_makeNoise) _gamePlayManager->_makeNoise->PlaySFX("Pick");
    engine::SceneManager::LoadSceneAsync(name);
    if (_uIfader) _uIfader->Fade(UIFader::FADE::FadeOut, 0.5f, 0.5f);
}

// ---------------------------------------------------------------- dead markers and rounds

void GamePlane::ShowDeadPlayerHeadTips() {
    // The portrait changes material even when there is no marker animator, unlike in
    // EnemyItemUIInfo, where a missing animator skips both.
    if (playerHeadImg) playerHeadImg->SetMaterial(imageGreyShaderMaterial);
    if (selfHeadDeadTipAnimator) {
        selfHeadDeadTipAnimator->gameObject().SetActive(true);
        selfHeadDeadTipAnimator->Play("DeadTipAnimator", -1, 0.0f);
    }
}

void GamePlane::HideDeadPlayerHeadTips() {
    if (playerHeadImg) playerHeadImg->SetMaterial("");
    if (selfHeadDeadTipAnimator) selfHeadDeadTipAnimator->gameObject().SetActive(false);
}

// Removes the dead markers of both sides before writing the scores, so a portrait greyed in the
// last round is restored. With isUpdateRound false the round label keeps its old text.
void GamePlane::UpdateRoundNumTxt(bool isUpdateRound) {
    HideDeadPlayerHeadTips();
    if (enemyItemUIInfo_Online) enemyItemUIInfo_Online->HideHeadDeadTipAnimator();
    if (selfWinRoundNumTxt_OnlineRound) selfWinRoundNumTxt_OnlineRound->SetText(std::to_string(selfWinRoundNum));
    if (enemyWinRoundNumTxt_OnlineRound) enemyWinRoundNumTxt_OnlineRound->SetText(std::to_string(enemyWinRoundNum));
    if (isUpdateRound && roundNumTxt_OnlineRound) roundNumTxt_OnlineRound->SetText("ROUND " + std::to_string(onlineRoundNum));
}

// Ends what could carry over from the fight into the next screen: the power-up bar, the floating
// texts and the hero's power-up itself.
void GamePlane::ClearRoundSubScreens() {
    ResetPowerUI();
    ClearInfoTexts();
    EndHeroPowerUp();
}

void GamePlane::ShowMiddleResultRoundPlane_Offline(float delayTime) {
    StartCoroutine(DelayTimeCallback(delayTime, [this] {
        ClearRoundSubScreens();
        // The touch controls go off only when there is a waiting screen to take over; without one
        // they stay as they were.
        if (middleWaitingNewLifePlane) {
            TouchScreenPlaneStatus(false);
            middleWaitingNewLifePlane->gameObject().SetActive(true);
            middleWaitingNewLifePlane->Init(false, false);
        }
    }));
}

void GamePlane::ShowMiddleResutRoundPlane_Online(bool isWin, float delayTime) {
    if (isWin) {
        if (enemyItemUIInfo_Online) enemyItemUIInfo_Online->ShowHeadDeadTipAnimator(imageGreyShaderMaterial);
    } else {
        ShowDeadPlayerHeadTips();
    }
    onlineRoundNum += 1;
    (isWin ? selfWinRoundNum : enemyWinRoundNum) += 1;
    if (onLineRoundPlane) onLineRoundPlane->isFighting = false;  // the round is decided
    // isWin is captured by value, because this method has long returned when the wait ends.
    StartCoroutine(DelayTimeCallback(0.5f, [this, isWin] {
        ClearRoundSubScreens();
        PlayBattleSound(isWin ? 7 : 6);
        if (onLineRoundPlane) onLineRoundPlane->ShowRoundTipResultAnimator(isWin);
    }));
    StartCoroutine(DelayTimeCallback(delayTime - 0.5f, [this, isWin] {
        if (onLineRoundPlane) onLineRoundPlane->HideRoundResultTip();
        // The test is on rounds, not wins. The count starts at 1 and has already been raised
        // above, so it reads 4 after the third result and the duel ends; after the first two it
        // reads 2 and 3, and the waiting screen opens.
        if (onlineRoundNum > 3) {
            if (directorOnlineModeGameEnd) directorOnlineModeGameEnd();
        } else if (middleWaitingNewLifePlane) {
            TouchScreenPlaneStatus(false);
            middleWaitingNewLifePlane->gameObject().SetActive(true);
            middleWaitingNewLifePlane->Init(true, isWin);
        }
    }));
}

// Covers the screen with the black background for half a second, then uncovers it and hands over
// to the round banner.
void GamePlane::StartNewRound() {
    if (onLineRoundBlackBG) onLineRoundBlackBG->SetActive(true);
    StartCoroutine(DelayTimeCallback(0.5f, [this] {
        if (onLineRoundBlackBG) onLineRoundBlackBG->SetActive(false);
        if (!onLineRoundPlane) {
            // No banner in this HUD: nothing would let the opponent loose, so do it now.
            if (directorChangeEnemySearchRound) directorChangeEnemySearchRound();
            return;
        }
        onLineRoundPlane->gameObject().SetActive(true);
        onLineRoundPlane->StartRound();
    }));
}

void GamePlane::ShowNextMapTips() {
    if (goNextMapTips) goNextMapTips->gameObject().SetActive(true);
}

// Both parameters are taken by value, so the coroutine frame holds its own copy of the callback.
// The callers pass temporary lambdas, and a reference to one would dangle after the first wait. An
// empty callback is skipped.
engine::Routine GamePlane::DelayTimeCallback(float time, std::function<void()> call) {
    co_await engine::Wait(time);
    if (call) call();
}

}  // namespace game
