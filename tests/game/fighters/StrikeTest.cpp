// Strikes: combos, the hit box, damage factors, blocks, dodges, guard breaks, knock-downs,
// lying fighters, death and the power-up.
#include <set>
#include <sstream>
#include <utility>

#include "FighterFixture.h"
#include "game/fighters/FighterStateHooks.h"

namespace fighters_test {
namespace {

// These tests follow a blow from the striker's combo methods, through the hit, to the victim's
// MakeReaction, CanReact, health and death. Some strike for real and wait for the hit to land;
// others hand a made-up blow straight to MakeReaction, after setting _attackDirection, to control
// its kind and side. The tables of cases cover damage factors, guarding, the choice of reaction
// and death clips, and the states in which a blow counts. _attackLock runs through them all: a
// strike or a dodge holds it, and the next strike has to wait for its release.
class StrikeTest : public FighterTest {
protected:
    CharacterControl* hero = nullptr;
    CharacterControl* enemy = nullptr;

    // The hero stands at 0 facing +z and the enemy faces him. At the default distance of 1 a punch
    // connects; tests that want a miss or free space pass 6.
    void Duel(float enemyZ = 1.0f, float enemyHealth = 50.0f) {
        hero = MakeHero(0.0f);
        enemy = MakeEnemy(enemyZ, enemyHealth);
        Settle();
    }
    /// Punches once the previous strike has released its lock.
    void PunchWhenFree(CharacterControl* c) {
        // A punch asked for while the lock is held would be refused, and the combo would lose a
        // step.
        ASSERT_TRUE(RunUntil([&] { return !c->_attackLock; }, 120));
        c->PunchCombo();
    }
};

TEST_F(StrikeTest, FightersStandOnTheGroundAndIdle) {
    Duel(1.2f, 10.0f);
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    EXPECT_EQ(enemy->_state, AnimStates::IDLE);
    // Standing on the ground measures about 0.2, not 0.
    EXPECT_NEAR(hero->DistanceToGround(), 0.2f, 0.05f);
    EXPECT_EQ(hero->_direction, 1);
    EXPECT_EQ(enemy->_direction, -1);
    EXPECT_EQ(enemy->_currentHealth, 10.0f);
}

TEST_F(StrikeTest, PunchThatConnectsDamagesTheEnemyAndAdvancesTheCombo) {
    Duel(1.0f, 10.0f);
    hero->PunchCombo();
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    EXPECT_TRUE(hero->_attackLock);
    // Damage comes at a later moment of the punch, not with the call, so it is waited for.
    ASSERT_TRUE(RunUntil([&] { return enemy->_currentHealth < 10.0f; }, 60));
    EXPECT_NEAR(enemy->_currentHealth, 10.0f - hero->_punchDamage, 1e-4f);
    EXPECT_EQ(hero->_comboInd, 1);
    EXPECT_EQ(enemy->_state, AnimStates::HIT);
    auto damage = trace.Of("damage", enemy->name());
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0]["by"], hero->name());
    EXPECT_TRUE(trace.HasSound(enemy->name(), "NormalHit"));
    auto states = trace.Of("state", hero->name());
    ASSERT_FALSE(states.empty());
    // The first state entry in the trace must be the change made by this punch.
    EXPECT_EQ(states[0]["from"], "IDLE");
    EXPECT_EQ(states[0]["to"], "ATTACK");
}

TEST_F(StrikeTest, ThreeConnectingPunchesPlayTheStepsOfOneComboSet) {
    Duel();
    // Keeps the addresses of the attacks played, so the steps can later be compared by identity
    // and not by content.
    std::vector<const AttackO*> played;
    std::vector<int> sets;
    for (int i = 0; i < 3; ++i) {
        PunchWhenFree(hero);
        played.push_back(hero->_currentAttackObject);
        sets.push_back(hero->_punchInd);
        // The counter rises when the punch lands, not when it starts, so punch i must bring it to
        // i + 1 before the next one is thrown.
        ASSERT_TRUE(RunUntil([&] { return hero->_comboInd == i + 1; }, 60)) << "punch " << i << " did not connect";
    }
    const AttackSet& set = *hero->_punches[static_cast<size_t>(sets[0])];
    ASSERT_TRUE(set._comboStyle);
    ASSERT_GE(set._attacks.size(), 3u);
    // A set is chosen with the first step and kept while the combo runs; a new choice at each
    // punch would mix the steps of different sets.
    EXPECT_EQ(sets[1], sets[0]);
    EXPECT_EQ(sets[2], sets[0]);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(played[i], &set._attacks[i]) << "step " << i;
}

TEST_F(StrikeTest, KickAfterAConnectingPunchContinuesTheComboInAKickSet) {
    Duel();
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return hero->_comboInd == 1; }, 60));
    ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 120));
    hero->KickCombo();
    const AttackSet& kicks = *hero->_kicks[static_cast<size_t>(hero->_kickInd)];
    ASSERT_GE(kicks._attacks.size(), 2u);
    // The punch left the counter at 1 and the kick goes on from there, so it plays index 1, the
    // second step, of whichever kick set was chosen.
    EXPECT_EQ(hero->_currentAttackObject, &kicks._attacks[1]);
    EXPECT_NEAR(hero->_currentDamage, hero->_kickDamage, 1e-6f);
}

