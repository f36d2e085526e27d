// Props: lifting, carrying, throwing and dropping them, breaking them, and what they release.
#include "FighterFixture.h"
#include "engine/physics/SphereCollider.h"
#include "game/level/Banana.h"
#include "game/level/Orange.h"

namespace fighters_test {
namespace {

// These tests take a BreakableObj from standing prop to lifted, carried, thrown or dropped and
// finally broken, and then check what it releases. They place props and fighters along z, let them
// settle, call the fighters' methods directly and step frames until a condition holds or a frame
// limit runs out. Flight, landing and pick-ups are waited for with RunUntil, while state changes
// made inside a call are checked right after it. Oranges come from the pool in gm, so a test fills
// that pool before it breaks the prop. Chances are set to 0 or 100 where luck would blur the
// result.
class PropTest : public FighterTest {
protected:
    // Stays null until a test assigns it. LiftInFront dereferences it, so MakeHero has to come
    // first.
    CharacterControl* hero = nullptr;

    /// A hidden orange in the director's pool, as the level start makes them.
    Orange* PoolOrange() {
        engine::GameObject* go = engine::GameObject::Create("Orange");
        go->layer = engine::LayerMask::NameToLayer("Item");
        go->AddComponent<engine::Rigidbody>()->SetMass(5.0f);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.15f);
        auto* o = go->AddComponent<Orange>();
        // Switched off before it joins the pool, so activeSelf() later tells a released orange
        // from one still waiting.
        go->SetActive(false);
        gm->_oranges.emplace_back(o);
        return o;
    }
    // GrabCombo has to choose the lift within the call, since state, flag and lifted object are
    // checked with no frame in between. The wait afterwards matters to callers: a throw or blow
    // should start from carrying, not from the middle of the lift. A failed ASSERT ends this
    // helper but not the test that called it.
    void LiftInFront(BreakableObj* prop) {
        hero->GrabCombo();
        ASSERT_EQ(hero->_state, AnimStates::LIFT);
        ASSERT_TRUE(hero->_lifting);
        ASSERT_EQ(hero->_liftedObj.get(), prop);
        // Lifted releases the lock; the state machine then leaves LIFT.
        ASSERT_TRUE(RunUntil([&] { return !hero->_attackLock && hero->_state != AnimStates::LIFT; }, 180));
    }
};

TEST_F(PropTest, HeroLiftsAPropInFrontAndCarriesIt) {
    hero = MakeHero(0.0f);
    BreakableObj* crate = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 0.6f));
    Settle();
    LiftInFront(crate);
    EXPECT_TRUE(crate->_lifted);
    EXPECT_EQ(crate->gameObject().layer, engine::LayerMask::NameToLayer("Item"));
    EXPECT_EQ(crate->transform().parent(), &hero->RightHandWeaponHolder->transform());
    // Layer 1 has full weight while the prop is carried. The throw test expects it back at 0 as
    // soon as the throw starts.
    EXPECT_EQ(hero->_animator->GetLayerWeight(1), 1.0f);
    EXPECT_TRUE(hero->CantDefence());
    // The query above and the call itself are checked separately: asking for the guard must also
    // leave the state alone.
    hero->Defence(true);
    EXPECT_NE(hero->_state, AnimStates::DEFENCE);
}

TEST_F(PropTest, JumpWhileCarryingThrowsThePropWhichBreaksOnLanding) {
    hero = MakeHero(0.0f);
    BreakableObj* crate = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 0.6f));
    Settle();
    LiftInFront(crate);
    // While carrying, Jump becomes a throw, so the state is ATTACK and not JUMP. The prop leaves
    // the hand some frames later, which is why its release is waited for.
    hero->Jump();
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    EXPECT_EQ(hero->_animator->GetLayerWeight(1), 0.0f);
    ASSERT_TRUE(RunUntil([&] { return !hero->_lifting; }, 180));  // LiftThrowed
    EXPECT_TRUE(crate->_throwed);
    EXPECT_EQ(crate->transform().parent(), nullptr);
    EXPECT_EQ(hero->_liftedObj.get(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return crate->IsBroken(); }, 240));
    // The crate started at z = 0.6. The pieces' position is read because it marks where the crate
    // broke.
    EXPECT_GT(crate->_breakeGfx->transform().position().z, 0.6f);  // it flew forward first
}

