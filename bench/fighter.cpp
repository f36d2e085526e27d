// A fighter's own per-frame step (CharacterControl::Update and LateUpdate: ground ray, weapons in
// reach, hold check, animation carry-over, controller call, stage bounds), without the physics
// step and the animators. Target: at most 5 us per fighter per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"

namespace {

using namespace game;

// Builds a street with one hero, five enemies and twelve weapons, then times the per-frame step of
// one fighter at a time. The constructor does all the setup, including thirty settling frames, so
// the benchmark only has to create the object before its loop. The fighters vector holds plain
// pointers into the scene, which stay usable only while those objects exist.
struct Street {
    GamePlayManager* gm = nullptr;
    std::vector<CharacterControl*> fighters;

    Street() {
        engine::Log::SetStderr(false);
        engine::FrameLoop::Reset();
        // A fixed seed starts the random sequence at the same point on each run.
        engine::Random::InitState(1);
        GlobalVariables::Reset();
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->layer = engine::LayerMask::NameToLayer("Environment");
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->SetSize(glm::vec3(20.0f, 1.0f, 80.0f));
        // A box one unit high centred at -0.5 has its top at y = 0, the height at which the
        // fighters are placed.
        box->SetCenter(glm::vec3(0.0f, -0.5f, 0.0f));
        // A design without waves: the director builds no level of its own around the bench's fighters.
        engine::GameObject::Create("LevelDesign")->AddComponent<LevelDesignScript>()->_level = 1;
        gm = engine::GameObject::Create("GamePlayManager")->AddComponent<GamePlayManager>();
        gm->_up = -3.0f;
        gm->_down = 3.0f;
        gm->_left = -30.0f;
        gm->_right = 30.0f;
        gm->_clampCharacterPositions = true;

        engine::GameObject* hero = engine::Instantiate("Fighters/StreetBrawler", glm::vec3(0.0f));
        hero->GetComponent<PlayerControl>()->AwakeProc();
        Add(hero);
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* e = engine::Instantiate("Fighters/Enemies/StreetThug", glm::vec3(0.0f, 0.0f, 2.0f + i));
            e->GetComponent<EnemyControl>()->AwakeProc();
            Add(e);
        }
        // Bats at even i and pipes at odd i, six of each, in a row from z = -10 to z = 12.
        for (int i = 0; i < 12; ++i)
            engine::Instantiate("GameWeapons/" + std::string(i % 2 ? "1Pipe" : "0Bat"), glm::vec3(1.0f, 0.1f, -10.0f + 2.0f * i));
        engine::FrameLoop::RunFrames(30);  // weapons register, fighters settle
    }
    // Copies gm into the fighter, so the director must be created before the first call.
    void Add(engine::GameObject* go) {
        auto* c = go->GetComponent<CharacterControl>();
        c->_gamePlayManager = gm;
        c->_dontRun = false;
        c->_stayInStage = true;
        fighters.push_back(c);
    }
};

// Each iteration steps one fighter, so the reported time is per fighter and not per frame. With
// six in the list, iteration 0 takes the hero, 1 to 5 the enemies, and 6 the hero again, which
// averages both kinds.
void BM_FighterStep(benchmark::State& state) {
    Street street;
    size_t i = 0;
    for (auto _ : state) {
        CharacterControl* c = street.fighters[i++ % street.fighters.size()];
        c->Update();
        c->LateUpdate();
    }
    // Read after the loop, so the label gives the weapons still listed at the end.
    state.SetLabel(std::to_string(street.fighters.size()) + " fighters, " +
                   std::to_string(street.gm->_availableWeapons.size()) + " weapons lying");
}
BENCHMARK(BM_FighterStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