TEST_F(StrikeTest, BackPunchHitsBehindAndTheModelSnapsToTheNewFacing) {
    hero = MakeHero(0.0f);
    enemy = MakeEnemy(-1.0f, 50.0f);
    Settle();
    // The controller marks the back attack, strikes, then turns the fighter round.
    hero->_backAttack = true;
    hero->BackPunchCombo();
    ASSERT_NE(hero->_currentAttackObject, nullptr);
    // Turned while the strike is still running. The blow must still land behind, and the model may
    // take up the new facing by the time the lock is released.
    hero->_direction = -1;
    ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 120));
    EXPECT_FALSE(hero->_backAttack);
    // Direction -1 corresponds to a rotation of 180 degrees.
    EXPECT_EQ(hero->_rot, 180.0f);
    EXPECT_LT(enemy->_currentHealth, 50.0f);
}

TEST_F(StrikeTest, ComboFallsBackToTheFirstStepOneSecondAfterTheLastStrike) {
    Duel();
    // Taken before the punch, so the second is counted from the start of the strike and not from
    // the moment it connects.
    double start = engine::Time::time;
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return hero->_comboInd == 1; }, 60));
    ASSERT_TRUE(RunUntil([&] { return engine::Time::time - start > 0.9; }));
    EXPECT_EQ(hero->_comboInd, 1);
    // The two checks bracket the limit: still 1 just after 0.9 s, back to 0 just after 1.02 s.
    ASSERT_TRUE(RunUntil([&] { return engine::Time::time - start > 1.02; }));
    EXPECT_EQ(hero->_comboInd, 0);
}

TEST_F(StrikeTest, PunchIntoEmptyAirResetsTheCombo) {
    Duel(6.0f);
    // Set by hand to a value other than 0, so that the reset can be seen.
    hero->_comboInd = 2;
    hero->_punchInd = 0;
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 60));
    EXPECT_EQ(hero->_comboInd, 0);
}

TEST_F(StrikeTest, PunchThatFindsOnlyAPropBreaksItAndLeavesTheComboAlone) {
    hero = MakeHero(0.0f);
    BreakableObj* box = MakeProp("Props/Barrel", glm::vec3(0.0f, 0.0f, 0.8f));
    Settle();
    hero->_comboInd = 1;
    hero->_punchInd = 0;
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return box->IsBroken(); }, 60));
    // In the empty-air test the combo is back at 0 when the lock is released. Waiting for the same
    // moment here shows that a broken prop prevents that reset, though it does not count as a step
    // either.
    ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock; }, 60));
    EXPECT_EQ(hero->_comboInd, 1);
    EXPECT_FALSE(box->gameObject().activeSelf());
}

TEST_F(StrikeTest, TestModeUsesTheLastSetAndAdvancesEvenOnAMiss) {
    hero = MakeHero(0.0f);
    Settle();
    hero->_test = true;
    hero->PunchCombo();
    EXPECT_EQ(hero->_punchInd, static_cast<int>(hero->_punches.size()) - 1);
    // There is nobody to hit, so the counter can only have advanced because of test mode.
    ASSERT_TRUE(RunUntil([&] { return hero->_comboInd == 1; }, 60));
}

TEST_F(StrikeTest, AttackingIsAllowedInAttackWithoutTheLockButNotInAJumpAttack) {
    Duel(6.0f);
    // The three checks separate state from lock. ATTACK alone does not refuse a new strike,
    // JUMPATTACK refuses it even with the lock off, and the lock refuses it in ATTACK.
    hero->SetState(AnimStates::ATTACK);
    hero->_attackLock = false;
    EXPECT_FALSE(hero->CantAttack());
    hero->SetState(AnimStates::JUMPATTACK);
    EXPECT_TRUE(hero->CantAttack());
    hero->SetState(AnimStates::ATTACK);
    hero->_attackLock = true;
    EXPECT_TRUE(hero->CantAttack());
}

// ---------------------------------------------------------------- damage factors

struct FactorCase {
    const char* name;
    bool strikerPowered;
    bool victimPowered;
    float expected;  // damage per unit of punch damage
};

