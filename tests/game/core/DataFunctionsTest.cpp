/*
 * Checks the exact text of every storage key the game composes, then that reads and writes under
 * those keys reach the PlayerPrefs store. The key test is a plain table and touches no storage.
 * The store tests close PlayerPrefs before and after each run, so none sees what another saved.
 * Exact text matters because saved progress is found only by its key: a changed character would
 * make old values read as zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/DataFunctions.h"

using namespace game;

namespace {

TEST(DataFunctionsTest, EveryKeyIsComposedExactly) {
    // The composed key is held as a std::string, so the row owns its text and the comparison with
    // the literal below is by content, not by pointer.
    struct Case { std::string composed; const char* expected; };
    const Case cases[] = {
        {DataFunctions::KeyOrangeCount(), "OC"},
        {DataFunctions::KeySelectedCharacterId(), "SelectedSTCHid"},
        // Hero unlocks put the id last, hero upgrades put it first.
        {DataFunctions::KeyHeroUnlocked(3), "PCHA_STH_Unlocked3"},
        {DataFunctions::KeyHeroHealthUpgrades(3), "3.ChHUCC_ST"},
        {DataFunctions::KeyHeroPunchPowerUpgrades(3), "3.ChPPUCC_ST"},
        {DataFunctions::KeyHeroKickPowerUpgrades(0), "0.ChKPUCC_ST"},
        {DataFunctions::KeyHeroWeaponTecniqueUpgrades(12), "12.ChWTUC_ST"},
        // Weapon upgrades put the id first, weapon unlocks put it last.
        {DataFunctions::KeyWeaponUnlocked(4), "WW_Weaponss_Unlock_ST4"},
        {DataFunctions::KeyWeaponSkillUpgrades(4, WeaponSkill::Damage), "4WW_ST_Weapon_Skill_Upgrade_InDamage"},
        {DataFunctions::KeyWeaponSkillUpgrades(4, WeaponSkill::Durability), "4WW_ST_Weapon_Skill_Upgrade_InDurability"},
        {DataFunctions::KeyWeaponSkillUpgrades(11, WeaponSkill::Damage), "11WW_ST_Weapon_Skill_Upgrade_InDamage"},
        {DataFunctions::KeyWeaponSpawnRateUpgrades(), "WW_ST_Weapon_Skill_Upgrade_InSpawnRate"},
        // Spawn rate is one count for every weapon: the weapon id plays no part.
        {DataFunctions::KeyWeaponSkillUpgrades(4, WeaponSkill::SpawnRate), "WW_ST_Weapon_Skill_Upgrade_InSpawnRate"},
        {DataFunctions::KeyWeaponSkillUpgrades(9, WeaponSkill::SpawnRate), "WW_ST_Weapon_Skill_Upgrade_InSpawnRate"},
        {DataFunctions::KeyLastSelectedMap(), "Map_Selected_Last_"},
        // The star key has underscores around the map id, the map unlock key has none.
        {DataFunctions::KeyMapUnlocked(2), "Played_Unlock_SF_MAP2"},
        {DataFunctions::KeyMapUnlocked(0), "Played_Unlock_SF_MAP0"},
        {DataFunctions::KeyMapLevelStars(1, 7), "MAP_LEVEL_Stars_SF_MapLevel_1_7"},
        {DataFunctions::KeyMapLevelStars(0, 1), "MAP_LEVEL_Stars_SF_MapLevel_0_1"},
        {DataFunctions::KeyMapLevelStars(4, 24), "MAP_LEVEL_Stars_SF_MapLevel_4_24"},
        {DataFunctions::KeyDifficulty(), "DIFF"},
        {DataFunctions::KeyMusicVolume(), "Setting_STMusic"},
        {DataFunctions::KeySoundVolume(), "Setting_STSound"},
        {DataFunctions::KeyDefaultVolumesStored(), "Setting_Music_Sound_Bool"},
        {DataFunctions::KeyVibration(), "Setting_Vibration"},
        {DataFunctions::KeyNewMapTips(0), "SS_NewMap_Tips_0"},
        {DataFunctions::KeyNewMapTips(5), "SS_NewMap_Tips_5"},
        {DataFunctions::KeyRateStar(), "SS_Rate_Star"},
        {DataFunctions::KeyFirstOpenForFirst(), "SS_First_Open_For_First"},
    };
    // A failing row prints both strings, which is enough to tell which key is wrong, so no extra
    // label is needed.
    for (const Case& c : cases) EXPECT_EQ(c.composed, c.expected);
}

// Gives each test an empty settings store and keeps log output off stderr while it runs.
class DataFunctionsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::PlayerPrefs::Close();  // a fresh in-memory store
    }
    // Closing again drops what the test saved, and logging is switched back on last, so that later
    // tests in the same program log as usual.
    void TearDown() override {
        engine::PlayerPrefs::Close();
        engine::Log::SetStderr(true);
    }
};

// A missing key reads as 0 or 0.0f, so a plain read cannot tell "never saved" from "saved as
// zero". HasData can, which is why the last check uses it for the selected character, where 0
// could be a real id.
TEST_F(DataFunctionsStoreTest, AFirstStartReadsZeroForEveryKey) {
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()), 0);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyDifficulty()), 0);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyVibration()), 0);
    EXPECT_EQ(DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume()), 0.0f);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyMapLevelStars(0, 1)), 0);
    EXPECT_FALSE(DataFunctions::HasData(DataFunctions::KeySelectedCharacterId()));
}

TEST_F(DataFunctionsStoreTest, ReadsAndWritesGoToTheSettingsStore) {
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), 340);
    DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), 0.7f);
    // Reading through PlayerPrefs with a literal key proves that DataFunctions adds no prefix or
    // cache of its own; the next line takes the opposite route with the same literal.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OC"), 340);
    EXPECT_EQ(DataFunctions::GetIntData("OC"), 340);
    // An exact comparison is right here: the float must come back unchanged, so a store that
    // rounded it or kept it as short text would fail.
    EXPECT_EQ(DataFunctions::GetFloatData("Setting_STMusic"), 0.7f);
    EXPECT_EQ(DataFunctions::GetIntData("Setting_STMusic"), 0) << "a float key does not read as an int";
    EXPECT_TRUE(DataFunctions::HasData(DataFunctions::KeyOrangeCount()));
    EXPECT_FALSE(DataFunctions::HasData("oc")) << "keys are case-sensitive";

    // One spawn-rate count serves every weapon.
    DataFunctions::SaveData(DataFunctions::KeyWeaponSkillUpgrades(2, WeaponSkill::SpawnRate), 3);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyWeaponSkillUpgrades(7, WeaponSkill::SpawnRate)), 3);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyWeaponSkillUpgrades(7, WeaponSkill::Damage)), 0);

    // Removes the values along with their keys: HasData turns false, and the volume falls back to
    // the default of 0 instead of 0.7.
    DataFunctions::DeleteAll();
    EXPECT_FALSE(DataFunctions::HasData(DataFunctions::KeyOrangeCount()));
    EXPECT_EQ(DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume()), 0.0f);
}

}  // namespace
