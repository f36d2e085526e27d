#pragma once
// The menu's home window: the hero page and the weapon page on one 3D stage, the play, duel
// and settings buttons, the diamond counter. It only shows and forwards: the menu manager
// decides states and prices and does the buying.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/fighters/PlayerControl.h"
#include "game/menus/MainInterfaceHeroHeadItem.h"
#include "game/menus/MapItemData.h"
#include "game/menus/RoleSkillUpgradeItem.h"
#include "game/menus/WeaponItemInMainUI.h"
#include "game/menus/WeaponSkillUpgradeItem.h"
#include "game/ui/UIBaseWindow.h"

namespace game { class MatchingPlane; }

namespace game {

class MainInterface : public UIBaseWindow {
    RUMBLE_COMPONENT(MainInterface)
public:
    static inline engine::Ref<MainInterface> instance;

    // Scene data.
    engine::Ref<engine::ui::Button> goNextBtn, goPreviousBtn;
    engine::Ref<engine::ui::Button> playBtn, onlinePlayBtn, settingBtn;
    engine::Ref<engine::ui::Button> weaponBtn, roleBtn, backRoleBtn;
    engine::Ref<engine::ui::Button> unlockRoleBtn;
    engine::Ref<engine::ui::Text> unlockRoleCostTxt;
    engine::Ref<engine::ui::Button> lastRoleLockedTipsBtn;
    engine::Ref<engine::ui::Text> lastRoleNameTxt;
    engine::Ref<engine::GameObject> playerNameObj;
    engine::Ref<engine::GameObject> commingSoonObj;
    engine::Ref<engine::GameObject> onlineModeLockedTipsObj;
    engine::Ref<engine::ui::Text> onlineModeStarNumTxt;
    engine::Ref<engine::GameObject> roleUpgradePlane, weaponUpgradePlane;
    engine::Ref<engine::ui::Button> unlockWeaponBtn;
    engine::Ref<engine::ui::Text> unlockWeaponPriceTxt;
    engine::Ref<engine::ui::Button> lastWeaponLockedTipsBtn;
    engine::Ref<engine::ui::Text> lastWeaponNameTxt;
    engine::Ref<engine::ui::Button> goWeaponNextBtn, goWeaponPreviousBtn;
    engine::Ref<engine::Animator> weaponUpgradeItemListMoveAnimator, roleUpgradeItemListMoveAnimator;
    std::vector<engine::Ref<engine::Animator>> weaponUpgradePlaneScales, roleUpgradePlaneScales;
    engine::Ref<engine::GameObject> weaponNameObj;
    engine::Asset<engine::Prefab> mainInterfaceHeroHeadItemPrefab;
    engine::Ref<engine::GameObject> mainInterfaceHeroHeadItemParent;
    std::vector<engine::Ref<RoleSkillUpgradeItem>> roleSkillUpgradeItemsList;
    std::vector<engine::Ref<WeaponSkillUpgradeItem>> weaponSkillUpgradeItemsList;
    // Our additions to the screen: the archetype under the hero's name (by hero id), the owned
    // plate of a weapon, "3 / 12" under the weapon's name, the selected street above PLAY and
    // the two page tabs.
    engine::Ref<engine::ui::Text> roleArchetypeTxt;
    std::vector<std::string> heroArchetypes;
    engine::Ref<engine::GameObject> weaponOwnedObj;
    engine::Ref<engine::ui::Text> weaponIndexTxt;
    engine::Ref<engine::ui::Text> mapNameTxt;
    engine::Ref<engine::ui::Image> roleTabImg, weaponTabImg;
    /// Heads stand in a row this far apart (canvas units).
    float heroHeadItemSpacing = 100.0f;

    // State.
    std::vector<engine::Ref<MainInterfaceHeroHeadItem>> mainInterfaceHeroHeadItemList;
    engine::Ref<PlayerControl> currentPlayerControl;
    engine::Ref<WeaponItemInMainUI> currentWeaponControl;
    MapItemData* currentMapItemData = nullptr;  ///< a record of the manager's list, which never resizes
    bool isMatching = false;
    /// The online opponent matching screen (a hidden panel of this window).
    engine::Ref<MatchingPlane> matchingPlane;
    bool isOnlineModeUnlocked = false;
    /// 0 hero page, 1 weapon page.
    int shownPlane = 0;

    static void Reflect(engine::FieldList<MainInterface>& f);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void OnWindowEnable() override;
    void OnWindowEnter() override;

    // From the menu manager.
    void CreateRoleHeroHeadInfo();
    void UpdateShowRoleMessage(PlayerControl* hero, bool isLastUnlocked, const std::string& lastRoleName);
    void UpdateShowWeaponMessage(WeaponItemInMainUI* weapon, bool isLastUnlocked, const std::string& lastWeaponName);
    void UpdateMapItemShowingData(MapItemData* mapItemData);

    void ChangeSelectedHeroId(int heroId);
    void ShowMainFirstPlane(int planeIndex);
    void CheckForOnlineModeLockedTips(int totalStars);

    // Button handlers (also what the autopilot presses).
    void OnClickPlayBtn();
    void OnClickChangeMapBtn();
    void OnClickOnlinePlayBtn();
    void OnClickSettingBtn();
    void OnClickNextHeroBtn();
    void OnClickPreviousHeroBtn();
    void OnClickNextWeaponBtn();
    void OnClickPreviousWeaponBtn();
    void OnClickWeaponPageBtn();
    void OnClickRolePageBtn();
    void OnClickUnlockRoleBtn();
    void OnClickUnlockWeaponBtn();
    /// Shows the matching screen and starts matching. The duel has no matching screen of its
    /// own yet: an opponent is drawn from the heroes at once and the duel starts.
    void StartMatching();

    /// Menu sound n: 0 click, 1 play, 2 upgrade, 4 unlock.
    static void PlaySound(int index);

private:
    engine::Routine ShowPlaneRoutine(int planeIndex);
    engine::Routine MatchingAfter(float seconds);
    void SetTabs(int planeIndex);

    engine::Coroutine _heroPageRoutine, _weaponPageRoutine;
    bool _wired = false;
};

}  // namespace game
