// One enemy's decision step (EnemyControl::UpdateProc) with twenty weapons lying in the level.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "game/core/Config.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/GamePlayManager.h"

namespace {

// Times single calls of an enemy's UpdateProc in a small scene put together by hand: ground,
// director, one hero and one enemy. The pointers between them are set first, then whole frames run
// so the scene settles, and only then does the timed loop start. The loop calls the method
// directly, so no frame runs between two measured steps.
void BM_EnemyUpdateProc(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::FrameLoop::Reset();
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->layer = engine::LayerMask::NameToLayer("Environment");
    ground->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(20.0f, 1.0f, 80.0f));
    auto* gm = engine::GameObject::Create("GamePlayManager")->AddComponent<game::GamePlayManager>();
    engine::GameObject* heroObject = engine::Instantiate("Fighters/StreetBrawler", glm::vec3(0.0f));
    engine::GameObject* enemyObject = engine::Instantiate("Fighters/Enemies/StreetThug", glm::vec3(0.0f, 0.0f, 6.0f));
    // Both pointers are dereferenced below, so a failed load has to leave here, before the timed
    // loop is reached.
    if (!heroObject || !enemyObject) {
        state.SkipWithError("fighter templates did not load");
        return;
    }
    auto* pc = heroObject->GetComponent<game::PlayerControl>();
    pc->AwakeProc();
    auto* hero = heroObject->GetComponent<game::CharacterControl>();
    hero->_gamePlayManager = gm;
    gm->_playerControl = pc;
    auto* enemy = enemyObject->GetComponent<game::EnemyControl>();
    enemy->_playerCharacterControl = hero;
    enemy->AwakeProc();
    enemy->GetComponent<game::CharacterControl>()->_gamePlayManager = gm;
    enemy->_canPickWeapon = true;
    // The farthest weapon below starts about 25 units from the enemy's spawn point at z = 6,
    // within this distance.
    enemy->_seeDistance = 50.0f;
    for (int i = 0; i < 20; ++i) {
        // Twelve names serve twenty weapons: i = 12 to 19 wrap round to names 0 to 7.
        const std::string name(game::Config::WeaponNames[static_cast<size_t>(i % 12)]);
        engine::Instantiate("GameWeapons/" + name, glm::vec3(-2.0f + 0.2f * (i % 20), 0.2f, 12.0f + i));
    }
    engine::FrameLoop::RunFrames(30);  // settle; weapons register with the director
    for (auto _ : state) {
        // Both flags are written before each call, so a value left by the previous step cannot
        // carry over.
        enemy->_combatLock = true;  // keep it deciding (walking, weapon choice) rather than striking
        enemy->_dontMove = false;
        enemy->UpdateProc();
    }
    state.counters["weapons"] = static_cast<double>(gm->_availableWeapons.size());
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_EnemyUpdateProc)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
