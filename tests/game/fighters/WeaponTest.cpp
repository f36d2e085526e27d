// Weapons: picking up into the right hands, alternating, mirroring, wearing out, throwing,
// landing, dropping and start weapons.
#include "FighterFixture.h"

namespace fighters_test {
namespace {

// Plays the life of a weapon through the hero's own input calls, advancing the game until a
// condition holds or a limit runs out. PunchCombo is the main driver, and its effect depends on
// state: an idle hero with a weapon in reach picks it up, an armed one strikes, and one holding a
// worn-out weapon throws it. Tests set _useCount and _throwCount directly to reach the late stages
// quickly. Results are read from three places that must agree: the weapon's flags and parent, the
// hero's list of held weapons, and gm's lists.
class WeaponTest : public FighterTest {
protected:
    // Must be set before PickUp is called. The last two tests leave it null and work with their
    // own fighter.
    CharacterControl* hero = nullptr;

    /// The hero picks up `w` (lying at its feet) and waits until it is in the hand.
    void PickUp(Weapons* w) {
        // Both conditions matter: a punch made while unlocked but not yet idle becomes a strike,
        // not a pickup.
        ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock && hero->_state == AnimStates::IDLE; }, 180));
        hero->PunchCombo();
        ASSERT_EQ(hero->_state, AnimStates::PICK);
        // Waiting for the parent shows that the weapon is attached. Waiting for the lock lets the
        // caller punch again at once.
        ASSERT_TRUE(RunUntil([&] { return w->transform().parent() != nullptr && !hero->_attackLock; }, 180));
    }
    // Null means that the weapon hangs on nothing, as after a drop or a throw.
    engine::GameObject* HandOf(Weapons* w) const {
        engine::Transform* p = w->transform().parent();
        return p ? &p->gameObject() : nullptr;
    }
};

