// One enemy panel.
#include "game/level/EnemyItemUIInfo.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(EnemyItemUIInfo);

void EnemyItemUIInfo::Reflect(engine::FieldList<EnemyItemUIInfo>& f) {
    f.Add("enemyBloodImg", &EnemyItemUIInfo::enemyBloodImg).Add("enemyNameTxt", &EnemyItemUIInfo::enemyNameTxt);
    f.Add("enemyHeadImg", &EnemyItemUIInfo::enemyHeadImg).Add("enemyHeadDeadTipAnimator", &EnemyItemUIInfo::enemyHeadDeadTipAnimator);
}

// Name, bar and portrait are updated independently. A zero maxValue leaves the bar as it was
// instead of dividing by zero, and an empty headSprite keeps the current portrait. Health of 30
// out of 120 gives a fill of 0.25.
void EnemyItemUIInfo::UpdateEnemyStatus(float maxValue, float currentValue, const std::string& name,
                                        const std::string& headSprite) {
    if (enemyNameTxt) enemyNameTxt->SetText(name);
    if (enemyBloodImg && maxValue != 0.0f) enemyBloodImg->SetFillAmount(currentValue / maxValue);
    if (enemyHeadImg && !headSprite.empty()) enemyHeadImg->SetSprite(headSprite);
}

// An empty material skips the whole marker, not just the change to the portrait.
void EnemyItemUIInfo::ShowHeadDeadTipAnimator(const std::string& material) {
    if (!enemyHeadDeadTipAnimator || material.empty()) return;
    if (enemyHeadImg) enemyHeadImg->SetMaterial(material);
    enemyHeadDeadTipAnimator->gameObject().SetActive(true);
    enemyHeadDeadTipAnimator->Play("DeadTipAnimator", -1, 0.0f);
}

// Returns early without an animator, just as ShowHeadDeadTipAnimator does, so the portrait's
// material is then left alone by both.
void EnemyItemUIInfo::HideHeadDeadTipAnimator() {
    if (!enemyHeadDeadTipAnimator) return;
    if (enemyHeadImg) enemyHeadImg->SetMaterial("");
    enemyHeadDeadTipAnimator->gameObject().SetActive(false);
}

}  // namespace game
