// Grabs: taking hold, steps, the escape timer, release, guard breaks, being grabbed while grabbing.
#include "FighterFixture.h"

namespace fighters_test {
namespace {

class GrabTest : public FighterTest {
protected:
    CharacterControl* hero = nullptr;
    CharacterControl* enemy = nullptr;

    void Duel(float enemyZ = 0.9f, float enemyHealth = 50.0f) {
        hero = MakeHero(0.0f);
        enemy = MakeEnemy(enemyZ, enemyHealth);
        Settle();
    }
    /// Waits for the end of the running step (its GrabReaction event).
    bool StepEnds() {
        return RunUntil([&] { return !hero->_waitingGrabReaction || !hero->_grabbed; }, 240);
    }
};

TEST_F(GrabTest, GrabbingAnEnemyInFrontHoldsIt) {
    Duel();
    hero->GrabCombo();
    ASSERT_TRUE(hero->_grabbed);
    EXPECT_EQ(hero->_state, AnimStates::GRAB);
    EXPECT_EQ(enemy->_state, AnimStates::GRABBED);
    EXPECT_TRUE(enemy->_iamGrabbed);
    EXPECT_TRUE(hero->GetAnimBool("Grab"));
    EXPECT_TRUE(enemy->GetAnimBool("Grab"));
    EXPECT_EQ(hero->_enemyCharacterControl.get(), enemy);
    EXPECT_EQ(enemy->_direction, -hero->_direction);
    EXPECT_EQ(cam->_distanceToTargetT, 8.0f);
    ASSERT_EQ(trace.Of("grab", hero->name()).size(), 1u);
    EXPECT_EQ(trace.Of("grab", hero->name())[0]["target"], enemy->name());
    // The held fighter is kept in front of the grabber.
    Frames(3);
    float gap = enemy->_animatorTransform->position().z - hero->_animatorTransform->position().z;
    EXPECT_NEAR(gap, hero->_currentGrab->_grapPosition, 0.05f);
}

TEST_F(GrabTest, PressingWithinTheReleaseTimePlaysEveryStepThenReleasesAStandingFighter) {
    Duel();
    hero->GrabCombo();
    ASSERT_TRUE(hero->_grabbed);
    const int steps = static_cast<int>(hero->_currentGrab->_grabbCombos.size());
    ASSERT_GE(steps, 3);
    float before = enemy->_currentHealth;
    for (int i = 0; i < steps; ++i) {
        ASSERT_TRUE(StepEnds()) << "step " << i;
        if (i + 1 < steps) {
            ASSERT_TRUE(hero->_grabbed) << "escaped after step " << i;
            EXPECT_TRUE(hero->IsInvoking("Escape"));
            hero->GrabCombo();
        }
    }
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_EQ(enemy->_state, AnimStates::HIT);
    EXPECT_NEAR(before - enemy->_currentHealth, steps * hero->_grabDamage, 1e-3f);
    EXPECT_TRUE(trace.HasSound(enemy->name(), "EnemyKO"));  // the last step
    EXPECT_NE(enemy->_animatorOverrideController->GetClip("Reaction"), hero->_currentGrab->_escape.Reaction.ptr);
}

TEST_F(GrabTest, NotPressingInTimeLetsTheHeldFighterEscape) {
    Duel();
    hero->GrabCombo();
    ASSERT_TRUE(StepEnds());
    ASSERT_TRUE(hero->_grabbed);
    ASSERT_TRUE(RunUntil([&] { return !hero->_grabbed; }, 120));
    EXPECT_EQ(enemy->_state == AnimStates::HIT || enemy->_state == AnimStates::IDLE, true);
    EXPECT_TRUE(trace.HasSound(hero->name(), "Whoosh"));
    EXPECT_FALSE(enemy->GetAnimBool("Grab"));
    // The hero gets a short invulnerability on release.
    EXPECT_TRUE(hero->_playerControl->_inactive);
}

TEST_F(GrabTest, GroundGrabLeavesTheFighterLyingAndEscapeGetsItUpSooner) {
    Duel();
    enemy->KnockDown();
    enemy->CancelStandUpInvoke();
    hero->GrabCombo();
    ASSERT_TRUE(hero->_grabbed);
    EXPECT_TRUE(hero->_groundGrab);
    ASSERT_TRUE(StepEnds());
    ASSERT_TRUE(RunUntil([&] { return !hero->_grabbed; }, 120));  // escape
    EXPECT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
    double released = engine::Time::time;
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::STANDINGUP; }, 120));
    EXPECT_NEAR(engine::Time::time - released, 0.75, 0.05);
}

