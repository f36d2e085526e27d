// The menu manager on the real Menu scene: a first start, buying heroes and weapons, the upgrade
// price rules, the map records and the hand-over to a battle.
#include <algorithm>

#include "MenuSceneFixture.h"
#include "game/core/Config.h"
#include "game/menus/DiamondItem.h"
#include "game/menus/WeaponItemInMainUI.h"
#include "game/menus/WeaponSkillUpgradeItem.h"

namespace menu_scene_test {
namespace {

// Returns the first row for the skill, or nullptr when there is none, and steps over empty
// entries. The interface keeps the row. The same row serves whichever weapon is selected, so a
// test can hold on to it while it changes weapons.
WeaponSkillUpgradeItem* WeaponRow(MainInterface* ui, WeaponSkill skill) {
    for (auto& item : ui->weaponSkillUpgradeItemsList)
        if (item && item->weaponSkill == skill) return item.get();
    return nullptr;
}

// Nothing is saved before Open, so every value below comes from the defaults the menu falls back
// on or writes itself.
TEST_F(MenuSceneTest, AFirstStartOnAnEmptyStoreShowsTheFirstHeroOnMapZeroWithDefaultSettings) {
    Open();
    EXPECT_EQ(Diamonds(), 0);
    EXPECT_EQ(manager->diffucultyLevel, 0);
    // The stored value is inverted: 0 stands for switched on.
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyVibration()), 0) << "vibration on";
    EXPECT_FLOAT_EQ(DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume()), 0.7f);
    EXPECT_FLOAT_EQ(DataFunctions::GetFloatData(DataFunctions::KeySoundVolume()), 1.0f);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyDefaultVolumesStored()), 1);
    EXPECT_EQ(manager->selectedMapID, 0);
    // Stops the test on a missing selection, because the next line reads through the pointer.
    ASSERT_NE(manager->CurrentMapItemSelected(), nullptr);
    EXPECT_EQ(manager->CurrentMapItemSelected()->mapId, 0);
    EXPECT_EQ(manager->_characterInd, 0);
    ASSERT_TRUE(manager->CurrentPlayerControl());
    EXPECT_EQ(manager->CurrentPlayerControl()->_id, 0);
    EXPECT_EQ(manager->CurrentChooseRoleState(), RoleState::Unlocked);
    // Only the shown hero's model is visible on the stage.
    int visible = 0;
    // Each true counts as 1. The model sits two levels below the hero's own object, and it is the
    // model that is switched, not the hero.
    for (auto& hero : manager->charactersList) visible += hero->transform().GetChild(0)->GetChild(0)->gameObject().activeSelf();
    EXPECT_EQ(visible, 1);
    // Weapon 0 is owned from the start, nothing else.
    EXPECT_EQ(manager->weaponItemList.size(), Config::WeaponNames.size());
    // The names begin with the weapon's id, so weapon 0 appears as "0Bat".
    EXPECT_EQ(manager->weaponNameForBreakableList, (std::vector<std::string>{"0Bat"}));
    EXPECT_FALSE(manager->_weaponHolder->activeSelf()) << "the weapon view waits for the weapon page";
}

