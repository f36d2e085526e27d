// The menu manager: hero and weapon lists, buying, the map records and the hand-over to a battle.
#include "game/menus/MainUIManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/fighters/PlayerControl.h"
#include "game/menus/BattleHandOver.h"
#include "game/menus/GlobalTipsListener.h"
#include "game/menus/LoadingPlane.h"
#include "game/menus/MainInterface.h"
#include "game/menus/WeaponItemInMainUI.h"
#include "game/ui/DestroyItemDelayTime.h"
#include "game/ui/UIFader.h"
#include "game/ui/UIMainController.h"

namespace game {

// Holds the menu's heroes and weapons as live objects and tracks which of each is shown. Start
// opens the home window, loads both lists and then the map records. ChangeCharacter and
// ChangeWeaponItem are the centre: they switch the models, set the Locked or Unlocked state, pass
// it to MainInterface and raise the diamond event, on which the skill rows check themselves.
// Purchases save first and redraw after, since the redraw reads the saved data back. StartGame
// packs the selection into a BattleHandOver and starts loading the battle.
RUMBLE_REGISTER_COMPONENT(MainUIManager);

namespace {

// Also raised when the selection changes and the count does not, because the skill rows use this
// event to recheck whether an upgrade is possible for what is now shown.
void RaiseDiamondChanged() {
    EventDispatcher::GetInstance()->GetEventManagerInstance()->TriggerEvent(EventStringEnum::OnPlayerDiamondNumChanged);
}

// Gives the word written to the purchase trace. Unknown and values outside the enum both end at
// the last return.
const char* RoleSkillName(RoleSkill s) {
    switch (s) {
        case RoleSkill::Health: return "Health";
        case RoleSkill::PunchPower: return "PunchPower";
        case RoleSkill::KickPower: return "KickPower";
        case RoleSkill::WeaponPower: return "WeaponPower";
        case RoleSkill::DefenceSkill: return "DefenceSkill";
        case RoleSkill::Unknown: break;
    }
    return "Unknown";
}

const char* WeaponSkillName(WeaponSkill s) {
    switch (s) {
        case WeaponSkill::Damage: return "Damage";
        case WeaponSkill::Durability: return "Durability";
        case WeaponSkill::SpawnRate: return "SpawnRate";
        case WeaponSkill::Unknown: break;
    }
    return "Unknown";
}

// Saved count key, price and cap of a hero skill. A defence upgrade has no count of its own and
// is bought exactly like a health upgrade.
struct RoleSkillRule {
    std::string key;
    int price = 0;
    float cap = 0.0f;
};

// Fills out with a copy of the hero's current price. For Unknown it returns false and leaves out
// untouched, so the caller must test the result before using the key.
bool RuleFor(RoleSkill skill, const PlayerControl& hero, RoleSkillRule& out) {
    switch (skill) {
        case RoleSkill::Health:
        case RoleSkill::DefenceSkill:
            out = {DataFunctions::KeyHeroHealthUpgrades(hero._id), hero._healthUpPrice, Config::MaximumPlayerHealth};
            return true;
        case RoleSkill::PunchPower:
            out = {DataFunctions::KeyHeroPunchPowerUpgrades(hero._id), hero._punchUpgradePrice, Config::MaximumPlayerPunchPower};
            return true;
        case RoleSkill::KickPower:
            out = {DataFunctions::KeyHeroKickPowerUpgrades(hero._id), hero._kickUpgradePrice, Config::MaximumPlayerKickPower};
            return true;
        case RoleSkill::WeaponPower:
            out = {DataFunctions::KeyHeroWeaponTecniqueUpgrades(hero._id), hero._weaponTecUpPrice,
                   Config::MaximumPlayerWeaponTecnique};
            return true;
        case RoleSkill::Unknown: break;
    }
    return false;
}

}  // namespace

// Call it after paying, because the diamond count is read here: buying a hero for 300 out of 500
// should report 200 left. A null skill, used for whole heroes and weapons, is written as an empty
// JSON value.
void TracePurchase(const char* item, int id, const char* skill, int price) {
    engine::Trace::Emit("purchase", {{"item", item},
                                     {"id", id},
                                     {"skill", skill ? engine::Json(skill) : engine::Json()},
                                     {"price", price},
                                     {"diamonds", MainUIManager::CurrentDiamondNum()}});
}

void MainUIManager::Reflect(engine::FieldList<MainUIManager>& f) {
    using M = MainUIManager;
    f.Add("_playersHolder", &M::_playersHolder).Add("upgradeParticle", &M::upgradeParticle);
    f.Add("upgradeParticle_Weapon", &M::upgradeParticle_Weapon).Add("iFader", &M::iFader);
    f.Add("loadingPlane", &M::loadingPlane).Add("onlineMapAndLevels", &M::onlineMapAndLevels);
    f.Add("mapItemDataList", &M::mapItemDataList).Add("charactersPrefabList", &M::charactersPrefabList);
    f.Add("_weaponHolder", &M::_weaponHolder).Add("weaponItemPrefabList", &M::weaponItemPrefabList);
}

// The widgets reach the manager through this pointer and cope with null, so it may be missing
// while the scene is being set up or torn down.
void MainUIManager::Awake() { instance = this; }

void MainUIManager::OnDestroy() {
    // Leaves the pointer alone if another manager has already taken it over.
    if (instance.get() == this) instance = nullptr;
}

// The home window is pushed just when no window is current, so one that is already open is not
// covered. Loading follows, because it reports the shown hero, weapon and map to the main
// interface.
void MainUIManager::Start() {
    // The main interface is the menu's home window; the other windows open over it.
    if (UIMainController* ui = UIMainController::instance.get(); ui && ui->GetCurrentUIType() == UIType::UnKnown)
        ui->Push(UIType::MainInterface);
    Init();
    if (iFader) {
        iFader->gameObject().SetActive(true);
        iFader->Fade(UIFader::FADE::FadeIn, 1.0f, 0.3f);
    }
    MapLevelData();
}

// The diamond balance is stored under the orange count key. It is read from the store on each call
// and not cached, so it is correct right after a save and works without a manager instance.
int MainUIManager::CurrentDiamondNum() { return DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()); }

