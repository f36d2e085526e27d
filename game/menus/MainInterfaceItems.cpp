// The main interface's small widgets: skill rows, hero heads, the diamond counter, floating tips.
#include <cstdio>

#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/fighters/PlayerControl.h"
#include "game/menus/DiamondItem.h"
#include "game/menus/GlobalTipsListener.h"
#include "game/menus/MainInterface.h"
#include "game/menus/MainInterfaceHeroHeadItem.h"
#include "game/menus/MainUIManager.h"
#include "game/menus/RoleSkillUpgradeItem.h"
#include "game/menus/WeaponSkillUpgradeItem.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/GameUtility.h"

namespace game {

// Keeps the menu's small widgets in step with the diamond count and the shown hero or weapon.
// Skill rows take price, value and fill through SetValues, then CheckUpgradeState weighs them
// against the saved diamonds and the manager's caps to decide what a press may buy. Rows and the
// diamond counter listen for the diamond event from OnEnable to OnDisable, and hero heads listen
// for the selection event in the same way. Buying goes to MainUIManager, which saves the result
// and raises the diamond event again. Floating tips stand apart: the listener creates them and
// GlobalTipsItem removes them after a fixed time.
RUMBLE_REGISTER_COMPONENT(RoleSkillUpgradeItem);
RUMBLE_REGISTER_COMPONENT(WeaponSkillUpgradeItem);
RUMBLE_REGISTER_COMPONENT(MainInterfaceHeroHeadItem);
RUMBLE_REGISTER_COMPONENT(DiamondItem);
RUMBLE_REGISTER_COMPONENT(GlobalTipsListener);
RUMBLE_REGISTER_COMPONENT(GlobalTipsItem);

namespace {

EventManager& Bus() { return *EventDispatcher::GetInstance()->GetEventManagerInstance(); }

void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The bar's fill is as wide as the full bar times `fill`, unclamped.
void SetBarWidth(engine::ui::Image* bar, float fullWidth, float fill) {
    if (!bar) return;
    // Axis 0 is the width. With a full width of 200, a fill of 0.5 gives 100 and a fill of 1.2
    // gives 240, so a caller that wants the bar to stop at its full width must limit the fill
    // itself.
    if (auto* rt = bar->rectTransform()) rt->SetSizeWithCurrentAnchors(0, fullWidth * fill);
}

// The upgrade mark's animator sits on the mark or among its children.
void PlayUpgradeMark(engine::ui::Image* mark, bool canUpgrade) {
    if (!mark) return;
    mark->gameObject().SetActive(canUpgrade);
    engine::Animator* a = mark->GetComponent<engine::Animator>();
    if (!a) a = mark->gameObject().GetComponentInChildren<engine::Animator>(true);
    // Asked after SetActive, because a mark that is switched on can still be hidden by an inactive
    // parent; then no animation is started.
    if (a && mark->gameObject().activeInHierarchy()) a->Play(canUpgrade ? "UpgradeTip" : "Null");
}

void PlayValueTip(engine::ui::Text* value) {
    if (!value) return;
    if (auto* a = value->GetComponent<engine::Animator>(); a && value->gameObject().activeInHierarchy()) a->Play("UpgradeTips");
}

}  // namespace

// ---------------------------------------------------------------- hero skill rows

void RoleSkillUpgradeItem::Reflect(engine::FieldList<RoleSkillUpgradeItem>& f) {
    using R = RoleSkillUpgradeItem;
    f.Add("upgradeBtn", &R::upgradeBtn).Add("upgradePriceTxt", &R::upgradePriceTxt).Add("roleSkillValueTxt", &R::roleSkillValueTxt);
    f.Add("roleSkillBarImg", &R::roleSkillBarImg).Add("upgradeTipsImg", &R::upgradeTipsImg).Add("roleSkill", &R::roleSkill);
    f.Add("skillValueFillImageWidth", &R::skillValueFillImageWidth).Add("skillValueFillImageHeight", &R::skillValueFillImageHeight);
    f.Add("costIconObj", &R::costIconObj).Add("maxTipObj", &R::maxTipObj);
}

void RoleSkillUpgradeItem::Start() {
    EventTriggerListener::OnClickAddListener(upgradeBtn.get(), [this] { OnClickUpgradeBtn(); }, true);
}

// Unlike the weapon row, this row does not check itself on enable. It refreshes at the next
// diamond event, which MainUIManager::ChangeCharacter raises even when no diamonds were spent.
void RoleSkillUpgradeItem::OnEnable() {
    Bus().AddEventListener(EventStringEnum::OnPlayerDiamondNumChanged, EventCallback(this, &RoleSkillUpgradeItem::CheckUpgradeState));
}

// Must name the same object and method as OnEnable, so that the event no longer calls a row that
// is disabled or about to be destroyed.
void RoleSkillUpgradeItem::OnDisable() {
    Bus().RemoveEventListener(EventStringEnum::OnPlayerDiamondNumChanged, EventCallback(this, &RoleSkillUpgradeItem::CheckUpgradeState));
}

void RoleSkillUpgradeItem::SetValues(float price, float value, float fill) {
    // The cast drops any fraction: 149.9 becomes 149. The shown price and the affordability test
    // both use this whole number.
    upgradePrice = static_cast<int>(price);
    // Kept unrounded for the cap test. A value of 99.96 is shown as "100.0" but is still below a
    // cap of 100.
    upgradeSkillValue = value;
    if (upgradePriceTxt) upgradePriceTxt->SetText(std::to_string(upgradePrice));
    if (roleSkillValueTxt) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", value);
        roleSkillValueTxt->SetText(buf);
    }
    SetBarWidth(roleSkillBarImg.get(), skillValueFillImageWidth, fill);
}

