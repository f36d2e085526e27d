/*
 * Drives a hero with scripted keys and axes and checks how PlayerControl turns them into states,
 * facing and movement. Each test writes input through the static Input calls under the Script
 * source, steps the loop with Frames or RunUntil, then reads the hero's fields, its position or
 * the recorded state trace. The input subsystem must be in the frame loop before frames run, and
 * inputEnabled must be on. The later tests call PlayerControl directly to check its inactivity
 * timer, upgrade sums and pooled buff effects.
 */
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/fighters/FighterFixture.h"

using namespace fighters_test;
using engine::Input;
using engine::InputSource;

namespace {

/// A hero driven through the real input path: script source in, PlayerControl reading it.
class PlayerControlTest : public FighterTest {
protected:
    CharacterControl* hero = nullptr;
    PlayerControl* pc = nullptr;

    // The base fixture goes first, then the input subsystem, then the hero. Settle runs last, so
    // every test starts from a hero that has already come to rest with input switched on.
    void SetUp() override {
        FighterTest::SetUp();
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        hero = MakeHero(0.0f);
        ASSERT_TRUE(hero);
        pc = hero->GetComponent<PlayerControl>();
        pc->inputEnabled = true;
        Settle();
    }
    void TearDown() override {
        engine::FrameLoop::RemoveSubsystem(&engine::InputSystem::Instance());
        FighterTest::TearDown();
    }
    // Press and release happen with no frame between them, so a test using this relies on the
    // press still being seen in the next frame although the key is already up.
    static void Tap(const char* key) {
        Input::SetKey(InputSource::Script, key, true);
        Input::SetKey(InputSource::Script, key, false);
    }
    // Both axes are written on every call, so leaving out upDown resets it to 0. The values hold
    // across frames until the next call, which is why tests set the stick back to 0 themselves.
    static void Stick(float leftRight, float upDown = 0.0f) {
        Input::SetAxis(InputSource::Script, "Keyboard Left-Right", leftRight);
        Input::SetAxis(InputSource::Script, "Keyboard Up-Down", upDown);
    }
};

TEST_F(PlayerControlTest, HoldingGuardWinsOverEveryOtherKeyThatFrame) {
    Input::SetKey(InputSource::Script, "V", true);
    Tap("Z");
    Tap("X");
    Tap("C");
    Tap("Space");
    Frames(2);
    EXPECT_EQ(hero->_state, AnimStates::DEFENCE);
    EXPECT_TRUE(trace.Of("state", hero->gameObject().name).size() >= 1);
    // The final state alone would miss an attack, jump or grab that started and was then replaced
    // by the guard, so every recorded transition is searched. The size check before the loop keeps
    // it from passing on an empty trace.
    for (const auto& e : trace.Of("state", hero->gameObject().name)) {
        EXPECT_NE(e.value("to", ""), "ATTACK");
        EXPECT_NE(e.value("to", ""), "JUMP");
        EXPECT_NE(e.value("to", ""), "GRAB");
    }
    Input::SetKey(InputSource::Script, "V", false);
    RunUntil([&] { return hero->_state == AnimStates::IDLE; }, 120);
    EXPECT_EQ(hero->_state, AnimStates::IDLE);
}

TEST_F(PlayerControlTest, PunchAgainstTheStickTurnsAndPunchesBackwards) {
    ASSERT_EQ(hero->_direction, 1);
    Stick(-1.0f);
    Tap("Z");
    Frames(1);
    EXPECT_TRUE(hero->_backAttack);
    EXPECT_EQ(hero->_direction, -1);  // facing the stick afterwards
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    // Measured after the frame that turned the hero, so only movement during the punch counts. The
    // stick is still at -1 here, which would otherwise walk him away from this spot.
    const float zBefore = hero->RootPosition().z;
    Frames(5);
    EXPECT_NEAR(hero->RootPosition().z, zBefore, 0.05f);  // no walking while the back punch plays
}

TEST_F(PlayerControlTest, PunchWithTheStickNeutralOrForwardIsTheNormalCombo) {
    for (float stick : {0.0f, 1.0f}) {
        SCOPED_TRACE(stick);
        Stick(stick);
        Tap("Z");
        Frames(1);
        EXPECT_FALSE(hero->_backAttack);
        EXPECT_EQ(hero->_direction, 1);
        EXPECT_EQ(hero->_state, AnimStates::ATTACK);
        // The stick is centred before waiting, since a stick left at 1 could keep the hero walking
        // instead of idle. The second round needs him idle so that its tap starts a new punch.
        Stick(0.0f);
        RunUntil([&] { return hero->_state == AnimStates::IDLE; }, 180);
    }
}

TEST_F(PlayerControlTest, KickWithTheStickBackButNoArrowPressIsANormalKick) {
    // Facing +z with the stick pulled back in the very frame X is tapped: the stick chooses the
    // back punch, never the back kick, so this is the ordinary kick.
    ASSERT_EQ(hero->_direction, 1);
    Stick(-1.0f);
    Tap("X");
    Frames(1);
    EXPECT_FALSE(hero->_backAttack);
    EXPECT_EQ(hero->_state, AnimStates::ATTACK);
    // A null pointer would match no attack and let the back kick check below pass without proving
    // anything.
    ASSERT_NE(hero->_currentAttackObject, nullptr);
    bool backKick = false;
    // Attacks are matched by address, not by content, so the current attack must point into the
    // hero's own lists. The loops bind by reference for this reason; a copied element would never
    // match.
    for (const AttackO& a : hero->_kickBacks->_attacks) backKick = backKick || &a == hero->_currentAttackObject;
    EXPECT_FALSE(backKick) << "the back kick played";
    bool kick = false;
    for (const auto& set : hero->_kicks)
        for (const AttackO& a : set->_attacks) kick = kick || &a == hero->_currentAttackObject;
    EXPECT_TRUE(kick) << "the blow is not one of the kick combos";
}

// Counterpart of the stick case above: the same kick key, but the direction now comes from an
// arrow key press in the same frame, and that press selects the back kick and turns the hero to
// -1.
TEST_F(PlayerControlTest, ArrowPressedWithKickGivesTheBackKick) {
    Tap("LeftArrow");
    Tap("X");
    Frames(1);
    EXPECT_TRUE(hero->_backAttack);
    EXPECT_EQ(hero->_direction, -1);
}

TEST_F(PlayerControlTest, StickAtTheDeadZoneEdgeNeitherTurnsNorMoves) {
    // The dead zone includes its edge: exactly 0.2 either way gives neither a turn nor a step in
    // 30 frames, while 0.21 below is enough to walk.
    for (float v : {0.2f, -0.2f}) {
        SCOPED_TRACE(v);
        const float z = hero->RootPosition().z;
        Stick(v);
        Frames(30);
        EXPECT_EQ(hero->_direction, 1);
        EXPECT_NEAR(hero->RootPosition().z, z, 1e-3f);
    }
    Stick(0.21f);
    Frames(30);
    // This bound is absolute, so it relies on the hero still standing near z = 0 after both rounds
    // of the loop.
    EXPECT_GT(hero->RootPosition().z, 0.05f);
}

TEST_F(PlayerControlTest, PoweringUpShutsOutEverythingButP) {
    Tap("P");
    Frames(1);
    ASSERT_TRUE(pc->_poweredUp);
    EXPECT_TRUE(pc->_inactive);
    // The flags are set within one frame of the tap, but the state may follow later, so up to 30
    // frames are allowed. The position is saved only after that, so that earlier movement is not
    // counted.
    ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::POWERINGUP; }, 30));
    const float z = hero->RootPosition().z;
    Input::SetKey(InputSource::Script, "V", true);
    Stick(1.0f);
    Tap("Z");
    Frames(3);
    EXPECT_EQ(hero->_state, AnimStates::POWERINGUP);  // not DEFENCE, not ATTACK
    EXPECT_NEAR(hero->RootPosition().z, z, 1e-3f);
    Input::SetKey(InputSource::Script, "V", false);
    Stick(0.0f);
}