class DamageFactorTest : public StrikeTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(DamageFactorTest, PowerUpDoublesWhatIsDealtAndHalvesWhatIsTaken) {
    const FactorCase& k = GetParam();
    Duel(1.0f, 50.0f);
    hero->_punchDamage = 2.0f;
    // This multiplier is also what marks a fighter as powered up for damage. The factor is then 2
    // or 0.5, not 1.2.
    if (k.strikerPowered) hero->_powerUpSpeedMultiplyer = 1.2f;
    if (k.victimPowered) enemy->_powerUpSpeedMultiplyer = 1.2f;
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return enemy->_currentHealth < 50.0f; }, 60));
    // With both powered the factors cancel out: 2.0 × 2 × 0.5 = 2.0, the same as a plain punch.
    EXPECT_NEAR(50.0f - enemy->_currentHealth, 2.0f * k.expected, 1e-4f) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Factors, DamageFactorTest,
                         ::testing::Values(FactorCase{"plain", false, false, 1.0f},
                                           FactorCase{"powered striker", true, false, 2.0f},
                                           FactorCase{"powered victim", false, true, 0.5f},
                                           FactorCase{"both", true, true, 1.0f}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the spaces are replaced.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// ---------------------------------------------------------------- blocks, dodges, guard breaks

struct GuardCase {
    const char* name;
    bool victimIsPlayer;
    AttackType type;
    // A powered or knocking blow breaks an enemy's guard. fromBehind makes the blow travel the way
    // the victim faces, and the guard does not cover that side.
    bool powered, knock, weapon, fromBehind;
    float damageShare;        // of the 2.0 dealt
    AnimStates stateAfter;
    bool dodged;              // the dodge animation played (attack lock set, no damage)
};

class GuardTest : public StrikeTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardTest, DefendingFighterTakesTheBlowAsTheRulesSay) {
    const GuardCase& k = GetParam();
    Duel(1.0f, 50.0f);
    // The roles swap with the case, because player and enemy guard by different rules: the player
    // may dodge where the enemy blocks.
    CharacterControl* victim = k.victimIsPlayer ? hero : enemy;
    CharacterControl* striker = k.victimIsPlayer ? enemy : hero;
    // Both values are set because health is capped at the maximum, and the loss below is measured
    // from 50.
    victim->_maximumHealth = victim->_currentHealth = 50.0f;
    victim->Defence(true);
    ASSERT_EQ(victim->_state, AnimStates::DEFENCE);
    // A blow's direction is the way its striker faces. If it equals the victim's own facing, the
    // blow comes from behind.
    victim->_attackDirection = k.fromBehind ? victim->_direction : striker->_direction;
    // The weapon lies well away from both fighters; it serves only as the argument that makes this
    // a weapon blow.
    Weapons* w = k.weapon ? MakeWeapon("1Pipe", glm::vec3(0.0f, 0.0f, -5.0f)) : nullptr;
    AttackO blow = Blow(k.type, k.powered, k.knock);
    trace.Clear();
    // The fourth argument says that the blow cannot be dodged, so weapon blows in these cases
    // never lead to a dodge.
    victim->MakeReaction(blow, 2.0f, w, k.weapon, true);
    EXPECT_NEAR(50.0f - victim->_currentHealth, 2.0f * k.damageShare, 1e-4f) << k.name;
    EXPECT_EQ(victim->_state, k.stateAfter) << k.name;
    // A dodge and a broken guard both end in HIT, so the lock is what tells them apart.
    EXPECT_EQ(victim->_attackLock, k.dodged) << k.name;
    // The block sound belongs to a guard that held. A weapon that breaks the player's guard also
    // does no damage, but it ends in HIT and is left out here.
    if (k.damageShare == 0.0f && !k.dodged && k.stateAfter == AnimStates::DEFENCE) {
        EXPECT_TRUE(trace.HasSound(victim->name(), "DefendHit")) << k.name;
    }
}

// A broken enemy guard lets half through, 2.0 × 0.5 = 1.0, and a knocking blow then causes a plain
// hit and no fall. For the player, kind matters: bare face and jump attacks are dodged, body and
// ground blows are blocked.
INSTANTIATE_TEST_SUITE_P(
    Cases, GuardTest,
    ::testing::Values(
        GuardCase{"enemy_blocks_a_normal_punch", false, AttackType::FaceAttack, false, false, false, false, 0.0f, AnimStates::DEFENCE, false},
        GuardCase{"punch_from_behind_is_a_normal_hit", false, AttackType::FaceAttack, false, false, false, true, 1.0f, AnimStates::HIT, false},
        GuardCase{"powered_punch_breaks_the_guard_for_half", false, AttackType::FaceAttack, true, false, false, false, 0.5f, AnimStates::HIT, false},
        GuardCase{"knockdown_punch_breaks_the_guard_without_knocking_down", false, AttackType::FaceAttack, false, true, false, false, 0.5f, AnimStates::HIT, false},
        GuardCase{"enemy_blocks_a_weapon_blow", false, AttackType::BoddyAttack, false, false, true, false, 0.0f, AnimStates::DEFENCE, false},
        GuardCase{"player_dodges_a_bare_face_attack", true, AttackType::FaceAttack, false, false, false, false, 0.0f, AnimStates::HIT, true},
        GuardCase{"player_dodges_a_bare_jump_attack", true, AttackType::JumpAttack, true, true, false, false, 0.0f, AnimStates::HIT, true},
        GuardCase{"player_blocks_a_body_blow", true, AttackType::BoddyAttack, false, false, false, false, 0.0f, AnimStates::DEFENCE, false},
        GuardCase{"player_blocks_a_ground_blow", true, AttackType::GroundAttack, false, false, false, false, 0.0f, AnimStates::DEFENCE, false},
        GuardCase{"weapon_breaks_the_players_guard_without_damage", true, AttackType::FaceAttack, true, true, true, false, 0.0f, AnimStates::HIT, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The guarding hero's dodge: the guard drops and the state is HIT at once, no damage; the dodge
// clip then holds the lock until it lets go, whatever the state machine makes of the state.
TEST_F(StrikeTest, ADefendedDodgeDropsTheGuardAndHoldsTheLockThroughItsClip) {
    Duel(1.0f, 50.0f);
    hero->Defence(true);
    Frames(5);
    ASSERT_EQ(hero->_state, AnimStates::DEFENCE);
    const float health = hero->_currentHealth;
    // The enemy's facing, so the blow comes from the front, where the guard applies.
    hero->_attackDirection = enemy->_direction;
    hero->MakeReaction(Blow(AttackType::FaceAttack), 2.0f, nullptr, false, true);
    EXPECT_EQ(hero->_state, AnimStates::HIT);
    EXPECT_FALSE(hero->GetAnimBool("Defence"));
    EXPECT_TRUE(hero->_attackLock);
    EXPECT_EQ(hero->_currentHealth, health);
    // The dodge plays in the "Attack" slot of the override controller, not in "Reaction".
    const engine::AnimationClip* dodge = hero->_animatorOverrideController->GetClip("Attack").get();
    bool isDodge = false;
    // Either side's dodge may be chosen, so the clip is looked for in both lists, by address.
    for (const auto& a : hero->_reactions->_rightFaceEskiv) isDodge = isDodge || a._animation.ptr.get() == dodge;
    for (const auto& a : hero->_reactions->_leftFaceEskiv) isDodge = isDodge || a._animation.ptr.get() == dodge;
    EXPECT_TRUE(isDodge);
    // Checked after each frame, since a lock that was dropped and taken again in between would let
    // a strike start during the dodge.
    for (int f = 0; f < 8; ++f) {
        Frames(1);
        ASSERT_TRUE(hero->_attackLock) << f + 1 << " frames into the dodge";
        ASSERT_TRUE(hero->CantAttack());
    }
    EXPECT_EQ(hero->_currentHealth, health);
    ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::IDLE && !hero->_attackLock; }, 120));
}

