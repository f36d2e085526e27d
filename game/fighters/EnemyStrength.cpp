/*
 * Turns an enemy's kind, map and level into the health, powers and weapon technique stored on its
 * EnemyControl. Each entry point overwrites the enemy's fields and finishes with SetValues, so the
 * new numbers are in place when that call runs. Level strength is built from the Config tables,
 * while a duel opponent takes its numbers from a hero and uses no table.
 */
#include "game/fighters/EnemyStrength.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "game/core/Config.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"

namespace game {
namespace {

// Health tables fall back to their last entry past the end; the power tables have one per map.
float HealthAt(const std::array<float, 6>& table, int mapId) {
    // With six entries, map 9 reads entry 5 and map -1 reads entry 0; nothing is logged.
    return table[static_cast<size_t>(std::clamp(mapId, 0, static_cast<int>(table.size()) - 1))];
}

float PowerAt(const std::array<float, 6>& table, int mapId, const char* name) {
    // The range test comes before the cast to size_t, which would turn a negative id into a huge
    // index.
    if (mapId < 0 || mapId >= static_cast<int>(table.size())) {
        engine::Log::Error(std::string("enemy strength: ") + name + " has no entry for map " + std::to_string(mapId) +
                           "; the last map's value is used");
        return table.back();
    }
    return table[static_cast<size_t>(mapId)];
}

}  // namespace

// The branches are tested in order and the first match wins: an enemy with both _boss and
// _littleBoss set fails the first test and takes the plain boss branch, even in a special-boss
// scene.
void ApplyLevelStrength(EnemyControl& e, int mapId, float m, int level, bool specialBossScene) {
    const int L = std::max(1, level);
    // Counts levels above the first, so level 1 adds no bonus; level 0 or less is treated as level
    // 1.
    const float k = static_cast<float>(L - 1);
    const float V = Config::LevelValuesMultiplyer;
    const float t = HealthAt(Config::MapEnemyHealth, mapId);
    const float u = HealthAt(Config::MapLittleBossEnemyHealth, mapId);
    const float v = HealthAt(Config::MapSpecialBossEnemyHealth, mapId);
    float P = 0, K = 0;
    if (e._boss && specialBossScene && !e._littleBoss) {
        e._health = m * (t + v) + 0.8f * m * k;
        P = PowerAt(Config::enemyPunchPower_Boss, mapId, "enemyPunchPower_Boss");
        K = PowerAt(Config::enemyKickPower_Boss, mapId, "enemyKickPower_Boss");
        // The special boss's weapon term counts from level 4, so below it the value drops.
        e._weaponTecnique = m * Config::SPBossWeaponTeqnique * (1.0f + V * static_cast<float>(L - 4));
        e._seeDistance = 5.0f;
        e._canPickBanana = true;
        if (e._characterControl) e._characterControl->_stayInStage = true;
    } else if (e._boss) {
        e._health = m * (t + u) + 0.4f * m * k;
        P = PowerAt(Config::enemyPunchPower_LittleBoss, mapId, "enemyPunchPower_LittleBoss");
        K = PowerAt(Config::enemyKickPower_LittleBoss, mapId, "enemyKickPower_LittleBoss");
        e._weaponTecnique = m * Config::BossWeaponTeqnique * (1.0f + V * k);
    } else if (e._littleBoss && specialBossScene) {
        e._health = 0.7f * m * (t + u) + 0.4f * m * k;
        P = PowerAt(Config::enemyPunchPower_LittleBoss, mapId, "enemyPunchPower_LittleBoss");
        K = PowerAt(Config::enemyKickPower_LittleBoss, mapId, "enemyKickPower_LittleBoss");
        e._weaponTecnique = m * Config::EnemyWeaponTeqnique * (1.0f + V * k);
    } else if (specialBossScene) {
        e._health = 0.5f * m * t + 0.4f * m * k;
        P = PowerAt(Config::enemyPunchPower, mapId, "enemyPunchPower");
        K = PowerAt(Config::enemyKickPower, mapId, "enemyKickPower");
        e._weaponTecnique = m * Config::EnemyWeaponTeqnique * (1.0f + V * k);
    } else {
        // With m = 1, a table value of 10 and level 6, k is 5 and health becomes 10 + 0.2 * 5 =
        // 11.
        e._health = m * t + 0.2f * m * k;
        P = PowerAt(Config::enemyPunchPower, mapId, "enemyPunchPower");
        K = PowerAt(Config::enemyKickPower, mapId, "enemyKickPower");
        e._weaponTecnique = m * Config::EnemyWeaponTeqnique * (1.0f + V * k);
    }
    // Shared by every branch, so kinds differ in power only through P and K. With m = 1, P = 2 and
    // level 6, punch is 3 * 2 + 0.2 * 5 = 7.
    e._punchPower = 3.0f * m * P + 0.2f * m * k;
    e._kickPower = 3.0f * m * K + 0.2f * m * k;
    e.SetValues(false);
}

void ApplyDuelOpponentStrength(EnemyControl& e, const PlayerControl& hero) {
    // Reads the hero's base fields, not the upgraded ones ending in U. A hero with punch 4 gives
    // an opponent with punch 2; _weaponTecnique keeps its earlier value.
    e._health = hero._health;
    e._punchPower = hero._punchPower * 0.5f;
    e._kickPower = hero._kickPower * 0.5f;
    e._seeDistance = 4.0f;
    if (e._characterControl) e._characterControl->_stayInStage = true;
    e._canPickBanana = true;
    e._orangeCount = 0;
    e.SetValues(true);
}

}  // namespace game