// Recomputes all flags from the saved diamonds, the manager's cap and the hero's state, so
// SetValues must have run first for the price and value to be current. Without a manager the row
// counts as below the cap and not upgradable.
void RoleSkillUpgradeItem::CheckUpgradeState() {
    MainUIManager* manager = MainUIManager::instance.get();
    currentDiamondNum = MainUIManager::CurrentDiamondNum();
    // An exact match is enough: 60 diamonds pay a price of 60, while 59 do not.
    isNoEnoughDiamond = currentDiamondNum < upgradePrice;
    const bool atCap = manager && manager->IsTouchMaxSkillValue(roleSkill, upgradeSkillValue);
    isCanUpgrade = manager && !atCap && !isNoEnoughDiamond && manager->CurrentChooseRoleState() == RoleState::Unlocked;
    // At the cap the price gives way to "MAX".
    SetShown(upgradePriceTxt ? &upgradePriceTxt->gameObject() : nullptr, !atCap);
    SetShown(costIconObj.get(), !atCap);
    SetShown(maxTipObj.get(), atCap);
    PlayUpgradeMark(upgradeTipsImg.get(), isCanUpgrade);
}

// Too few diamonds brings up a tip. With enough diamonds, a row at its cap or a locked hero ends
// the press silently. UpgradeRoleSkill does no such checks, so they have to happen here.
void RoleSkillUpgradeItem::OnClickUpgradeBtn() {
    MainUIManager* manager = MainUIManager::instance.get();
    if (!manager) return;
    CheckUpgradeState();  // the count may have changed since the last refresh
    if (isNoEnoughDiamond) manager->NoEnoughDiamond();
    if (!isCanUpgrade) return;
    MainInterface::PlaySound(2);
    manager->UpgradeRoleSkill(roleSkill);
    PlayValueTip(roleSkillValueTxt.get());
}

// ---------------------------------------------------------------- weapon skill rows

void WeaponSkillUpgradeItem::Reflect(engine::FieldList<WeaponSkillUpgradeItem>& f) {
    using W = WeaponSkillUpgradeItem;
    f.Add("upgradeBtn", &W::upgradeBtn).Add("upgradePriceTxt", &W::upgradePriceTxt).Add("roleSkillValueTxt", &W::roleSkillValueTxt);
    f.Add("roleSkillBarImg", &W::roleSkillBarImg).Add("upgradeTipsImg", &W::upgradeTipsImg).Add("costIconImg", &W::costIconImg);
    f.Add("weaponSkill", &W::weaponSkill).Add("skillValueFillImageWidth", &W::skillValueFillImageWidth);
    f.Add("skillValueFillImageHeight", &W::skillValueFillImageHeight).Add("maxTipObj", &W::maxTipObj);
}

void WeaponSkillUpgradeItem::Start() {
    EventTriggerListener::OnClickAddListener(upgradeBtn.get(), [this] { OnClickUpgradeBtn(); }, true);
}