TEST_F(PropTest, ThrownPropHurtsTheEnemyItHitsAndShatters) {
    hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(3.0f, 50.0f);
    BreakableObj* crate = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 0.6f));
    Settle();
    LiftInFront(crate);
    hero->PunchCombo();  // throws too
    ASSERT_TRUE(RunUntil([&] { return crate->IsBroken(); }, 240));
    // Health is clamped at zero, so this difference shows the full damage only while the enemy
    // survives, hence his 50 health. The throw scales with the hero's weapon multiplier, not with
    // his punch damage.
    EXPECT_NEAR(50.0f - enemy->_currentHealth, crate->_throwDamage * hero->_weaponDamageMuliplyer, 1e-4f);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);  // a thrown prop brings no slow motion
}

TEST_F(PropTest, ThrownPropShattersOnAnInvulnerableHeroWithoutHurtingHim) {
    hero = MakeHero(0.0f);
    // Placed one unit above the hero and later thrown with zero force, so the barrel comes down on
    // him without a push of its own.
    BreakableObj* barrel = MakeProp("Props/Barrel", glm::vec3(0.0f, 1.0f, 0.0f));
    Settle(2);
    // Five seconds outlast the wait below, which is at most 120 frames or 2 s, so the protection
    // cannot run out before the barrel lands.
    hero->_playerControl->MakeInaktive(5.0f);
    float health = hero->_currentHealth;
    // A real damage value, so that unchanged health is owed to the invulnerability and not to a
    // harmless barrel.
    barrel->_currentDamage = 5.0f;
    barrel->_throwForce = glm::vec2(0.0f, 0.0f);
    // The mask names the Player layer, which makes the hero a target of this throw.
    barrel->Throw(-1, engine::LayerMask{engine::LayerMask::GetMask({"Player", "DestroyableObject"})});
    ASSERT_TRUE(RunUntil([&] { return barrel->IsBroken(); }, 120));
    EXPECT_EQ(hero->_currentHealth, health);
}

TEST_F(PropTest, BlowTakenWhileCarryingDropsThePropWhichHurtsNobodyOnTheWay) {
    hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(2.0f, 50.0f);
    BreakableObj* crate = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 0.6f));
    Settle();
    LiftInFront(crate);
    // MakeReaction is called directly, so the blow's direction must be set first. -1 against a
    // hero facing +1 is a blow from the front.
    hero->_attackDirection = -1;
    hero->MakeReaction(Blow(AttackType::BoddyAttack), 0.1f, nullptr, true, true);
    EXPECT_FALSE(hero->_lifting);
    EXPECT_TRUE(crate->_throwed);
    // A dropped prop counts as thrown, and so breaks on landing, but its hit check stays off. That
    // is why the enemy keeps his 50 health.
    EXPECT_FALSE(crate->_throwedCheck);
    ASSERT_TRUE(RunUntil([&] { return crate->IsBroken(); }, 240));
    EXPECT_EQ(enemy->_currentHealth, 50.0f);
}

