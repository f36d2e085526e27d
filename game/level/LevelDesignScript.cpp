#include "game/level/LevelDesignScript.h"

#include "game/fighters/EnemyControl.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(LevelDesignScript);

void Wave::Reflect(engine::FieldList<Wave>& f) {
    // Every enemy is a whole fighter made at level start: the caps keep a battle's set-up and frames
    // bounded (the game's own levels have at most 4 waves of 12 enemies).
    f.Add("_maxSpawnEnemyCount", &Wave::_maxSpawnEnemyCount);
    f.Add("stillEnemies", &Wave::stillEnemies).MaxItems(32, "pre-placed enemies");
    f.Add("waweEnemies", &Wave::waweEnemies).MaxItems(32, "reinforcements");
    f.Add("bossEnemies", &Wave::bossEnemies).MaxItems(8, "bosses");
    f.Add("_endPoint", &Wave::_endPoint);
}

void LevelDesignScript::Reflect(engine::FieldList<LevelDesignScript>& f) {
    using L = LevelDesignScript;
    f.Add("_level", &L::_level).Add("_specialBossScene", &L::_specialBossScene);
    f.Add("_specialBossSceneSpecialPZSize", &L::_specialBossSceneSpecialPZSize);
    f.Add("_giveWeapons", &L::_giveWeapons).MaxItems(64, "weapon entries");
    f.Add("_dropPercent", &L::_dropPercent).Add("_dropCratefreqSecond", &L::_dropCratefreqSecond);
    f.Add("_dropCreateDamage", &L::_dropCreateDamage).Add("_dropCrate", &L::_dropCrate).Add("_down", &L::_down).Add("_up", &L::_up);
    f.Add("_startPoint", &L::_startPoint).Add("_waves", &L::_waves).MaxItems(16, "waves");
}

}  // namespace game
