/*
 * These tests set enemy brains against a hero who stands at the origin. Some let frames run and
 * then read positions, weapons and the recorded trace; others set the fields a decision depends on
 * and call Combat or CantCombo directly. Where luck would decide, chances are set to 0 or 100 or a
 * seed is picked to force the roll. The strength tests run no fight: they apply a rule and compare
 * the figures on the EnemyControl and on its CharacterControl, since both carry a share of the
 * result.
 */
#include "engine/core/Random.h"
#include "game/fighters/EnemyStrength.h"
#include "game/fighters/FighterFixture.h"

using namespace fighters_test;

namespace {

class EnemyControlTest : public FighterTest {
protected:
    CharacterControl* hero = nullptr;

    void SetUp() override {
        FighterTest::SetUp();
        hero = MakeHero(0.0f);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use hero
        // unchecked.
        ASSERT_TRUE(hero);
    }
    /// An enemy whose brain runs, as in a level.
    EnemyControl* Brain(float z, float seeDistance = 50.0f) {
        CharacterControl* c = MakeEnemy(z, 30.0f);
        auto* ec = c->GetComponent<EnemyControl>();
        // The brain is switched on and given its target by hand. The default sight of 50 is far
        // more than the distances used here, so an enemy is aware of the hero unless a test passes
        // a shorter one.
        ec->aiEnabled = true;
        ec->_seeDistance = seeDistance;
        ec->_playerCharacterControl = hero;
        // The enemy is turned towards the hero at the origin: one at z 3 faces -1, one at z -3
        // faces 1.
        Face(c, z > 0 ? -1 : 1);
        return ec;
    }
    static CharacterControl* Fighter(EnemyControl* e) { return e->GetComponent<CharacterControl>(); }
    // Looks through the whole recorded trace, so a state that was entered and left again between
    // two checks is still found.
    static bool EverEntered(const TraceLog& t, const std::string& who, const std::string& state) {
        for (const auto& e : t.Of("state", who))
            if (e.value("to", "") == state) return true;
        return false;
    }
};

TEST_F(EnemyControlTest, SeeingDistanceLatches) {
    // The hero is 6 away and sight is 5, so the enemy starts out unaware.
    EnemyControl* e = Brain(6.0f, 5.0f);
    Settle();
    const float z = Fighter(e)->RootPosition().z;
    Frames(60);
    EXPECT_FALSE(e->_iSaw);
    EXPECT_NEAR(Fighter(e)->RootPosition().z, z, 1e-3f);  // stands still out of sight
    // The gap is now 4, inside the sight of 5.
    hero->transform().SetPosition({0, 0, 2.0f});
    Frames(2);
    EXPECT_TRUE(e->_iSaw);
    // About 26 apart, far beyond sight, so only the latched _iSaw can keep the chase going.
    hero->transform().SetPosition({0, 0, -20.0f});  // walks far away: still chased
    Frames(60);
    EXPECT_TRUE(e->_iSaw);
    EXPECT_LT(Fighter(e)->RootPosition().z, z - 1.0f);
}

TEST_F(EnemyControlTest, AttackFrequencyZeroNeverAttacksButStillPicksUpAReachedWeapon) {
    EnemyControl* e = Brain(3.0f);
    e->_attackFreq = 0;
    // Grabbing is made as likely as it can be, so the missing GRAB below shows that _attackFreq 0
    // holds back grabs as well as strikes.
    e->_grabFreq = 100;
    e->_canPickWeapon = true;
    // The bat lies between the enemy at 3 and the hero at 0.
    Weapons* bat = MakeWeapon("0Bat", {0, 0.2f, 1.8f});
    Settle(40);
    Frames(400);
    const std::string who = Fighter(e)->gameObject().name;
    EXPECT_FALSE(EverEntered(trace, who, "ATTACK"));
    EXPECT_FALSE(EverEntered(trace, who, "GRAB"));
    EXPECT_FALSE(EverEntered(trace, who, "JUMP"));
    ASSERT_TRUE(bat);
    EXPECT_TRUE(bat->_picked);  // walked to it and took it
    EXPECT_EQ(Fighter(e)->_holdedWeaopons.size(), 1u);
}

TEST_F(EnemyControlTest, JumpAttackStartsOnARollOfZeroEvenAtFrequencyZero) {
    EnemyControl* e = Brain(1.2f);
    Settle();
    e->_attackFreq = 100;
    // At 0 only a roll of exactly 0 can start the jump, which shows that the comparison includes
    // the limit itself.
    e->_jumpAttackFreq = 0;
    e->_combatLock = false;
    e->destinationPos = Fighter(e)->RootPosition() - glm::vec3(0, 0, 1.0f);  // d = 1 (mid range)
    // Find a seed whose second roll (after the willingness roll) is 0.
    uint64_t seed = 0;
    // The two draws copy the order in which Combat rolls. If Combat comes to draw another number
    // before the jump roll, this search must draw it too.
    for (;; ++seed) {
        engine::Random::InitState(seed);
        engine::Random::Range(0, 100);
        if (engine::Random::Range(0, 100) == 0) break;
    }
    // The search has used up the rolls, so the seed is set again; nothing may draw a number
    // between here and Combat.
    engine::Random::InitState(seed);
    EXPECT_TRUE(e->Combat());
    EXPECT_TRUE(e->_jumpingAtackInProgress);
    // The jump does not happen inside Combat: the flag is raised at once and JumpingAttack is left
    // pending.
    EXPECT_TRUE(e->IsInvoking("JumpingAttack"));
}

// One situation of the hero and the answer CantCombo must give; true means the enemy has to hold
// back.
struct BlockCase {
    const char* label;
    AnimStates heroState;
    bool heroInactive;
    bool airAttacker;
    bool expectCantCombo;
};

TEST_F(EnemyControlTest, NoAttackOnAnInvulnerableOrAirborneHeroUnlessItMayStrikeInTheAir) {
    // The air attacker flag lifts the block for JUMP and AIR only: the invulnerable, attacking and
    // grabbing rows have it set and still expect a block. A hero who is down or guarding may be
    // attacked without it.
    const BlockCase cases[] = {
        {"idle hero", AnimStates::IDLE, false, false, false},
        {"invulnerable hero", AnimStates::IDLE, true, true, true},
        {"jumping hero", AnimStates::JUMP, false, false, true},
        {"hero in the air", AnimStates::AIR, false, false, true},
        {"jumping hero, air attacker", AnimStates::JUMP, false, true, false},
        {"hero in the air, air attacker", AnimStates::AIR, false, true, false},
        {"attacking hero", AnimStates::ATTACK, false, true, true},
        {"grabbing hero", AnimStates::GRAB, false, true, true},
        {"knocked-down hero", AnimStates::KNOCKDOWN, false, false, false},
        {"guarding hero", AnimStates::DEFENCE, false, false, false},
    };
    EnemyControl* e = Brain(1.0f);
    e->_attackFreq = 100;  // the willingness roll always passes
    auto* pc = hero->GetComponent<PlayerControl>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        e->_combatLock = false;
        e->_canAttackWhilePlayerInAir = c.airAttacker;
        // The state is written directly and no frame is stepped before the check, so the hero's
        // own update cannot change it.
        hero->_state = c.heroState;
        pc->_inactive = c.heroInactive;
        EXPECT_EQ(e->CantCombo(), c.expectCantCombo);
    }
    hero->_state = AnimStates::IDLE;
    pc->_inactive = false;
    // With the hero open to attack again, the lock alone must be enough to block.
    e->_combatLock = true;
    EXPECT_TRUE(e->CantCombo());
}

