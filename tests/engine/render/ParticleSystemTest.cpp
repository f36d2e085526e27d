/*
 * Checks when a particle system gives birth to particles, when they die, and what size, colour,
 * position and velocity they report, on a bare effect object and on the game's effect resources.
 * Most tests take an effect from the fixture, set its fields, start it with Play or Emit, step
 * time by hand with Simulate, and read the count or the views that Collect fills in. The first and
 * last tests run whole frames instead, so they also cover the engine's own updating of the
 * component. Ranges are given equal ends so the expected numbers are exact.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ParticleSystemTest : public EngineTest {
protected:
    ParticleSystem* Make(bool playOnAwake = false) {
        GameObject* go = GameObject::Create("Effect");
        // Inactive while it is set up, so playOnAwake already has its value when SetActive(true)
        // enables the component. The half-second life and unit speed below are what the later
        // numbers rest on.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->startLifetime = {0.5f, 0.5f};
        ps->startSpeed = {1.0f, 1.0f};
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, PlaysOnEnableAndRunsThroughTheFrameLoop) {
    ParticleSystem* ps = Make(true);
    // Added when the effect is already playing: a burst at 0 still fires, as no time has passed
    // before the first frame.
    ps->bursts = {{0.0f, 12}};
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    Frames(60);  // the cycle (1 s) and the particles (0.5 s) are over
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAtTheirTime) {
    struct Case {
        bool looping;
        float seconds;
        int expected;
    } cases[] = {
        {false, 0.05f, 5},   // only the burst at 0
        {false, 0.45f, 12},  // and the one at 0.4
        {false, 3.0f, 12},   // a one-shot never repeats
        {true, 1.05f, 17},   // the second cycle's first burst
        {true, 2.3f, 29},    // 12 + 12 + 5
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make();
        ps->looping = c.looping;
        // Nothing dies within the run, so the count is the total emitted so far.
        ps->startLifetime = {100.0f, 100.0f};
        ps->bursts = {{0.0f, 5}, {0.4f, 7}};
        ps->Play();
        // The small slack keeps rounding in t from adding a step: 0.45 s is nine steps of 0.05.
        for (float t = 0.0f; t < c.seconds - 1e-4f; t += 0.05f) ps->Simulate(0.05f);
        EXPECT_EQ(ps->particleCount(), c.expected) << "looping " << c.looping << " after " << c.seconds << " s";
    }
}

TEST_F(ParticleSystemTest, RateEmitsEvenlyAndRespectsTheCap) {
    ParticleSystem* ps = Make();
    ps->startLifetime = {100.0f, 100.0f};
    ps->emissionRate = 30.0f;
    ps->looping = true;
    ps->Play();
    // Half a second at 30 a second is 15, give or take one at the edge of a step. The two seconds
    // further down would add 60 more, but the cap holds the count at 20.
    for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60.0f);
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    ps->maxParticles = 20;
    for (int i = 0; i < 120; ++i) ps->Simulate(1.0f / 60.0f);
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishUnlessCleared) {
    ParticleSystem* ps = Make();
    ps->bursts = {{0.0f, 4}};
    // A looping effect would play on for ever, so isPlaying turning false shows that Stop ended
    // the emission.
    ps->looping = true;
    ps->Play();
    ps->Simulate(0.1f);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // particles still alive
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    ps->Simulate(0.1f);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, SimulationSpeedScalesTime) {
    ParticleSystem* ps = Make();
    ps->bursts = {{0.0f, 1}};
    ps->Play();
    // Ten seconds would outlast both cycle and particle if time moved at all. The burst stays
    // pending and fires in the next step that does move.
    ps->simulationSpeed = 0.0f;
    ps->Simulate(10.0f);
    EXPECT_EQ(ps->particleCount(), 0);  // frozen: not even the burst
    ps->simulationSpeed = 2.0f;
    ps->Simulate(0.1f);  // 0.2 s of effect time
    ASSERT_EQ(ps->particleCount(), 1);
    ps->Simulate(0.26f);  // 0.52 more: past the 0.5 s life
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurves) {
    ParticleSystem* ps = Make();
    ps->startSize = {1.0f, 1.0f};
    ps->startLifetime = {1.0f, 1.0f};
    ps->sizeOverLife = {1.0f, 3.0f};
    ps->colorOverLife = {Color::White(), {1, 0, 0, 0}};
    // Emit needs no Play. Half of the 1 s life puts both curves midway: size 1 to 3 gives 2, green
    // and alpha 1 to 0 give 0.5.
    ps->Emit(1);
    ps->Simulate(0.5f);
    std::vector<ParticleSystem::View> v;
    ps->Collect(v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0].size, 2.0f, 1e-4f);
    EXPECT_NEAR(v[0].color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(v[0].color.a, 0.5f, 1e-4f);
}

// The game's particle scaler changes the effect object's scale; sizes and speeds follow it.
TEST_F(ParticleSystemTest, ObjectScaleAndScalingFactorScaleTheEffect) {
    ParticleSystem* ps = Make();
    ps->startSize = {0.5f, 0.5f};
    ps->transform().SetLocalScale(glm::vec3(2.0f));
    ps->scalingFactor = 1.5f;
    // Both factors multiply: size 0.5 * 2 * 1.5 = 1.5, speed 1 * 2 * 1.5 = 3.
    ps->Emit(1);
    std::vector<ParticleSystem::View> v;
    ps->Collect(v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NEAR(v[0].size, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::length(v[0].velocity), 3.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        ParticleSystem* ps = Make();
        ps->simulationSpace = space;
        ps->startSpeed = {0.0f, 0.0f};
        // With no radius and no speed the particle is born exactly at the emitter, so x afterwards
        // tells only whether it followed the move to 5.
        ps->radius = 0.0f;
        ps->Emit(1);
        ps->transform().SetPosition({5, 0, 0});
        std::vector<ParticleSystem::View> v;
        ps->Collect(v);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0].position.x, space == ParticleSpace::World ? 0.0f : 5.0f, 1e-4f) << EnumToString(space);
    }
}

TEST_F(ParticleSystemTest, GravityPullsDown) {
    ParticleSystem* ps = Make();
    ps->startSpeed = {0.0f, 0.0f};
    ps->radius = 0.0f;
    ps->gravity = 1.0f;
    ps->Emit(1);
    ps->Simulate(0.2f);
    std::vector<ParticleSystem::View> v;
    ps->Collect(v);
    ASSERT_EQ(v.size(), 1u);
    // 0.2 s at 9.81 gives about -1.96, so a gravity of 1 has to mean the earth's pull, not one
    // unit.
    EXPECT_LT(v[0].velocity.y, -1.9f);
    EXPECT_LT(v[0].position.y, 0.0f);
}

TEST_F(ParticleSystemTest, TheEffectResourcesEmitAndOnlyThePowerUpLoops) {
    for (const char* name :
         {"HitEffect", "DefendEffect", "DustEffectJump", "DustEffectLand", "HealthBuffEffect", "PowerUpEffect"}) {
        GameObject* go = Instantiate(name, glm::vec3(0.0f));
        ASSERT_TRUE(go) << name;
        const std::vector<ParticleSystem*> systems = go->GetComponentsInChildren<ParticleSystem>();
        // Without this, a resource that lost its particle systems would pass, the loop below
        // having nothing to check.
        ASSERT_FALSE(systems.empty()) << name;
        Frames(3);  // the hit's flash lives a tenth of a second
        for (ParticleSystem* ps : systems) {
            EXPECT_TRUE(ps->isPlaying()) << name << " " << ps->gameObject().name;
            EXPECT_GT(ps->particleCount(), 0) << name << " " << ps->gameObject().name;
            EXPECT_EQ(ps->looping, std::string(name) == "PowerUpEffect") << name;
        }
        GameObject::Destroy(go);
    }
}

}  // namespace
