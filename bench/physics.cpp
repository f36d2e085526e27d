// One fixed step of a busy street: 40 dynamic bodies (30 walking fighters, 10 flying pickups),
// 20 kinematic ones (weapons swung in hands, resting crates), 10 hit-box overlaps and 20 ground
// rays. Target: at most 0.5 ms per step. Baseline: about 0.2 ms (0.17-0.32 ms across runs),
// RelWithDebInfo, 15-core AMD EPYC build machine shared with other builds, December 2026.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

using namespace engine;

namespace {

// Stands in for the fighters, weapons and pickups of a level: moves what they move and asks
// the world what they ask, once per fixed step.
class StreetDriver : public Component {
    RUMBLE_COMPONENT(StreetDriver)
public:
    // The three lists hold plain pointers to objects that BuildStreet creates. FixedUpdate indexes
    // the first 20 fighters without a bounds check, so the street must keep at least that many.
    std::vector<GameObject*> fighters;
    std::vector<Transform*> hands;
    std::vector<Rigidbody*> pickups;
    // Drives the walking, swinging and throwing below, so every run repeats the same motion
    // whatever the clock says.
    int step = 0;
    // Running total of query hits; it gives the overlap and ray results a use that BM_PhysicsStep
    // can read.
    int found = 0;

    void FixedUpdate() override {
        ++step;
        const uint32_t hitMask = LayerMask::GetMask({"Enemy", "DestroyableObject"});
        const uint32_t groundMask = LayerMask::GetMask({"Environment"});
        for (size_t i = 0; i < fighters.size(); ++i) {
            // Integer division turns each fighter round every 100 steps, and adding i sends
            // neighbours opposite ways: at step 250 fighter 0 gets 2 % 2 = 0 and walks towards -z,
            // fighter 1 gets 3 % 2 = 1 and walks towards +z. A leg is about 100 * 0.04 = 4 units,
            // so nobody drifts off the street.
            const float dir = ((step / 100 + static_cast<int>(i)) % 2) ? 1.0f : -1.0f;
            fighters[i]->transform().Translate({0, 0, 0.04f * dir});
        }
        // A swing takes about 31 steps (2 pi / 0.2). Only the hand turns; the weapon parented to
        // it is carried along.
        for (size_t i = 0; i < hands.size(); ++i)
            hands[i]->SetLocalRotation(Transform::FromEuler({60.0f * std::sin(0.2f * step + i), 0, 0}));
        // Each pickup is thrown every 70 steps, 7 steps apart from the next: pickup 0 at step 70,
        // pickup 1 at step 63. With ten pickups one throw falls on every seventh step, which
        // spreads the load.
        for (size_t i = 0; i < pickups.size(); ++i)
            if ((step + static_cast<int>(i) * 7) % 70 == 0) {
                // Clears the speed left from the last flight, so that throws do not build on each
                // other.
                pickups[i]->SetVelocity(glm::vec3(0.0f));
                pickups[i]->AddForce({0, 1.5f * 0.02f * 13000, 0.3f * 0.02f * 13000});
            }
        for (size_t i = 0; i < 10; ++i) {
            const glm::vec3 p = fighters[i]->transform().position();
            found += static_cast<int>(Physics::OverlapBox(p + glm::vec3(0, 1, 0.6f), {0.5f, 0.8f, 0.6f}, hitMask).size());
        }
        RaycastHit hit;
        // Rays start 0.2 above the feet, because the ground's top face lies at y = 0, level with
        // them.
        for (size_t i = 0; i < 20; ++i) {
            const glm::vec3 p = fighters[i]->transform().position();
            found += Physics::Raycast(p + glm::vec3(0, 0.2f, 0), {0, -1, 0}, 10.0f, groundMask, hit) ? 1 : 0;
        }
    }
};
RUMBLE_REGISTER_COMPONENT(StreetDriver);

GameObject* Body(const char* name, const char* layer, glm::vec3 at) {
    GameObject* g = GameObject::Create(name);
    g->layer = LayerMask::NameToLayer(layer);
    g->transform().SetPosition(at);
    return g;
}

StreetDriver* BuildStreet() {
    GameObject* ground = Body("Ground", "Environment", {0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({12, 1, 80});
    for (float x : {-6.5f, 6.5f}) Body("Wall", "Environment", {x, 2, 0})->AddComponent<BoxCollider>()->SetSize({1, 5, 80});

    auto* driver = GameObject::Create("Driver")->AddComponent<StreetDriver>();
    for (int i = 0; i < 30; ++i) {
        // Six columns by five rows: fighter 7 stands at x = -2.4, z = -12. The first five, on the
        // Player layer, are outside the overlap mask.
        GameObject* f = Body("Fighter", i < 5 ? "Player" : "Enemy", {-4.0f + (i % 6) * 1.6f, 0, -20.0f + (i / 6) * 8.0f});
        auto* rb = f->AddComponent<Rigidbody>();
        rb->SetMass(4);
        rb->SetFreezeRotation(true);
        auto* cap = f->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.35f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0, 0.9f, 0});
        driver->fighters.push_back(f);
        // 16 weapons here and the 4 crates below make the 20 kinematic bodies.
        if (i < 16) {  // a hand bone with a weapon in it
            GameObject* hand = GameObject::Create("HandR");
            hand->transform().SetParent(&f->transform(), false);
            hand->transform().SetLocalPosition({0.3f, 1.2f, 0.2f});
            GameObject* w = Body("Weapon", "Item", {0, 0, 0});
            w->transform().SetParent(&hand->transform(), false);
            w->transform().SetLocalPosition({0, 0, 0.4f});
            w->AddComponent<BoxCollider>()->SetSize({0.08f, 0.08f, 0.8f});
            w->AddComponent<Rigidbody>()->SetIsKinematic(true);
            driver->hands.push_back(&hand->transform());
        }
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* crate = Body("Crate", "DestroyableObject", {-3.0f + 2.0f * i, 0.5f, 10});
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* p = Body("Orange", "Item", {-4.0f + i * 0.9f, 1, 20});
        p->AddComponent<SphereCollider>()->SetRadius(0.15f);
        auto* rb = p->AddComponent<Rigidbody>();
        rb->SetMass(1);
        driver->pickups.push_back(rb);
    }
    return driver;
}

void BM_PhysicsStep(benchmark::State& state) {
    Log::SetStderr(false);
    // The library may call this function several times while it picks an iteration count, so each
    // call starts from an empty scene.
    FrameLoop::Reset();
    StreetDriver* driver = BuildStreet();
    const double step = Time::fixedDeltaTime;
    for (int i = 0; i < 100; ++i) FrameLoop::RunFrame(step);  // settle, Start calls done
    for (auto _ : state) FrameLoop::RunFrame(step);           // exactly one fixed step each
    benchmark::DoNotOptimize(driver->found);
    // 10 overlaps plus 20 rays; keep in step with the loops in FixedUpdate.
    state.counters["queries/step"] = 30;
    FrameLoop::Reset();
}
// At about 0.2 ms a step, two seconds cover some 10,000 steps, many full rounds of walking and
// throwing.
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
