#pragma once
// One weapon skill row of the weapon page: value/cap, bar, price and the upgrade-available mark.
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameEnums.h"

namespace game {

class WeaponSkillUpgradeItem : public engine::Component {
    RUMBLE_COMPONENT(WeaponSkillUpgradeItem)
public:
    engine::Ref<engine::ui::Button> upgradeBtn;
    engine::Ref<engine::ui::Text> upgradePriceTxt;
    engine::Ref<engine::ui::Text> roleSkillValueTxt;
    engine::Ref<engine::ui::Image> roleSkillBarImg;
    engine::Ref<engine::ui::Image> upgradeTipsImg;
    engine::Ref<engine::ui::Image> costIconImg;  ///< found as "Image_CostIcon" when not set
    WeaponSkill weaponSkill = WeaponSkill::Unknown;
    float skillValueFillImageWidth = 211.0f;
    float skillValueFillImageHeight = 0.0f;
    int upgradePrice = 0;
    int upgradeSkillValue = 0;
    int currentDiamondNum = 0;
    bool isCanUpgrade = false;
    bool isNoEnoughDiamond = false;
    engine::Ref<engine::GameObject> maxTipObj;  ///< our addition: "MAX" at the cap

    static void Reflect(engine::FieldList<WeaponSkillUpgradeItem>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetValues(int price, int value, int cap, float fill);
    void CheckUpgradeState();
    void OnClickUpgradeBtn();
};

}  // namespace game