// Null when nothing is selected, which is index -1. The pointer refers into mapItemDataList, so it
// holds as long as that vector is not resized.
MapItemData* MainUIManager::CurrentMapItemSelected() {
    if (currentMapItemSelected < 0 || currentMapItemSelected >= static_cast<int>(mapItemDataList.size())) return nullptr;
    return &mapItemDataList[static_cast<size_t>(currentMapItemSelected)];
}

// Null for an index outside the list, a destroyed object or one without a PlayerControl. Several
// callers pass a hero id here, which works while each hero's id equals its position in the list.
PlayerControl* MainUIManager::HeroAt(int index) const {
    if (index < 0 || index >= static_cast<int>(charactersList.size()) || !charactersList[static_cast<size_t>(index)]) return nullptr;
    return charactersList[static_cast<size_t>(index)]->GetComponent<PlayerControl>();
}

// A hero counts as owned through its own flag, which needs no save entry, or through a stored
// purchase.
bool MainUIManager::IsHeroUnlocked(const PlayerControl& hero) {
    return hero._unlocked || DataFunctions::GetIntData(DataFunctions::KeyHeroUnlocked(hero._id)) != 0;
}

void MainUIManager::Init() {
    // The time scale is global and outlives a scene, so a pause or slow motion left over from a
    // battle would otherwise carry on in the menu.
    engine::Time::timeScale = 1.0f;
    diffucultyLevel = DataFunctions::GetIntData(DataFunctions::KeyDifficulty());
    LoadRoleCharacters();
    LoadWeapons();
    // First start: the default volumes, stored once.
    if (DataFunctions::GetIntData(DataFunctions::KeyDefaultVolumesStored()) != 1) {
        DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), 0.7f);
        DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), 1.0f);
        // This mark keeps later starts from writing the defaults over volumes the player has
        // chosen since.
        DataFunctions::SaveData(DataFunctions::KeyDefaultVolumesStored(), 1);
    }
    // Comes after the defaults are stored, so on a first start they are already there when the
    // sound manager sets its volumes.
    if (SoundMusicManager* sound = SoundMusicManager::instance.get()) {
        sound->InitMusicAndSoundVolume();
        sound->PlayMusic(0);
    }
    // Comes after LoadRoleCharacters, when the hero list is complete.
    if (MainInterface* ui = MainInterface::instance.get()) ui->CreateRoleHeroHeadInfo();
}