TEST_F(WeaponTest, OneHandWeaponsGoToTheRightHandFirstThenTheLeft) {
    hero = MakeHero(0.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    // The punch picks up only what is in this list, so the pipe must be there first.
    ASSERT_EQ(hero->_weaponsInRange.size(), 1u);
    PickUp(pipe);
    EXPECT_EQ(pipe->holdedHand, Hand::Right);
    EXPECT_EQ(HandOf(pipe), hero->RightHandWeaponHolder.get());
    EXPECT_TRUE(pipe->_picked);
    EXPECT_TRUE(trace.HasSound(hero->name(), "Pick"));
    // The damage is worked out at pickup, as the weapon's base value times the carrier's
    // multiplier.
    EXPECT_NEAR(pipe->_currentDamage, pipe->_damage * hero->_weaponDamageMuliplyer, 1e-5f);
    ASSERT_EQ(trace.Of("pickup", hero->name()).size(), 1u);

    // The pipe still fills the right hand, which leaves only the left for the wrench.
    Weapons* wrench = MakeWeapon("4Wrench", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle(10);
    PickUp(wrench);
    EXPECT_EQ(wrench->holdedHand, Hand::Left);
    EXPECT_EQ(HandOf(wrench), hero->LeftHandWeaponHolder.get());
    EXPECT_EQ(hero->_holdedWeaopons.size(), 2u);
}

TEST_F(WeaponTest, TwoHandWeaponNeedsEmptyHands) {
    hero = MakeHero(0.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    PickUp(pipe);
    Weapons* bat = MakeWeapon("0Bat", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle(10);
    // Shows that the bat is within reach, so the refusal below comes from the occupied hand and
    // not from distance.
    ASSERT_FALSE(hero->_weaponsInRange.empty());
    EXPECT_FALSE(hero->CanPickWeapon());
    EXPECT_FALSE(bat->_picked);
}

TEST_F(WeaponTest, KickNeverPicksUpAndABusyFighterStrikesInstead) {
    hero = MakeHero(0.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    hero->KickCombo();
    EXPECT_FALSE(pipe->_picked);
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    // The lock opens before the state returns to IDLE. The second punch has to fall into that gap,
    // and the check after this wait confirms it.
    ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 120));
    ASSERT_EQ(hero->_state, AnimStates::ATTACK);  // still finishing the kick: not IDLE
    hero->PunchCombo();
    EXPECT_FALSE(pipe->_picked);
}

TEST_F(WeaponTest, TwoWeaponsTakeTurnsAndAnOffHandWeaponStrikesMirrored) {
    hero = MakeHero(0.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    PickUp(pipe);
    Weapons* pan = MakeWeapon("6Pan", glm::vec3(0.0f, 0.1f, 0.3f));  // animated for the left hand
    Settle(10);
    PickUp(pan);
    ASSERT_EQ(pan->holdedHand, Hand::Left);  // its own hand: not mirrored
    std::vector<Weapons*> used;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 180));
        hero->PunchCombo();
        // Read right after the punch, because the weapon is chosen inside the call and the next
        // punch replaces it.
        used.push_back(hero->_usedWeapon.get());
    }
    EXPECT_EQ(used[0], pipe);
    EXPECT_EQ(used[1], pan);
    EXPECT_EQ(used[2], pipe);

    // A left-hand weapon carried in the right hand plays its attacks mirrored and from the other side.
    hero->DropWeapon();
    Settle(60);
    // Rebuilds the hands directly, with the pan alone and on the side it is not animated for.
    hero->_holdedWeaopons.clear();
    pan->holdedHand = Hand::Right;
    hero->_holdedWeaopons.emplace_back(pan);
    // UseWeapon is called directly below, so the hero is first made idle, unlocked and with
    // nothing in reach.
    hero->SetState(AnimStates::IDLE);
    hero->_attackLock = false;
    hero->_weaponsInRange.clear();
    hero->UseWeapon();
    ASSERT_EQ(hero->_usedWeapon.get(), pan);
    const AttackO* a = hero->_currentAttackObject;
    bool found = false;
    for (const AttackO& src : pan->_weaponAttacks) {
        // Finds the source entry by its clip, since the flags are expected to differ. The attack
        // in use must therefore be a changed copy, with the weapon's own entry left as it was.
        if (src.Attack._animation.ptr != a->Attack._animation.ptr) continue;
        found = true;
        EXPECT_NE(src.Attack._mirrorAnimation, a->Attack._mirrorAnimation);
        EXPECT_NE(src._attackDirection, a->_attackDirection);
    }
    // Without this, a loop that matched no clip would pass having compared nothing.
    EXPECT_TRUE(found);
}

TEST_F(WeaponTest, WornOutWeaponBreaksAndTheNextPunchThrowsIt) {
    hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(1.1f, 50.0f);
    Weapons* bat = MakeWeapon("0Bat", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    PickUp(bat);
    // Leaves one use, so a single hit wears the bat out.
    bat->_useCount = 1;
    hero->PunchCombo();
    ASSERT_EQ(hero->_usedWeapon.get(), bat);
    ASSERT_TRUE(RunUntil([&] { return bat->_useCount == 0; }, 120));
    EXPECT_TRUE(bat->_broken->activeSelf());
    // The strike that breaks the weapon still deals its damage.
    EXPECT_LT(enemy->_currentHealth, 50.0f);
    ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 180));
    hero->PunchCombo();
    EXPECT_EQ(hero->_throwedWeapon.get(), bat);
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    // The punch only starts the throw. _throwed turns true later, when the weapon leaves the hand,
    // so the checks below must wait for it.
    ASSERT_TRUE(RunUntil([&] { return bat->_throwed; }, 120));
    EXPECT_TRUE(hero->_holdedWeaopons.empty());
    EXPECT_EQ(bat->transform().parent(), nullptr);
    for (const auto& w : gm->_availableWeapons) EXPECT_NE(w.get(), bat);
}

TEST_F(WeaponTest, PointBlankThrowDropsInFrontButStillHitsTheEnemy) {
    hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(1.0f, 50.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    PickUp(pipe);
    // Skips the wearing out, so the next punch throws at once.
    pipe->_useCount = 0;
    hero->PunchCombo();  // throws
    ASSERT_TRUE(RunUntil([&] { return pipe->_throwed; }, 120));
    ASSERT_TRUE(RunUntil([&] { return enemy->_currentHealth < 50.0f; }, 60));
    EXPECT_NEAR(50.0f - enemy->_currentHealth, pipe->_throwDamage * hero->_weaponDamageMuliplyer, 1e-4f);
    // A single damage event: the thrown weapon hits this enemy once, and the hit is credited to
    // the thrower.
    ASSERT_EQ(trace.Of("damage", enemy->name()).size(), 1u);
    EXPECT_EQ(trace.Of("damage", enemy->name())[0]["by"], hero->name());
    // The hero stands at 0 and the enemy at 1, so the pipe must stay close to both.
    EXPECT_LT(pipe->transform().position().z, 2.5f);  // it did not fly off down the street
}

TEST_F(WeaponTest, ThrowOverALyingEnemyHurtsNobodyAndAWeaponWithThrowsLeftLiesReady) {
    hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(1.0f, 50.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    PickUp(pipe);
    enemy->KnockDown();
    // Keeps the enemy on the ground for the whole flight. If it stood up in time, it could be hit.
    enemy->CancelStandUpInvoke();
    pipe->_useCount = 0;
    // One throw is spent here, so more than one is needed for the pipe to stay usable after
    // landing.
    ASSERT_GT(pipe->_throwCount, 1.0f);
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return pipe->_throwed; }, 120));
    ASSERT_TRUE(RunUntil([&] { return !pipe->_throwed; }, 240));  // landed
    EXPECT_EQ(enemy->_currentHealth, 50.0f);
    EXPECT_FALSE(pipe->_picked);
    bool available = false;
    for (const auto& w : gm->_availableWeapons) available = available || w.get() == pipe;
    EXPECT_TRUE(available);
    EXPECT_TRUE(pipe->gameObject().activeSelf());
}

