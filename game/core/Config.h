#pragma once
// Fixed balance tables, name pools and saved-key names. Everything here is compile-time data:
// filled before first use and never changed.
#include <array>
#include <string_view>

#include "game/core/GameEnums.h"

namespace game {

struct Config {
    // ---- maps and difficulties (map ids and difficulty ids are 0-based)

    /// Levels of map id 0..5.
    static constexpr std::array<int, 6> MapLevelsOfEachMap{5, 24, 24, 24, 24, 6};
    /// Difficulty names by difficulty id (the saved "DIFF" value).
    static constexpr std::array<std::string_view, 4> Diffuculties{"Easy", "Normal", "Hard", "Insane"};
    /// Per-difficulty prefix of the old template menus; entry 0 is the empty string.
    static constexpr std::array<std::string_view, 4> LevelDiffucultyPrefix{"", "n", "h", "i"};
    /// Enemy strength multiplier by difficulty id.
    static constexpr std::array<float, 4> DiffucultyMultiplayers{1.0f, 1.5f, 2.0f, 3.0f};

    // ---- enemy strength by map id 0..5 (health tables: a map id past the end uses the last entry)

    static constexpr std::array<float, 6> MapEnemyHealth{4.0f, 5.5f, 8.0f, 10.0f, 12.0f, 14.0f};
    static constexpr std::array<float, 6> MapLittleBossEnemyHealth{13.0f, 17.0f, 22.0f, 28.0f, 32.0f, 40.0f};
    static constexpr std::array<float, 6> MapSpecialBossEnemyHealth{24.0f, 30.0f, 35.0f, 42.0f, 50.0f, 60.0f};
    static constexpr std::array<float, 6> enemyPunchPower{1.4f, 1.6f, 1.8f, 2.0f, 2.2f, 2.5f};
    static constexpr std::array<float, 6> enemyPunchPower_LittleBoss{1.6f, 1.8f, 2.2f, 2.5f, 2.8f, 3.4f};
    static constexpr std::array<float, 6> enemyPunchPower_Boss{2.0f, 2.4f, 2.8f, 3.3f, 3.7f, 4.5f};
    static constexpr std::array<float, 6> enemyKickPower{1.7f, 1.9f, 2.1f, 2.3f, 2.7f, 2.8f};
    static constexpr std::array<float, 6> enemyKickPower_LittleBoss{2.0f, 2.2f, 2.5f, 2.8f, 3.4f, 4.2f};
    static constexpr std::array<float, 6> enemyKickPower_Boss{2.6f, 3.1f, 3.7f, 4.5f, 5.4f, 6.5f};

    // ---- scalars

    static constexpr float EnemyWeaponTeqnique = 0.25f;
    static constexpr float BossWeaponTeqnique = 0.5f;
    static constexpr float SPBossWeaponTeqnique = 1.0f;
    /// Per-level growth of enemy values, crate damage and a level's diamond budget.
    static constexpr float LevelValuesMultiplyer = 0.05f;
    /// Base diamond budget of a level before difficulty and level growth.
    static constexpr float LevelOrangeCount = 20.0f;
    /// Most diamond pickups one enemy drops.
    static constexpr int MaximumSpawnOrangeCount = 5;
    static constexpr float DropCrateDamage = 0.5f;
    /// Scale of every impulse given to fighters, weapons, props and pickups.
    static constexpr float FORCE_MULTIPLYER = 13000.0f;
    static constexpr float MaximumPlayerHealth = 75.0f;
    static constexpr float MaximumPlayerWeaponTecnique = 30.0f;
    static constexpr float MaximumPlayerPunchPower = 19.0f;
    static constexpr float MaximumPlayerKickPower = 19.0f;
    /// Full length of the defence bar on the main interface.
    static constexpr float MaximumPlayerDefenceSkill = 60.0f;
    static constexpr std::string_view version = "v 1.4.3";
    static constexpr Platform platform = Platform::Android;

