// The main interface: showing the hero and the weapon, the page glide, the buttons.
#include "game/menus/MainInterface.h"
#include "game/online/MatchingPlane.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/Config.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/PlayerControl.h"
#include "game/menus/CameraMove.h"
#include "game/menus/GlobalTipsListener.h"
#include "game/menus/MainInterfaceHeroHeadItem.h"
#include "game/menus/MainUIManager.h"
#include "game/menus/MapChoosePlane.h"
#include "game/menus/RoleSkillUpgradeItem.h"
#include "game/menus/WeaponItemInMainUI.h"
#include "game/menus/WeaponSkillUpgradeItem.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIWindowPanel.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(MainInterface);

namespace {

// A null object is passed over, so a reference left unset in the scene only means that this part
// is not switched.
void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Switches the whole object that carries the component. References that lead to an object directly
// are passed with .get(), which picks the pointer overload above.
template <class T>
void SetShown(const engine::Ref<T>& c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

// Works byte by byte, so in the plain C locale only a to z change and the bytes of accented UTF-8
// letters pass through as they are.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The lookup returns a single text, so on a plate with several only that one changes.
void SetChildText(engine::GameObject* plate, const std::string& text) {
    if (!plate) return;
    if (auto* t = plate->GetComponentInChildren<engine::ui::Text>(true)) t->SetText(text);
}

}  // namespace

void MainInterface::Reflect(engine::FieldList<MainInterface>& f) {
    using M = MainInterface;
    f.Add("goNextBtn", &M::goNextBtn).Add("goPreviousBtn", &M::goPreviousBtn).Add("playBtn", &M::playBtn);
    f.Add("matchingPlane", &M::matchingPlane);
    f.Add("onlinePlayBtn", &M::onlinePlayBtn).Add("settingBtn", &M::settingBtn).Add("weaponBtn", &M::weaponBtn);
    f.Add("roleBtn", &M::roleBtn).Add("backRoleBtn", &M::backRoleBtn);
    f.Add("unlockRoleBtn", &M::unlockRoleBtn).Add("unlockRoleCostTxt", &M::unlockRoleCostTxt);
    f.Add("lastRoleLockedTipsBtn", &M::lastRoleLockedTipsBtn).Add("lastRoleNameTxt", &M::lastRoleNameTxt);
    f.Add("playerNameObj", &M::playerNameObj).Add("commingSoonObj", &M::commingSoonObj);
    f.Add("onlineModeLockedTipsObj", &M::onlineModeLockedTipsObj).Add("onlineModeStarNumTxt", &M::onlineModeStarNumTxt);
    f.Add("roleUpgradePlane", &M::roleUpgradePlane).Add("weaponUpgradePlane", &M::weaponUpgradePlane);
    f.Add("unlockWeaponBtn", &M::unlockWeaponBtn).Add("unlockWeaponPriceTxt", &M::unlockWeaponPriceTxt);
    f.Add("lastWeaponLockedTipsBtn", &M::lastWeaponLockedTipsBtn).Add("lastWeaponNameTxt", &M::lastWeaponNameTxt);
    f.Add("goWeaponNextBtn", &M::goWeaponNextBtn).Add("goWeaponPreviousBtn", &M::goWeaponPreviousBtn);
    f.Add("weaponUpgradeItemListMoveAnimator", &M::weaponUpgradeItemListMoveAnimator);
    f.Add("roleUpgradeItemListMoveAnimator", &M::roleUpgradeItemListMoveAnimator);
    f.Add("weaponUpgradePlaneScales", &M::weaponUpgradePlaneScales).Add("roleUpgradePlaneScales", &M::roleUpgradePlaneScales);
    f.Add("weaponNameObj", &M::weaponNameObj);
    f.Add("mainInterfaceHeroHeadItemPrefab", &M::mainInterfaceHeroHeadItemPrefab);
    f.Add("mainInterfaceHeroHeadItemParent", &M::mainInterfaceHeroHeadItemParent);
    f.Add("roleSkillUpgradeItemsList", &M::roleSkillUpgradeItemsList);
    f.Add("weaponSkillUpgradeItemsList", &M::weaponSkillUpgradeItemsList);
    f.Add("roleArchetypeTxt", &M::roleArchetypeTxt).Add("heroArchetypes", &M::heroArchetypes);
    f.Add("weaponOwnedObj", &M::weaponOwnedObj).Add("weaponIndexTxt", &M::weaponIndexTxt).Add("mapNameTxt", &M::mapNameTxt);
    f.Add("roleTabImg", &M::roleTabImg).Add("weaponTabImg", &M::weaponTabImg).Add("heroHeadItemSpacing", &M::heroHeadItemSpacing);
}

void MainInterface::Awake() {
    instance = this;
    // The hero page first. Done here rather than at the first frame, so that a page asked for
    // before then (the autopilot, a test) is not switched back.
    SetShown(roleUpgradePlane.get(), true);
    SetShown(weaponUpgradePlane.get(), false);
    // Colours the tabs only. ShowMainFirstPlane is not used here, so neither the glide nor a
    // camera move starts.
    SetTabs(0);
}

// Clears the shared pointer only while it still names this object. If another main interface has
// already taken it over in its Awake, that one stays reachable.
void MainInterface::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// Has to stay static, because handlers that capture nothing call it. Without a sound manager the
// call does nothing.
void MainInterface::PlaySound(int index) {
    if (SoundMusicManager* sound = SoundMusicManager::instance.get()) sound->PlaySound(index);
}

// The flag keeps a repeated call from registering the handlers a second time. Most handlers
// capture this object, so they may run only while it lives.
void MainInterface::Start() {
    if (_wired) return;
    _wired = true;
    using L = EventTriggerListener;
    L::OnClickAddListener(playBtn.get(), [this] { OnClickPlayBtn(); }, true);
    L::OnClickAddListener(goNextBtn.get(), [this] { OnClickNextHeroBtn(); }, true);
    L::OnClickAddListener(goPreviousBtn.get(), [this] { OnClickPreviousHeroBtn(); }, true);
    L::OnClickAddListener(onlinePlayBtn.get(), [this] { OnClickOnlinePlayBtn(); }, true);
    L::OnClickAddListener(settingBtn.get(), [this] { OnClickSettingBtn(); }, true);
    L::OnClickAddListener(weaponBtn.get(), [this] { OnClickWeaponPageBtn(); }, true);
    L::OnClickAddListener(roleBtn.get(), [this] { OnClickRolePageBtn(); }, true);
    // The back button and the hero tab share one handler, and both lead to page 0.
    L::OnClickAddListener(backRoleBtn.get(), [this] { OnClickRolePageBtn(); }, true);
    L::OnClickAddListener(unlockRoleBtn.get(), [this] { OnClickUnlockRoleBtn(); }, true);
    L::OnClickAddListener(unlockWeaponBtn.get(), [this] { OnClickUnlockWeaponBtn(); }, true);
    L::OnClickAddListener(goWeaponNextBtn.get(), [this] { OnClickNextWeaponBtn(); }, true);
    L::OnClickAddListener(goWeaponPreviousBtn.get(), [this] { OnClickPreviousWeaponBtn(); }, true);
    // The notices only tell; a press clicks.
    L::OnClickAddListener(lastRoleLockedTipsBtn.get(), [] { PlaySound(0); }, true);
    L::OnClickAddListener(lastWeaponLockedTipsBtn.get(), [] { PlaySound(0); }, true);
}

// The request from the settlement is used up once: the flag is cleared before the routine starts,
// so enabling the interface again during the delay starts no second one. Clearing it also lets
// OnClickPlayBtn respond again.
void MainInterface::OnEnable() {
    if (GlobalVariables::isNeedMatchingFromSettlement) {
        GlobalVariables::isNeedMatchingFromSettlement = false;
        StartCoroutine(MatchingAfter(0.5f));
    }
}

// StartMatching checks isMatching when the wait is over, so a match begun by hand in the meantime
// is not started twice.
engine::Routine MainInterface::MatchingAfter(float seconds) {
    co_await engine::Wait(seconds);
    StartMatching();
}

void MainInterface::OnWindowEnable() {
    // The home window sits straight on the stage: no dimmed backdrop behind it.
    if (uiWindowPanel) uiWindowPanel->HideBg();
}

void MainInterface::OnWindowEnter() {
    if (uiWindowPanel) uiWindowPanel->HideBg();
}

// The back key opens the settings only while isMatching is false. LoadingPlane::StartLoadScenes
// raises the same flag, so it covers the way into a battle as well as the search for an opponent.
void MainInterface::Update() {
    if (!engine::Input::BackPressed() || isMatching) return;
    if (UIMainController* ui = UIMainController::instance.get()) ui->Push(UIType::SettingPlane);
}

// ---------------------------------------------------------------- heads

void MainInterface::CreateRoleHeroHeadInfo() {
    // The row is rebuilt from nothing on each call. Without a manager it returns first, so the
    // existing heads stay.
    MainUIManager* manager = MainUIManager::instance.get();
    if (!manager) return;
    for (auto& head : mainInterfaceHeroHeadItemList)
        if (head) engine::GameObject::Destroy(&head->gameObject());
    // Has to be emptied before the loop below, which takes the list's size as the next free slot.
    mainInterfaceHeroHeadItemList.clear();
    const int count = static_cast<int>(manager->charactersList.size());
    if (mainInterfaceHeroHeadItemPrefab) {
        engine::Transform* parent = mainInterfaceHeroHeadItemParent ? &mainInterfaceHeroHeadItemParent->transform() : nullptr;
        // The last character is the coming-soon entry and gets no head. An empty list gives a
        // limit of -1, so the loop does not run.
        for (int i = 0; i < count - 1; ++i) {
            PlayerControl* hero = manager->HeroAt(i);
            if (!hero) continue;
            engine::GameObject* go = engine::Instantiate(*mainInterfaceHeroHeadItemPrefab, parent);
            go->transform().SetLocalScale(glm::vec3(1.0f));
            go->transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
            // The slot is the number of heads kept so far, not i, so a missing hero leaves no gap.
            // With a spacing of 100 and hero 1 missing, heroes 0 and 2 stand at 0 and 100.
            if (auto* rt = go->GetComponent<engine::ui::RectTransform>())
                rt->SetAnchoredPosition(glm::vec2(heroHeadItemSpacing * static_cast<float>(mainInterfaceHeroHeadItemList.size()), 0.0f));
            go->SetActive(true);
            auto* head = go->GetComponent<MainInterfaceHeroHeadItem>();
            if (!head) continue;
            head->selfHeroId = hero->_id;
            if (head->heroHeadImg) head->heroHeadImg->SetSprite(hero->_portrait);
            mainInterfaceHeroHeadItemList.emplace_back(head);
        }
    }
    // Sent after the new heads are in place, with the id of the current hero.
    // UpdateShowRoleMessage sends the same event when the shown hero changes.
    if (PlayerControl* shown = manager->CurrentPlayerControl())
        EventDispatcher::GetInstance()->GetEventManagerInstance()->TriggerEvent(
            EventStringEnum::OnMainInterfaceHeroSelectedChanged, shown->_id);
    else
        engine::Log::Info("player control is null");
}

void MainInterface::ChangeSelectedHeroId(int heroId) {
    if (MainUIManager* manager = MainUIManager::instance.get()) manager->ChangeSelectedCharacterById(heroId);
}

// ---------------------------------------------------------------- showing

void MainInterface::UpdateShowRoleMessage(PlayerControl* hero, bool isLastUnlocked, const std::string& lastRoleName) {
    // The hero may be null: the buttons and notices are still updated, but the price, the name and
    // the skill items keep their last contents and no event is sent.
    currentPlayerControl = hero;
    MainUIManager* manager = MainUIManager::instance.get();
    // The state comes from the manager's current choice, not from the hero passed in, so the
    // manager has to have moved its selection before this is called. Without a manager the state
    // is Unknown, which hides the play, unlock and notice buttons alike.
    const RoleState state = manager ? manager->CurrentChooseRoleState() : RoleState::Unknown;
    SetShown(playBtn, state == RoleState::Unlocked);
    SetShown(onlinePlayBtn, state == RoleState::Unlocked);
    // A locked hero shows one of two things: the unlock button when the hero before it is owned,
    // or else the notice further down that names the one to unlock first.
    SetShown(unlockRoleBtn, state == RoleState::Locked && isLastUnlocked);
    if (unlockRoleCostTxt && hero) unlockRoleCostTxt->SetText(std::to_string(hero->_price));
    SetShown(lastRoleLockedTipsBtn, state == RoleState::Locked && !isLastUnlocked);
    if (lastRoleNameTxt) lastRoleNameTxt->SetText(Upper(lastRoleName));
    SetShown(commingSoonObj.get(), state == RoleState::CommingSoon);
    SetShown(playerNameObj.get(), state != RoleState::CommingSoon);
    if (hero && state != RoleState::CommingSoon) SetChildText(playerNameObj.get(), Upper(hero->_name));
    if (roleArchetypeTxt) {
        // The label is looked up by hero id, so heroArchetypes has to be in id order. An id
        // outside the list, or a coming-soon entry, writes an empty text so that the previous
        // hero's label does not linger.
        const bool known = hero && hero->_id >= 0 && hero->_id < static_cast<int>(heroArchetypes.size());
        roleArchetypeTxt->SetText(known && state != RoleState::CommingSoon ? heroArchetypes[static_cast<size_t>(hero->_id)] : "");
    }

    if (hero) {
        // Items are matched by the skill each one carries, not by position, so their order in the
        // list is free. An item set to Unknown is left untouched.
        for (auto& item : roleSkillUpgradeItemsList) {
            if (!item) continue;
            switch (item->roleSkill) {
                case RoleSkill::Health:
                    // The three values are the price, the present value and its share of the
                    // game-wide maximum: a hero at half of MaximumPlayerHealth passes 0.5. The
                    // other skills follow the same pattern.
                    item->SetValues(static_cast<float>(hero->_healthUpPrice), hero->_healthU, hero->_healthU / Config::MaximumPlayerHealth);
                    break;
                case RoleSkill::PunchPower:
                    item->SetValues(static_cast<float>(hero->_punchUpgradePrice), hero->_punchPowerU,
                                    hero->_punchPowerU / Config::MaximumPlayerPunchPower);
                    break;
                case RoleSkill::KickPower:
                    item->SetValues(static_cast<float>(hero->_kickUpgradePrice), hero->_kickPowerU,
                                    hero->_kickPowerU / Config::MaximumPlayerKickPower);
                    break;
                case RoleSkill::WeaponPower:
                    item->SetValues(static_cast<float>(hero->_weaponTecUpPrice), hero->_weaponTecniqueU,
                                    hero->_weaponTecniqueU / Config::MaximumPlayerWeaponTecnique);
                    break;
                case RoleSkill::DefenceSkill:
                    // The cast comes before the division, so the share keeps its fraction whatever
                    // number type the maximum has.
                    item->SetValues(static_cast<float>(hero->_defenceSkillUpgradePrice), static_cast<float>(hero->_defenceSkill),
                                    static_cast<float>(hero->_defenceSkill) / Config::MaximumPlayerDefenceSkill);
                    break;
                case RoleSkill::Unknown: break;
            }
        }
        EventDispatcher::GetInstance()->GetEventManagerInstance()->TriggerEvent(
            EventStringEnum::OnMainInterfaceHeroSelectedChanged, hero->_id);
    } else {
        engine::Log::Info("player control is null");
    }
}

// The counterpart of UpdateShowRoleMessage, with the state again read from the manager's current
// choice. A null weapon still updates the buttons and plates, but the name, price, index and
// upgrade items keep what they showed.
void MainInterface::UpdateShowWeaponMessage(WeaponItemInMainUI* weapon, bool isLastUnlocked, const std::string& lastWeaponName) {
    currentWeaponControl = weapon;
    MainUIManager* manager = MainUIManager::instance.get();
    const WeaponState state = manager ? manager->CurrentChooseWeaponState() : WeaponState::Unknown;
    SetShown(unlockWeaponBtn, state == WeaponState::Locked && isLastUnlocked);
    if (unlockWeaponPriceTxt && weapon) unlockWeaponPriceTxt->SetText(std::to_string(weapon->price));
    SetShown(lastWeaponLockedTipsBtn, state == WeaponState::Locked && !isLastUnlocked);
    if (lastWeaponNameTxt) lastWeaponNameTxt->SetText(Upper(lastWeaponName));
    SetShown(weaponOwnedObj.get(), state == WeaponState::Unlocked);
    SetShown(weaponNameObj.get(), state != WeaponState::CommingSoon);
    if (weapon) SetChildText(weaponNameObj.get(), Upper(weapon->weaponName));
    // Ids start at 0 and the label at 1, so id 2 in a list of 8 reads "3 / 8".
    if (weaponIndexTxt && weapon && manager)
        weaponIndexTxt->SetText(std::to_string(weapon->id + 1) + " / " + std::to_string(manager->weaponItemList.size()));
    if (!weapon) return;
    for (auto& item : weaponSkillUpgradeItemsList) {
        if (!item) continue;
        switch (item->weaponSkill) {
            case WeaponSkill::Damage:
                // The limit passed as a number is currentWeaponMaxDamage, but the bar is measured
                // against maxDamage. With damage 20, a current limit of 20 and a maxDamage of 80,
                // the bar gets 0.25 although the current limit is reached. The floor of 1 prevents
                // a division by zero.
                item->SetValues(weapon->upgradeDamageInitPrice, weapon->currentWeaponDamage, weapon->currentWeaponMaxDamage,
                                static_cast<float>(weapon->currentWeaponDamage) / static_cast<float>(std::max(1, weapon->maxDamage)));
                break;
            case WeaponSkill::Durability:
                item->SetValues(weapon->upgradeDurabilityInitPrice, weapon->currentWeaponDurability,
                                weapon->currentWeaponMaxDurability,
                                static_cast<float>(weapon->currentWeaponDurability) /
                                    static_cast<float>(std::max(1, weapon->maxDurability)));
                break;
            case WeaponSkill::SpawnRate:
                // Unlike the two cases above, the price comes from a call, and the same
                // maxSpawnRate serves as both the limit and the divisor.
                item->SetValues(weapon->NextSpawnRatePrice(), weapon->currentWeaponSpawnRate, weapon->maxSpawnRate,
                                static_cast<float>(weapon->currentWeaponSpawnRate) /
                                    static_cast<float>(std::max(1, weapon->maxSpawnRate)));
                break;
            case WeaponSkill::Unknown: break;
        }
    }
}

// The map is kept so that OnClickChangeMapBtn can open the map window on it. A null map leaves the
// old name standing, and the online lock is still checked.
void MainInterface::UpdateMapItemShowingData(MapItemData* mapItemData) {
    currentMapItemData = mapItemData;
    if (mapNameTxt && mapItemData) mapNameTxt->SetText(Upper(mapItemData->mapName));
    if (MainUIManager* manager = MainUIManager::instance.get()) CheckForOnlineModeLockedTips(manager->totalMapLevelStarNum);
}

// Six stars open the online mode, and nothing here closes it again: a later call with fewer stars
// leaves it open. With 4 stars the notice stays up and reads 4/6.
void MainInterface::CheckForOnlineModeLockedTips(int totalStars) {
    if (totalStars > 5) isOnlineModeUnlocked = true;
    SetShown(onlineModeLockedTipsObj.get(), !isOnlineModeUnlocked);
    if (!isOnlineModeUnlocked && onlineModeStarNumTxt)
        onlineModeStarNumTxt->SetText("<color=#ffc619>" + std::to_string(totalStars) + "</color>/6");
}

// ---------------------------------------------------------------- pages

void MainInterface::ShowMainFirstPlane(int planeIndex) {
    // Page 0 is the heroes and page 1 the weapons. Any other index is ignored before a running
    // glide is stopped.
    if (planeIndex != 0 && planeIndex != 1) return;
    // These are references to the stored handles, so the assignment further down puts the new
    // routine into the right member, where the next call can stop it.
    engine::Coroutine& leaving = planeIndex == 1 ? _heroPageRoutine : _weaponPageRoutine;
    engine::Coroutine& coming = planeIndex == 1 ? _weaponPageRoutine : _heroPageRoutine;
    // Both routines are stopped, not just the one of the page being left. Otherwise a quick switch
    // there and back within the 0.2 s wait could let an older routine wake up and start its
    // animations over.
    StopCoroutine(leaving);
    StopCoroutine(coming);
    shownPlane = planeIndex;
    SetTabs(planeIndex);
    coming = StartCoroutine(ShowPlaneRoutine(planeIndex));
    if (CameraMove* camera = CameraMove::instance.get()) camera->SetCameraMove(planeIndex == 1);
}

// The index is compared with each tab separately, so exactly one tab lights up for 0 or 1.
void MainInterface::SetTabs(int planeIndex) {
    const engine::Color on(1.0f, 0.55f, 0.11f, 1.0f), off(0.26f, 0.30f, 0.40f, 1.0f);
    if (roleTabImg) roleTabImg->SetColor(planeIndex == 0 ? on : off);
    if (weaponTabImg) weaponTabImg->SetColor(planeIndex == 1 ? on : off);
}

// Swaps the pages at once, puts the incoming parts into their starting pose, and after a short
// wait lets the animators bring them in. The page being left gets no closing animation.
engine::Routine MainInterface::ShowPlaneRoutine(int planeIndex) {
    const bool weapons = planeIndex == 1;
    engine::Animator* slide = weapons ? weaponUpgradeItemListMoveAnimator.get() : roleUpgradeItemListMoveAnimator.get();
    std::vector<engine::Ref<engine::Animator>>& scales = weapons ? weaponUpgradePlaneScales : roleUpgradePlaneScales;
    // The weapon holder belongs to the manager, outside both pages, so it has to be switched
    // separately to follow the weapon page.
    if (MainUIManager* manager = MainUIManager::instance.get(); manager && manager->_weaponHolder)
        manager->_weaponHolder->SetActive(weapons);
    SetShown((weapons ? roleUpgradePlane : weaponUpgradePlane).get(), false);
    SetShown((weapons ? weaponUpgradePlane : roleUpgradePlane).get(), true);
    if (slide) {
        // The animator is off while the list is parked by hand, so that it cannot write over the
        // start position during the wait.
        slide->SetEnabled(false);
        if (auto* rt = slide->GetComponent<engine::ui::RectTransform>()) rt->SetAnchoredPosition(glm::vec2(-380.0f, 11.0f));
    }
    for (auto& a : scales) {
        if (!a) continue;
        a->SetEnabled(false);
        // Scale zero keeps these parts invisible until their animation starts.
        a->transform().SetLocalScale(glm::vec3(0.0f));
    }
    co_await engine::Wait(0.2f);
    if (slide) {
        // Enabled again before Play, since it was switched off for the parking above.
        slide->SetEnabled(true);
        slide->Play("MainMoveAnimator");
    }
    for (auto& a : scales) {
        if (!a) continue;
        a->SetEnabled(true);
        // Full size is restored here by hand, so a part does not depend on its animation to become
        // visible again.
        a->transform().SetLocalScale(glm::vec3(1.0f, 1.0f, 0.0f));
        a->Play("MainScale");
    }
}

// ---------------------------------------------------------------- buttons

void MainInterface::OnClickPlayBtn() {
    // While a match asked for by the settlement is still waiting for OnEnable to take it up, a
    // press on Play is dropped without a sound.
    if (GlobalVariables::isNeedMatchingFromSettlement) return;
    PlaySound(1);
    OnClickChangeMapBtn();
}

void MainInterface::OnClickChangeMapBtn() {
    PlaySound(0);
    UIMainController* ui = UIMainController::instance.get();
    if (!ui) return;
    // The window is pushed before its instance is looked up, because opening it may be what
    // creates it. The current map is handed over afterwards and can still be null if no map has
    // been shown.
    ui->Push(UIType::MapChoosePlane);
    if (MapChoosePlane* window = MapChoosePlane::instance.get()) window->OnOpenMapChoosePlane(currentMapItemData);
}

void MainInterface::OnClickOnlinePlayBtn() {
    PlaySound(0);
    // The flag is the one CheckForOnlineModeLockedTips raises at six stars. While it is down, a
    // press only brings up the hint and no search begins.
    if (!isOnlineModeUnlocked) {
        if (GlobalTipsListener* tips = GlobalTipsListener::instance.get())
            tips->CreateGlobalTips("YOU NEED TO GET <color=#ffc619>6</color> STARS TO UNLOCK ONLINE MODE...", true);
        return;
    }
    StartMatching();
}

// Has two ways in: with a matching plane in the scene the search is handed to that plane, and
// without one an opponent is drawn here and the battle starts directly. If a match is already
// under way, the first test fails and the second returns, so neither way runs.
void MainInterface::StartMatching() {
    if (matchingPlane && !isMatching) {
        matchingPlane->gameObject().SetActive(true);
        matchingPlane->InitMatching();
        return;
    }
    MainUIManager* manager = MainUIManager::instance.get();
    if (!manager || isMatching) return;
    // Any playable hero may be the opponent (the list ends with the coming-soon entry).
    const int playable = static_cast<int>(manager->charactersPrefabList.size()) - 1;
    // With 5 entries playable is 4, and the heroes sit at 0 to 3. A list with nothing but the
    // coming-soon entry, or none at all, returns before isMatching is raised, so the back key
    // keeps working.
    if (playable <= 0) return;
    isMatching = true;
    // The pick is a position in the prefab list, and that same number is stored as the opponent's
    // id.
    const int pick = engine::Random::Range(0, playable);
    const std::string& path = manager->charactersPrefabList[static_cast<size_t>(pick)].path;
    GlobalVariables::_enemyIdToPlayerId_OnlineMode = pick;
    // Keeps what follows the last slash, so "Heroes/Max" gives "Max". Without a slash rfind
    // returns npos, adding 1 wraps it to 0, and the whole path is used.
    GlobalVariables::matchingEnmeyInfo_Name = path.substr(path.rfind('/') + 1);
    // Called last, once the opponent's id and name are in the global variables.
    manager->StartGame(nullptr, false, true);
}

void MainInterface::OnClickSettingBtn() {
    PlaySound(0);
    if (UIMainController* ui = UIMainController::instance.get()) ui->Push(UIType::SettingPlane);
}

// Only the direction is passed on. What happens at either end of the list is left to the manager,
// and the same goes for the other three arrows.
void MainInterface::OnClickNextHeroBtn() {
    PlaySound(0);
    if (MainUIManager* manager = MainUIManager::instance.get()) manager->ChangeSelectCharacter(1);
}

void MainInterface::OnClickPreviousHeroBtn() {
    PlaySound(0);
    if (MainUIManager* manager = MainUIManager::instance.get()) manager->ChangeSelectCharacter(-1);
}

void MainInterface::OnClickNextWeaponBtn() {
    PlaySound(0);
    if (MainUIManager* manager = MainUIManager::instance.get()) manager->ChangeSelectWeapon(1);
}

void MainInterface::OnClickPreviousWeaponBtn() {
    PlaySound(0);
    if (MainUIManager* manager = MainUIManager::instance.get()) manager->ChangeSelectWeapon(-1);
}

// Pressing the tab of the page already on show is not filtered out, so its entry animation plays
// again.
void MainInterface::OnClickWeaponPageBtn() {
    PlaySound(0);
    ShowMainFirstPlane(1);
}

void MainInterface::OnClickRolePageBtn() {
    PlaySound(0);
    ShowMainFirstPlane(0);
}

// There is no click sound up front: the manager reports the outcome, and sound 4 marks success and
// sound 0 a refusal. The callback captures nothing, so it does not depend on this interface still
// being alive when it runs.
void MainInterface::OnClickUnlockRoleBtn() {
    if (MainUIManager* manager = MainUIManager::instance.get())
        manager->UnlockCharacter([](bool ok) { PlaySound(ok ? 4 : 0); });
}

// Follows the same pattern as the hero unlock, so both purchases sound alike.
void MainInterface::OnClickUnlockWeaponBtn() {
    if (MainUIManager* manager = MainUIManager::instance.get())
        manager->UnLockWeapon([](bool ok) { PlaySound(ok ? 4 : 0); });
}

}  // namespace game
