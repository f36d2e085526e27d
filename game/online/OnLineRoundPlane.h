#pragma once
// The duel's round banner: a backdrop, "ROUND n" with its sound, then "FIGHT!", after which the
// touch controls come back and the opponent is let loose. It also shows the round result tips.
#include "engine/animation/Animator.h"
#include "engine/core/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class OnLineRoundPlane : public engine::Component {
    RUMBLE_COMPONENT(OnLineRoundPlane)
public:
    /// The touch-control overlay, hidden while the banner plays. When it is not set, the HUD's
    /// own overlay (GamePlane.touchScreenPlane) is used.
    engine::Ref<engine::GameObject> touchScreenControll;
    engine::Ref<engine::GameObject> onlineRoundBgImg;
    engine::Ref<engine::Animator> roundAnimator;
    engine::Ref<engine::Animator> fightAnimator;
    engine::Ref<engine::Animator> roundWinTipAnimator;
    engine::Ref<engine::Animator> roundLoseTipAnimator;
    /// Number of the next banner.
    int roundNum = 1;
    /// The round's fight is on: from the end of its fight banner until a fighter falls.
    bool isFighting = false;

    /// True in a duel while nobody may fight: the banners, the round's end, the between-rounds
    /// screen (the touch controls are hidden then; the autopilot waits as a player must).
    static bool FightHeldBack();

    /// Banner timing: the pause before the round banner, how long it stays, the gap before the
    /// fight banner and how long that stays before the fight begins.
    static constexpr float kLeadIn = 0.1f;
    static constexpr float kRoundShown = 1.5f;
    static constexpr float kGap = 0.2f;
    static constexpr float kFightShown = 0.8f;

    static void Reflect(engine::FieldList<OnLineRoundPlane>& f);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// Plays the banner of round `roundNum` (the HUD's round number follows it).
    void StartRound();
    void ShowRoundTipResultAnimator(bool isWin);
    void HideRoundResultTip();
    engine::Routine SetRoundAnimatorStart();

    /// The battle sound of a round's banner: 8 for round 1, 9 for round 2, 10 for any later one.
    static int RoundSound(int round) { return round <= 1 ? 8 : round == 2 ? 9 : 10; }

private:
    void TouchControls(bool show);
    static void ShowAnimator(engine::Animator* animator, bool show);
};

}  // namespace game
