/*
 * Passes reads and writes of saved progress to engine::PlayerPrefs and builds the key strings
 * those calls take. A caller asks a Key function for the text, then hands it to one of the store
 * calls; nothing is cached here, so each read goes to PlayerPrefs. The composed text is the save
 * format: changing a name, the order of its parts or a separator makes values already stored under
 * the old key read as absent.
 */
#include "game/core/DataFunctions.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/Config.h"
#include "game/core/LogOnce.h"

namespace game {
namespace {

// Ids are written as plain decimal text, no leading zeros.
std::string IdThenName(int id, std::string_view name) { return std::to_string(id) + std::string(name); }
// Map id 3 with "Played_Unlock_SF_MAP" gives "Played_Unlock_SF_MAP3", while IdThenName turns hero
// id 2 and ".ChHUCC_ST" into "2.ChHUCC_ST".
std::string NameThenId(std::string_view name, int id) { return std::string(name) + std::to_string(id); }

}  // namespace

void DataFunctions::SaveData(std::string_view key, int value) { engine::PlayerPrefs::SetInt(key, value); }

void DataFunctions::SaveDataTogether(const std::vector<std::pair<std::string, int>>& values) {
    // The batch has to exist before the first SetInt so that it covers the whole loop, and Commit
    // has to follow the last one.
    engine::PlayerPrefs::Batch batch;
    for (const auto& [key, value] : values) engine::PlayerPrefs::SetInt(key, value);
    batch.Commit();
}

// Needs min <= max, as std::clamp does. An absent key reads as 0, so with a min above 0 it is
// logged and returned as min. The stored value is left as it is: with a range of 0 to 1000, a
// saved 1200 stays saved and reads as 1000.
int DataFunctions::GetIntDataInRange(std::string_view key, int min, int max) {
    const int v = engine::PlayerPrefs::GetInt(key);
    if (v >= min && v <= max) return v;
    const int clamped = std::clamp(v, min, max);
    // Once per key and scene, not on every read.
    LogErrorOncePerScene("saved progress: " + std::string(key),
                         "saved progress: '" + std::string(key) + "' holds " + std::to_string(v) + ", outside " +
                             std::to_string(min) + " to " + std::to_string(max) + "; it is read as " +
                             std::to_string(clamped));
    return clamped;
}

// The parameter is wider than int so that a caller can add in long long before narrowing:
// 2147483647 + 20 comes back as 2147483647, and -5 as 0.
int DataFunctions::ClampDiamonds(long long count) {
    return static_cast<int>(std::clamp<long long>(count, 0, std::numeric_limits<int>::max()));
}
void DataFunctions::SaveDataFloat(std::string_view key, float value) { engine::PlayerPrefs::SetFloat(key, value); }
int DataFunctions::GetIntData(std::string_view key) { return engine::PlayerPrefs::GetInt(key); }
float DataFunctions::GetFloatData(std::string_view key) { return engine::PlayerPrefs::GetFloat(key); }
bool DataFunctions::HasData(std::string_view key) { return engine::PlayerPrefs::HasKey(key); }
void DataFunctions::DeleteAll() { engine::PlayerPrefs::DeleteAll(); }

std::string DataFunctions::KeyOrangeCount() { return std::string(Config::PP_Orange_Count); }
std::string DataFunctions::KeySelectedCharacterId() { return std::string(Config::PP_SelectedCharacter_ID); }
std::string DataFunctions::KeyHeroUnlocked(int heroId) { return NameThenId(Config::PP_Character, heroId); }

std::string DataFunctions::KeyHeroHealthUpgrades(int heroId) {
    return IdThenName(heroId, Config::PP_CharacterHealthUpgradeCount);
}
std::string DataFunctions::KeyHeroPunchPowerUpgrades(int heroId) {
    return IdThenName(heroId, Config::PP_CharacterPunchPowerUpgradeCount);
}
std::string DataFunctions::KeyHeroKickPowerUpgrades(int heroId) {
    return IdThenName(heroId, Config::PP_CharacterKickPowerUpgradeCount);
}
std::string DataFunctions::KeyHeroWeaponTecniqueUpgrades(int heroId) {
    return IdThenName(heroId, Config::PP_CharacterWeaponTecniqueUpgradeCount);
}

std::string DataFunctions::KeyWeaponUnlocked(int weaponId) { return NameThenId(Config::WW_WeaponUnlock, weaponId); }

std::string DataFunctions::KeyWeaponSkillUpgrades(int weaponId, WeaponSkill skill) {
    if (skill == WeaponSkill::SpawnRate) return KeyWeaponSpawnRateUpgrades();
    // Weapon 3 with Damage gives "3WW_ST_Weapon_Skill_Upgrade_InDamage". The enumerator's text is
    // part of the key, so renaming it would lose the saved counts.
    return IdThenName(weaponId, Config::WW_WeaponSkillUpgrade) + engine::EnumToString(skill);
}

std::string DataFunctions::KeyWeaponSpawnRateUpgrades() {
    return std::string(Config::WW_WeaponSkillUpgrade) + engine::EnumToString(WeaponSkill::SpawnRate);
}

std::string DataFunctions::KeyLastSelectedMap() { return std::string(Config::MM_LastSelectedMap); }
std::string DataFunctions::KeyMapUnlocked(int mapId) { return NameThenId(Config::MM_MapUnLocked, mapId); }

std::string DataFunctions::KeyMapLevelStars(int mapId, int level) {
    // The separator between the numbers keeps keys distinct: map 1 level 12 ends in "_1_12" and
    // map 11 level 2 in "_11_2", where bare digits would both end in "112".
    return std::string(Config::MM_MapLevelStar) + "_" + std::to_string(mapId) + "_" + std::to_string(level);
}

std::string DataFunctions::KeyDifficulty() { return std::string(Config::PP_Diffuculty); }
std::string DataFunctions::KeyMusicVolume() { return std::string(Config::SS_SettingMusic); }
std::string DataFunctions::KeySoundVolume() { return std::string(Config::SS_SettingSound); }
std::string DataFunctions::KeyDefaultVolumesStored() { return std::string(Config::SS_IsSettingMusicAndSound); }
std::string DataFunctions::KeyVibration() { return std::string(Config::SS_SettingVibration); }
std::string DataFunctions::KeyNewMapTips(int mapId) { return NameThenId(Config::SS_NewMapTips, mapId); }
std::string DataFunctions::KeyRateStar() { return std::string(Config::SS_Rate_Star); }
std::string DataFunctions::KeyFirstOpenForFirst() { return std::string(Config::SS_First_Open_For_First); }

}  // namespace game