TEST_F(StrikeTest, EnemyFacingAPunchMayDodgeItAndThenCountersWithoutTakingDamage) {
    Duel(1.0f, 50.0f);
    // A frequency of 100 takes the luck out and makes the enemy dodge.
    enemy->_enemyControl->_eskivFreq = 100;
    enemy->_attackDirection = hero->_direction;
    enemy->MakeReaction(Blow(AttackType::FaceAttack), 2.0f, nullptr, false, true);
    EXPECT_EQ(enemy->_currentHealth, 50.0f);
    EXPECT_TRUE(enemy->_attackLock);
    EXPECT_EQ(enemy->_state, AnimStates::IDLE);  // a dodge does not change the state
    // The counter-attack is scheduled by name, not run within the call, so a pending "Attack" is
    // the sign of it.
    EXPECT_TRUE(enemy->_enemyControl->IsInvoking("Attack"));
    // A blow from behind or one that cannot be dodged lands whatever the chance.
    enemy->_attackLock = false;
    enemy->MakeReaction(Blow(AttackType::FaceAttack), 2.0f, nullptr, true, true);
    // The frequency is still 100, but the blow is marked as one that cannot be dodged: 50 - 2 =
    // 48.
    EXPECT_NEAR(enemy->_currentHealth, 48.0f, 1e-4f);
}

// ---------------------------------------------------------------- which reaction a blow plays

/// The name of the reaction-set list holding `clip`, or "custom" / "none".
std::string ListOf(const ReactionSet& r, const engine::AnimationClip* clip, const AttackO& blow) {
    // Custom reactions are searched first. The custom case borrows its clip from _leftLegHeavy,
    // and the search below would report it under that name.
    for (const AnimationO& a : blow._customReactions)
        if (a._animation.ptr.get() == clip) return "custom";
    // A clip found in two lists is reported under the earlier one, so the order of this table
    // matters for shared clips.
    const std::pair<const char*, const std::vector<AnimationO>*> lists[] = {
        {"_leftFaceWeak", &r._leftFaceWeak},     {"_rightFaceWeak", &r._rightFaceWeak},
        {"_leftFaceHeavy", &r._leftFaceHeavy},   {"_rightFaceHeavy", &r._rightFaceHeavy},
        {"_leftBodyWeak", &r._leftBodyWeak},     {"_rightBodyWeak", &r._rightBodyWeak},
        {"_leftBodyHeavy", &r._leftBodyHeavy},   {"_rightBodyHeavy", &r._rightBodyHeavy},
        {"_leftLegWeak", &r._leftLegWeak},       {"_rightLegWeak", &r._rightLegWeak},
        {"_leftLegHeavy", &r._leftLegHeavy},     {"_rightLegHeavy", &r._rightLegHeavy},
        {"_ground", &r._ground},                 {"_diesGround", &r._diesGround},
        {"_diesStandingUp", &r._diesStandingUp}, {"_diesStand", &r._diesStand}};
    for (const auto& [name, list] : lists)
        for (const AnimationO& a : *list)
            if (a._animation.ptr.get() == clip) return name;
    return "none";
}

