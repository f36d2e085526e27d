// The between-rounds and revival screen.
#include "game/online/MiddleWaitingNewLifePlane.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"
#include "game/ads/AdManager.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/GamePlane.h"
#include "game/level/GamePlayManager.h"
#include "game/ui/EventTriggerListener.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(MiddleWaitingNewLifePlane);

namespace {
// Points to the screen enabled last, so the static OfferedButtonPath can reach it. OnDisable
// leaves it set, which is why that method also asks whether the object is active.
engine::Ref<MiddleWaitingNewLifePlane> g_shown;
}

void MiddleWaitingNewLifePlane::Reflect(engine::FieldList<MiddleWaitingNewLifePlane>& f) {
    using M = MiddleWaitingNewLifePlane;
    f.Add("touchScreenControls", &M::touchScreenControls).Add("selfRoleModelParent_HadBanner", &M::selfRoleModelParent_HadBanner);
    f.Add("bottomNumObj", &M::bottomNumObj).Add("bottomContinueBtn", &M::bottomContinueBtn);
    f.Add("timeNumImg", &M::timeNumImg).Add("bottomTipsTxt", &M::bottomTipsTxt).Add("roundNumSprites", &M::roundNumSprites);
    f.Add("totalWaitTime", &M::totalWaitTime);
}

std::string MiddleWaitingNewLifePlane::OfferedButtonPath() {
    if (!g_shown || !g_shown->gameObject().activeInHierarchy() || !g_shown->bottomContinueBtn) return "";
    engine::GameObject& b = g_shown->bottomContinueBtn->gameObject();
    return b.activeInHierarchy() ? b.Path() : "";
}

void MiddleWaitingNewLifePlane::TouchControls(bool show) {
    if (touchScreenControls)
        touchScreenControls->SetActive(show);
    else if (GamePlane::instance)
        GamePlane::instance->TouchScreenPlaneStatus(show);
}

// Start hooks up the button once; the hiding of the touch controls is repeated in Init for every
// later showing.
void MiddleWaitingNewLifePlane::Start() {
    TouchControls(false);
    EventTriggerListener::OnClickAddListener(bottomContinueBtn.get(), [this] { OnClickBottomContinueBtn(); }, true);
}

void MiddleWaitingNewLifePlane::OnEnable() {
    g_shown = this;
    if (AdManager::instance) AdManager::instance->ShowBannerAd();
}

void MiddleWaitingNewLifePlane::OnDisable() {
    if (AdManager::instance) AdManager::instance->HideBannerAd();
}

void MiddleWaitingNewLifePlane::SetOnlineMessage(int seconds) {
    if (bottomTipsTxt)
        bottomTipsTxt->SetText("New round of battle starts after <color=white><size=28>" + std::to_string(seconds) +
                               "</size></color> seconds");
}

void MiddleWaitingNewLifePlane::Init(bool isonLine, bool isWin) {
    TouchControls(false);
    isOnlineMode = isonLine;
    isWinGame = isWin;
    // One second per digit picture, so the list's length replaces whatever value the scene gave:
    // five pictures make a five second wait.
    totalWaitTime = static_cast<int>(roundNumSprites.size());
    gamePlayManage = engine::GameObject::FindObjectOfType<GamePlayManager>();
    if (!gamePlayManage && GamePlane::instance) gamePlayManage = GamePlane::instance->_gamePlayManager;
    if (selfRoleModelParent_HadBanner) selfRoleModelParent_HadBanner->SetActive(true);
    if (bottomNumObj) bottomNumObj->SetActive(true);
    if (bottomContinueBtn) bottomContinueBtn->gameObject().SetActive(false);
    if (isOnlineMode)
        SetOnlineMessage(totalWaitTime);
    else if (bottomTipsTxt)
        bottomTipsTxt->SetText(kLevelMessage);
    // Needs gamePlayManage and isWinGame, both set above; without the manager it returns and no
    // model is loaded.
    LoadSelfModelAnimator();
    // A countdown left from an earlier Init would run beside the new one and call
    // directorRevivePlayer a second time.
    StopAllCoroutines();
    StartCoroutine(TimeNumSprite());
}

