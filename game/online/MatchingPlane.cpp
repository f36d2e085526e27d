/*
 * Runs the matching screen from the search animation to the start of the duel. InitMatching resets
 * everything and plays the animation, whose StarAnimationEnd event shows the player's side and
 * starts LoadEnemyAIInfo. That routine waits, draws an opponent from the menu's own character list
 * and starts one loading figure per side. The figures are random percentages on timers and measure
 * no real loading; each ends in LoadingSuccess, and the second one to arrive starts the duel.
 */
#include "game/online/MatchingPlane.h"

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/fighters/PlayerControl.h"
#include "game/menus/MainInterface.h"
#include "game/menus/MainUIManager.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(MatchingPlane);

// Player's figure: 10..29, 30..54, 60..97; the opponent's: 1..14, 20..39, 50..94.
const MatchingPlane::FigureSteps MatchingPlane::kSelfSteps{{{10, 29}, {30, 54}, {60, 97}}, {{0.3f, 0.8f}, {0.3f, 0.8f}, {0.3f, 0.3f}}};
// In both tables the ranges rise without overlapping, so a random figure can never go backwards.
// Each wait follows its own step, and equal bounds mean a fixed pause.
const MatchingPlane::FigureSteps MatchingPlane::kEnemySteps{{{1, 14}, {20, 39}, {50, 94}}, {{0.3f, 0.8f}, {0.3f, 0.8f}, {0.3f, 0.3f}}};

namespace {
void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
template <class T>
void SetShown(const engine::Ref<T>& c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
}  // namespace

void MatchingPlane::Reflect(engine::FieldList<MatchingPlane>& f) {
    using M = MatchingPlane;
    f.Add("matchingSuccessHideObjList", &M::matchingSuccessHideObjList).Add("startLoadingHideObjList", &M::startLoadingHideObjList);
    f.Add("selfUIMessage", &M::selfUIMessage).Add("selfHeadImg", &M::selfHeadImg).Add("selfNameTxt", &M::selfNameTxt);
    f.Add("selfLoadingPercentTxt", &M::selfLoadingPercentTxt).Add("selfRoleModelParent", &M::selfRoleModelParent);
    f.Add("leftBgImg", &M::leftBgImg).Add("rightBgImg", &M::rightBgImg).Add("enemyUIMessage", &M::enemyUIMessage);
    f.Add("enemyHeadImg", &M::enemyHeadImg).Add("enemyNameTxt", &M::enemyNameTxt);
    f.Add("enemyLoadingPercentTxt", &M::enemyLoadingPercentTxt).Add("enemyRoleModelParent", &M::enemyRoleModelParent);
    f.Add("bgSize", &M::bgSize);
}

void MatchingPlane::Awake() { matchingPlaneAnimator = GetComponent<engine::Animator>(); }

void MatchingPlane::OnEnable() {
    // The parent's size has to be known before SetBgSize, which stretches the backgrounds to it.
    if (auto* rt = GetComponent<engine::ui::RectTransform>()) realBgSize = rt->ParentRect().size();
    SetBgSize();
}

void MatchingPlane::SetBgSize() {
    // The widening below adds to the current width, so running it at every enable would make the
    // halves grow each time.
    if (isSetBgSize) return;
    isSetBgSize = true;
    // Each half takes half of the surplus: a parent 1600 wide against a bgSize of 1280 adds 160 to
    // each. A narrower parent adds nothing.
    const float extra = realBgSize.x > bgSize.x ? (realBgSize.x - bgSize.x) * 0.5f : 0.0f;
    for (engine::ui::Image* bg : {leftBgImg.get(), rightBgImg.get()}) {
        if (!bg) continue;
        auto* rt = bg->rectTransform();
        if (!rt) continue;
        // Axis 0 is the width, which grows by the surplus; axis 1 is the height, which is replaced
        // by the parent's.
        rt->SetSizeWithCurrentAnchors(0, rt->rect().width + extra);
        rt->SetSizeWithCurrentAnchors(1, realBgSize.y);
    }
}

void MatchingPlane::InitMatching() {
    if (MainInterface::instance) MainInterface::instance->isMatching = true;
    isLoadingScenes = false;
    loadingSuccessIndex = 0;
    matchedHeroIndex = -1;
    SetShown(selfUIMessage.get(), false);
    SetShown(enemyUIMessage.get(), false);
    SetShown(selfRoleModelParent.get(), false);
    SetShown(enemyRoleModelParent.get(), false);
    SetShown(selfLoadingPercentTxt, false);
    SetShown(enemyLoadingPercentTxt, false);
    if (matchingPlaneAnimator) {
        // StarAnimationEnd switches the animator off, so a second search has to enable it before
        // playing from the start.
        matchingPlaneAnimator->SetEnabled(true);
        matchingPlaneAnimator->Play("MatchingAnimation", -1, 0.0f);
    }
}

void MatchingPlane::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "StarAnimationEnd") StarAnimationEnd();
}