struct ReactionCase {
    const char* name;
    AttackType type;
    AttackDirection side;
    bool heavy;
    bool lying;         // the victim lies knocked down
    bool custom;        // the blow brings its own reactions
    // The clips seen must cover exactly these lists, so a name that never comes up fails the case
    // just as a stray one does.
    const char* lists;  // the lists the reaction may come from, separated by spaces
};

class ReactionChoiceTest : public StrikeTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(ReactionChoiceTest, TheBlowPicksItsListBySideWeightAndKind) {
    const ReactionCase& k = GetParam();
    // Twelve blows of 0.5 take 6 health in all, so with 500 the enemy never comes near a death
    // reaction.
    Duel(1.0f, 500.0f);
    std::set<std::string> seen;
    // Repeated because the choice may vary from blow to blow. For the ground blow on a standing
    // fighter, both sides have to turn up within the twelve tries.
    for (int i = 0; i < 12; ++i) {
        // Clears the previous reaction before the state for this round is set; in the other order
        // the lying state would be lost.
        enemy->ToIDLE();
        enemy->SetState(k.lying ? AnimStates::KNOCKDOWN : AnimStates::IDLE);
        enemy->_attackDirection = hero->_direction;
        AttackO blow = Blow(k.type, k.heavy, false, k.side);
        if (k.custom) blow._customReactions = {enemy->_reactions->_leftLegHeavy[0]};
        enemy->MakeReaction(blow, 0.5f, nullptr, true, false);
        // The chosen clip is read from the "Reaction" slot straight after the call, before any
        // frame can change it.
        seen.insert(ListOf(*enemy->_reactions.get(), enemy->_animatorOverrideController->GetClip("Reaction").get(), blow));
    }
    std::set<std::string> allowed;
    std::istringstream names(k.lists);
    // Reading with >> splits the text at spaces, so "_leftBodyHeavy _rightBodyHeavy" gives two
    // names.
    for (std::string n; names >> n;) allowed.insert(n);
    EXPECT_EQ(seen, allowed) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ReactionChoiceTest,
    ::testing::Values(
        ReactionCase{"face_left_weak", AttackType::FaceAttack, AttackDirection::Left, false, false, false, "_leftFaceWeak"},
        ReactionCase{"face_right_weak", AttackType::FaceAttack, AttackDirection::Right, false, false, false, "_rightFaceWeak"},
        ReactionCase{"face_left_heavy", AttackType::FaceAttack, AttackDirection::Left, true, false, false, "_leftFaceHeavy"},
        ReactionCase{"body_right_heavy", AttackType::BoddyAttack, AttackDirection::Right, true, false, false, "_rightBodyHeavy"},
        ReactionCase{"body_left_weak", AttackType::BoddyAttack, AttackDirection::Left, false, false, false, "_leftBodyWeak"},
        ReactionCase{"leg_right_weak", AttackType::LegAttack, AttackDirection::Right, false, false, false, "_rightLegWeak"},
        ReactionCase{"leg_left_heavy", AttackType::LegAttack, AttackDirection::Left, true, false, false, "_leftLegHeavy"},
        // A jump attack always takes the face's heavy list of its side, heavy or not.
        ReactionCase{"jump_left", AttackType::JumpAttack, AttackDirection::Left, false, false, false, "_leftFaceHeavy"},
        ReactionCase{"jump_right", AttackType::JumpAttack, AttackDirection::Right, false, false, false, "_rightFaceHeavy"},
        ReactionCase{"ground_on_a_lying_fighter", AttackType::GroundAttack, AttackDirection::Left, false, true, false, "_ground"},
        // On a standing fighter a ground blow is a heavy body blow from either side, whatever its own.
        ReactionCase{"ground_on_a_standing_fighter", AttackType::GroundAttack, AttackDirection::Left, false, false, false,
                     "_leftBodyHeavy _rightBodyHeavy"},
        ReactionCase{"custom_reactions_win", AttackType::FaceAttack, AttackDirection::Right, false, false, true, "custom"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeathCase {
    const char* name;
    AnimStates state;
    bool knockingDown;
    const char* list;
};

class DeathListTest : public StrikeTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathListTest, TheDeathFitsHowTheFighterWas) {
    const DeathCase& k = GetParam();
    Duel(1.0f, 1.0f);
    enemy->SetState(k.state);
    enemy->SetAnimBool("KnockingDown", k.knockingDown);
    // Written directly, not through a blow, so no reaction or death runs before the state and flag
    // are judged.
    enemy->_currentHealth = 0.0f;
    // IsDeath does more than answer: with no health left it also puts the fitting death clip into
    // the "Die" slot, which is read below.
    ASSERT_TRUE(enemy->IsDeath());
    // An empty blow has no reactions of its own, so ListOf searches only the fighter's lists.
    AttackO none;
    EXPECT_EQ(ListOf(*enemy->_reactions.get(), enemy->_animatorOverrideController->GetClip("Die").get(), none), k.list) << k.name;
}

// Getting up is looked at first, then the knock-down flag, then the standing death. The flag
// decides, not the state: KNOCKDOWN without it still gives the standing death.
INSTANTIATE_TEST_SUITE_P(
    Lists, DeathListTest,
    ::testing::Values(DeathCase{"standing_up", AnimStates::STANDINGUP, false, "_diesStandingUp"},
                      // Getting up wins over a knock-down flag left set.
                      DeathCase{"standing_up_while_knocking_down", AnimStates::STANDINGUP, true, "_diesStandingUp"},
                      DeathCase{"knocked_down", AnimStates::HIT, true, "_diesGround"},
                      DeathCase{"on_its_feet", AnimStates::IDLE, false, "_diesStand"},
                      DeathCase{"lying_without_the_flag", AnimStates::KNOCKDOWN, false, "_diesStand"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- knock-downs and lying fighters

TEST_F(StrikeTest, EnemyPunchedInTheAirAlwaysFallsWithHalfTheUpwardForce) {
    Duel(1.0f, 50.0f);
    // The blow itself is a plain one that knocks nobody down; being in the air is what turns it
    // into a fall.
    enemy->SetState(AnimStates::JUMP);
    enemy->_attackDirection = hero->_direction;
    enemy->MakeReaction(Blow(AttackType::FaceAttack), 1.0f, nullptr, false, true);
    EXPECT_EQ(enemy->_state, AnimStates::KNOCKINGDOWN);
    EXPECT_TRUE(enemy->GetAnimBool("KnockingDown"));
    // The push acts during the next physics step, which the knock-down's slow motion delays.
    ASSERT_TRUE(RunUntil([&] { return enemy->_myRigidbody->velocity().z > 0.0f; }, 30));
    glm::vec3 v = enemy->_myRigidbody->velocity();
    EXPECT_GT(v.z, 0.0f);  // away from the hero, who faces +z
    // f = 0.5: upward at most 0.5 × 3.0 × step × 13000 newtons for one step on mass 4.
    float maxUp = 0.5f * 3.0f * 0.02f * 13000.0f * 0.02f / 4.0f;
    // An upper bound with a little slack, not an exact value, because the force may be smaller.
    EXPECT_LE(v.y, maxUp + 0.05f);
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::KNOCKDOWN; }, 240));
    // Getting up is already scheduled when the fighter comes to lie down.
    EXPECT_TRUE(enemy->IsInvoking("StandUp"));
}

TEST_F(StrikeTest, LyingFighterIgnoresNormalBlowsAndGetsUpSoonAfterAGroundBlow) {
    Duel(1.0f, 50.0f);
    enemy->KnockDown();
    ASSERT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
    // CanReact is asked before the blow is given, as it decides whether a strike affects the
    // fighter at all.
    EXPECT_FALSE(enemy->CanReact(Blow(AttackType::FaceAttack)));
    ASSERT_TRUE(enemy->CanReact(Blow(AttackType::GroundAttack)));
    enemy->_attackDirection = 1;
    enemy->MakeReaction(Blow(AttackType::GroundAttack), 1.0f, nullptr, true, true);
    EXPECT_EQ(enemy->_state, AnimStates::KNOCKDOWN);
    EXPECT_NEAR(enemy->_currentHealth, 49.0f, 1e-4f);
    Frames(15);  // 0.25 s
    // Both states are accepted because he may already be past getting up.
    EXPECT_EQ(enemy->_state == AnimStates::STANDINGUP || enemy->_state == AnimStates::IDLE, true);
}

TEST_F(StrikeTest, HeroPunchOnALyingEnemyBecomesAGroundPunch) {
    Duel(0.9f, 50.0f);
    enemy->KnockDown();
    // Drops the scheduled rise, so the enemy is sure to be lying when the hero picks his strike.
    enemy->CancelStandUpInvoke();
    hero->PunchCombo();
    ASSERT_NE(hero->_currentAttackObject, nullptr);
    EXPECT_EQ(hero->_currentAttackObject->_attackType, AttackType::GroundAttack);
}

struct ReactCase {
    AnimStates state;
    AttackType type;
    bool reacts;
};
class CanReactTest : public StrikeTest, public ::testing::WithParamInterface<ReactCase> {};

TEST_P(CanReactTest, StrikesAndThrowsAffectAFighterOnlyInTheStatesThatAllowIt) {
    const ReactCase& k = GetParam();
    Duel(1.0f, 50.0f);
    // The state is set directly and no frame runs before the question, so the answer depends on
    // state and kind of blow alone.
    enemy->SetState(k.state);
    EXPECT_EQ(enemy->CanReact(Blow(k.type)), k.reacts)
        << engine::EnumToString(k.state) << " / " << engine::EnumToString(k.type);
}

// Falling, picking, lifting, grabbing, being grabbed and being dead shut out the blows tried here.
// Lying lets a ground blow through but neither a face nor a jump attack.
INSTANTIATE_TEST_SUITE_P(
    States, CanReactTest,
    ::testing::Values(ReactCase{AnimStates::KNOCKINGDOWN, AttackType::FaceAttack, false},
                      ReactCase{AnimStates::KNOCKINGDOWN, AttackType::GroundAttack, false},
                      ReactCase{AnimStates::PICK, AttackType::FaceAttack, false},
                      ReactCase{AnimStates::GRAB, AttackType::JumpAttack, false},
                      ReactCase{AnimStates::GRABBED, AttackType::GroundAttack, false},
                      ReactCase{AnimStates::DEATH, AttackType::GroundAttack, false},
                      ReactCase{AnimStates::LIFT, AttackType::FaceAttack, false},
                      ReactCase{AnimStates::KNOCKDOWN, AttackType::FaceAttack, false},
                      ReactCase{AnimStates::KNOCKDOWN, AttackType::JumpAttack, false},
                      // A lying fighter takes ground blows; standing, reeling or guarding ones take any.
                      ReactCase{AnimStates::KNOCKDOWN, AttackType::GroundAttack, true},
                      ReactCase{AnimStates::IDLE, AttackType::FaceAttack, true},
                      ReactCase{AnimStates::HIT, AttackType::LegAttack, true},
                      ReactCase{AnimStates::ATTACK, AttackType::BoddyAttack, true},
                      ReactCase{AnimStates::JUMP, AttackType::JumpAttack, true},
                      ReactCase{AnimStates::STANDINGUP, AttackType::FaceAttack, true},
                      ReactCase{AnimStates::DEFENCE, AttackType::GroundAttack, true}),
    [](const auto& info) {
        // The name joins state and kind. GoogleTest needs unique names, so a pair may appear only
        // once in the list above.
        return std::string(engine::EnumToString(info.param.state)) + "_" + engine::EnumToString(info.param.type);
    });

TEST_F(StrikeTest, InvulnerableHeroIgnoresBlows) {
    Duel(1.0f, 50.0f);
    hero->_playerControl->MakeInaktive(0.5f);
    float before = hero->_currentHealth;
    hero->MakeReaction(Blow(AttackType::FaceAttack), 2.0f, nullptr, true, true);
    EXPECT_EQ(hero->_currentHealth, before);
    // 35 frames are about 0.58 s, just past the half second of protection.
    Frames(35);
    EXPECT_FALSE(hero->_playerControl->_inactive);
}

TEST_F(StrikeTest, HeroHitIsInvulnerableForLongerAfterAHeavyBlow) {
    Duel(1.0f, 50.0f);
    // Set opposite to the hero's facing, so the blow meets him from the front.
    hero->_attackDirection = -1;
    hero->MakeReaction(Blow(AttackType::FaceAttack, true), 0.1f, nullptr, true, true);
    EXPECT_TRUE(hero->_playerControl->_inactive);
    Frames(60);  // 1.0 s: past a normal window, inside a heavy one
    EXPECT_TRUE(hero->_playerControl->_inactive);
    // Brings the total to 95 frames, about 1.6 s, by which time the longer window must have closed
    // as well.
    Frames(35);
    EXPECT_FALSE(hero->_playerControl->_inactive);
}

// ---------------------------------------------------------------- health and death

TEST_F(StrikeTest, EnemyKilledByAPunchDiesReportsToTheDirectorAndBlinksAway) {
    // Half a point of health against a punch of 2 makes the blow stronger than needed. The trace
    // then shows the full 2.0 while the health stops at 0.
    Duel(1.0f, 0.5f);
    hero->_punchDamage = 2.0f;
    hero->PunchCombo();
    ASSERT_TRUE(RunUntil([&] { return enemy->_state == AnimStates::DEATH; }, 60));
    EXPECT_EQ(enemy->_currentHealth, 0.0f);
    auto d = trace.Of("damage", enemy->name());
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NEAR(d[0]["amount"].get<float>(), 2.0f, 1e-4f);  // before the clamp
    EXPECT_EQ(d[0]["health"].get<float>(), 0.0f);
    EXPECT_EQ(trace.Of("death", enemy->name()).size(), 1u);
    // The dead enemy leaves the director's list at once, long before his body disappears.
    EXPECT_TRUE(gm->_activeEnemies.empty());
    EXPECT_TRUE(trace.HasSound(enemy->name(), "EnemyDeath"));
    EXPECT_TRUE(enemy->GetAnimBool("Death"));
    // 210 frames are 3.5 s, which leaves half a second over the 3 s needed to make up for the
    // slowed start.
    Frames(60 * 3 + 30);  // 1.5 s delay + 1.5 s of blinking (game time, slowed a little at first)
    EXPECT_FALSE(enemy->gameObject().activeSelf());
}

TEST_F(StrikeTest, HeroDeathUsesARevivalAndCriesWithTheMaleVoice) {
    Duel(1.0f, 50.0f);
    hero->_currentHealth = 0.5f;
    hero->_attackDirection = -1;
    hero->MakeReaction(Blow(AttackType::FaceAttack), 2.0f, nullptr, true, true);
    EXPECT_EQ(hero->_state, AnimStates::DEATH);
    EXPECT_TRUE(hero->_playerControl->_inactive);
    // The death must have used up one revival with the director.
    EXPECT_EQ(gm->indexShowFreeRevivalTime, 1);
    bool cried = false;
    // Not all sound entries carry an index; the default of -1 keeps those from matching 13, the
    // index of the battle death cry.
    for (const auto& e : trace.Of("sound", hero->name())) cried = cried || e.value("index", -1) == 13;
    EXPECT_TRUE(cried);
    EXPECT_LT(gm->currentStarNum, 3.0f);
}

TEST_F(StrikeTest, ToIdleWithNoHealthLeftPlaysAStandingDeathWithoutTellingTheDirector) {
    Duel(1.0f, 50.0f);
    enemy->_currentHealth = 0.0f;
    enemy->SetState(AnimStates::HIT);
    // This path ends in DEATH without a blow. Unlike a kill by punch, it writes no death entry and
    // leaves the enemy among the active ones.
    enemy->ToIDLE();
    EXPECT_EQ(enemy->_state, AnimStates::DEATH);
    EXPECT_EQ(gm->_activeEnemies.size(), 1u);
    EXPECT_TRUE(trace.Of("death", enemy->name()).empty());
}

TEST_F(StrikeTest, HealthStaysWithinItsBoundsAndStarsFollowTheHits) {
    Duel(1.0f, 10.0f);
    // The enemy starts at his maximum of 10, so a large positive change must be cut back to it.
    enemy->SetHealth(25.0f);
    EXPECT_EQ(enemy->_currentHealth, 10.0f);
    float stars = gm->currentStarNum;
    hero->SetHealth(-1.0f);
    EXPECT_LT(gm->currentStarNum, stars);
    // The star loss varies between 0.14 and 0.3, so a range is checked; 1e-5 allows for float
    // rounding.
    EXPECT_GE(stars - gm->currentStarNum, 0.14f - 1e-5f);
    EXPECT_LE(stars - gm->currentStarNum, 0.3f + 1e-5f);
    // Read again, so that the gain from the enemy's hit is measured apart from the loss just
    // before.
    stars = gm->currentStarNum;
    enemy->SetHealth(-1.0f);
    // Hitting the enemy earns 0.05 to 0.1, less than the hero loses when he is hit.
    EXPECT_GE(gm->currentStarNum - stars, 0.05f - 1e-5f);
    EXPECT_LE(gm->currentStarNum - stars, 0.1f + 1e-5f);
}

// ---------------------------------------------------------------- animation contract

TEST_F(StrikeTest, SlotAnimationsRunFasterWhilePoweredUp) {
    Duel(6.0f);
    AnimationO a;
    a._animationSpeed = 0.8f;
    hero->_powerUpSpeedMultiplyer = 1.2f;
    hero->SetAnimationState("Reaction", a);
    // The slot's name with "Speed" added gives the animator parameter, and the two factors
    // multiply: 0.8 × 1.2 = 0.96.
    EXPECT_NEAR(hero->_animator->GetFloat("ReactionSpeed"), 0.96f, 1e-5f);
}

TEST_F(StrikeTest, ChangeStateLeavesAGrabAloneOnlyWhenAskedTo) {
    Duel(6.0f);
    for (AnimStates grab : {AnimStates::GRAB, AnimStates::GRABBED}) {
        hero->SetState(grab);
        // With true, a fighter in GRAB or GRABBED keeps his state; with false, the same call moves
        // him to HIT.
        ApplyChangeState(*hero, AnimStates::HIT, true);
        EXPECT_EQ(hero->_state, grab);
        ApplyChangeState(*hero, AnimStates::HIT, false);
        EXPECT_EQ(hero->_state, AnimStates::HIT);
    }
}

TEST_F(StrikeTest, PowerUpMakesTheHeroWalkFasterAndItsEndRestoresTheMusic) {
    Duel(6.0f);
    // Returns the distance covered in 30 frames. Movement is called again before each frame to
    // keep him walking.
    auto walk = [&] {
        glm::vec3 start = hero->transform().position();
        for (int i = 0; i < 30; ++i) {
            hero->Movement(glm::vec3(0.0f, 0.0f, 1.0f));
            Frames(1);
        }
        return hero->transform().position().z - start.z;
    };
    float normal = walk();
    hero->PoweringUpStart();
    EXPECT_EQ(hero->_state, AnimStates::POWERINGUP);
    EXPECT_EQ(cam->_distanceToTargetT, 14.0f);
    // Leaves POWERINGUP by hand, so the second walk starts from the same state as the first.
    hero->SetState(AnimStates::IDLE);
    float powered = walk();
    // Comparing two walks of equal length cancels the base speed, leaving the 1.2 of the power-up.
    EXPECT_NEAR(powered / normal, 1.2f, 0.02f);
    EXPECT_TRUE(hero->powerUpEffectRight && hero->powerUpEffectRight->activeSelf());
    // PoweringUpStart was called directly, so the flag is set here to give PowerUpEnd something to
    // clear.
    hero->_playerControl->_poweredUp = true;
    // Removes earlier music entries, so the single one expected below must come from PowerUpEnd.
    trace.Clear();
    hero->PowerUpEnd();
    EXPECT_FALSE(hero->_playerControl->_poweredUp);
    EXPECT_EQ(hero->_powerUpSpeedMultiplyer, 1.0f);
    ASSERT_EQ(trace.Of("music").size(), 1u);
    EXPECT_EQ(trace.Of("music")[0]["name"], "Game");
}

}  // namespace
}  // namespace fighters_test