TEST_F(GrabTest, FinishedGroundGrabLeavesTheFighterLyingForItsWholeStandUpTime) {
    Duel();
    enemy->KnockDown();
    enemy->CancelStandUpInvoke();
    hero->GrabCombo();
    ASSERT_TRUE(hero->_groundGrab);
    const int steps = static_cast<int>(hero->_currentGrab->_grabbCombos.size());
    for (int i = 0; i < steps; ++i) {
        ASSERT_TRUE(StepEnds()) << "step " << i;
        if (i + 1 < steps) hero->GrabCombo();
    }
    ASSERT_FALSE(hero->_grabbed);
    EXPECT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
    double released = engine::Time::time;
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::STANDINGUP; }, 240));
    EXPECT_NEAR(engine::Time::time - released, enemy->_standUpTime, 0.05);
}

TEST_F(GrabTest, KillingTheHeldFighterEndsTheGrabAtOnceWithoutAKnockOutCry) {
    Duel(0.9f, 0.1f);
    hero->GrabCombo();
    ASSERT_TRUE(hero->_grabbed);
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::DEATH; }, 240));
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_FALSE(trace.HasSound(enemy->name(), "EnemyKO"));
    EXPECT_FALSE(hero->IsInvoking("Escape"));
}

TEST_F(GrabTest, HeldFighterThatRaisesItsGuardBreaksFreeInTheGrabbersNextFrame) {
    Duel();
    hero->GrabCombo();
    ASSERT_TRUE(hero->_grabbed);
    enemy->Defence(true);
    ASSERT_EQ(enemy->_state, AnimStates::DEFENCE);
    Frames(1);
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_FALSE(enemy->GetAnimBool("Defence"));
    EXPECT_EQ(enemy->_state, AnimStates::HIT);
}

TEST_F(GrabTest, GrabberThatJumpsLetsGoWithoutItsEscapeClip) {
    Duel();
    hero->GrabCombo();
    ASSERT_TRUE(hero->_grabbed);
    hero->SetState(AnimStates::JUMP);
    Frames(1);
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_EQ(enemy->_state, AnimStates::HIT);
    EXPECT_NE(hero->_animatorOverrideController->GetClip("Attack"), hero->_currentGrab->_escape.Attack.ptr);
}

TEST_F(GrabTest, PlayerGrabOnAFighterAlreadyHeldIsAMiss) {
    Duel();
    CharacterControl* other = MakeEnemy(2.0f, 50.0f);
    Settle(5);
    Face(other, -1);
    enemy->_iamGrabbed = true;  // held by `other`, as far as the hero can tell
    hero->GrabCombo();
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_TRUE(hero->_attackLock);  // the missed grab plays
    EXPECT_EQ(hero->_animatorOverrideController->GetClip("Attack"), hero->_grabEmpty._animation.ptr);
}

TEST_F(GrabTest, GrabbingNothingIsAMissForThePlayerAndNothingForAnEnemy) {
    hero = MakeHero(0.0f);
    enemy = MakeEnemy(5.0f);
    Settle();
    hero->GrabCombo();
    EXPECT_TRUE(hero->_attackLock);
    enemy->GrabCombo();
    EXPECT_FALSE(enemy->_attackLock);
    EXPECT_EQ(enemy->_state, AnimStates::IDLE);
    // The miss holds the hero for its clip: locked, in ATTACK, not walking, and a punch is refused.
    const float z = hero->RootPosition().z;
    for (int f = 0; f < 20; ++f) {
        Frames(1);
        ASSERT_TRUE(hero->_attackLock) << f + 1 << " frames into the missed grab";
        ASSERT_EQ(hero->_state, AnimStates::ATTACK) << f + 1 << " frames into the missed grab";
        hero->Movement(glm::vec3(0.0f, 0.0f, 1.0f));
        hero->PunchCombo();
        ASSERT_EQ(hero->_animatorOverrideController->GetClip("Attack"), hero->_grabEmpty._animation.ptr)
            << "a punch cut the missed grab short " << f + 1 << " frames in";
    }
    EXPECT_NEAR(hero->RootPosition().z, z, 1e-3f) << "the hero walked during the missed grab";
    // Once the clip lets go, the hero punches again.
    ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 60));
    hero->PunchCombo();
    EXPECT_NE(hero->_animatorOverrideController->GetClip("Attack"), hero->_grabEmpty._animation.ptr);
}

TEST_F(GrabTest, ThirdGrabInARowLetsTheEnemyAnswer) {
    Duel();
    EnemyControl* ec = enemy->_enemyControl.get();
    ec->_avoidGrabFreq = -1;  // the first two grabs never meet an answer
    for (int i = 0; i < 2; ++i) {
        hero->GrabCombo();
        ASSERT_TRUE(hero->_grabbed) << "grab " << i;
        hero->Escape();  // end it at once
        Settle(90);
        Face(enemy, -1);
        Face(hero, 1);
    }
    EXPECT_EQ(hero->_standingGrabCount, 2);
    hero->GrabCombo();
    // The answer is a guard (one grab move, escape after 0.25 s) or a counter (a missed grab).
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_TRUE(enemy->_state == AnimStates::DEFENCE || enemy->_state == AnimStates::ATTACK)
        << engine::EnumToString(enemy->_state);
}