TEST_F(EnemyControlTest, TwoEnemiesNeverClaimTheSameWeapon) {
    EnemyControl* a = Brain(3.0f);
    EnemyControl* b = Brain(3.4f);
    a->_canPickWeapon = b->_canPickWeapon = true;
    // Neither enemy attacks, so both are free to go for the bat, which lies 1.0 from one and 1.4
    // from the other.
    a->_attackFreq = b->_attackFreq = 0;
    Weapons* bat = MakeWeapon("0Bat", {0, 0.2f, 2.0f});
    Settle(40);
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        // Two empty claims would compare equal, so both must be set before they are compared. This
        // is checked on every frame because a shared claim might last only a moment.
        const bool both = a->_gonnaPickWeapon && b->_gonnaPickWeapon && a->_gonnaPickWeapon.get() == b->_gonnaPickWeapon.get();
        ASSERT_FALSE(both) << "frame " << i;
    }
    ASSERT_TRUE(bat);
    EXPECT_TRUE(bat->_picked);
    // Either enemy may win the bat, but only one of them may hold it.
    EXPECT_EQ(Fighter(a)->_holdedWeaopons.size() + Fighter(b)->_holdedWeaopons.size(), 1u);
}

struct StrengthCase {
    const char* kind;
    bool boss, littleBoss, specialLevel;
    int level;
    float health, punch, kick, weapon;
};

