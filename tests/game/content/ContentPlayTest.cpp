// The content played through the real fighter code: every kind of action the templates can take
// runs through the state machine and its clips, and the fighter comes back to IDLE the way the
// game expects (strikes through ToIdle and the idle hook, jumps through the landing, knock-downs
// through lying and standing up, grabs through the hold and the release).
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "game/fighters/FighterFixture.h"

namespace fighters_test {
namespace {

// Drives fighters by calling their own control methods, then steps frames until a state, lock or
// flag condition holds or a frame budget runs out. Tests spawn through the fixture's helpers and
// let the scene settle before the first action. An action is checked in two stages: the state it
// must enter, then the return to IDLE with the lock free. Blows that need exact control skip the
// attacker and go straight into the target's MakeReaction. The animator state name goes into
// failure messages, so a stuck fighter shows where it stopped.
class ContentPlayTest : public FighterTest {
protected:
    /// Steps until the fighter is IDLE with its lock released, within `seconds` of game time.
    static bool BackToIdle(CharacterControl* c, float seconds = 3.0f) {
        // Both conditions are needed, because the lock can be released while the state is still
        // ATTACK. The budget is counted in frames at 60 per second, so 3.0 seconds gives 180
        // frames, and the cast drops any fraction.
        return RunUntil([&] { return c->_state == AnimStates::IDLE && !c->_attackLock; },
                        static_cast<int>(seconds * 60.0f));
    }
    // Reads layer 0 of the animator, which can differ from _state while one of them lags behind. A
    // fighter without an animator gives "?", so building a failure message does not dereference
    // null.
    static std::string AnimState(CharacterControl* c) {
        return c->_animator ? c->_animator->GetCurrentAnimatorStateInfo(0).name : "?";
    }
    static bool EnemyIsHolding(CharacterControl* c) { return c->_state == AnimStates::GRABBED; }
};

TEST_F(ContentPlayTest, EveryComboBlowOfBothTemplatesPlaysAndReturnsToIdle) {
    for (const char* tpl : {kHero, "Fighters/Kickboxer"}) {
        CharacterControl* hero = MakeHero(0.0f, tpl);
        Settle();
        // These are borrowed pointers into sets held by the hero's smart pointers, so the list is
        // rebuilt for each template and the hero is destroyed only after the loop over it.
        std::vector<const AttackSet*> sets;
        for (const auto& s : hero->_punches) sets.push_back(s.get());
        for (const auto& s : hero->_kicks) sets.push_back(s.get());
        // The loop takes the addresses of the smart pointers, so listing the four single sets does
        // not copy their owners.
        for (const auto* s : {&hero->_punchBacks, &hero->_kickBacks, &hero->_groundPunches, &hero->_groundKicks})
            sets.push_back(s->get());
        for (const AttackSet* set : sets) {
            ASSERT_TRUE(set);
            for (size_t i = 0; i < set->_attacks.size(); ++i) {
                // Choosing the index by hand reaches each blow without an enemy to hit or combo
                // timing to meet; a set of three attacks is played with 0, 1 and 2.
                hero->_comboInd = static_cast<int>(i);
                hero->PrepeareAttack(set);
                ASSERT_EQ(hero->_state, AnimStates::ATTACK) << tpl << " " << set->resourcePath << "[" << i << "]";
                EXPECT_TRUE(BackToIdle(hero, 2.0f)) << tpl << " " << set->resourcePath << "[" << i << "] stuck in "
                                                    << AnimState(hero);
            }
        }
        engine::GameObject::Destroy(&hero->gameObject());
        // Gives the engine a frame to process the removal before the next template's hero appears
        // at the same spot.
        Frames(1);
    }
}

TEST_F(ContentPlayTest, AComboLandsStepByStepOnAnEnemyInFront) {
    CharacterControl* hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(1.0f, 100.0f);
    Settle();
    for (int step = 0; step < 3; ++step) {
        // The next punch needs only a free lock, not IDLE, so the combo can go on. Waiting out
        // KNOCKINGDOWN keeps the blow from being aimed at an enemy still in flight.
        ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock && enemy->_state != AnimStates::KNOCKINGDOWN; }, 120));
        // Health is sampled again in each step, so the wait below looks for damage from this punch
        // and not from an earlier one.
        const float before = enemy->_currentHealth;
        hero->PunchCombo();
        ASSERT_TRUE(RunUntil([&] { return enemy->_currentHealth < before; }, 60)) << "step " << step;
        // The index moves on by one with each landed blow: 1 after step 0, 2 after step 1 and 3
        // after step 2.
        EXPECT_EQ(hero->_comboInd, step + 1);
    }
    EXPECT_TRUE(BackToIdle(hero));
    // The last blow of every punch set is heavy: the enemy reels or falls, then stands again.
    EXPECT_TRUE(BackToIdle(enemy, 6.0f)) << "enemy stuck in " << AnimState(enemy);
}

