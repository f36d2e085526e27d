/*
 * Checks the follow camera, slow motion, blinking, particle scaling and the fruit pickups by
 * setting up small scenes, stepping frames and reading the components' fields. Frames run at 60
 * per second, so the frame counts are chosen to land just before and just after a deadline. The
 * effect tests build bare objects, while the pickup tests build a whole level and act through its
 * manager, which holds the hero, the active enemies, the orange totals and the list of bananas.
 * Pickups are also confirmed through the trace events.
 */
#include "LevelFixture.h"
#include "engine/core/Time.h"
#include "game/level/Banana.h"
#include "game/level/ChildParticlesScaler.h"
#include "game/level/Flicker.h"
#include "game/level/Orange.h"

namespace level_test {
namespace {

class EffectsTest : public EngineTest {};

TEST_F(EffectsTest, CameraWaitsAtTheWaveEndUntilTheNextWaveRaisesIt) {
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    hero->transform().SetPosition(glm::vec3(0.0f, 0.0f, 30.0f));
    auto* cam = engine::GameObject::Create("Rig")->AddComponent<CamFollow>();
    // The hero stands at z 30, well past the right limit of 12, so the camera has to stop at the
    // limit. Raising the limit to 40 frees it to go on to 30, and a hero at -8 then brings it back
    // to the left limit of 0.
    cam->_target = hero;
    cam->_minLeft = 0.0f;
    cam->_maxRight = 12.0f;
    Frames(600);
    EXPECT_FLOAT_EQ(cam->transform().position().z, 12.0f);
    EXPECT_NEAR(cam->transform().position().x, 13.0f, 1e-3f);
    cam->_maxRight = 40.0f;
    Frames(600);
    EXPECT_NEAR(cam->transform().position().z, 30.0f, 1e-2f);
    hero->transform().SetPosition(glm::vec3(0.0f, 0.0f, -8.0f));
    Frames(600);
    EXPECT_FLOAT_EQ(cam->transform().position().z, 0.0f);  // never left of the level's start
}

TEST_F(EffectsTest, TwoOverlappingSlowMotionsEndOneAndAHalfSecondsAfterTheSecond) {
    auto* slow = engine::GameObject::Create("Rig")->AddComponent<CamSlowMotionDelay>();
    slow->StartSlowMotionDelay(1.5f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.2f);
    // The second call comes at frame 18, so slow motion should end at 0.3 + 1.5 = 1.8 s, which is
    // frame 108. The checks sit at frames 107 and 109. Had the first call's end at frame 90 still
    // counted, the scale would already be back to 1 at the first check.
    Frames(18);  // 0.3 s of real time
    slow->StartSlowMotionDelay(1.5f);
    Frames(89);  // 1.78 s after the first
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.2f);
    Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(EffectsTest, FlickerWithNothingToBlinkJustHidesItsObject) {
    engine::GameObject* go = engine::GameObject::Create("Piece");
    auto* f = go->AddComponent<Flicker>();
    f->StartCoroutine(f->FlickerCoroutine(1.0f));
    // With an argument of 1.0 the object must vanish between frame 148 (2.47 s) and frame 152
    // (2.53 s).
    Frames(148);  // 2.47 s
    EXPECT_TRUE(go->activeSelf());
    Frames(4);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectsTest, ParticlesFollowTheirOwnersScale) {
    engine::GameObject* owner = engine::GameObject::Create("Boss");
    owner->transform().SetLocalScale(glm::vec3(2.0f));
    engine::GameObject* dust = engine::GameObject::Create("Dust");
    dust->transform().SetParent(&owner->transform(), false);
    dust->AddComponent<engine::ParticleSystem>();
    dust->SetActive(false);  // hidden effects are scaled too
    // No frame runs before the next check, so the first scaling has to happen while the component
    // is being added.
    owner->AddComponent<ChildParticlesScaler>();
    EXPECT_FLOAT_EQ(dust->transform().localScale().x, 2.0f);
    owner->transform().SetLocalScale(glm::vec3(3.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(dust->transform().localScale().x, 3.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(dust->transform().localScale().x, 3.0f);  // once per change, not every frame
}

class PickupTest : public LevelTest {
protected:
    // Returns the orange hidden; it comes into play through Spawn, which also sets where it
    // starts.
    Orange* MakeOrange(int value) {
        engine::GameObject* go = engine::GameObject::Create("Orange");
        auto* o = go->AddComponent<Orange>();
        o->_orangeCount = value;
        go->SetActive(false);
        return o;
    }
    CharacterControl* Hero() { return gm->_playerControl->GetComponent<CharacterControl>(); }
};

TEST_F(PickupTest, AnOrangeByTheHeroWaitsItsSecondAndIsPulledInsideTheField) {
    Build("Oranges");
    Frames(1);
    Orange* o = MakeOrange(4);
    const glm::vec3 hero = Hero()->transform().position();
    // The orange is dropped 5 units from the hero in depth with the bound at 1, so one frame later
    // it must sit exactly on the bound.
    gm->_down = hero.x + 1.0f;
    o->Spawn(glm::vec3(hero.x + 5.0f, hero.y, hero.z));  // beyond the far depth bound
    Frames(1);
    EXPECT_FLOAT_EQ(o->transform().position().x, gm->_down);
    // 51 frames after the spawn (0.85 s) the orange still lies there; by frame 71 (1.18 s) it is
    // collected. The totals grow by its value, 4, not by one per orange.
    Frames(50);
    EXPECT_EQ(gm->_collectedOranges, 0);
    Frames(20);
    EXPECT_EQ(gm->_collectedOranges, 4);
    EXPECT_EQ(gm->_totalOranges, 4);
    auto picks = trace.Of("pickup");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0]["item"], "Orange");
    EXPECT_EQ(picks[0]["value"], 4);
}

TEST_F(PickupTest, WhenHeroAndEnemyReachABananaTogetherOnlyTheHeroEats) {
    Build("Oranges");
    Frames(1);
    CharacterControl* hero = Hero();
    hero->_currentHealth = hero->_maximumHealth * 0.5f;
    EnemyControl* enemy = gm->_activeEnemies[0].get();
    enemy->_canPickBanana = true;
    CharacterControl* ec = enemy->GetComponent<CharacterControl>();
    ec->_currentHealth = ec->_maximumHealth * 0.5f;
    const float enemyHealth = ec->_currentHealth;
    const glm::vec3 at = hero->transform().position();
    // Hero and enemy end up 0.15 on either side of the banana, so distance cannot decide who eats.
    ec->transform().SetPosition(at + glm::vec3(0.0f, 0.0f, 0.3f));
    engine::GameObject* go = engine::GameObject::Create("Banana");
    auto* b = go->AddComponent<Banana>();
    b->_healthPercent = 20.0f;
    // The banana is listed with the manager as soon as its component is added, before any frame
    // has run.
    ASSERT_EQ(gm->_bananaTransform.size(), 1u);
    b->_pickable = true;
    go->transform().SetPosition(at + glm::vec3(0.0f, 0.0f, 0.15f));
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    // Half health plus the banana's 20 percent of the maximum gives 0.7.
    EXPECT_NEAR(hero->_currentHealth, hero->_maximumHealth * 0.7f, 1e-3f);
    EXPECT_FLOAT_EQ(ec->_currentHealth, enemyHealth);
    EXPECT_TRUE(gm->_bananaTransform.empty());
    auto picks = trace.Of("pickup");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0]["who"], hero->name());
    EXPECT_EQ(picks[0]["item"], "Banana");
}

// Which enemy eats a banana: the first in the active list that may eat bananas and stands within
// reach, once the banana is pickable; it heals by a quarter of its health whatever the banana's
// own percentage. Eaters head for the first banana even when a weapon was their goal.
struct BananaCase {
    // Becomes the suffix of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    bool firstEats, secondEats;    // _canPickBanana of the first and second active enemy
    float firstGap, secondGap;     // their distance from the banana along z
    bool pickable;
    int eater;                     // -1 nobody, else the index of the enemy that eats
};

class EnemyBananaTest : public PickupTest, public ::testing::WithParamInterface<BananaCase> {};

TEST_P(EnemyBananaTest, TheFirstEnemyAllowedAndInReachEatsIt) {
    const BananaCase& k = GetParam();
    Build("Oranges");
    Frames(1);
    ASSERT_GE(gm->_activeEnemies.size(), 2u);
    // Four units from the hero keeps him from taking the banana himself.
    const glm::vec3 at = Hero()->transform().position() + glm::vec3(0.0f, 0.0f, 4.0f);
    EnemyControl* enemies[2] = {gm->_activeEnemies[0].get(), gm->_activeEnemies[1].get()};
    const bool eats[2] = {k.firstEats, k.secondEats};
    const float gaps[2] = {k.firstGap, k.secondGap};
    float before[2];
    for (int i = 0; i < 2; ++i) {
        // With the AI off the enemies stay at the gaps set below, and Movement is called by hand.
        enemies[i]->aiEnabled = false;
        enemies[i]->_canPickBanana = eats[i];
        CharacterControl* c = enemies[i]->GetComponent<CharacterControl>();
        c->_currentHealth = c->_maximumHealth * 0.5f;
        before[i] = c->_currentHealth;
        c->transform().SetPosition(at + glm::vec3(0.0f, 0.0f, gaps[i]));
    }
    // The remaining enemies are sent far off so that none of them can eat the banana instead.
    for (size_t i = 2; i < gm->_activeEnemies.size(); ++i)
        gm->_activeEnemies[i]->transform().SetPosition(at + glm::vec3(0.0f, 0.0f, 30.0f));
    engine::GameObject* go = engine::GameObject::Create("Banana");
    auto* b = go->AddComponent<Banana>();
    b->_healthPercent = 60.0f;  // the hero's share; enemies always take a quarter
    b->_pickable = k.pickable;
    go->transform().SetPosition(at);
    // Eaters walk to the banana; the others keep to the hero.
    for (int i = 0; i < 2; ++i) {
        enemies[i]->_playerCharacterControl = Hero();
        enemies[i]->Movement();
        // The goal depends on the permission alone: an eater heads for the banana even when it is
        // out of reach or not pickable yet.
        if (eats[i]) {
            EXPECT_NEAR(glm::distance(enemies[i]->destinationPos, at), 0.0f, 1e-3f) << k.name << " enemy " << i;
        } else {
            EXPECT_GT(glm::distance(enemies[i]->destinationPos, at), 1.0f) << k.name << " enemy " << i;
        }
    }
    Frames(1);
    for (int i = 0; i < 2; ++i) {
        CharacterControl* c = enemies[i]->GetComponent<CharacterControl>();
        // The eater goes from 0.5 to 0.75 of its maximum; using the banana's own 60 percent would
        // show up here as a larger gain.
        const float expected = i == k.eater ? before[i] + c->_maximumHealth * 0.25f : before[i];
        EXPECT_NEAR(c->_currentHealth, expected, 1e-3f) << k.name << " enemy " << i;
    }
    EXPECT_EQ(go->activeSelf(), k.eater < 0) << k.name;
    EXPECT_EQ(gm->_bananaTransform.empty(), k.eater >= 0) << k.name << ": an uneaten banana stays listed";
}

// In the second case the first enemy wins from 0.4 away although the other is at 0.2, so list
// order beats distance. In the third, a closer enemy without permission is passed over. The reach
// lies between 0.4, which is eaten from, and 1.5, which is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyBananaTest,
    ::testing::Values(BananaCase{"an_eater_in_reach", true, false, 0.3f, 5.0f, true, 0},
                      BananaCase{"the_first_of_two_eaters", true, true, 0.4f, 0.2f, true, 0},
                      BananaCase{"a_non_eater_first_then_an_eater", false, true, 0.2f, 0.4f, true, 1},
                      BananaCase{"nobody_allowed", false, false, 0.2f, 0.3f, true, -1},
                      BananaCase{"an_eater_out_of_reach", true, false, 1.5f, 5.0f, true, -1},
                      BananaCase{"not_pickable_yet", true, true, 0.2f, 0.3f, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace level_test