TEST_F(WeaponTest, WeaponThatLandsWithoutThrowsLeftBlinksAway) {
    hero = MakeHero(0.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    PickUp(pipe);
    pipe->_useCount = 0;
    // The coming throw uses up the last one.
    pipe->_throwCount = 1.0f;
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return pipe->_throwed; }, 120));
    ASSERT_TRUE(RunUntil([&] { return !pipe->_throwed; }, 240));
    // The weapon leaves gm's list by the time it lands, while its object stays active for a while
    // and is switched off later.
    for (const auto& w : gm->_allWeapons) EXPECT_NE(w.get(), pipe);
    ASSERT_TRUE(RunUntil([&] { return !pipe->gameObject().activeSelf(); }, 180));
}

TEST_F(WeaponTest, HeavyBlowKnocksTheWeaponsOutOfTheHands) {
    hero = MakeHero(0.0f);
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.1f, 0.3f));
    Settle();
    PickUp(pipe);
    hero->_attackDirection = -1;
    // No time passes between this call and the checks, so the weapon must be dropped inside the
    // reaction itself.
    hero->MakeReaction(Blow(AttackType::FaceAttack, true), 0.5f, nullptr, true, true);
    EXPECT_TRUE(hero->_holdedWeaopons.empty());
    EXPECT_FALSE(pipe->_picked);
    EXPECT_EQ(pipe->transform().parent(), nullptr);
    bool available = false;
    for (const auto& w : gm->_availableWeapons) available = available || w.get() == pipe;
    EXPECT_TRUE(available);
}

TEST_F(WeaponTest, StartWeaponGoesStraightIntoTheHand) {
    // Instantiated directly, because the start weapon must be set before AwakeProc hands it out.
    engine::GameObject* go = engine::Instantiate(kThug, glm::vec3(0.0f, 0.0f, 2.0f));
    auto* c = go->GetComponent<CharacterControl>();
    c->_rightHandWeapon = 1;  // 1Pipe
    go->GetComponent<EnemyControl>()->AwakeProc();
    // Checked without advancing the game: the weapon is in the hand as soon as AwakeProc returns,
    // with no pickup move.
    ASSERT_EQ(c->_holdedWeaopons.size(), 1u);
    Weapons* w = c->_holdedWeaopons[0].get();
    EXPECT_EQ(w->holdedHand, Hand::Right);
    EXPECT_EQ(HandOf(w), c->RightHandWeaponHolder.get());
    EXPECT_EQ(c->_state, AnimStates::IDLE);
}

// A weapon without strikes does not swallow the punch: the fighter punches bare-handed, and the
// fault is logged once.
TEST_F(WeaponTest, AWeaponWithoutStrikesLeavesThePunchToTheFists) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    // Placed far from the hero, so that the punch cannot turn into a pickup.
    Weapons* pipe = MakeWeapon("1Pipe", glm::vec3(0.0f, 0.0f, -8.0f));
    ASSERT_TRUE(pipe);
    // Emptied after creation, since a template with no strikes is refused at load.
    pipe->_weaponAttacks.clear();
    // Sets by hand what a pickup would have set.
    pipe->holdedHand = Hand::Right;
    pipe->_picked = true;
    hero->_holdedWeaopons.emplace_back(pipe);
    // Two punches are needed to show that the second one does not log the fault again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::IDLE && !hero->_attackLock; }, 180));
        // Starts both rounds from the same point of the combo.
        hero->_comboInd = 0;
        hero->PunchCombo();
        EXPECT_EQ(hero->_state, AnimStates::ATTACK) << "the punch did nothing";
        EXPECT_FALSE(hero->_usedWeapon);
        ASSERT_NE(hero->_currentAttackObject, nullptr);
        bool bare = false;
        // Compares addresses, so the attack must be an entry of the hero's own punch sets and not
        // just a similar one.
        for (const auto& set : hero->_punches)
            for (const AttackO& a : set->_attacks) bare = bare || &a == hero->_currentAttackObject;
        EXPECT_TRUE(bare);
    }
    EXPECT_EQ(logs.Count("_weaponAttacks is empty"), 1) << LogText();
}

}  // namespace
}  // namespace fighters_test