TEST_F(ContentPlayTest, ABlowStartedAsThePreviousClipEndsIsNotHandedBackToIdle) {
    // Whatever frame between the clip's ToIdle and the end of its state the next blow starts in,
    // the fighter stays in ATTACK while that blow plays.
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    for (int delay = 0; delay < 10; ++delay) {
        // Both blows use index 0 of the same set, so the delay between them is the only thing that
        // varies from round to round.
        hero->_comboInd = 0;
        hero->PrepeareAttack(hero->_punches[0].get());
        ASSERT_TRUE(BackToIdle(hero, 2.0f));
        Frames(delay);
        hero->_comboInd = 0;
        hero->PrepeareAttack(hero->_punches[0].get());
        // The state is checked after every single frame, because waiting for IDLE alone would also
        // pass if the new blow were cut short.
        for (int f = 0; f < 8; ++f) {
            Frames(1);
            ASSERT_EQ(hero->_state, AnimStates::ATTACK) << "blow started " << delay << " frames after ToIdle, frame " << f
                                                        << ", animator in " << AnimState(hero);
        }
        ASSERT_TRUE(BackToIdle(hero, 2.0f));
        // Half a second of rest keeps the tail of this round's animation from overlapping the next
        // round's first blow.
        Frames(30);
    }
}

TEST_F(ContentPlayTest, AComboBlowStartedDuringTheRecoveryKeepsItsState) {
    // The next blow of a combo may start as soon as the lock is released; whatever frame of the
    // previous blow's recovery that is, the new blow keeps the fighter in ATTACK.
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    // The test relies on at least three punch sets, and on at least two attacks in this one,
    // because indices 0 and 1 are both played.
    const AttackSet* set = hero->_punches[2].get();
    for (int delay = 0; delay < 30; ++delay) {
        hero->_comboInd = 0;
        hero->PrepeareAttack(set);
        // Stops at the lock release and not at IDLE, which leaves the fighter in ATTACK with the
        // recovery still playing.
        ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 120));
        Frames(delay);
        // The recovery length depends on the clip, so the loop ends itself once the delay outlasts
        // it; 30 is only an upper bound.
        if (hero->_state != AnimStates::ATTACK) break;  // past the end of the blow
        hero->_comboInd = 1;
        hero->PrepeareAttack(set);
        for (int f = 0; f < 10; ++f) {
            Frames(1);
            ASSERT_EQ(hero->_state, AnimStates::ATTACK) << "second blow started " << delay << " frames after the lock, frame "
                                                        << f << ", animator in " << AnimState(hero);
        }
        ASSERT_TRUE(BackToIdle(hero, 2.0f));
        Frames(30);
    }
}

TEST_F(ContentPlayTest, JumpTakesOffLandsAndIdles) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    hero->Jump();
    // The wait allows up to 10 frames for the state to follow the call, so the test does not
    // demand JUMP at once.
    ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::JUMP; }, 10)) << AnimState(hero);
    // A standing fighter reads about 0.2 here, so passing 0.6 proves that the body really rose and
    // not only that the state changed.
    ASSERT_TRUE(RunUntil([&] { return hero->DistanceToGround() > 0.6f; }, 30));
    EXPECT_TRUE(BackToIdle(hero, 3.0f)) << "stuck in " << AnimState(hero);
    // The resting distance is 0.2 and not zero; anything from 0.15 to 0.25 counts as standing on
    // the ground again.
    EXPECT_NEAR(hero->DistanceToGround(), 0.2f, 0.05f);
}

