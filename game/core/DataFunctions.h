#pragma once
// The only way game code reaches saved progress. Full keys are composed here and nowhere else:
// some keys put the id before the key name, some after, and a key built another way is a
// different key.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/GameEnums.h"

namespace game {

class DataFunctions {
public:
    // ---- store access

    /// Stores an int under the key, replacing any value. A write the disk refuses is kept for
    /// this run, reported to the player once, and written at the next save; it never stops the
    /// caller.
    static void SaveData(std::string_view key, int value);
    /// Stores every value in one write: all of them reach the disk, or none (stars and diamonds of
    /// one victory).
    static void SaveDataTogether(const std::vector<std::pair<std::string, int>>& values);
    /// Stores a float under the key, replacing any value.
    static void SaveDataFloat(std::string_view key, float value);
    /// The stored int, 0 when absent.
    static int GetIntData(std::string_view key);
    /// The stored float, 0 when absent.
    static float GetFloatData(std::string_view key);
    static bool HasData(std::string_view key);
    /// A saved count or index that must lie in [min, max]: a value outside is logged with its key
    /// and read as the nearest bound (a negative upgrade count must not make a hero's health
    /// negative).
    static int GetIntDataInRange(std::string_view key, int min, int max);
    /// A diamond total the store can hold: 0 to the largest int, whatever was added.
    static int ClampDiamonds(long long count);
    /// Upgrade counts above this are not something the game writes.
    static constexpr int kMaxUpgradeCount = 1000;
    /// Erases every key.
    static void DeleteAll();

    // ---- saved keys

    /// "OC": diamonds owned.
    static std::string KeyOrangeCount();
    /// "SelectedSTCHid": hero id last taken into a battle (the one key tested for presence).
    static std::string KeySelectedCharacterId();
    /// "PCHA_STH_Unlocked" + hero id: hero bought.
    static std::string KeyHeroUnlocked(int heroId);
    /// hero id + ".ChHUCC_ST": health upgrades bought.
    static std::string KeyHeroHealthUpgrades(int heroId);
    /// hero id + ".ChPPUCC_ST": punch upgrades bought.
    static std::string KeyHeroPunchPowerUpgrades(int heroId);
    /// hero id + ".ChKPUCC_ST": kick upgrades bought.
    static std::string KeyHeroKickPowerUpgrades(int heroId);
    /// hero id + ".ChWTUC_ST": weapon-power upgrades bought.
    static std::string KeyHeroWeaponTecniqueUpgrades(int heroId);
    /// "WW_Weaponss_Unlock_ST" + weapon id: weapon bought.
    static std::string KeyWeaponUnlocked(int weaponId);
    /// Upgrades of a weapon skill: weapon id + "WW_ST_Weapon_Skill_Upgrade_In" + "Damage" or
    /// "Durability". SpawnRate has one count shared by every weapon, so it gives
    /// KeyWeaponSpawnRateUpgrades() whatever the weapon.
    static std::string KeyWeaponSkillUpgrades(int weaponId, WeaponSkill skill);
    /// "WW_ST_Weapon_Skill_Upgrade_InSpawnRate": spawn-rate upgrades, shared by all weapons.
    static std::string KeyWeaponSpawnRateUpgrades();
    /// "Map_Selected_Last_" (the trailing underscore is the whole key): map id last chosen.
    static std::string KeyLastSelectedMap();
    /// "Played_Unlock_SF_MAP" + map id: map unlocked.
    static std::string KeyMapUnlocked(int mapId);
    /// "MAP_LEVEL_Stars_SF_MapLevel_" + map id + "_" + level: best stars of a level (level is 1-based).
    static std::string KeyMapLevelStars(int mapId, int level);
    /// "DIFF": difficulty id 0..3.
    static std::string KeyDifficulty();
    /// "Setting_STMusic": music volume 0..1 (float).
    static std::string KeyMusicVolume();
    /// "Setting_STSound": sound-effect volume 0..1 (float).
    static std::string KeySoundVolume();
    /// "Setting_Music_Sound_Bool": the default volumes have been stored.
    static std::string KeyDefaultVolumesStored();
    /// "Setting_Vibration": 0 = vibration on, 1 = off.
    static std::string KeyVibration();
    /// "SS_NewMap_Tips_" + map id: the move-on prompt was shown after that map's last level.
    static std::string KeyNewMapTips(int mapId);
    /// "SS_Rate_Star": the player has answered the rate prompt.
    static std::string KeyRateStar();
    /// "SS_First_Open_For_First": the map window has opened map 0's level list by itself once.
    static std::string KeyFirstOpenForFirst();
};

}  // namespace game