// The row checks itself at once because diamond events raised while it was disabled did not reach
// it. The icon is looked up by its child name when the scene data leaves it empty, and must be
// found before that check, which hides it at the cap.
void WeaponSkillUpgradeItem::OnEnable() {
    if (!costIconImg) costIconImg = GameUtility::FindDeepChild<engine::ui::Image>(&gameObject(), "Image_CostIcon");
    Bus().AddEventListener(EventStringEnum::OnPlayerDiamondNumChanged, EventCallback(this, &WeaponSkillUpgradeItem::CheckUpgradeState));
    CheckUpgradeState();
}

void WeaponSkillUpgradeItem::OnDisable() {
    Bus().RemoveEventListener(EventStringEnum::OnPlayerDiamondNumChanged,
                              EventCallback(this, &WeaponSkillUpgradeItem::CheckUpgradeState));
}

void WeaponSkillUpgradeItem::SetValues(int price, int value, int cap, float fill) {
    upgradePrice = price;
    upgradeSkillValue = value;
    if (upgradePriceTxt) upgradePriceTxt->SetText(std::to_string(price));
    // The text is limited to the cap but the stored value is not: value 12 with cap 10 reads
    // "10/10", while upgradeSkillValue stays 12 for the cap test.
    if (roleSkillValueTxt) roleSkillValueTxt->SetText(std::to_string(std::min(value, cap)) + "/" + std::to_string(cap));
    SetBarWidth(roleSkillBarImg.get(), skillValueFillImageWidth, fill);
}

// Works like the hero row, but the cap comes from the weapon on show, so the same value can be at
// the cap for one weapon and below it for another.
void WeaponSkillUpgradeItem::CheckUpgradeState() {
    MainUIManager* manager = MainUIManager::instance.get();
    const bool atCap = manager && manager->IsTouchMaxWeaponSkillMaxValue(weaponSkill, upgradeSkillValue);
    SetShown(upgradePriceTxt ? &upgradePriceTxt->gameObject() : nullptr, !atCap);
    SetShown(costIconImg ? &costIconImg->gameObject() : nullptr, !atCap);
    SetShown(maxTipObj.get(), atCap);
    currentDiamondNum = MainUIManager::CurrentDiamondNum();
    isNoEnoughDiamond = currentDiamondNum < upgradePrice;
    // Spawn rate is shared by every weapon, so it can be bought while looking at a locked one.
    isCanUpgrade = manager && !atCap && !isNoEnoughDiamond &&
                   (manager->CurrentChooseWeaponState() == WeaponState::Unlocked || weaponSkill == WeaponSkill::SpawnRate);
    PlayUpgradeMark(upgradeTipsImg.get(), isCanUpgrade);
}

void WeaponSkillUpgradeItem::OnClickUpgradeBtn() {
    MainUIManager* manager = MainUIManager::instance.get();
    if (!manager) return;
    CheckUpgradeState();
    if (isNoEnoughDiamond) manager->NoEnoughDiamond();
    if (!isCanUpgrade) return;
    MainInterface::PlaySound(2);
    // The price goes along as an argument, by value. The manager refreshes the interface during
    // the upgrade, and a new price set on this row then cannot change what is charged.
    manager->UpgradeWeaponSkill(weaponSkill, upgradePrice);
    PlayValueTip(roleSkillValueTxt.get());
}

// ---------------------------------------------------------------- hero heads

void MainInterfaceHeroHeadItem::Reflect(engine::FieldList<MainInterfaceHeroHeadItem>& f) {
    using H = MainInterfaceHeroHeadItem;
    f.Add("heroHeadImg", &H::heroHeadImg).Add("heroSelectedImg", &H::heroSelectedImg).Add("heroHeadBtn", &H::heroHeadBtn);
    f.Add("selfHeroId", &H::selfHeroId).Add("lockedObj", &H::lockedObj);
}

void MainInterfaceHeroHeadItem::Start() {
    EventTriggerListener::OnClickAddListener(heroHeadBtn.get(), [this] { OnClickHeroHeadBtn(); }, true);
}

void MainInterfaceHeroHeadItem::OnEnable() {
    Bus().AddEventListener(EventStringEnum::OnMainInterfaceHeroSelectedChanged,
                           EventCallback(this, &MainInterfaceHeroHeadItem::OnHeroSelectedChanged));
}

void MainInterfaceHeroHeadItem::OnDisable() {
    Bus().RemoveEventListener(EventStringEnum::OnMainInterfaceHeroSelectedChanged,
                              EventCallback(this, &MainInterfaceHeroHeadItem::OnHeroSelectedChanged));
}