TEST_F(ContentPlayTest, JumpAttacksHoldUntilTheLandingEndsThem) {
    for (bool kick : {false, true}) {
        CharacterControl* hero = MakeHero(0.0f);
        Settle();
        hero->Jump();
        // Waits until the fighter is clearly airborne, about 0.5 above its resting reading,
        // because the same combo calls start ordinary attacks on the ground.
        ASSERT_TRUE(RunUntil([&] { return hero->DistanceToGround() > 0.7f; }, 40));
        kick ? hero->KickCombo() : hero->PunchCombo();
        EXPECT_EQ(hero->_state, AnimStates::JUMPATTACK);
        EXPECT_TRUE(BackToIdle(hero, 3.0f)) << (kick ? "kick" : "punch") << " stuck in " << AnimState(hero);
        engine::GameObject::Destroy(&hero->gameObject());
        Frames(1);
    }
}

TEST_F(ContentPlayTest, EachReactionFamilyPlaysAndReturnsToIdle) {
    CharacterControl* hero = MakeHero(-3.0f);
    // The large health pool lets one enemy take all seven blows without dying, which would end in
    // DEATH instead of HIT.
    CharacterControl* enemy = MakeEnemy(0.0f, 1000.0f);
    Settle();
    struct Case {
        AttackType type;
        bool powered;
        AttackDirection side;
    };
    // Face, body and leg blows come both light and powered, while the ground blow comes only
    // light. The sides are mixed so that light and powered blows each occur from the left and from
    // the right.
    const Case cases[] = {{AttackType::FaceAttack, false, AttackDirection::Left},
                          {AttackType::FaceAttack, true, AttackDirection::Right},
                          {AttackType::BoddyAttack, false, AttackDirection::Right},
                          {AttackType::BoddyAttack, true, AttackDirection::Left},
                          {AttackType::LegAttack, false, AttackDirection::Left},
                          {AttackType::LegAttack, true, AttackDirection::Right},
                          {AttackType::GroundAttack, false, AttackDirection::Left}};
    for (const auto& c : cases) {
        // The direction is a field of the fighter and not an argument of MakeReaction, so it has
        // to be set before the call.
        enemy->_attackDirection = 1;
        enemy->MakeReaction(Blow(c.type, c.powered, false, c.side), 1.0f, nullptr, true, false);
        // No frame is stepped in between: MakeReaction itself must have switched the state by the
        // time it returns.
        EXPECT_EQ(enemy->_state, AnimStates::HIT);
        EXPECT_TRUE(BackToIdle(enemy, 3.0f)) << static_cast<int>(c.type) << " stuck in " << AnimState(enemy);
    }
    (void)hero;
}

TEST_F(ContentPlayTest, KnockDownFliesLiesStandsUpAndIdles) {
    CharacterControl* hero = MakeHero(-3.0f);
    CharacterControl* enemy = MakeEnemy(0.0f, 100.0f);
    Settle();
    enemy->_attackDirection = 1;
    // The third Blow argument makes the difference: a powered face blow with false there gives HIT
    // in the reaction test, and with true it gives KNOCKINGDOWN.
    enemy->MakeReaction(Blow(AttackType::FaceAttack, true, true), 1.0f, nullptr, true, false);
    EXPECT_EQ(enemy->_state, AnimStates::KNOCKINGDOWN);
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::KNOCKDOWN; }, 120)) << AnimState(enemy);
    // The budget follows the fighter's own lying time plus a second of slack, so a _standUpTime of
    // 2 would give (2 + 1) * 60 = 180 frames and retuning it does not break the test.
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::STANDINGUP; },
                         static_cast<int>((enemy->_standUpTime + 1.0f) * 60)))
        << AnimState(enemy);
    EXPECT_TRUE(BackToIdle(enemy, 3.0f)) << "stuck in " << AnimState(enemy);
    // A lying fighter hit by a ground blow is back on its feet shortly after.
    enemy->MakeReaction(Blow(AttackType::FaceAttack, true, true), 1.0f, nullptr, true, false);
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::KNOCKDOWN; }, 120));
    // A few frames on the ground make sure the next blow meets a fighter that is already lying,
    // not one in the frame of its landing.
    Frames(5);
    enemy->MakeReaction(Blow(AttackType::GroundAttack), 1.0f, nullptr, true, false);
    EXPECT_TRUE(BackToIdle(enemy, 3.0f)) << "stuck in " << AnimState(enemy);
    (void)hero;
}