std::string MatchingPlane::TemplateName(const engine::GameObject& hero) {
    std::string name = hero.name;
    // Expects an instantiated hero, since the last seven characters are cut without a look at
    // them: "StreetBrawler(Clone)" becomes "StreetBrawler".
    if (name.size() >= 7) name.resize(name.size() - 7);  // without "(Clone)"
    return name;
}

engine::GameObject* MatchingPlane::LoadTargetRole(const std::string& name) {
    const std::string path = "UIMatchingHero/" + name;
    // A hero without a prefab for this screen yields null, and ShowModel then leaves the holder
    // empty.
    if (!engine::Resources::Exists(path)) return nullptr;
    auto prefab = engine::Resources::Load<engine::Prefab>(path);
    return prefab ? engine::Instantiate(*prefab) : nullptr;
}

void MatchingPlane::ShowModel(engine::GameObject* holder, const std::string& templateName) {
    if (!holder) return;
    engine::GameObject* model = LoadTargetRole(templateName);
    engine::Transform& h = holder->transform();
    // Walks a copy of the child list, so destroying children cannot disturb the loop. The previous
    // model goes even when no new one was loaded.
    for (engine::Transform* child : std::vector<engine::Transform*>(h.children())) engine::GameObject::Destroy(&child->gameObject());
    holder->SetActive(true);
    if (!model) return;
    model->transform().SetParent(&h, false);
    model->transform().SetLocalScale(glm::vec3(1.0f));
    model->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    model->transform().SetLocalPosition(glm::vec3(0.0f));
    if (auto* anim = model->GetComponentInChildren<engine::Animator>(true)) anim->Play("LoopIdle", -1, 0.0f);
}

void MatchingPlane::StarAnimationEnd() {
    // Started before the checks below, so the opponent's side proceeds even if the player's cannot
    // be filled in.
    StartCoroutine(LoadEnemyAIInfo());
    if (!selfUIMessage) return;
    if (matchingPlaneAnimator) matchingPlaneAnimator->SetEnabled(false);
    selfUIMessage->SetActive(true);
    PlayerControl* hero = MainUIManager::instance ? MainUIManager::instance->_playerControl.get() : nullptr;
    if (!hero) return;
    if (selfHeadImg && !hero->_portrait.empty()) selfHeadImg->SetSprite(hero->_portrait);
    if (selfNameTxt) selfNameTxt->SetText(hero->_name);
    if (selfLoadingPercentTxt) selfLoadingPercentTxt->SetText("0%");
    ShowModel(selfRoleModelParent.get(), TemplateName(hero->gameObject()));
}