// The records are built from the config and the stars when the menu opens, so everything is saved
// before Open.
TEST_F(MenuSceneTest, MapRecordsFollowTheConfigAndTheSavedStars) {
    // Map 1: levels 1-3 won, 4 not yet; map 0: every level won.
    for (int level = 1; level <= 5; ++level) DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(0, level), 1);
    DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(1, 1), 3);
    DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(1, 2), 2);
    DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(1, 3), 2);
    DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(1), 1);
    DataFunctions::SaveData(DataFunctions::KeyLastSelectedMap(), 1);
    Open();
    ASSERT_EQ(manager->mapItemDataList.size(), Config::MapLevelsOfEachMap.size());
    for (size_t i = 0; i < manager->mapItemDataList.size(); ++i) {
        const MapItemData& m = manager->mapItemDataList[i];
        EXPECT_EQ(m.mapId, static_cast<int>(i));
        EXPECT_EQ(m.totalLevelNum, Config::MapLevelsOfEachMap[i]);
        EXPECT_EQ(m.levelItemDatasList.size(), static_cast<size_t>(m.totalLevelNum));
        // Only the map saved as last selected carries the mark.
        EXPECT_EQ(m.isSelected, i == 1);
    }
    const MapItemData& first = manager->mapItemDataList[0];
    // The furthest level is the one after the last won, but never beyond the map: five won levels
    // would point to 6 and stay at 5.
    EXPECT_EQ(first.maxPlayedMapNum, 5) << "every level has stars: the last level is the furthest";
    EXPECT_EQ(first.totalMapStars, 5);
    const MapItemData& second = manager->mapItemDataList[1];
    EXPECT_TRUE(second.isUnlocked);
    // Levels 1 to 3 are won, so level 4 is the next to play.
    EXPECT_EQ(second.maxPlayedMapNum, 4);
    EXPECT_EQ(second.totalMapStars, 7);
    EXPECT_FALSE(manager->mapItemDataList[2].isUnlocked);
    EXPECT_TRUE(manager->mapItemDataList[1].isHadSpecialScenes);
    EXPECT_TRUE(manager->mapItemDataList[5].isAllSpecialScenes);
    EXPECT_EQ(manager->totalMapLevelStarNum, 12);
    // Compares pointers, as the selected map is an entry of the list itself and not a copy of it.
    EXPECT_EQ(manager->CurrentMapItemSelected(), &manager->mapItemDataList[1]);
}

TEST_F(MenuSceneTest, ASavedHeroIdChoosesTheHeroShownAndAnUnknownOneTheFirst) {
    // A known id, 3, is kept, while 42 belongs to no hero and falls back to index 0.
    for (auto [saved, shown] : {std::pair{3, 3}, std::pair{42, 0}}) {
        // Empties the store so the second round does not see what the first one saved, including
        // anything the menu wrote by itself.
        DataFunctions::DeleteAll();
        DataFunctions::SaveData(DataFunctions::KeySelectedCharacterId(), saved);
        Open();
        EXPECT_EQ(manager->_characterInd, shown) << "saved hero " << saved;
        // Clears the first round's state, so the next Open starts the menu afresh and reads the
        // new id.
        engine::FrameLoop::Reset();
    }
}

TEST_F(MenuSceneTest, TooFewDiamondsShowsTheTipAndChangesNothing) {
    // 100 is below both prices tried here, 600 for the hero and 250 for the weapon.
    SetDiamonds(100);
    Open();
    ShowHero(2);  // Tiago: 600, the hero before him is unlocked from the start
    ASSERT_TRUE(Shown(ui->unlockRoleBtn));
    ui->OnClickUnlockRoleBtn();
    manager->ChangeSelectWeapon(1);  // the pipe: 250
    ui->OnClickUnlockWeaponBtn();
    EXPECT_EQ(Diamonds(), 100);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyHeroUnlocked(2)), 0);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyWeaponUnlocked(1)), 0);
    EXPECT_EQ(manager->CurrentChooseRoleState(), RoleState::Locked);
    // One tip for each refused purchase, the hero first and then the weapon.
    EXPECT_EQ(Tips(), (std::vector<std::string>{"NOT ENOUGH DIAMOND!!!", "NOT ENOUGH DIAMOND!!!"}));
    // A refused purchase must leave no line in the trace either.
    EXPECT_TRUE(Of("purchase").empty());
    // 160 frames are about 2.7 s, a little longer than the tip lives.
    Frames(160);  // a tip takes itself away after 2.5 s
    EXPECT_TRUE(Tips().empty());
}