TEST_F(ContentPlayTest, StandingAndGroundGrabsRunAllStepsAndRelease) {
    CharacterControl* hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(0.9f, 1000.0f);
    Settle();
    // The second attempt shows that a release leaves both fighters fit for another grab, with no
    // hold flag left over from the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(BackToIdle(enemy, 4.0f));
        hero->GrabCombo();
        ASSERT_EQ(hero->_state, AnimStates::GRAB) << "attempt " << attempt;
        ASSERT_EQ(enemy->_state, AnimStates::GRABBED);
        const size_t steps = hero->_currentGrab->_grabbCombos.size();
        // Press again as soon as each step has played.
        for (size_t s = 1; s < steps; ++s) {
            ASSERT_TRUE(RunUntil([&] { return !hero->_waitingGrabReaction; }, 120)) << "step " << s;
            EXPECT_EQ(enemy->_state, AnimStates::GRABBED) << "the hold broke before step " << s;
            hero->GrabCombo();
        }
        // The hold is over when the grabber's _grabbed clears, which is waited for separately
        // because both fighters still have to finish their own way back to IDLE.
        ASSERT_TRUE(RunUntil([&] { return !hero->_grabbed; }, 120));
        EXPECT_TRUE(BackToIdle(hero, 2.0f)) << "grabber stuck in " << AnimState(hero);
        EXPECT_TRUE(BackToIdle(enemy, 4.0f)) << "held fighter stuck in " << AnimState(enemy);
        engine::Transform& t = hero->transform();
        // The grab can leave the pair at another distance, so the enemy is put back 0.9 in front
        // of wherever the hero now stands.
        enemy->transform().SetPosition(t.position() + glm::vec3(0.0f, 0.0f, 0.9f));
        Frames(2);
    }
    // Ground grab on a lying enemy: it ends lying and gets up.
    enemy->_attackDirection = -1;
    // The zero strength makes this a means of laying the enemy down; the knock-down flag, not
    // damage, brings about the fall.
    enemy->MakeReaction(Blow(AttackType::FaceAttack, true, true), 0.0f, nullptr, true, false);
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::KNOCKDOWN; }, 120));
    // The fall may carry the enemy out of reach, so it is moved back once it lies.
    enemy->transform().SetPosition(hero->transform().position() + glm::vec3(0.0f, 0.0f, 0.9f));
    Frames(1);
    hero->GrabCombo();
    ASSERT_EQ(hero->_state, AnimStates::GRAB);
    EXPECT_TRUE(hero->_groundGrab);
    // The count is read again because the ground grab may have a different number of steps from
    // the standing one.
    const size_t steps = hero->_currentGrab->_grabbCombos.size();
    for (size_t s = 1; s < steps; ++s) {
        ASSERT_TRUE(RunUntil([&] { return !hero->_waitingGrabReaction; }, 120));
        hero->GrabCombo();
    }
    ASSERT_TRUE(RunUntil([&] { return !hero->_grabbed; }, 120));
    EXPECT_TRUE(BackToIdle(hero, 2.0f)) << "grabber stuck in " << AnimState(hero);
    // The enemy is released lying down, so the budget has to include its _standUpTime on top of
    // the time for the animations.
    EXPECT_TRUE(BackToIdle(enemy, enemy->_standUpTime + 4.0f)) << "held fighter stuck in " << AnimState(enemy);
}

TEST_F(ContentPlayTest, AGrabLeftAloneEndsInTheEscape) {
    CharacterControl* hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(0.9f, 1000.0f);
    Settle();
    hero->GrabCombo();
    ASSERT_EQ(hero->_state, AnimStates::GRAB);
    // No further press is made, so the hold must run out by itself; 240 frames give it four
    // seconds, twice the wait allowed for a single step.
    ASSERT_TRUE(RunUntil([&] { return !hero->_grabbed; }, 240));
    EXPECT_TRUE(BackToIdle(hero, 2.0f)) << "grabber stuck in " << AnimState(hero);
    EXPECT_TRUE(BackToIdle(enemy, 3.0f)) << "held fighter stuck in " << AnimState(enemy);
}

