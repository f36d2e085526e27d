/*
 * Offers the move to another map: accepting stores nextMapId as the current map and opens the
 * loading screen, declining only hides the prompt. Once isLoadingGameScenes is set, both handlers
 * ignore clicks.
 */
#pragma once
// The new-map prompt shown after the last level of a map is won.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace game {

class GoNextTipsPlane : public engine::Component {
    RUMBLE_COMPONENT(GoNextTipsPlane)
public:
    static inline engine::Ref<GoNextTipsPlane> instance;

    engine::Ref<engine::ui::Button> goBtn, notNowBtn;
    engine::Ref<engine::Animator> doAnimator;
    engine::Ref<engine::ui::Image> mapImg;
    std::vector<std::string> mapSpriteList;
    int nextMapId = -1;
    bool isLoadingGameScenes = false;

    static void Reflect(engine::FieldList<GoNextTipsPlane>& f);

    void Awake() override { instance = this; }
    void Start() override;
    void OnDestroy() override {
        // Cleared only while it still points here, so destroying an old prompt does not drop a
        // newer one.
        if (instance.get() == this) instance = nullptr;
    }

    void PlayAnimator();
    void OnClickNextBtn();
    void OnClickNotNowBtn();
};

}  // namespace game