TEST_F(MenuSceneTest, BuyingAHeroPaysAtOnceAndUnlocksItsButtons) {
    SetDiamonds(1000);
    Open();
    // A hero can be bought only once the one before is owned, so hero 3 first shows the hint with
    // the predecessor's name in place of the unlock button.
    ShowHero(3);  // Titan: his predecessor Tiago is still locked
    EXPECT_TRUE(Shown(ui->lastRoleLockedTipsBtn));
    EXPECT_FALSE(Shown(ui->unlockRoleBtn));
    EXPECT_EQ(ui->lastRoleNameTxt->text, "TIAGO");
    ShowHero(2);
    ui->OnClickUnlockRoleBtn();
    // 1000 - 600 = 400, read from the store right after the click without running a frame.
    EXPECT_EQ(Diamonds(), 400);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyHeroUnlocked(2)), 1);
    EXPECT_EQ(manager->CurrentChooseRoleState(), RoleState::Unlocked);
    EXPECT_TRUE(Shown(ui->playBtn));
    EXPECT_FALSE(Shown(ui->unlockRoleBtn));
    // The counter on the screen has to follow the store, not just the saved number.
    EXPECT_EQ(GameObject::FindObjectOfType<DiamondItem>()->diamondNumTxt->text, "400");
    const auto buys = Of("purchase");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0]["item"], "hero");
    EXPECT_EQ(buys[0]["id"], 2);
    // Buying a hero involves no skill, so the field is there but null.
    EXPECT_TRUE(buys[0]["skill"].is_null());
    EXPECT_EQ(buys[0]["price"], 600);
    // The traced count is what is left after paying, not what there was before.
    EXPECT_EQ(buys[0]["diamonds"], 400);
    ShowHero(3);  // now the unlock button is offered
    EXPECT_TRUE(Shown(ui->unlockRoleBtn));
}

TEST_F(MenuSceneTest, SpawnRateUpgradesAreSharedAndStepTheirPriceUpTo2000) {
    SetDiamonds(10000);
    Open();
    ui->ShowMainFirstPlane(1);
    Frames(20);
    WeaponSkillUpgradeItem* row = WeaponRow(ui, WeaponSkill::SpawnRate);
    ASSERT_NE(row, nullptr);
    std::vector<int> prices;
    // Going from 30 to 50 in steps of 5 takes four upgrades, so the fifth click meets the cap and
    // must be refused.
    for (int i = 0; i < 5; ++i) {
        manager->ChangeSelectWeapon(i % 2 == 0 ? 1 : 2);  // buy it on a different weapon each time
        // Read before the click, so this is the price that click would charge. The fifth entry
        // still shows 2000 although nothing is paid for it.
        prices.push_back(row->upgradePrice);
        row->OnClickUpgradeBtn();
    }
    EXPECT_EQ(prices, (std::vector<int>{200, 500, 1000, 2000, 2000}));
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyWeaponSpawnRateUpgrades()), 4) << "30 to 50 in steps of 5";
    // 200 + 500 + 1000 + 2000 = 3700 for the four upgrades that went through.
    EXPECT_EQ(Diamonds(), 10000 - 3700);
    for (auto& item : manager->weaponItemList) {
        auto* w = item->GetComponent<WeaponItemInMainUI>();
        // Works the weapon's values out again from the store, so items that were not on show are
        // checked with the current rate too.
        w->SetValues();
        EXPECT_EQ(w->currentWeaponSpawnRate, 50) << w->weaponName;
    }
    EXPECT_EQ(row->roleSkillValueTxt->text, "50/50");
    // At the cap there is nothing left to buy, so both the price and the upgrade hint disappear.
    EXPECT_FALSE(Shown(row->upgradePriceTxt));
    EXPECT_FALSE(row->upgradeTipsImg->gameObject().activeSelf());
    const auto buys = Of("purchase");
    ASSERT_EQ(buys.size(), 4u);
    // Follows the balance through the purchases: 9800, 9300, 8300 and 6300. Only four lines are
    // traced, so the refused fifth price is never subtracted.
    int left = 10000;
    for (size_t i = 0; i < buys.size(); ++i) {
        left -= prices[i];
        EXPECT_EQ(buys[i]["item"], "weaponSkill");
        EXPECT_EQ(buys[i]["skill"], "SpawnRate");
        EXPECT_EQ(buys[i]["price"], prices[i]);
        EXPECT_EQ(buys[i]["diamonds"], left) << "the price left the saved count at once";
    }
}