TEST_F(ContentPlayTest, EachPropLiftsCarriesAndIsThrown) {
    for (const char* path : {"Props/Crate", "Props/Barrel", "Props/Box", "Crate"}) {
        CharacterControl* hero = MakeHero(0.0f);
        Settle();
        BreakableObj* prop = MakeProp(path, glm::vec3(0.0f, 0.0f, 0.6f));
        ASSERT_TRUE(prop);
        Frames(2);
        // The same call that grabs an enemy lifts a prop when that is what stands within reach.
        hero->GrabCombo();
        ASSERT_EQ(hero->_state, AnimStates::LIFT) << path;
        ASSERT_TRUE(BackToIdle(hero, 2.0f)) << path << " lift stuck in " << AnimState(hero);
        // Carrying is a flag beside the state: the hero is back in IDLE after the lift, yet
        // _lifting stays set until the throw.
        EXPECT_TRUE(hero->_lifting) << path;
        EXPECT_EQ(prop->transform().parent(), &hero->RightHandWeaponHolder->transform()) << path;
        // While a prop is carried, a punch throws it. The throw runs as ATTACK too, so the cleared
        // _lifting below is what confirms it.
        hero->PunchCombo();
        EXPECT_EQ(hero->_state, AnimStates::ATTACK);
        EXPECT_TRUE(BackToIdle(hero, 2.0f)) << path << " throw stuck in " << AnimState(hero);
        EXPECT_FALSE(hero->_lifting) << path;
        engine::GameObject::Destroy(&hero->gameObject());
        // A full second, not the single frame used after other destroys, gives the thrown prop
        // time to finish before the next one spawns in the same place.
        Frames(60);
    }
}

TEST_F(ContentPlayTest, WeaponsArePickedUpIntoEachHandAndSwung) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    // Right hand first, then the left; a two-hand weapon only with both hands free.
    for (const char* name : {"1Pipe", "9Machete"}) {
        Weapons* w = MakeWeapon(name, glm::vec3(0.0f, 0.3f, 0.4f));
        ASSERT_TRUE(w);
        Frames(30);
        // With a weapon in reach and a hand free, PunchCombo picks it up instead of striking,
        // hence PICK and not ATTACK.
        hero->PunchCombo();
        ASSERT_EQ(hero->_state, AnimStates::PICK) << name;
        ASSERT_TRUE(BackToIdle(hero, 2.0f)) << name << " pick-up stuck in " << AnimState(hero);
        EXPECT_TRUE(w->_picked) << name;
    }
    // Stops the test on a wrong count, because the next two lines index both entries. The order is
    // that of picking up: entry 0 in the right hand, entry 1 in the left.
    ASSERT_EQ(hero->_holdedWeaopons.size(), 2u);
    EXPECT_EQ(hero->_holdedWeaopons[0]->transform().parent(), &hero->RightHandWeaponHolder->transform());
    EXPECT_EQ(hero->_holdedWeaopons[1]->transform().parent(), &hero->LeftHandWeaponHolder->transform());
    for (int swing = 0; swing < 4; ++swing) {
        hero->PunchCombo();
        EXPECT_EQ(hero->_state, AnimStates::ATTACK);
        EXPECT_TRUE(BackToIdle(hero, 2.0f)) << "swing " << swing << " stuck in " << AnimState(hero);
    }
    // Both hands must be emptied first, since the next weapon needs the two of them.
    hero->DropWeapon();
    Frames(60);
    // Placed relative to the hero's present position, because the swings may have moved it away
    // from the origin.
    Weapons* bat = MakeWeapon("5Pickaxe", hero->transform().position() + glm::vec3(0.0f, 0.3f, 0.3f));
    Frames(30);
    // The dropped weapons lie in reach too; take the nearest, which is the new one.
    hero->_weaponsInRange.clear();
    hero->_weaponsInRange.emplace_back(bat);
    hero->PunchCombo();
    ASSERT_EQ(hero->_state, AnimStates::PICK);
    ASSERT_TRUE(BackToIdle(hero, 2.0f)) << "two-hand pick-up stuck in " << AnimState(hero);
    // A two-hand weapon still has a single parent, the right hand's holder.
    EXPECT_EQ(bat->transform().parent(), &hero->RightHandWeaponHolder->transform());
}