// ---------------------------------------------------------------- heroes

void MainUIManager::LoadRoleCharacters() {
    // Old instances are destroyed first so that a second load does not leave two sets of heroes on
    // the stage.
    for (auto& hero : charactersList)
        if (hero) engine::GameObject::Destroy(hero.get());
    charactersList.clear();
    engine::Transform* holder = _playersHolder ? &_playersHolder->transform() : nullptr;
    for (const auto& prefab : charactersPrefabList) {
        // A skipped entry moves the following heroes up: prefabs A, empty, B give B position 1.
        // Since ids are used as positions elsewhere, a gap in the middle would break that match.
        if (!prefab) continue;
        engine::GameObject* hero = engine::Instantiate(*prefab, holder);
        hero->transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        // A model on a stage, not a fighter: it stands where it is put.
        if (auto* body = hero->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
        charactersList.emplace_back(hero);
    }
    // The first hero is the fallback when nothing was saved or no loaded hero has the saved id.
    // The search compares ids and then keeps the position.
    _characterInd = 0;
    if (DataFunctions::HasData(DataFunctions::KeySelectedCharacterId())) {
        const int saved = DataFunctions::GetIntData(DataFunctions::KeySelectedCharacterId());
        for (int i = 0; i < static_cast<int>(charactersList.size()); ++i)
            if (PlayerControl* hero = HeroAt(i); hero && hero->_id == saved) {
                _characterInd = i;
                break;
            }
    }
    ChangeCharacter();
}

// Brings the models, the state and the interface in line with _characterInd. Call it after each
// change of the index or of the hero's unlock data, since nothing else here updates
// currentChooseRoleState.
void MainUIManager::ChangeCharacter() {
    _playerControl = HeroAt(_characterInd);
    for (int i = 0; i < static_cast<int>(charactersList.size()); ++i) {
        engine::GameObject* hero = charactersList[static_cast<size_t>(i)].get();
        if (!hero || hero->transform().childCount() == 0) continue;
        engine::Transform* model = hero->transform().GetChild(0);
        // The hero object and its model root stay active; just the root's first two children are
        // switched. A model with fewer children is handled by the min.
        for (int c = 0; c < std::min(2, model->childCount()); ++c) model->GetChild(c)->gameObject().SetActive(i == _characterInd);
    }
    // Stays true with an empty name unless the shown hero is locked, so the other states name no
    // hero that must be bought first.
    bool isLastUnlocked = true;
    std::string lastName;
    PlayerControl* hero = _playerControl.get();
    if (!hero) {
        currentChooseRoleState = RoleState::Unknown;
    } else if (_characterInd == static_cast<int>(charactersList.size()) - 1) {
        // The last place in the list is the "coming soon" slot, tested before ownership. With six
        // heroes that is index 5, and it stays so even if that hero is marked as unlocked.
        currentChooseRoleState = RoleState::CommingSoon;
    } else {
        hero->SetValues();
        if (IsHeroUnlocked(*hero)) {
            currentChooseRoleState = RoleState::Unlocked;
        } else {
            currentChooseRoleState = RoleState::Locked;
            // Heroes are bought in order, so a locked hero looks at the one before it: id 3 asks
            // for the hero at position 2 and passes on its name and whether it is owned.
            if (PlayerControl* previous = HeroAt(hero->_id - 1)) {
                lastName = previous->_name;
                isLastUnlocked = previous->_unlocked ||
                                 DataFunctions::GetIntData(DataFunctions::KeyHeroUnlocked(previous->_id)) == 1;
            } else {
                // No hero stands before this one, as with id 0, so the position asked for is -1.
                // The interface gets false and an empty name.
                isLastUnlocked = false;
            }
        }
    }
    // The state must be set before this call and before the event, because the skill rows read
    // CurrentChooseRoleState when the event reaches them.
    if (MainInterface* ui = MainInterface::instance.get()) ui->UpdateShowRoleMessage(hero, isLastUnlocked, lastName);
    RaiseDiamondChanged();
}

void MainUIManager::ChangeSelectCharacter(int step) {
    const int count = static_cast<int>(charactersList.size());
    if (count == 0) return;
    // Leaving one end enters at the other: with six heroes, 5 plus 1 gives 0, and 0 minus 1 gives
    // 5. Larger steps are not carried over: 4 plus 3 also gives 0.
    _characterInd += step;
    if (_characterInd < 0) _characterInd = count - 1;
    if (_characterInd > count - 1) _characterInd = 0;
    ChangeCharacter();
}

void MainUIManager::ChangeSelectedCharacterById(int heroId) {
    // The id is used directly as the list position. An id out of range is ignored, and so is the
    // hero already shown, which avoids a needless redraw.
    if (heroId < 0 || heroId >= static_cast<int>(charactersList.size()) || heroId == _characterInd) return;
    _characterInd = heroId;
    ChangeCharacter();
}

// Buys the hero on show. The price is the one condition tested here; whether the hero is locked
// and its turn has come is up to the caller.
void MainUIManager::UnlockCharacter(const std::function<void(bool)>& callBack) {
    PlayerControl* hero = _playerControl.get();
    if (hero && CurrentDiamondNum() >= hero->_price) {
        // Called before anything is paid or saved, so a callback that reads the diamonds or the
        // hero's state still sees the values from before the purchase.
        if (callBack) callBack(true);
        const int id = hero->_id, price = hero->_price;
        UpdateDiamondNum(-price);
        // Must be saved before ChangeCharacter, which reads it to move the hero from Locked to
        // Unlocked. The event raised by the payment just above still finds the hero locked;
        // ChangeCharacter raises it once more with the new state.
        DataFunctions::SaveData(DataFunctions::KeyHeroUnlocked(id), 1);
        TracePurchase("hero", id, nullptr, price);
        ChangeCharacter();
    } else {
        NoEnoughDiamond();
        if (callBack) callBack(false);
    }
}

// Adds one to the skill's saved upgrade count and takes the price. Diamonds, cap and lock state
// are not tested here, so the caller must have done so, as RoleSkillUpgradeItem does.
void MainUIManager::UpgradeRoleSkill(RoleSkill skill) {
    if (PlayerControl* hero = _playerControl.get()) {
        RoleSkillRule rule;
        int price = 0;
        if (RuleFor(skill, *hero, rule)) {
            UpdatePlayer(rule.key, DataFunctions::GetIntData(rule.key) + 1);
            // The price was copied into the rule before UpdatePlayer ran the hero's SetValues, so
            // the player pays the price that was valid before this upgrade.
            price = rule.price;
        }
        // For an unknown skill the price is still 0: the balance stays the same and no purchase is
        // traced, but the event still goes out.
        UpdateDiamondNum(-price);
        if (price != 0) TracePurchase("heroSkill", hero->_id, RoleSkillName(skill), price);
    }
    SpawnUpgradeEffect(upgradeParticle, _playersHolder.get(), glm::vec3(0.0f));
}

// Reaching the cap exactly counts as the maximum. Defence is measured against the health cap, in
// line with RuleFor, which sells it as a health upgrade.
bool MainUIManager::IsTouchMaxSkillValue(RoleSkill skill, float value) const {
    switch (skill) {
        case RoleSkill::Health:
        case RoleSkill::DefenceSkill: return value >= Config::MaximumPlayerHealth;
        case RoleSkill::PunchPower: return value >= Config::MaximumPlayerPunchPower;
        case RoleSkill::KickPower: return value >= Config::MaximumPlayerKickPower;
        case RoleSkill::WeaponPower: return value >= Config::MaximumPlayerWeaponTecnique;
        case RoleSkill::Unknown: break;
    }
    return false;
}

// Saves first, then lets the hero recompute and redraws it. The arguments true and "" mean that no
// earlier hero is missing, which fits because the skill rows sell upgrades for unlocked heroes.
void MainUIManager::UpdatePlayer(const std::string& key, int value) {
    DataFunctions::SaveData(key, value);
    if (PlayerControl* hero = _playerControl.get()) {
        hero->SetValues();
        if (MainInterface* ui = MainInterface::instance.get()) ui->UpdateShowRoleMessage(hero, true, "");
    }
}

// ---------------------------------------------------------------- weapons

void MainUIManager::LoadWeapons() {
    for (auto& item : weaponItemList)
        if (item) engine::GameObject::Destroy(item.get());
    weaponItemList.clear();
    weaponNameForBreakableList.clear();
    engine::Transform* rack = nullptr;
    // Weapons hang under the holder's first child. Without a holder or a child, rack stays null
    // and they are created without a parent.
    if (_weaponHolder && _weaponHolder->transform().childCount() > 0) rack = _weaponHolder->transform().GetChild(0);
    for (const auto& prefab : weaponItemPrefabList) {
        if (!prefab) continue;
        engine::GameObject* item = engine::Instantiate(*prefab, rack);
        item->transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        weaponItemList.emplace_back(item);
        // Owned weapons go into the list that StartGame hands to the battle; the others join it
        // when they are bought.
        if (auto* info = item->GetComponent<WeaponItemInMainUI>(); info && info->IsOwned())
            AddWeaponForBreakableList(info->BreakableName());
    }
    weaponId = 0;
    ChangeWeaponItem();
    // Hidden once everything is loaded, since the menu begins on the hero page. Hiding the holder
    // leaves the weapon list and the selection intact.
    if (_weaponHolder) _weaponHolder->SetActive(false);
}

// The weapon counterpart of ChangeCharacter, without a "coming soon" slot: the last weapon can be
// bought like the others. An empty list or a missing component gives the Unknown state and passes
// null to the interface.
void MainUIManager::ChangeWeaponItem() {
    WeaponItemInMainUI* shown = nullptr;
    if (weaponId >= 0 && weaponId < static_cast<int>(weaponItemList.size()) && weaponItemList[static_cast<size_t>(weaponId)])
        shown = weaponItemList[static_cast<size_t>(weaponId)]->GetComponent<WeaponItemInMainUI>();
    _currentWeaponInfoControl = shown;
    for (int i = 0; i < static_cast<int>(weaponItemList.size()); ++i) {
        engine::GameObject* item = weaponItemList[static_cast<size_t>(i)].get();
        // Just the item's first child is switched, so the item object itself stays active even
        // when another weapon is shown.
        if (item && item->transform().childCount() > 0) item->transform().GetChild(0)->gameObject().SetActive(i == weaponId);
    }
    bool isLastUnlocked = true;
    std::string lastName;
    if (!shown) {
        currentChooseWeaponState = WeaponState::Unknown;
    } else {
        shown->SetValues();
        if (shown->IsOwned()) {
            currentChooseWeaponState = WeaponState::Unlocked;
        } else {
            currentChooseWeaponState = WeaponState::Locked;
            // The weapon's id serves as its list position: id 4 looks at position 3. Id 0 has no
            // predecessor and ends with isLastUnlocked false and no name.
            const int previous = shown->id - 1;
            WeaponItemInMainUI* prev = nullptr;
            if (previous >= 0 && previous < static_cast<int>(weaponItemList.size()) && weaponItemList[static_cast<size_t>(previous)])
                prev = weaponItemList[static_cast<size_t>(previous)]->GetComponent<WeaponItemInMainUI>();
            if (prev) {
                lastName = prev->weaponName;
                isLastUnlocked = prev->isStartOwned ||
                                 DataFunctions::GetIntData(DataFunctions::KeyWeaponUnlocked(prev->id)) == 1;
            } else {
                isLastUnlocked = false;
            }
        }
    }
    if (MainInterface* ui = MainInterface::instance.get()) ui->UpdateShowWeaponMessage(shown, isLastUnlocked, lastName);
    RaiseDiamondChanged();
}

void MainUIManager::ChangeSelectWeapon(int step) {
    const int count = static_cast<int>(weaponItemList.size());
    if (count == 0) return;
    // Wraps as the hero selection does: with twelve weapons, 11 plus 1 gives 0, and 0 minus 1
    // gives 11.
    weaponId += step;
    if (weaponId < 0) weaponId = count - 1;
    if (weaponId > count - 1) weaponId = 0;
    ChangeWeaponItem();
}

void MainUIManager::UnLockWeapon(const std::function<void(bool)>& callBack) {
    WeaponItemInMainUI* weapon = _currentWeaponInfoControl.get();
    if (weapon && CurrentDiamondNum() >= weapon->price) {
        if (callBack) callBack(true);
        const int id = weapon->id, price = weapon->price;
        UpdateDiamondNum(-price);
        // Saved before ChangeWeaponItem so that its ownership test finds the purchase and sets the
        // state to Unlocked.
        DataFunctions::SaveData(DataFunctions::KeyWeaponUnlocked(id), 1);
        TracePurchase("weapon", id, nullptr, price);
        ChangeWeaponItem();
        // The pointer is still good here because ChangeWeaponItem switches models and destroys
        // nothing. Without this line the new weapon would be missing from the hand-over until the
        // weapons are loaded again.
        AddWeaponForBreakableList(weapon->BreakableName());
    } else {
        NoEnoughDiamond();
        if (callBack) callBack(false);
    }
}

// The price comes from the row that was pressed. As with hero skills, the caller tests diamonds,
// cap and lock state beforehand.
void MainUIManager::UpgradeWeaponSkill(WeaponSkill skill, int price) {
    if (WeaponItemInMainUI* weapon = _currentWeaponInfoControl.get()) {
        const std::string key = skill == WeaponSkill::Unknown
                                    ? std::to_string(weapon->id) + std::string(Config::WW_WeaponSkillUpgrade) + "Unknown"
                                    : DataFunctions::KeyWeaponSkillUpgrades(weapon->id, skill);
        // Comes before the payment so that the weapon's values are already refreshed when the
        // diamond event makes the rows check caps and prices. A saved count of 4 becomes 5.
        UpdateWeapon(key, DataFunctions::GetIntData(key) + 1);
        UpdateDiamondNum(-price);
        TracePurchase("weaponSkill", weapon->id, WeaponSkillName(skill), price);
    }
    SpawnUpgradeEffect(upgradeParticle_Weapon, _weaponHolder.get(), glm::vec3(0.0f, 0.8f, 0.0f));
}

// The caps belong to the weapon on show, while those of the heroes are shared constants. With no
// weapon shown the answer is false, meaning not at the cap.
bool MainUIManager::IsTouchMaxWeaponSkillMaxValue(WeaponSkill skill, int value) const {
    const WeaponItemInMainUI* weapon = _currentWeaponInfoControl.get();
    if (!weapon) return false;
    switch (skill) {
        case WeaponSkill::Damage: return value >= weapon->currentWeaponMaxDamage;
        case WeaponSkill::Durability: return value >= weapon->currentWeaponMaxDurability;
        case WeaponSkill::SpawnRate: return value >= weapon->maxSpawnRate;
        case WeaponSkill::Unknown: break;
    }
    return false;
}

// The order matters: the weapon recomputes from the saved count, and the interface then draws the
// weapon's new values.
void MainUIManager::UpdateWeapon(const std::string& key, int value) {
    DataFunctions::SaveData(key, value);
    if (WeaponItemInMainUI* weapon = _currentWeaponInfoControl.get()) {
        weapon->SetValues();
        if (MainInterface* ui = MainInterface::instance.get())
            ui->UpdateShowWeaponMessage(weapon, true, "");
    }
}

// Keeps each name once, in the order of adding, so an entry that two weapons share is not handed
// to the battle twice.
void MainUIManager::AddWeaponForBreakableList(const std::string& entry) {
    if (std::find(weaponNameForBreakableList.begin(), weaponNameForBreakableList.end(), entry) == weaponNameForBreakableList.end())
        weaponNameForBreakableList.push_back(entry);
}

void MainUIManager::SpawnUpgradeEffect(const engine::Asset<engine::Prefab>& effect, engine::GameObject* parent,
                                       glm::vec3 localPosition) {
    if (!effect) return;
    engine::GameObject* go = engine::Instantiate(*effect, parent ? &parent->transform() : nullptr);
    // Scale and place are set after parenting and in local terms, so the effect sits at the given
    // offset from its parent whatever the prefab had stored.
    go->transform().SetLocalScale(glm::vec3(1.0f));
    go->transform().SetLocalPositionAndRotation(localPosition, engine::Transform::FromEuler({-90.0f, 0.0f, 90.0f}));
    // A prefab may bring its own DestroyItemDelayTime with its own settings, which is then kept
    // and not doubled.
    if (!go->GetComponent<DestroyItemDelayTime>()) go->AddComponent<DestroyItemDelayTime>();
}

// ---------------------------------------------------------------- diamonds

void MainUIManager::UpdateDiamondNum(int change) {
    // Saved before the event because the listeners read the count back from the store.
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), CurrentDiamondNum() + change);
    RaiseDiamondChanged();
}