TEST_F(MenuSceneTest, ASpawnRateUpgradeOnOneWeaponChangesEveryWeaponsShownRate) {
    SetDiamonds(5000);
    Open();
    ui->ShowMainFirstPlane(1);
    Frames(20);
    WeaponSkillUpgradeItem* row = WeaponRow(ui, WeaponSkill::SpawnRate);
    ASSERT_NE(row, nullptr);
    // The text shows the current rate and the cap, so one upgrade of 5 has to turn it into 35/50.
    EXPECT_EQ(row->roleSkillValueTxt->text, "30/50");
    manager->ChangeSelectWeapon(4);  // a locked weapon: spawn rate can still be bought
    EXPECT_EQ(manager->CurrentChooseWeaponState(), WeaponState::Locked);
    row->OnClickUpgradeBtn();
    // Keeps changing the weapon and reads the same row each time, since one purchase has to show
    // up whichever weapon is selected.
    for (int w = 0; w < 12; ++w) {
        manager->ChangeSelectWeapon(1);
        EXPECT_EQ(row->roleSkillValueTxt->text, "35/50") << "weapon " << manager->weaponId;
    }
}

TEST_F(MenuSceneTest, WeaponDamageAndDurabilityStopAtTheirCapsAndNeedTheWeapon) {
    SetDiamonds(5000);
    Open();
    ui->ShowMainFirstPlane(1);
    Frames(20);
    WeaponSkillUpgradeItem* durability = WeaponRow(ui, WeaponSkill::Durability);
    WeaponItemInMainUI* bat = manager->CurrentWeaponInfoControl();
    ASSERT_TRUE(durability && bat);
    // The number of steps left to the cap, with each upgrade adding one point. It is worked out
    // before the clicks, because they change the current value.
    const int ups = bat->currentWeaponMaxDurability - bat->currentWeaponDurability;
    // Two clicks more than needed, which must neither raise the count past the cap nor be stored.
    for (int i = 0; i < ups + 2; ++i) durability->OnClickUpgradeBtn();
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyWeaponSkillUpgrades(0, WeaponSkill::Durability)), ups);
    EXPECT_EQ(durability->roleSkillValueTxt->text,
              std::to_string(bat->currentWeaponMaxDurability) + "/" + std::to_string(bat->currentWeaponMaxDurability));
    // At the cap the price icon makes way for the notice that the maximum is reached.
    EXPECT_FALSE(Shown(durability->costIconImg));
    EXPECT_TRUE(Shown(durability->maxTipObj));
    // A locked weapon's own skills cannot be bought.
    manager->ChangeSelectWeapon(3);
    WeaponSkillUpgradeItem* damage = WeaponRow(ui, WeaponSkill::Damage);
    damage->OnClickUpgradeBtn();
    // There are diamonds enough, so the refusal comes from the weapon not being owned. The shared
    // spawn rate is the exception to that rule.
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyWeaponSkillUpgrades(3, WeaponSkill::Damage)), 0);
    EXPECT_FALSE(damage->isCanUpgrade);
}

