/*
 * Holds a level's settings as plain data, which Reflect exposes by name and GamePlayManager reads
 * during the battle. Each wave has prefab lists, which are reflected, and lists of live enemies,
 * which are not. The manager takes pre-placed enemies off their list when they die and the others
 * when they enter, and moves on as the lists run empty.
 */
#pragma once
// A level's design: field limits, camera limits, crates, weapons for enemies and the waves.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Resources.h"

namespace game {

class EnemyControl;

struct StillEnemy {
    engine::Asset<engine::Prefab> _enemy;
    glm::vec3 _position{0.0f};
    static void Reflect(engine::FieldList<StillEnemy>& f) {
        f.Add("_enemy", &StillEnemy::_enemy).Add("_position", &StillEnemy::_position);
    }
};

struct GiveWeapon {
    int _weapon = 0;
    // Chance from 0 to 100, rolled after the entry has been picked.
    int _percent = 0;
    static void Reflect(engine::FieldList<GiveWeapon>& f) {
        f.Add("_weapon", &GiveWeapon::_weapon).Add("_percent", &GiveWeapon::_percent);
    }
};

/// Weapons a falling crate is handed (kept on the crate as its spawn list).
struct DropCrate {
    std::vector<int> _weapons;
    static void Reflect(engine::FieldList<DropCrate>& f) { f.Add("_weapons", &DropCrate::_weapons); }
};

struct Wave {
    // Limit on active enemies that SpawnEnemy weighs for reinforcements; bosses enter without it.
    int _maxSpawnEnemyCount = 0;
    std::vector<StillEnemy> stillEnemies;
    std::vector<engine::Asset<engine::Prefab>> waweEnemies;
    std::vector<engine::Asset<engine::Prefab>> bossEnemies;
    std::vector<engine::Ref<EnemyControl>> _stillEnemies;
    std::vector<engine::Ref<EnemyControl>> _waveEnemies;
    std::vector<engine::Ref<EnemyControl>> _bossEnemies;
    // Becomes the camera's right limit when the wave starts.
    float _endPoint = 0.0f;
    static void Reflect(engine::FieldList<Wave>& f);
};

class LevelDesignScript : public engine::Component {
    RUMBLE_COMPONENT(LevelDesignScript)
public:
    int _level = 0;
    bool _specialBossScene = false;
    bool _specialBossSceneSpecialPZSize = false;
    std::vector<GiveWeapon> _giveWeapons;
    int _dropPercent = 0;
    // Seconds between crate attempts; _dropPercent then decides whether one falls.
    float _dropCratefreqSecond = 1.0f;
    float _dropCreateDamage = 6.0f;
    DropCrate _dropCrate;
    float _down = 0.0f;
    float _up = 0.0f;
    float _startPoint = 0.0f;
    std::vector<Wave> _waves;

    static void Reflect(engine::FieldList<LevelDesignScript>& f);
};

}  // namespace game