void MainUIManager::NoEnoughDiamond() {
    if (GlobalTipsListener* tips = GlobalTipsListener::instance.get()) tips->CreateGlobalTips("NOT ENOUGH DIAMOND!!!", false);
}

// ---------------------------------------------------------------- maps and the battle

void MainUIManager::MapLevelData() {
    totalMapLevelStarNum = 0;
    selectedMapID = DataFunctions::GetIntData(DataFunctions::KeyLastSelectedMap());
    // A saved map that no record has (an older save, a removed map) selects the first map.
    if (selectedMapID < 0 || selectedMapID >= static_cast<int>(mapItemDataList.size())) selectedMapID = 0;
    // Stays -1 just when there are no maps, since the selected id was brought into range above.
    currentMapItemSelected = -1;
    for (int i = 0; i < static_cast<int>(mapItemDataList.size()); ++i) {
        MapItemData& map = mapItemDataList[static_cast<size_t>(i)];
        // The selection goes by list position, while the save keys below use the record's own
        // mapId.
        map.isSelected = i == selectedMapID;
        if (map.isSelected) currentMapItemSelected = i;
        map.isUnlocked = map.isUnlockedStart || DataFunctions::GetIntData(DataFunctions::KeyMapUnlocked(map.mapId)) == 1;
        map.levelItemDatasList.clear();
        map.totalMapStars = 0;
        // Levels count from 1, so 0 is free to mean that no level without stars has been found
        // yet.
        int firstWithoutStars = 0;
        for (int level = 1; level <= map.totalLevelNum; ++level) {
            LevelItemData data;
            data.level = level;
            data.levelStarNum = DataFunctions::GetIntData(DataFunctions::KeyMapLevelStars(map.mapId, level));
            map.totalMapStars += data.levelStarNum;
            if (data.levelStarNum == 0 && firstWithoutStars == 0) firstWithoutStars = level;
            map.levelItemDatasList.push_back(data);
        }
        // This is the level the home window's play button continues with. Stars of 3, 2, 0, 0 give
        // level 3; when all ten levels have stars it is 10, the last one.
        map.maxPlayedMapNum = firstWithoutStars != 0 ? firstWithoutStars : map.totalLevelNum;
        totalMapLevelStarNum += map.totalMapStars;
    }
    if (MapItemData* selected = CurrentMapItemSelected())
        if (MainInterface* ui = MainInterface::instance.get()) ui->UpdateMapItemShowingData(selected);
}