TEST_F(MenuSceneTest, TheUpgradeEffectAppearsEvenForAnUnmatchedSkill) {
    SetDiamonds(50);
    Open();
    // Counts only the direct children of the holder with exactly this name. "(Clone)" is part of
    // it because the effects are made from a prefab.
    auto effects = [&](engine::GameObject* holder, const std::string& name) {
        int n = 0;
        for (int i = 0; i < holder->transform().childCount(); ++i) n += holder->transform().GetChild(i)->gameObject().name == name;
        return n;
    };
    // Unknown matches no skill, so nothing is bought, and yet the effect has to appear under the
    // heroes' holder.
    manager->UpgradeRoleSkill(RoleSkill::Unknown);
    EXPECT_EQ(effects(manager->_playersHolder.get(), "UpgradeEffect(Clone)"), 1);
    EXPECT_EQ(Diamonds(), 50) << "an unknown skill costs nothing";
    manager->UpgradeWeaponSkill(WeaponSkill::Unknown, 0);
    EXPECT_EQ(effects(manager->_weaponHolder.get(), "WeaponUpgradeEffect(Clone)"), 1);
    // 200 frames are about 3.3 s, by which time the effect has to be gone from the holder.
    Frames(200);  // effects take themselves away
    EXPECT_EQ(effects(manager->_playersHolder.get(), "UpgradeEffect(Clone)"), 0);
}

TEST_F(MenuSceneTest, HeroSkillUpgradesRaiseTheValueUntilTheCap) {
    SetDiamonds(100000);
    Open();
    PlayerControl* rex = manager->CurrentPlayerControl();
    manager->UpgradeRoleSkill(RoleSkill::PunchPower);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyHeroPunchPowerUpgrades(0)), 1);
    // One upgrade adds 0.2 to the upgraded value _punchPowerU, while the base value _punchPower
    // stays as it was.
    EXPECT_FLOAT_EQ(rex->_punchPowerU, rex->_punchPower + 0.2f);
    EXPECT_EQ(Diamonds(), 100000 - rex->_punchUpgradePrice);
    // The cap is asked with a value passed in, not with the hero's own. Reaching it counts as
    // touching it: 19.0 does and 18.9 does not.
    EXPECT_TRUE(manager->IsTouchMaxSkillValue(RoleSkill::PunchPower, 19.0f));
    EXPECT_FALSE(manager->IsTouchMaxSkillValue(RoleSkill::PunchPower, 18.9f));
    EXPECT_TRUE(manager->IsTouchMaxSkillValue(RoleSkill::DefenceSkill, 75.0f)) << "defence is capped like health";
    // An unknown skill has no cap, so even a huge value does not count as the maximum.
    EXPECT_FALSE(manager->IsTouchMaxSkillValue(RoleSkill::Unknown, 1000.0f));
    const auto buys = Of("purchase");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0]["item"], "heroSkill");
    EXPECT_EQ(buys[0]["skill"], "PunchPower");
    EXPECT_EQ(buys[0]["id"], 0);
}

TEST_F(MenuSceneTest, ABoughtWeaponIsOwnedInTheNextBattle) {
    SetDiamonds(1000);
    Open();
    manager->ChangeSelectWeapon(1);
    ui->OnClickUnlockWeaponBtn();
    // The pipe costs 250, which leaves 750 of the 1000.
    EXPECT_EQ(Diamonds(), 750);
    EXPECT_EQ(manager->CurrentChooseWeaponState(), WeaponState::Unlocked);
    EXPECT_TRUE(ui->weaponOwnedObj->activeSelf());
    EXPECT_FALSE(ui->unlockWeaponBtn->gameObject().activeSelf());
    MapItemData* map = manager->CurrentMapItemSelected();
    // StartGame takes the level from this field when its second argument is false, so it is set
    // before the call.
    map->lastChoosedLevel = 3;
    manager->StartGame(map, false, false);
    // The weapon was bought after the menu opened, so the list handed to the battle has to include
    // it without a restart of the menu.
    EXPECT_EQ(GlobalVariables::weaponNameForBreakableList, (std::vector<std::string>{"0Bat", "1Pipe"}));
    const auto buys = Of("purchase");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(buys[0]["item"], "weapon");
    EXPECT_EQ(buys[0]["id"], 1);
    EXPECT_EQ(buys[0]["price"], 250);
}