TEST_F(EnemyControlTest, StrengthRulesMatchHandComputedValues) {
    // Map 1 (t 5.5, u 17, v 30), Normal (m 1.5), level 5 (k 4) unless stated; worked by hand.
    const StrengthCase cases[] = {
        {"special boss", true, false, true, 5, 58.05f, 12.0f, 15.15f, 1.575f},
        {"special boss below level 4 (L - 4)", true, false, true, 2, 54.45f, 11.1f, 14.25f, 1.35f},
        {"boss", true, false, false, 5, 36.15f, 9.3f, 11.1f, 0.9f},
        {"little boss in a special level", false, true, true, 5, 26.025f, 9.3f, 11.1f, 0.45f},
        {"street enemy in a special level", false, false, true, 5, 6.525f, 8.4f, 9.75f, 0.45f},
        {"street enemy", false, false, false, 5, 9.45f, 8.4f, 9.75f, 0.45f},
        {"little boss in an ordinary level", false, true, false, 5, 9.45f, 8.4f, 9.75f, 0.45f},
    };
    // One enemy serves all the rows, so the rule must set each figure afresh and not build on what
    // the row before left.
    EnemyControl* e = Brain(4.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        e->_boss = c.boss;
        e->_littleBoss = c.littleBoss;
        ApplyLevelStrength(*e, 1, 1.5f, c.level, c.specialLevel);
        EXPECT_NEAR(e->_health, c.health, 1e-3f);
        EXPECT_NEAR(e->_punchPower, c.punch, 1e-3f);
        EXPECT_NEAR(e->_kickPower, c.kick, 1e-3f);
        EXPECT_NEAR(e->_weaponTecnique, c.weapon, 1e-4f);
        CharacterControl* f = Fighter(e);
        // The fighter takes the health as it is and the powers divided. For the first row punch is
        // 12.0 / 3 = 4.0, kick is 15.15 / 2.9 = about 5.22, and grab is their mean, about 4.61.
        EXPECT_NEAR(f->_maximumHealth, c.health, 1e-3f);
        EXPECT_NEAR(f->_punchDamage, c.punch / 3.0f, 1e-4f);
        EXPECT_NEAR(f->_kickDamage, c.kick / 2.9f, 1e-4f);
        EXPECT_NEAR(f->_grabDamage, (c.punch / 3.0f + c.kick / 2.9f) * 0.5f, 1e-4f);
    }
    e->_boss = true;
    e->_littleBoss = false;
    // Cleared first, so that finding it true afterwards proves the call set it.
    e->_canPickBanana = false;
    ApplyLevelStrength(*e, 1, 1.5f, 5, true);
    EXPECT_TRUE(e->_canPickBanana);
    EXPECT_FLOAT_EQ(e->_seeDistance, 5.0f);
    EXPECT_TRUE(Fighter(e)->_stayInStage);
}

TEST_F(EnemyControlTest, DuelOpponentDealsTheRawHalvedHeroPowers) {
    EnemyControl* e = Brain(4.0f);
    // A bare PlayerControl attached to no object; it only carries the numbers.
    PlayerControl opponent;
    opponent._health = 32.0f;
    opponent._punchPower = 6.0f;
    opponent._kickPower = 7.0f;
    // A leftover count, so that the reset to 0 can be seen.
    e->_orangeCount = 9;
    ApplyDuelOpponentStrength(*e, opponent);
    CharacterControl* f = Fighter(e);
    EXPECT_FLOAT_EQ(f->_maximumHealth, 32.0f);
    EXPECT_FLOAT_EQ(f->_punchDamage, 3.0f);  // no division by 3
    EXPECT_FLOAT_EQ(f->_kickDamage, 3.5f);   // nor by 2.9
    EXPECT_FLOAT_EQ(f->_grabDamage, 3.25f);
    EXPECT_FLOAT_EQ(e->_seeDistance, 4.0f);
    EXPECT_TRUE(e->_canPickBanana);
    EXPECT_EQ(e->_orangeCount, 0);
}

TEST_F(EnemyControlTest, AnAwareEnemyWalksUpAndFightsTheHero) {
    EnemyControl* e = Brain(4.0f);
    e->_attackFreq = 100;
    e->_combatRate = {0.2f, 0.4f};
    Settle();
    const float before = hero->_currentHealth;
    // Waits for the first loss of health, up to 15 seconds, and prints the log if it never comes.
    ASSERT_TRUE(RunUntil([&] { return hero->_currentHealth < before; }, 900)) << LogText();
    // Read at the moment of that first loss: the enemy started at 4, so it has walked more than 2
    // towards the hero.
    EXPECT_LT(Fighter(e)->RootPosition().z, 2.0f);
}

}  // namespace