// An online battle needs no map record, so mapItemData may be null there. For a normal battle a
// null record stops the start before anything is handed over.
void MainUIManager::StartGame(MapItemData* mapItemData, bool isFromMainInterface, bool isFromOnlineMode) {
    if (!isFromOnlineMode && !mapItemData) {
        engine::Log::Error("MainUIManager.StartGame: a normal battle needs its map record; nothing started");
        return;
    }
    // The same hand-over the command line's battle flags make, so the two cannot drift apart.
    BattleHandOver handOver;
    handOver.heroIndex = _characterInd;
    // Without a shown hero the id is -1, while heroIndex still carries the list position.
    handOver.heroId = _playerControl ? _playerControl->_id : -1;
    handOver.online = isFromOnlineMode;
    handOver.ownedWeapons = weaponNameForBreakableList;
    if (!isFromOnlineMode) {
        handOver.mapName = mapItemData->mapName;
        handOver.mapId = mapItemData->mapId;
        handOver.mapCount = static_cast<int>(mapItemDataList.size());
        handOver.levelCount = mapItemData->totalLevelNum;
        // From the home window the battle takes the first level without stars; from elsewhere it
        // takes the level last chosen on that map.
        handOver.level = isFromMainInterface ? mapItemData->maxPlayedMapNum : mapItemData->lastChoosedLevel;
    }
    HandOverToBattle(handOver);
    // Comes after the hand-over, so the map and level drawn here are the last ones written to the
    // global variables.
    if (isFromOnlineMode) SetOnlineMapIdAndLevelMap();
    if (LoadingPlane* loading = loadingPlane.get()) {
        // The loading screen is made active and moved behind its siblings in order before loading
        // starts, so that it is up and in front when the work begins.
        loading->gameObject().SetActive(true);
        loading->transform().SetAsLastSibling();
        loading->StartLoadScenes();
    } else {
        engine::Log::Error("MainUIManager: no loading screen in the menu scene; loading \"Level\" directly");
        LoadLevel();
    }
}

