#pragma once
// One hero skill row of the hero page: value, bar, price and the upgrade-available mark.
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameEnums.h"

namespace game {

class RoleSkillUpgradeItem : public engine::Component {
    RUMBLE_COMPONENT(RoleSkillUpgradeItem)
public:
    engine::Ref<engine::ui::Button> upgradeBtn;
    engine::Ref<engine::ui::Text> upgradePriceTxt;
    engine::Ref<engine::ui::Text> roleSkillValueTxt;  ///< with an animator ("UpgradeTips")
    engine::Ref<engine::ui::Image> roleSkillBarImg;   ///< the fill; its parent rectangle is the bar
    engine::Ref<engine::ui::Image> upgradeTipsImg;    ///< upgrade-available mark, animator among its children
    RoleSkill roleSkill = RoleSkill::Unknown;
    float skillValueFillImageWidth = 211.0f;
    float skillValueFillImageHeight = 0.0f;
    int upgradePrice = 0;
    float upgradeSkillValue = 0.0f;
    int currentDiamondNum = 0;
    bool isCanUpgrade = false;
    bool isNoEnoughDiamond = false;
    /// Our addition: the diamond beside the price and the "MAX" label that replaces both at the cap.
    engine::Ref<engine::GameObject> costIconObj;
    engine::Ref<engine::GameObject> maxTipObj;

    static void Reflect(engine::FieldList<RoleSkillUpgradeItem>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Price (as int), value and bar fill, from the main interface.
    void SetValues(float price, float value, float fill);
    /// Re-reads the diamonds and decides whether an upgrade can be bought now.
    void CheckUpgradeState();
    void OnClickUpgradeBtn();
};

}  // namespace game