TEST_F(PropTest, BrokenPropReleasesNoMoreOrangesThanThePoolHolds) {
    BreakableObj* crate = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 2.0f));
    Orange* a = PoolOrange();
    Orange* b = PoolOrange();
    // The crate asks for three oranges while the pool holds two; both must go, and the shortage
    // must do no harm.
    crate->_orangeCount = 3;
    // Rules out a weapon, so the oranges are the release under test.
    crate->_spawnChance = 0.0f;
    crate->Breake(1);
    EXPECT_TRUE(gm->_oranges.empty());
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_TRUE(b->gameObject().activeSelf());
    // On the crate _orangeCount is how many oranges to release; on an orange it is how much
    // collecting it adds.
    EXPECT_EQ(a->_orangeCount, 1);
    // The whole crate is switched off while its pieces show in a separate object, which can
    // therefore outlive it.
    EXPECT_FALSE(crate->gameObject().activeSelf());
    EXPECT_TRUE(crate->_breakeGfx->activeSelf());
    // Breaking twice (two blows in one frame) releases nothing more.
    Orange* c = PoolOrange();
    // The pool was empty after the first break. Orange c gives a second release something to take,
    // so its staying hidden proves the point.
    crate->Breake(1);
    EXPECT_FALSE(c->gameObject().activeSelf());
    // The pieces blink away after a second and their blinking.
    ASSERT_TRUE(RunUntil([&] { return !crate->_breakeGfx->activeSelf(); }, 200));
}

TEST_F(PropTest, OrangeBecomesCollectableAfterASecondAndOnlyTheHeroCollectsIt) {
    hero = MakeHero(0.0f);
    Orange* o = PoolOrange();
    Settle(5);
    // Takes the orange out of the pool, as a release by a prop would, before it is spawned by
    // hand.
    gm->_oranges.clear();
    o->_orangeCount = 3;
    o->Spawn(glm::vec3(0.0f, 0.5f, 0.4f));
    // Half a second at 60 frames a second, so the orange must still refuse to be collected
    // although the hero is near.
    Frames(30);
    EXPECT_EQ(gm->_collectedOranges, 0);
    ASSERT_TRUE(RunUntil([&] { return gm->_collectedOranges == 3; }, 120));
    EXPECT_FALSE(o->gameObject().activeSelf());
}

TEST_F(PropTest, BananaGoesToTheHeroBeforeAnyEnemyAndHealsHisShare) {
    hero = MakeHero(0.0f);
    CharacterControl* enemy = MakeEnemy(0.6f, 10.0f);
    // Able to pick bananas and down to 5 of 10 health, the enemy is a real rival; otherwise the
    // hero's precedence would prove nothing.
    enemy->_enemyControl->_canPickBanana = true;
    Settle();
    // Starting from half keeps the result below the cap: 0.5 + 0.2 = 0.7 of the maximum.
    hero->_currentHealth = hero->_maximumHealth * 0.5f;
    enemy->_currentHealth = 5.0f;
    engine::GameObject* go = engine::GameObject::Create("Banana");
    go->layer = engine::LayerMask::NameToLayer("Item");
    go->AddComponent<engine::Rigidbody>()->SetMass(5.0f);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.15f);
    auto* banana = go->AddComponent<Banana>();
    banana->_healthPercent = 20.0f;
    // The banana is already listed with the director once its component is added, before Spawn.
    // Being picked must take it off the list again.
    ASSERT_EQ(gm->_bananaTransform.size(), 1u);
    // Halfway between the hero at 0 and the enemy at 0.6, so distance does not favour either.
    banana->Spawn(glm::vec3(0.0f, 0.3f, 0.3f), 0);
    Frames(30);
    EXPECT_TRUE(go->activeSelf());  // not collectable in its first second
    ASSERT_TRUE(RunUntil([&] { return !go->activeSelf(); }, 120));
    EXPECT_NEAR(hero->_currentHealth, hero->_maximumHealth * 0.7f, 1e-3f);
    EXPECT_EQ(enemy->_currentHealth, 5.0f);
    EXPECT_TRUE(gm->_bananaTransform.empty());
    ASSERT_EQ(trace.Of("pickup", hero->name()).size(), 1u);
}