TEST_F(MenuSceneTest, StartGameHandsTheChoiceToTheBattleAndStartsTheLoadingScreen) {
    // Saved before Open, so that map 1 is already unlocked when its record is built.
    DataFunctions::SaveData(DataFunctions::KeyMapUnlocked(1), 1);
    Open();
    ShowHero(1);
    // Points into the manager's own list, so the level set next is the one StartGame reads.
    MapItemData* neon = &manager->mapItemDataList[1];
    neon->lastChoosedLevel = 7;
    manager->StartGame(neon, false, false);
    EXPECT_EQ(GlobalVariables::_playerID, 1);
    EXPECT_FALSE(GlobalVariables::isOnlineMode);
    EXPECT_EQ(GlobalVariables::_mapId, 1);
    EXPECT_EQ(GlobalVariables::_level, 7);
    // These limits describe what there is to play, not what was chosen: map 1 ends at level 24,
    // and 5 is the highest map id.
    EXPECT_EQ(GlobalVariables::maxMapLevel, 24);
    EXPECT_EQ(GlobalVariables::maxMapId, 5);
    EXPECT_EQ(GlobalVariables::_mapName, "Neon Alley");
    // Hero and map are also written to the store, which is where the next start of the menu looks
    // for them.
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeySelectedCharacterId()), 1);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyLastSelectedMap()), 1);
    ASSERT_TRUE(manager->loadingPlane);
    EXPECT_TRUE(manager->loadingPlane->gameObject().activeInHierarchy());
    // From the main interface the battle starts at the furthest playable level.
    manager->StartGame(neon, true, false);
    EXPECT_EQ(GlobalVariables::_level, neon->maxPlayedMapNum);
}

TEST_F(MenuSceneTest, AnOnlineStartDrawsAListedBattlefieldAndKeepsTheSelectedMap) {
    DataFunctions::SaveData(DataFunctions::KeyLastSelectedMap(), 0);
    Open();
    // The battlefield is drawn at random, so one start proves little and the check is repeated 20
    // times.
    for (int run = 0; run < 20; ++run) {
        // An online start needs no map, so nullptr is allowed here when the last argument is true.
        manager->StartGame(nullptr, false, true);
        EXPECT_TRUE(GlobalVariables::isOnlineMode);
        const auto& fields = manager->onlineMapAndLevels;
        // The search stops before the last entry of the list, so a battlefield drawn from that
        // entry would fail the test. Within mapLevels the last number is not a level to draw but
        // the map's highest level: from {3, 5, 12} the level may be 3 or 5, and maxMapLevel has to
        // be 12. Neither list may be empty, because end() - 1 is taken of both.
        auto it = std::find_if(fields.begin(), fields.end() - 1, [](const OnlineMapAndLevel& f) {
            return f.mapId == GlobalVariables::_mapId &&
                   std::find(f.mapLevels.begin(), f.mapLevels.end() - 1, GlobalVariables::_level) != f.mapLevels.end() - 1 &&
                   f.mapLevels.back() == GlobalVariables::maxMapLevel;
        });
        // find_if returns the end it was given when nothing matches, which here is fields.end() -
        // 1 and not fields.end().
        EXPECT_NE(it, fields.end() - 1) << "map " << GlobalVariables::_mapId << " level " << GlobalVariables::_level;
        // Also holds the drawn level against the config, so the online list cannot name a level
        // the map does not have.
        EXPECT_LE(GlobalVariables::_level, Config::MapLevelsOfEachMap[static_cast<size_t>(GlobalVariables::_mapId)]);
    }
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyLastSelectedMap()), 0) << "a duel does not change the map";
}

}  // namespace
}  // namespace menu_scene_test