    // Declared balance values that nothing reads any more; kept so old tuning notes still match.
    static constexpr float EnemyPower = 2.0f;
    static constexpr float EnemyLevelHealth = 90.0f;
    static constexpr float BossPower = 3.0f;
    static constexpr float BossHealth = 25.0f;
    static constexpr float SPBossPower = 6.0f;
    static constexpr float SPBossHealth = 70.0f;
    static constexpr float ArcadeLevelFixedEnemyHealth = 2.0f;
    static constexpr int MaximumUpgradeCount = 5;
    static constexpr int CityTotalLevel = 24;

    // ---- name pools

    static constexpr std::array<std::string_view, 13> MaleNames{
        "Anthony", "Brian", "Chris", "Daniel", "David", "George", "James",
        "Jeff",    "John",  "Mark",  "Robert", "Steven", "Thomas"};
    static constexpr std::array<std::string_view, 13> FemaleNames{
        "Ashley",   "Britany", "Christian", "Daniela", "Angel",  "Giselle", "Jennifer",
        "Sarah",    "Sandra",  "Mery",      "Rose",    "Summer", "Tiffany"};
    /// Pick-up weapon names: the weapon id in decimal, then the name, no separator.
    static constexpr std::array<std::string_view, 12> WeaponNames{
        "0Bat", "1Pipe", "2Crowbar", "3Mallet", "4Wrench", "5Pickaxe",
        "6Pan", "7Hammer", "8Sauron", "9Machete", "10Fireaxe", "11Katana"};

    // ---- saved-key names. Never concatenate these yourself: DataFunctions composes every
    // full key (some put the id before the name, some after).

    static constexpr std::string_view PP_Orange_Count = "OC";
    static constexpr std::string_view PP_SelectedCharacter_ID = "SelectedSTCHid";
    static constexpr std::string_view PP_Character = "PCHA_STH_Unlocked";
    static constexpr std::string_view PP_CharacterHealthUpgradeCount = ".ChHUCC_ST";
    static constexpr std::string_view PP_CharacterPunchPowerUpgradeCount = ".ChPPUCC_ST";
    static constexpr std::string_view PP_CharacterKickPowerUpgradeCount = ".ChKPUCC_ST";
    static constexpr std::string_view PP_CharacterWeaponTecniqueUpgradeCount = ".ChWTUC_ST";
    static constexpr std::string_view PP_Diffuculty = "DIFF";
    static constexpr std::string_view WW_WeaponUnlock = "WW_Weaponss_Unlock_ST";
    static constexpr std::string_view WW_WeaponSkillUpgrade = "WW_ST_Weapon_Skill_Upgrade_In";
    static constexpr std::string_view MM_LastSelectedMap = "Map_Selected_Last_";
    static constexpr std::string_view MM_MapUnLocked = "Played_Unlock_SF_MAP";
    static constexpr std::string_view MM_MapLevelStar = "MAP_LEVEL_Stars_SF_MapLevel";
    static constexpr std::string_view SS_SettingMusic = "Setting_STMusic";
    static constexpr std::string_view SS_SettingSound = "Setting_STSound";
    static constexpr std::string_view SS_IsSettingMusicAndSound = "Setting_Music_Sound_Bool";
    static constexpr std::string_view SS_SettingVibration = "Setting_Vibration";
    static constexpr std::string_view SS_NewMapTips = "SS_NewMap_Tips_";
    static constexpr std::string_view SS_Rate_Star = "SS_Rate_Star";
    static constexpr std::string_view SS_First_Open_For_First = "SS_First_Open_For_First";

    // Key names of the old city mode; nothing reads or writes them.
    static constexpr std::string_view PP_CityLevel_Opened = "CityLVLOpened";
    static constexpr std::string_view PP_CityLevel_Index = "CityLVL";
    static constexpr std::string_view PP_CharacterHealth = ".ChH";
    static constexpr std::string_view PP_CharacterPunchPower = ".ChPP.";
    static constexpr std::string_view PP_CharacterKickPower = ".ChKP.";
    static constexpr std::string_view PP_CharacterWeaponTecnique = ".ChWT";
};

}  // namespace game