TEST_F(PlayerControlTest, TheLatestInvulnerabilityCallDecides) {
    pc->MakeInaktive(2.0f);
    Frames(6);  // 0.1 s later
    pc->MakeInaktive(0.5f);
    // At 60 frames a second, 29 frames are about 0.48 s after the second call, just inside its 0.5
    // s. Two more make 31, about 0.52 s, just past it, while the first call's 2 s would have
    // lasted to frame 120.
    Frames(29);
    EXPECT_TRUE(pc->_inactive);
    Frames(2);
    EXPECT_FALSE(pc->_inactive);  // 0.5 s after the second call, not 2 s after the first
}

TEST_F(PlayerControlTest, ADeadHeroStaysInactive) {
    pc->MakeInaktive(0.2f);
    hero->SetState(AnimStates::DEATH);
    // The 0.2 s would run out after about 12 frames, so by frame 30 only the death state can be
    // keeping the hero inactive.
    Frames(30);
    EXPECT_TRUE(pc->_inactive);
}

TEST_F(PlayerControlTest, UpgradesRaiseTheBaseValuesAndNoneLeaveThem) {
    pc->SetValues();
    EXPECT_FLOAT_EQ(pc->_healthU, pc->_health);
    EXPECT_FLOAT_EQ(pc->_punchPowerU, pc->_punchPower);
    EXPECT_FLOAT_EQ(pc->_kickPowerU, pc->_kickPower);
    EXPECT_FLOAT_EQ(pc->_weaponTecniqueU, pc->_weaponTecnique);
    // The gain per upgrade follows from the sums below: 4 health upgrades add 2.0, so 0.5 each; 5
    // punch upgrades add 1.0 and 10 kick upgrades add 2.0, so 0.2 each; one weapon upgrade adds
    // 0.2. The base fields stay as they were and the sums go to the fields ending in U.
    DataFunctions::SaveData(DataFunctions::KeyHeroHealthUpgrades(pc->_id), 4);
    DataFunctions::SaveData(DataFunctions::KeyHeroPunchPowerUpgrades(pc->_id), 5);
    DataFunctions::SaveData(DataFunctions::KeyHeroKickPowerUpgrades(pc->_id), 10);
    DataFunctions::SaveData(DataFunctions::KeyHeroWeaponTecniqueUpgrades(pc->_id), 1);
    pc->SetValues();
    EXPECT_FLOAT_EQ(pc->_healthU, pc->_health + 2.0f);
    EXPECT_FLOAT_EQ(pc->_punchPowerU, pc->_punchPower + 1.0f);
    EXPECT_FLOAT_EQ(pc->_kickPowerU, pc->_kickPower + 2.0f);
    EXPECT_FLOAT_EQ(pc->_weaponTecniqueU, pc->_weaponTecnique + 0.2f);
}