// The direct way into the battle scene, used by StartGame when the menu has no loading screen.
void MainUIManager::LoadLevel() { engine::SceneManager::LoadScene("Level"); }

void MainUIManager::SetOnlineMapIdAndLevelMap() {
    // With no online maps listed, the global map and level keep the values they had.
    if (onlineMapAndLevels.empty()) return;
    // The last entry of either list is drawn only when it is the only one.
    auto pick = [](size_t count) { return count > 1 ? static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count) - 1)) : 0; };
    // With five maps the draw covers positions 0 to 3; with a single map it is position 0. The
    // level below is drawn by the same rule.
    const OnlineMapAndLevel& field = onlineMapAndLevels[pick(onlineMapAndLevels.size())];
    GlobalVariables::_mapId = field.mapId;
    // A map without levels still sets the map id but leaves the level and its maximum unchanged.
    if (!field.mapLevels.empty()) {
        GlobalVariables::_level = field.mapLevels[pick(field.mapLevels.size())];
        // The maximum is the last listed level and not the drawn one, so the list should be in
        // rising order: with 1, 2, 3 it is 3 whichever level is drawn.
        GlobalVariables::maxMapLevel = field.mapLevels.back();
    }
    engine::Log::Info(std::to_string(GlobalVariables::_mapId) + "     " + std::to_string(GlobalVariables::_level));
}

}  // namespace game