engine::Routine MatchingPlane::LoadEnemyAIInfo() {
    co_await engine::WaitRealtime(engine::Random::Range(1.0f, 4.0f));
    for (const auto& obj : matchingSuccessHideObjList) SetShown(obj.get(), false);
    SetShown(enemyUIMessage.get(), true);
    MainUIManager* manager = MainUIManager::instance.get();
    if (!manager || manager->charactersList.empty()) co_return;
    // The list ends with the coming-soon placeholder, which is never an opponent.
    const int count = static_cast<int>(manager->charactersList.size());
    // The integer Range leaves out its upper bound: with 8 entries k is 0 to 6. A single entry is
    // used as it is.
    const int k = count > 1 ? engine::Random::Range(0, count - 1) : 0;
    engine::GameObject* opponent = manager->charactersList[static_cast<size_t>(k)].get();
    PlayerControl* pc = opponent ? opponent->GetComponent<PlayerControl>() : nullptr;
    if (!pc) co_return;
    // Stays at -1 until a usable opponent has been found.
    matchedHeroIndex = k;
    if (enemyHeadImg && !pc->_portrait.empty()) enemyHeadImg->SetSprite(pc->_portrait);
    if (enemyNameTxt) enemyNameTxt->SetText(pc->_name);
    if (enemyLoadingPercentTxt) enemyLoadingPercentTxt->SetText("0%");
    const std::string name = TemplateName(*opponent);
    // Stored before the loading figures start, so the opponent is settled by the time
    // LoadingSuccess begins the duel.
    GlobalVariables::matchingEnmeyInfo_Name = name;
    GlobalVariables::_enemyIdToPlayerId_OnlineMode = pc->_id;
    engine::Trace::Emit("match", engine::Json{{"opponent", name}});
    ShowModel(enemyRoleModelParent.get(), name);
    StartCoroutine(LoadingSelfMessageChange());
    StartCoroutine(LoadingEnemyMessageChange());
}

// Both parameters are taken by value because the routine outlives the call; the lambda's reference
// points at the routine's own copy.
engine::Routine MatchingPlane::LoadingFigure(engine::Ref<engine::ui::Text> text, FigureSteps steps) {
    auto show = [&text](int percent) {
        if (text) text->SetText(std::to_string(percent) + "%");
    };
    // The text is reset before it is shown, so a figure from an earlier search does not flash up.
    show(0);
    SetShown(text, true);
    co_await engine::Wait(0.2f);
    for (int i = 0; i < 3; ++i) {
        // The added 1 makes the upper bound reachable: {10, 29} gives 10 to 29.
        show(engine::Random::Range(steps.ranges[i][0], steps.ranges[i][1] + 1));
        const float a = steps.waits[i][0], b = steps.waits[i][1];
        // With the tables above, a whole figure takes between 1.3 and 2.3 seconds, including the
        // two pauses of 0.2.
        co_await engine::Wait(a == b ? a : engine::Random::Range(a, b));
    }
    show(100);
    co_await engine::Wait(0.2f);
    LoadingSuccess();
}

engine::Routine MatchingPlane::LoadingSelfMessageChange() { return LoadingFigure(selfLoadingPercentTxt, kSelfSteps); }

engine::Routine MatchingPlane::LoadingEnemyMessageChange() { return LoadingFigure(enemyLoadingPercentTxt, kEnemySteps); }

void MatchingPlane::LoadingSuccess() {
    ++loadingSuccessIndex;
    // The two figures finish in either order: the first raises the count to 1 and returns, the
    // second goes on. The flag stops a further call from starting the duel twice.
    if (loadingSuccessIndex < 2 || isLoadingScenes) return;
    for (const auto& obj : startLoadingHideObjList) SetShown(obj.get(), false);
    isLoadingScenes = true;
    // When set, this callback replaces the menu's normal way of starting the game.
    if (startDuel)
        startDuel();
    else if (MainUIManager::instance)
        MainUIManager::instance->StartGame(nullptr, false, true);
}

engine::Routine MatchingPlane::DelayTimeCallBack(float time, std::function<void()> callback) {
    co_await engine::Wait(time);
    if (callback) callback();
}

}  // namespace game
