// Strikes: combos, the hit box, damage factors, blocks, dodges, guard breaks, knock-downs.
#include "FighterFixture.h"

namespace fighters_test {
namespace {

class StrikeTest : public FighterTest {};

TEST_F(StrikeTest, FightersStandOnTheGroundAndIdle) {
    CharacterControl* hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(1.2f);
    Settle();
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    EXPECT_EQ(enemy->_state, AnimStates::IDLE);
    EXPECT_NEAR(hero->DistanceToGround(), 0.2f, 0.05f);
    EXPECT_EQ(hero->_direction, 1);
    EXPECT_EQ(enemy->_direction, -1);
    EXPECT_GT(hero->_maximumHealth, 0.0f);
    EXPECT_EQ(enemy->_currentHealth, 10.0f);
}

TEST_F(StrikeTest, PunchThatConnectsDamagesTheEnemyAndAdvancesTheCombo) {
    CharacterControl* hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(1.0f);
    Settle();
    hero->PunchCombo();
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    EXPECT_TRUE(hero->_attackLock);
    ASSERT_TRUE(RunUntil([&] { return enemy->_currentHealth < 10.0f; }, 60));
    EXPECT_NEAR(enemy->_currentHealth, 10.0f - hero->_punchDamage, 1e-4f);
    EXPECT_EQ(hero->_comboInd, 1);
    auto damage = trace.Of("damage", enemy->name());
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0]["by"], hero->name());
}

}  // namespace
}  // namespace fighters_test