TEST_F(ContentPlayTest, AWornOutWeaponIsThrown) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    Weapons* w = MakeWeapon("4Wrench", glm::vec3(0.0f, 0.3f, 0.4f));
    Frames(30);
    hero->PunchCombo();
    ASSERT_TRUE(BackToIdle(hero, 2.0f));
    // Setting the count to zero wears the weapon out at once, without swinging it until it is
    // spent.
    w->_useCount = 0;
    hero->PunchCombo();
    // A throw and a swing both show as ATTACK, so the empty list of held weapons below is what
    // tells them apart.
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    EXPECT_TRUE(BackToIdle(hero, 2.0f)) << "throw stuck in " << AnimState(hero);
    EXPECT_TRUE(hero->_holdedWeaopons.empty());
    EXPECT_TRUE(w->_throwed || w->_throwCount < 3);
}

TEST_F(ContentPlayTest, PowerUpPlaysAndReturnsToIdle) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    // The trigger reaches only the animator; the fighter's state has to follow from the clip's
    // state, which is why it is waited for.
    hero->SetAnimTrigger("PowerUp");
    ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::POWERINGUP; }, 10)) << AnimState(hero);
    EXPECT_GT(hero->_powerUpSpeedMultiplyer, 1.0f);
    EXPECT_TRUE(BackToIdle(hero, 3.0f)) << "stuck in " << AnimState(hero);
}

TEST_F(ContentPlayTest, AnEnemyDodgesAndComesBack) {
    CharacterControl* hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(1.0f, 100.0f);
    Settle();
    // The dodge has to happen on the one blow given, so its frequency is raised before
    // MakeReaction runs.
    enemy->_enemyControl->_eskivFreq = 100;
    enemy->_attackDirection = 1;
    enemy->MakeReaction(Blow(AttackType::FaceAttack), 1.0f, nullptr, false, false);
    // Unchanged health shows that the blow was avoided and not merely answered with another
    // animation.
    EXPECT_EQ(enemy->_currentHealth, 100.0f);
    // A dodge has no state of its own: its clip is put into the override controller's "Attack"
    // slot, so the clip there is what tells it from a strike.
    const engine::AnimationClip* dodge = enemy->_animatorOverrideController->GetClip("Attack").get();
    bool isDodge = false;
    // Several dodge clips may be listed, so any match is accepted; pointers are compared, which
    // requires the slot to hold the very same clip object.
    for (const auto& a : enemy->_reactions->_leftFaceEskiv) isDodge = isDodge || a._animation.ptr.get() == dodge;
    ASSERT_TRUE(isDodge) << "the dodge plays in the attack slot";
    // The sway holds the fighter: locked, in ATTACK, frames after the blow and not only in its frame.
    for (int f = 0; f < 8; ++f) {
        Frames(1);
        ASSERT_TRUE(enemy->_attackLock) << "lock released " << f + 1 << " frames into the dodge";
        ASSERT_EQ(enemy->_state, AnimStates::ATTACK) << f + 1 << " frames into the dodge";
    }
    // ...and then it comes back with a blow of its own.
    ASSERT_TRUE(RunUntil(
        [&] {
            // The state is ATTACK both in the dodge and in the counter-blow, so the change of clip
            // in the slot marks the moment one gives way to the other.
            return enemy->_state == AnimStates::ATTACK && enemy->_animatorOverrideController->GetClip("Attack").get() != dodge;
        },
        45))
        << "no counter-attack; state " << engine::EnumToString(enemy->_state) << ", animator in " << AnimState(enemy);
    EXPECT_NE(enemy->_currentAttackObject, nullptr);
    EXPECT_TRUE(BackToIdle(enemy, 3.0f)) << "stuck in " << AnimState(enemy);
    (void)hero;
}

TEST_F(ContentPlayTest, DeathsPlayToTheEndAndStay) {
    CharacterControl* hero = MakeHero(-3.0f);
    CharacterControl* enemy = MakeEnemy(0.0f, 1.0f);
    Settle();
    enemy->_attackDirection = 1;
    // A blow of 5 against 1 health is certain to kill, so the reaction must go to DEATH instead of
    // HIT.
    enemy->MakeReaction(Blow(AttackType::FaceAttack), 5.0f, nullptr, true, false);
    EXPECT_EQ(enemy->_state, AnimStates::DEATH);
    Frames(60);
    EXPECT_EQ(enemy->_state, AnimStates::DEATH);
    // Checks the animator as well as the state, so a death clip that ran out into another
    // animation would be noticed even with _state still at DEATH.
    EXPECT_EQ(AnimState(enemy), "Die");
    (void)hero;
}

}  // namespace
}  // namespace fighters_test
