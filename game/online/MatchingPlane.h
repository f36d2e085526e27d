#pragma once
// The online duel's matching screen: it plays a search, shows the player's hero, after a short
// wait reveals an opponent drawn from the game's own heroes, runs both loading figures up to
// 100 % and starts the duel. No network is involved, and once started it always ends in the duel.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimationTargets.h"
#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class MatchingPlane : public engine::Component, public engine::AnimationEventReceiver {
    RUMBLE_COMPONENT(MatchingPlane)
public:
    engine::Ref<engine::Animator> matchingPlaneAnimator;
    std::vector<engine::Ref<engine::GameObject>> matchingSuccessHideObjList;
    std::vector<engine::Ref<engine::GameObject>> startLoadingHideObjList;
    engine::Ref<engine::GameObject> selfUIMessage;
    engine::Ref<engine::ui::Image> selfHeadImg;
    engine::Ref<engine::ui::Text> selfNameTxt;
    engine::Ref<engine::ui::Text> selfLoadingPercentTxt;
    engine::Ref<engine::GameObject> selfRoleModelParent;
    engine::Ref<engine::ui::Image> leftBgImg;
    engine::Ref<engine::ui::Image> rightBgImg;
    engine::Ref<engine::GameObject> enemyUIMessage;
    engine::Ref<engine::ui::Image> enemyHeadImg;
    engine::Ref<engine::ui::Text> enemyNameTxt;
    engine::Ref<engine::ui::Text> enemyLoadingPercentTxt;
    engine::Ref<engine::GameObject> enemyRoleModelParent;
    int loadingSuccessIndex = 0;
    bool isLoadingScenes = false;
    glm::vec2 bgSize{1280.0f, 720.0f};
    glm::vec2 realBgSize{0.0f, 0.0f};
    bool isSetBgSize = false;

    /// The opponent's hero in the menu's hero list (-1 until one is revealed).
    int matchedHeroIndex = -1;

    /// Starts the duel once both figures are full. Unset, it is the menu manager's
    /// StartGame(null, false, true); tests set it to watch the hand-over without loading a scene.
    static inline std::function<void()> startDuel;

    static void Reflect(engine::FieldList<MatchingPlane>& f);

    void Awake() override;
    void OnEnable() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

    void InitMatching();
    void StarAnimationEnd();
    engine::Routine LoadEnemyAIInfo();
    engine::GameObject* LoadTargetRole(const std::string& name);
    engine::Routine LoadingSelfMessageChange();
    engine::Routine LoadingEnemyMessageChange();
    void LoadingSuccess();
    engine::Routine DelayTimeCallBack(float time, std::function<void()> callback);
    void SetBgSize();

    /// Where a loading figure stands at each step, and the waits after the steps.
    struct FigureSteps {
        int ranges[3][2];       ///< closed ranges of steps 1..3
        float waits[3][2];      ///< waits after steps 1..3 (fixed when both ends agree)
    };
    static const FigureSteps kSelfSteps;
    static const FigureSteps kEnemySteps;

private:
    engine::Routine LoadingFigure(engine::Ref<engine::ui::Text> text, FigureSteps steps);
    void ShowModel(engine::GameObject* holder, const std::string& templateName);
    static std::string TemplateName(const engine::GameObject& hero);
};

}  // namespace game
