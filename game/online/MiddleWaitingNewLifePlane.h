#pragma once
// The between-rounds screen: between duel rounds a countdown to the next round, in a level the
// revival screen whose continue button brings the hero back.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace game {

class GamePlayManager;

class MiddleWaitingNewLifePlane : public engine::Component {
    RUMBLE_COMPONENT(MiddleWaitingNewLifePlane)
public:
    bool isOnlineMode = false;
    bool isWinGame = true;
    /// The touch-control overlay; when not set, the HUD's own (GamePlane.touchScreenPlane).
    engine::Ref<engine::GameObject> touchScreenControls;
    engine::Ref<engine::GameObject> selfRoleModelParent_HadBanner;
    engine::Ref<engine::GameObject> bottomNumObj;
    engine::Ref<engine::ui::Button> bottomContinueBtn;
    engine::Ref<engine::ui::Image> timeNumImg;
    engine::Ref<engine::ui::Text> bottomTipsTxt;
    std::vector<std::string> roundNumSprites;
    engine::Ref<GamePlayManager> gamePlayManage;
    int totalWaitTime = 5;

    static inline const char* kLevelMessage =
        "You Are Dead...Unlock new hero and weapon or update your roles and weapons...";
    static inline const char* kContinueMessage = "You are the best, Now continue fighting...";
    /// The object path of the continue button while the screen offers it, "" otherwise; the
    /// autopilot presses it as a player would.
    static std::string OfferedButtonPath();

    static void Reflect(engine::FieldList<MiddleWaitingNewLifePlane>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init(bool isonLine, bool isWin);
    engine::Routine TimeNumSprite();
    void LoadSelfModelAnimator();
    engine::GameObject* LoadTargetRole(const std::string& name);
    void OnClickBottomContinueBtn();

private:
    void SetOnlineMessage(int seconds);
    /// Shows or hides the touch controls: the screen's own reference, else the HUD's overlay.
    void TouchControls(bool show);
};

}  // namespace game
