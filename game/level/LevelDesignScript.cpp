#include "game/level/LevelDesignScript.h"

#include "game/fighters/EnemyControl.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(LevelDesignScript);

void Wave::Reflect(engine::FieldList<Wave>& f) {
    f.Add("_maxSpawnEnemyCount", &Wave::_maxSpawnEnemyCount).Add("stillEnemies", &Wave::stillEnemies);
    f.Add("waweEnemies", &Wave::waweEnemies).Add("bossEnemies", &Wave::bossEnemies).Add("_endPoint", &Wave::_endPoint);
}

void LevelDesignScript::Reflect(engine::FieldList<LevelDesignScript>& f) {
    using L = LevelDesignScript;
    f.Add("_level", &L::_level).Add("_specialBossScene", &L::_specialBossScene);
    f.Add("_specialBossSceneSpecialPZSize", &L::_specialBossSceneSpecialPZSize).Add("_giveWeapons", &L::_giveWeapons);
    f.Add("_dropPercent", &L::_dropPercent).Add("_dropCratefreqSecond", &L::_dropCratefreqSecond);
    f.Add("_dropCreateDamage", &L::_dropCreateDamage).Add("_dropCrate", &L::_dropCrate).Add("_down", &L::_down).Add("_up", &L::_up);
    f.Add("_startPoint", &L::_startPoint).Add("_waves", &L::_waves);
}

}  // namespace game