// Each head compares the announced id with its own, so one event both marks the new hero and
// clears the old mark. The padlock lookup uses selfHeroId as a position in the manager's hero
// list, so ids and list order must agree.
void MainInterfaceHeroHeadItem::OnHeroSelectedChanged(int heroId) {
    if (heroSelectedImg) heroSelectedImg->gameObject().SetActive(heroId == selfHeroId);
    // A purchase shows the hero again, so this is also when a padlock comes off.
    if (lockedObj)
        if (MainUIManager* manager = MainUIManager::instance.get())
            if (PlayerControl* hero = manager->HeroAt(selfHeroId)) lockedObj->SetActive(!MainUIManager::IsHeroUnlocked(*hero));
}

// Goes through the main interface and not straight to the manager. The head does not mark itself
// here; its mark changes when the selection event arrives.
void MainInterfaceHeroHeadItem::OnClickHeroHeadBtn() {
    MainInterface::PlaySound(0);
    if (MainInterface* ui = MainInterface::instance.get()) ui->ChangeSelectedHeroId(selfHeroId);
}

// ---------------------------------------------------------------- diamonds

void DiamondItem::OnEnable() {
    // Read once before listening, since changes made while the counter was disabled raised events
    // it did not hear.
    UpdateDiamondNum();
    Bus().AddEventListener(EventStringEnum::OnPlayerDiamondNumChanged, EventCallback(this, &DiamondItem::UpdateDiamondNum));
}

void DiamondItem::OnDisable() {
    Bus().RemoveEventListener(EventStringEnum::OnPlayerDiamondNumChanged, EventCallback(this, &DiamondItem::UpdateDiamondNum));
}

void DiamondItem::UpdateDiamondNum() {
    // Without a manager the old text stays in place.
    if (diamondNumTxt && MainUIManager::instance) diamondNumTxt->SetText(std::to_string(MainUIManager::CurrentDiamondNum()));
}

// ---------------------------------------------------------------- floating tips

void GlobalTipsListener::OnDestroy() {
    // Cleared just when it still points here, so a listener that has already taken over the
    // pointer is not lost when an older one is destroyed.
    if (instance.get() == this) instance = nullptr;
}

// Returns null when no prefab is set. A tip that carries GlobalTipsItem destroys itself after its
// delay, so callers must not keep the returned pointer for long.
engine::GameObject* GlobalTipsListener::CreateGlobalTips(const std::string& text, bool isSetAsLast) {
    if (!globalTipsPrefab) return nullptr;
    engine::GameObject* tip = engine::Instantiate(*globalTipsPrefab, &transform());
    if (isSetAsLast) tip->transform().SetAsLastSibling();
    // The local position, rotation and scale are reset so that the tip sits at this listener's
    // origin at normal size, whatever the prefab had stored.
    tip->transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    tip->transform().SetLocalScale(glm::vec3(1.0f));
    if (auto* t = tip->GetComponentInChildren<engine::ui::Text>(true)) t->SetText(text);
    tip->SetActive(true);
    if (auto* a = tip->GetComponent<engine::Animator>()) a->SetEnabled(true);
    return tip;
}

void GlobalTipsItem::Start() {
    canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    sunTxt = gameObject().GetComponentInChildren<engine::ui::Text>(true);
    if (sunTxt) {
        for (auto* effect : sunTxt->gameObject().GetComponents<engine::ui::Shadow>()) {
            // Outlines derive from Shadow, so the one query returns both kinds and the cast tells
            // them apart. If there are several plain shadows, the last one found is kept.
            if (auto* outline = dynamic_cast<engine::ui::Outline*>(effect)) sunTxtOutLine = outline;
            else sunShadowTxt = effect;
        }
    }
    Invoke("Remove", 2.5f, [this] { engine::GameObject::Destroy(&gameObject()); });
}

// Copies the group's alpha to the text and its effects each frame so they fade together: at a
// group alpha of 0.4 all of them get 0.4, replacing their own alpha.
void GlobalTipsItem::Update() {
    if (!canvasGroup) return;
    const float a = canvasGroup->alpha;
    if (sunTxt) sunTxt->color.a = a;
    if (sunShadowTxt) sunShadowTxt->effectColor.a = a;
    if (sunTxtOutLine) sunTxtOutLine->effectColor.a = a;
}

}  // namespace game
