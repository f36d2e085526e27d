/*
 * Holds the UI references of one enemy read-out, which GamePlane feeds with values, using one
 * instance for levels and another for duels.
 */
#pragma once
// One enemy panel: name, health bar, portrait and the dead marker.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class EnemyItemUIInfo : public engine::Component {
    RUMBLE_COMPONENT(EnemyItemUIInfo)
public:
    // Any of these references may be unset; the methods test each one and skip the part it serves.
    engine::Ref<engine::ui::Image> enemyBloodImg;
    engine::Ref<engine::ui::Text> enemyNameTxt;
    engine::Ref<engine::ui::Image> enemyHeadImg;
    engine::Ref<engine::Animator> enemyHeadDeadTipAnimator;

    static void Reflect(engine::FieldList<EnemyItemUIInfo>& f);

    void UpdateEnemyStatus(float maxValue, float currentValue, const std::string& name, const std::string& headSprite);
    void ShowHeadDeadTipAnimator(const std::string& material);
    void HideHeadDeadTipAnimator();
};

}  // namespace game