// The chance is in percent. The cases show 5 points per upgrade for a plain prop, 30 to 40 after
// two, and three fifths of that for a falling crate: 0.6 × 30 = 18 and 0.6 × 40 = 24.
struct SpawnChanceCase {
    const char* name;
    int upgrades;
    bool fallingCrate;
    float chance;
};
class SpawnChanceTest : public PropTest, public ::testing::WithParamInterface<SpawnChanceCase> {};

TEST_P(SpawnChanceTest, WeaponChanceFollowsTheSavedSpawnRateUpgrade) {
    const SpawnChanceCase& k = GetParam();
    // Must be saved before MakeProp, because the prop's chance is read straight after it is made.
    DataFunctions::SaveData(DataFunctions::KeyWeaponSpawnRateUpgrades(), k.upgrades);
    BreakableObj* p = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 2.0f));
    if (k.fallingCrate) p->SetDropBoxSpawnChance();
    EXPECT_NEAR(p->_spawnChance, k.chance, 1e-4f) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnChanceTest,
                         ::testing::Values(SpawnChanceCase{"prop", 0, false, 30.0f},
                                           SpawnChanceCase{"falling_crate", 0, true, 18.0f},
                                           SpawnChanceCase{"prop_upgraded_twice", 2, false, 40.0f},
                                           SpawnChanceCase{"falling_crate_upgraded_twice", 2, true, 24.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropTest, BrokenPropReleasesAnOwnedWeaponButNeverInAnOnlineDuel) {
    // With a single name in the list, the released weapon can only be this one.
    GlobalVariables::weaponNameForBreakableList = {"4Wrench"};
    auto weaponsNamed = [] {
        int n = 0;
        // The comparison adds 0 or 1. Instances made from a prefab carry "(Clone)" after its name.
        for (Weapons* w : engine::GameObject::FindObjectsOfType<Weapons>()) n += w->gameObject().name == "4Wrench(Clone)";
        return n;
    };
    BreakableObj* first = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 2.0f));
    first->_spawnChance = 100.0f;
    first->Breake(1);
    EXPECT_EQ(weaponsNamed(), 1);
    Frames(2);
    GlobalVariables::isOnlineMode = true;
    BreakableObj* second = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, -2.0f));
    second->_spawnChance = 100.0f;
    second->Breake(1);
    // Still 1: the first crate's weapon remains and the second crate, broken online, adds none.
    EXPECT_EQ(weaponsNamed(), 1);
}

TEST_F(PropTest, IdleEnemyThatBumpsIntoAPropLiftsOrPunchesItButTheHeroDoesNothing) {
    CharacterControl* enemy = MakeEnemy(2.0f, 50.0f);
    enemy->_enemyControl->_canLift = true;
    BreakableObj* crate = MakeProp("Props/Crate", glm::vec3(0.0f, 0.0f, 1.2f));
    Settle();
    ASSERT_TRUE(RunUntil(
        [&] {
            // Called inside the condition so that the enemy keeps walking towards the crate
            // between frames; he starts at 2.0 and the crate stands at 1.2.
            enemy->Movement(glm::vec3(0.0f, 0.0f, -1.0f));
            return enemy->_state != AnimStates::IDLE;
        },
        120));
    // Both lifting and punching are valid choices here, so the test accepts either.
    EXPECT_TRUE(enemy->_state == AnimStates::LIFT || enemy->_state == AnimStates::ATTACK)
        << engine::EnumToString(enemy->_state);
    (void)crate;

    hero = MakeHero(-2.0f);
    BreakableObj* box = MakeProp("Props/Barrel", glm::vec3(0.0f, 0.0f, -0.8f));
    Settle();
    // A fixed second of walking into the barrel, as there is no event to wait for when nothing
    // should happen.
    for (int i = 0; i < 60; ++i) {
        hero->Movement(glm::vec3(0.0f, 0.0f, 1.0f));
        Frames(1);
    }
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
    EXPECT_FALSE(box->IsBroken());
}

}  // namespace
}  // namespace fighters_test
