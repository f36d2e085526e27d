#pragma once
// The menu scene's model of the player's progress: the hero and weapon lists with their states,
// buying and upgrading with diamonds, the map and level records, and the hand-over to a battle.
// The main interface shows what it decides and forwards button presses to it.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Reflection.h"
#include "game/core/GameEnums.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/PlayerControl.h"
#include "game/menus/LoadingPlane.h"
#include "game/menus/MapItemData.h"
#include "game/menus/WeaponItemInMainUI.h"
#include "game/ui/UIFader.h"

namespace game {

class MainUIManager : public engine::Component {
    RUMBLE_COMPONENT(MainUIManager)
public:
    static inline engine::Ref<MainUIManager> instance;

    // Scene data.
    engine::Ref<engine::GameObject> _playersHolder;
    engine::Asset<engine::Prefab> upgradeParticle;
    engine::Asset<engine::Prefab> upgradeParticle_Weapon;
    engine::Ref<UIFader> iFader;
    engine::Ref<LoadingPlane> loadingPlane;
    std::vector<OnlineMapAndLevel> onlineMapAndLevels;
    std::vector<MapItemData> mapItemDataList;
    std::vector<engine::Asset<engine::Prefab>> charactersPrefabList;
    engine::Ref<engine::GameObject> _weaponHolder;
    std::vector<engine::Asset<engine::Prefab>> weaponItemPrefabList;

    // State.
    int diffucultyLevel = 0;
    /// Index into mapItemDataList of the selected map, -1 when none (a pointer would dangle if
    /// the list were rebuilt).
    int currentMapItemSelected = -1;
    std::vector<engine::Ref<engine::GameObject>> charactersList;
    std::vector<engine::Ref<engine::GameObject>> weaponItemList;
    int weaponId = 0;
    int _characterInd = 0;
    engine::Ref<PlayerControl> _playerControl;
    RoleState currentChooseRoleState = RoleState::Unknown;
    engine::Ref<WeaponItemInMainUI> _currentWeaponInfoControl;
    WeaponState currentChooseWeaponState = WeaponState::Unknown;
    std::vector<std::string> weaponNameForBreakableList;
    int totalMapLevelStarNum = 0;
    int selectedMapID = 0;

    static void Reflect(engine::FieldList<MainUIManager>& f);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    const std::vector<engine::Ref<engine::GameObject>>& CurrentCharactersList() const { return charactersList; }
    PlayerControl* CurrentPlayerControl() const { return _playerControl.get(); }
    RoleState CurrentChooseRoleState() const { return currentChooseRoleState; }
    WeaponState CurrentChooseWeaponState() const { return currentChooseWeaponState; }
    /// The saved diamond count ("OC").
    static int CurrentDiamondNum();
    /// The selected map's record, or null.
    MapItemData* CurrentMapItemSelected();

    void Init();
    void MapLevelData();
    void ChangeSelectCharacter(int step);
    void ChangeSelectedCharacterById(int heroId);
    void UnlockCharacter(const std::function<void(bool)>& callBack);
    void UpgradeRoleSkill(RoleSkill skill);
    bool IsTouchMaxSkillValue(RoleSkill skill, float value) const;
    void ChangeSelectWeapon(int step);
    void UnLockWeapon(const std::function<void(bool)>& callBack);
    void UpgradeWeaponSkill(WeaponSkill skill, int price);
    bool IsTouchMaxWeaponSkillMaxValue(WeaponSkill skill, int value) const;
    void UpdateDiamondNum(int change);
    void NoEnoughDiamond();
    /// Hands the choice to the battle scene and starts loading it. `mapItemData` is null for
    /// the online duel.
    void StartGame(MapItemData* mapItemData, bool isFromMainInterface, bool isFromOnlineMode);
    void LoadLevel();
    void AddWeaponForBreakableList(const std::string& entry);
    void UpdatePlayer(const std::string& key, int value);
    void UpdateWeapon(const std::string& key, int value);

    void LoadRoleCharacters();
    void ChangeCharacter();
    void LoadWeapons();
    void ChangeWeaponItem();
    void SetOnlineMapIdAndLevelMap();

    /// The weapon shown on the weapon page, or null.
    WeaponItemInMainUI* CurrentWeaponInfoControl() const { return _currentWeaponInfoControl.get(); }
    /// Hero at list position `index` (null when out of range or destroyed).
    PlayerControl* HeroAt(int index) const;
    /// Unlocked from the start or bought.
    static bool IsHeroUnlocked(const PlayerControl& hero);

private:
    void SpawnUpgradeEffect(const engine::Asset<engine::Prefab>& effect, engine::GameObject* parent, glm::vec3 localPosition);
};

/// Writes the "purchase" trace event of a purchase that has just been paid: `item` is "hero",
/// "weapon", "heroSkill", "weaponSkill" or "map", `skill` the skill name or null, and the
/// diamonds field the saved count after paying. Every purchase in the menus goes through here.
void TracePurchase(const char* item, int id, const char* skill, int price);

}  // namespace game