TEST_F(PlayerControlTest, BananaBuffEffectsComeFromAPoolAndGoBack) {
    pc->ShowBananaHealthBuffEffect();
    pc->ShowBananaHealthBuffEffect();  // two at once: two instances
    // Counts children by name whether active or not, so a finished effect waiting in the pool is
    // included. That is how a reused instance can be told from a newly made one.
    auto effects = [&] {
        int n = 0;
        for (engine::Transform* t : hero->transform().children()) n += t->gameObject().name == "HealthBuffEffect";
        return n;
    };
    EXPECT_EQ(effects(), 2);
    EXPECT_TRUE(pc->healthBuffEffectParticleList.empty());
    // 3 s is 180 frames; the other five leave room for the effects to be switched off and returned
    // to the list.
    Frames(185);  // 3 s
    EXPECT_EQ(pc->healthBuffEffectParticleList.size(), 2u);
    for (const auto& fx : pc->healthBuffEffectParticleList) EXPECT_FALSE(fx->activeSelf());
    pc->ShowBananaHealthBuffEffect();
    EXPECT_EQ(effects(), 2);  // reused, not a third one
    // The list holds only idle instances: two had come back and one was taken out again, which
    // leaves one.
    EXPECT_EQ(pc->healthBuffEffectParticleList.size(), 1u);
}

}  // namespace