TEST_F(GrabTest, GrabberHeldByAThirdFighterReleasesItsOwnCatch) {
    Duel();
    CharacterControl* other = MakeEnemy(-0.9f, 50.0f);
    Settle(5);
    Face(other, 1);
    hero->GrabCombo();
    ASSERT_TRUE(hero->_grabbed);
    other->GrabCombo();  // an enemy grabs the hero, who is in GRAB
    ASSERT_TRUE(other->_grabbed);
    EXPECT_EQ(hero->_state, AnimStates::GRABBED);
    other->Escape();  // that grab ends: the hero is now HIT and its own hold is broken
    EXPECT_EQ(hero->_state, AnimStates::HIT);
    Frames(1);
    EXPECT_FALSE(hero->_grabbed);
    EXPECT_NE(enemy->_state, AnimStates::GRABBED);
}

// Faults of a template meet the fight at run time too (a template changed after loading, or one
// made in code): the grab gives up before it touches the target, a step past the end lets go,
// and each fault is logged once, not on every grab.
TEST_F(GrabTest, AnEmptyGrabPoolLeavesALyingTargetAloneAndSaysSoOnce) {
    Duel();
    enemy->KnockDown();
    ASSERT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
    ASSERT_TRUE(enemy->IsInvoking("StandUp"));
    hero->_groundGrabs.clear();
    for (int i = 0; i < 2; ++i) {
        hero->_attackLock = false;
        hero->SetState(AnimStates::IDLE);
        hero->Grabbing(enemy);
        EXPECT_FALSE(hero->_grabbed);
        EXPECT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
        EXPECT_TRUE(enemy->IsInvoking("StandUp")) << "the target would stay down for ever";
        EXPECT_FALSE(enemy->_iamGrabbed);
        EXPECT_TRUE(hero->_attackLock) << "the player sees a missed grab";
    }
    EXPECT_EQ(logs.Count("_groundGrabs is empty"), 1) << LogText();
}

TEST_F(GrabTest, AGrabWithoutTheStepToPlayLetsGoAndSaysSoOnce) {
    Duel();
    auto broken = std::make_shared<GrabSet>(*hero->_standingGrabs[0]);
    broken->_grabbCombos.clear();
    broken->resourcePath = "Fighters/Sets/Broken";
    hero->_standingGrabs = {engine::Asset<GrabSet>{"Fighters/Sets/Broken", broken}};
    for (int i = 0; i < 2; ++i) {
        hero->GrabCombo();
        EXPECT_FALSE(hero->_grabbed) << "the hold would hang with no step to play";
        EXPECT_FALSE(hero->_waitingGrabReaction);
        EXPECT_EQ(enemy->_state, AnimStates::HIT);
        ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::IDLE && enemy->_state == AnimStates::IDLE; }, 240));
        Face(hero, 1);
        Face(enemy, -1);
    }
    EXPECT_EQ(logs.Count("has no step 0"), 1) << LogText();
}

// Before its first grab a fighter has no grab in progress, even with an enemy in hand from its
// strikes: a stray grab event (a clip's hit or reaction frame) then does nothing. The first grab
// takes the record made when the fighter woke, and later grabs rewrite that same record.
TEST_F(GrabTest, NoGrabIsInProgressUntilTheFirstAndEveryGrabUsesTheRecordMadeAtWake) {
    Duel();
    ASSERT_NE(hero->_grabRoom, nullptr);
    EXPECT_EQ(hero->_currentGrab, nullptr);
    hero->_enemyCharacterControl = enemy;
    const float health = enemy->_currentHealth;
    hero->GrabHit();
    hero->GrabReaction();
    hero->GrabCheck();
    EXPECT_EQ(enemy->_currentHealth, health);
    EXPECT_FALSE(hero->IsInvoking("Escape"));
    EXPECT_EQ(hero->_currentGrab, nullptr);

    const GrabSet* room = hero->_grabRoom.get();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("grab " + std::to_string(i + 1));
        hero->GrabCombo();
        ASSERT_TRUE(hero->_grabbed);
        EXPECT_EQ(hero->_currentGrab.get(), room);
        EXPECT_FALSE(hero->_currentGrab->_grabbCombos.empty());
        ASSERT_TRUE(RunUntil([&] { return !hero->_grabbed; }, 600));
        ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::IDLE && enemy->_state == AnimStates::IDLE; }, 600));
        Face(hero, 1);
        Face(enemy, -1);
    }
}

}  // namespace
}  // namespace fighters_test