engine::GameObject* MiddleWaitingNewLifePlane::LoadTargetRole(const std::string& name) {
    const std::string path = "UIMatchingHero/" + name;
    if (!engine::Resources::Exists(path)) return nullptr;
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    return prefab ? engine::Instantiate(*prefab) : nullptr;
}

void MiddleWaitingNewLifePlane::LoadSelfModelAnimator() {
    if (!gamePlayManage || !gamePlayManage->_playerControl || !selfRoleModelParent_HadBanner) return;
    std::string heroName = gamePlayManage->_playerControl->gameObject().name;
    // The cut goes by length alone, so the name must carry the suffix: "Knight(Clone)" has 13
    // letters and keeps the first 6. A name under 7 letters stays whole.
    if (heroName.size() >= 7) heroName.resize(heroName.size() - 7);  // without "(Clone)"
    engine::GameObject* model = LoadTargetRole(heroName);
    if (!model) return;
    engine::Transform& holder = selfRoleModelParent_HadBanner->transform();
    // The old model goes only once the new one has loaded, so a missing model leaves the holder as
    // it was. The loop walks a copy of the child list, and the new model joins after it, so it is
    // not destroyed too.
    for (engine::Transform* child : std::vector<engine::Transform*>(holder.children())) engine::GameObject::Destroy(&child->gameObject());
    model->transform().SetParent(&holder, false);
    model->transform().SetLocalScale(glm::vec3(1.0f));
    model->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    model->transform().SetLocalPosition(glm::vec3(0.0f));
    // The winning pose is for a won duel round only; a lost round and a level's revival screen
    // both get the losing one.
    if (auto* anim = model->GetComponentInChildren<engine::Animator>(true))
        anim->Play(isWinGame && isOnlineMode ? "RoundWinAnimator" : "RoundLoseAnimator", -1, 0.0f);
}

// Counts down in one second steps. With five pictures, i = 5 shows entry 4 and i = 1 shows entry
// 0, so the list must run upwards from the digit 1. An empty list skips the wait and goes straight
// to the ending.
engine::Routine MiddleWaitingNewLifePlane::TimeNumSprite() {
    int i = totalWaitTime;
    while (i > 0 && !roundNumSprites.empty()) {
        if (timeNumImg && static_cast<size_t>(i - 1) < roundNumSprites.size()) timeNumImg->SetSprite(roundNumSprites[static_cast<size_t>(i - 1)]);
        co_await engine::Wait(1.0f);
        i -= 1;
        // After the last wait i is 0; the text stays at 1 because the round starts at once.
        if (isOnlineMode) SetOnlineMessage(std::max(i, 1));
    }
    if (timeNumImg) timeNumImg->gameObject().SetActive(false);
    if (isOnlineMode) {
        GamePlane* hud = GamePlane::instance.get();
        // Nothing is awaited after this line, so the rest of the hand-over still runs in this same
        // step although the screen is already inactive.
        gameObject().SetActive(false);
        if (hud) {
            hud->UpdateRoundNumTxt(true);
            if (hud->directorRevivePlayer) hud->directorRevivePlayer(true);
        }
        TouchControls(true);
        co_return;
    }
    // A level does not go on by itself: the revival waits for OnClickBottomContinueBtn.
    if (bottomTipsTxt) bottomTipsTxt->SetText(kContinueMessage);
    if (bottomContinueBtn) bottomContinueBtn->gameObject().SetActive(true);
}

void MiddleWaitingNewLifePlane::OnClickBottomContinueBtn() {
    PlayBattleSound(0);
    gameObject().SetActive(false);
    // Passes false for a level's revival, where the duel countdown passes true.
    if (GamePlane::instance && GamePlane::instance->directorRevivePlayer) GamePlane::instance->directorRevivePlayer(false);
}

}  // namespace game
