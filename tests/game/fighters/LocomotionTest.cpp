// Locomotion: the stage bounds, jumping and landing, facing, and the director's fighter-facing
// pieces (vibration, stars, revivals) and screen effects that fighters drive.
#include "FighterFixture.h"
#include "game/level/Flicker.h"

namespace fighters_test {
namespace {

// Runs one short scene per test: put a fighter or a director piece into a known state, call its
// operation directly, step frames, then read back positions, states, animator flags, trace lines
// or the time scale. Every test starts from the street that the fixture's SetUp builds, so limits
// such as the depth bounds of −3 and 3 come from there. Waits are counted in frames of 1/60 s, and
// many frame counts are picked to land just before or just after a deadline.
class LocomotionTest : public FighterTest {};

// Positions list z before x: z runs along the street and is held by _left and _right, x is its
// depth and is held by _up and _down.
struct ClampCase {
    const char* name;
    bool player;
    bool clamp;
    float z, x;
    float expectZ, expectX;
};
class StageClampTest : public LocomotionTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(StageClampTest, FightersAreKeptInsideTheStageAfterTheFrame) {
    const ClampCase& k = GetParam();
    gm->_left = -10.0f;
    gm->_right = 10.0f;
    gm->_clampCharacterPositions = k.clamp;
    CharacterControl* c = k.player ? MakeHero(0.0f) : MakeEnemy(0.0f);
    // MakeHero already sets this flag but MakeEnemy does not, so enemy cases depend on this line.
    c->_stayInStage = true;
    Settle(5);
    c->transform().SetPosition(glm::vec3(k.x, 0.0f, k.z));
    Frames(1);
    EXPECT_NEAR(c->transform().position().z, k.expectZ, 0.02f) << k.name;
    EXPECT_NEAR(c->transform().position().x, k.expectX, 0.02f) << k.name;
}

// With bounds of −10 and 10, an enemy put at z −9.5 ends at −9, a unit inside the edge, while the
// hero may stay at −9.5 and is pulled back only from beyond the bound, as from 10.5 to 10. The
// depth case goes from 4 to 3, the fixture's _down.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageClampTest,
    ::testing::Values(ClampCase{"enemy_pushed_one_unit_inside", false, true, -9.5f, 0.0f, -9.0f, 0.0f},
                      ClampCase{"hero_may_stand_at_the_edge", true, true, -9.5f, 0.0f, -9.5f, 0.0f},
                      ClampCase{"hero_held_at_the_right_bound", true, true, 10.5f, 0.0f, 10.0f, 0.0f},
                      ClampCase{"depth_held_between_up_and_down", true, true, 0.0f, 4.0f, 0.0f, 3.0f},
                      ClampCase{"nothing_held_while_clamping_is_off", false, false, -9.5f, 4.0f, -9.5f, 4.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocomotionTest, JumpNeedsTheGroundWithinHalfAUnit) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    hero->_myRigidbody->SetIsKinematic(true);  // hold it at the test heights
    hero->transform().SetPosition(glm::vec3(0.0f, 0.295f, 0.0f));
    // The measured distance is 0.2 more than the root's height: 0.295 reads as 0.495, just under
    // the half-unit limit, and 0.315 would read as 0.515, just over it.
    EXPECT_NEAR(hero->DistanceToGround(), 0.495f, 0.003f);
    EXPECT_FALSE(hero->CantJump());
    hero->transform().SetPosition(glm::vec3(0.0f, 0.315f, 0.0f));
    EXPECT_TRUE(hero->CantJump());
    hero->transform().SetPosition(glm::vec3(0.0f, 20.0f, 0.0f));  // nothing within 10 below
    EXPECT_EQ(hero->DistanceToGround(), 0.0f);
}

TEST_F(LocomotionTest, JumpTakesOffAndLandsBackInIdle) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    hero->Jump();
    // Jump() does not have to change the state within the call, so the test waits for JUMP to
    // arrive.
    ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::JUMP; }, 30));
    EXPECT_TRUE(trace.HasSound(hero->name(), "Jump"));
    EXPECT_FALSE(hero->GetAnimBool("Jump"));
    // Seeing the hero clearly off the ground first makes sure that the landing awaited next ends a
    // real flight.
    ASSERT_TRUE(RunUntil([&] { return hero->transform().position().y > 0.3f; }, 30));
    ASSERT_TRUE(RunUntil([&] { return hero->GetAnimBool("Col2Ground"); }, 120));
    EXPECT_TRUE(trace.HasSound(hero->name(), "Land"));
    EXPECT_EQ(gm->vibrationPulses, 1);
    ASSERT_TRUE(RunUntil([&] { return hero->_state == AnimStates::IDLE; }, 120));
}

TEST_F(LocomotionTest, PunchInTheAirIsAJumpAttackThatEndsOnLanding) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    hero->Jump();
    // 0.6 is past the half-unit limit for jumping, so the punch comes when the hero counts as
    // airborne.
    ASSERT_TRUE(RunUntil([&] { return hero->DistanceToGround() > 0.6f; }, 60));
    hero->PunchCombo();
    EXPECT_EQ(hero->_state, AnimStates::JUMPATTACK);
    EXPECT_TRUE(hero->GetAnimBool("JumpAttacking"));
    ASSERT_TRUE(RunUntil([&] { return hero->_state != AnimStates::JUMPATTACK; }, 180));
    EXPECT_FALSE(hero->GetAnimBool("JumpAttacking"));
}

TEST_F(LocomotionTest, FacingTurnsSmoothlyAndChangeDirectionTurnsAtOnce) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    hero->_direction = -1;
    Frames(1);
    // The frame just stepped supplies deltaTime but may already have turned the hero, so the angle
    // is reset and one call is measured alone. For example, a _rotSpeed of 12 at 1/60 s gives a
    // share of 0.2, and the angle goes from 0 to 36 of the 180 degrees.
    hero->_rot = 0.0f;
    hero->LookatDirection();
    float t = std::min(1.0f, hero->_rotSpeed * engine::Time::deltaTime);
    EXPECT_GT(hero->_rot, 0.0f);
    EXPECT_NEAR(hero->_rot, 180.0f * t, 1e-3f);  // the same share of the remaining angle every frame
    EXPECT_NEAR(hero->_animatorTransform->eulerAngles().y, hero->_rot, 0.01f);
    hero->_attackDirection = -1;  // struck by someone facing −z
    hero->ChangeDirection();
    EXPECT_EQ(hero->_direction, 1);
    EXPECT_EQ(hero->_rot, 0.0f);
}

TEST_F(LocomotionTest, MovingIsRefusedWhileBusy) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle();
    // No frame runs between the two position readings, so an exact comparison shows Movement's own
    // effect, without physics.
    for (AnimStates s : {AnimStates::HIT, AnimStates::ATTACK, AnimStates::DEFENCE, AnimStates::GRAB, AnimStates::LIFT}) {
        hero->SetState(s);
        glm::vec3 before = hero->transform().position();
        hero->Movement(glm::vec3(1.0f, 0.0f, 1.0f));
        EXPECT_EQ(hero->transform().position(), before) << engine::EnumToString(s);
    }
    hero->SetState(AnimStates::IDLE);
    glm::vec3 before = hero->transform().position();
    Frames(1);
    hero->Movement(glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_LT(hero->transform().position().x, before.x);  // depth input moves towards −x
}

TEST_F(LocomotionTest, VibrationIsThrottledAndFollowsTheSetting) {
    gm->MobileHandleVibration();
    gm->MobileHandleVibration();
    EXPECT_EQ(gm->vibrationPulses, 1);
    Frames(7);  // past 0.1 s of real time
    gm->MobileHandleVibration();
    EXPECT_EQ(gm->vibrationPulses, 2);
    // Lets the throttle run out again, so that the pulse refused next can only be due to the
    // setting, where a stored 1 means no vibration.
    Frames(7);
    DataFunctions::SaveData(DataFunctions::KeyVibration(), 1);
    gm->MobileHandleVibration();
    EXPECT_EQ(gm->vibrationPulses, 2);
}

TEST_F(LocomotionTest, StarRatingStaysWithinZeroAndTheMaximum) {
    gm->GameStarNumChanged(1.0f);
    EXPECT_EQ(gm->currentStarNum, 3.0f);
    // 3 − 5 would be −2; the rating stops at 0. Online mode then ignores even a gain.
    gm->GameStarNumChanged(-5.0f);
    EXPECT_EQ(gm->currentStarNum, 0.0f);
    gm->isOnlineMode = true;
    gm->GameStarNumChanged(1.0f);
    EXPECT_EQ(gm->currentStarNum, 0.0f);
}

TEST_F(LocomotionTest, ThirdDeathOfTheHeroIsGameOver) {
    gm->_totalOranges = 17;
    gm->PlayerDie();
    gm->PlayerDie();
    // The first two deaths use up the free revivals, which is why the third ends the game.
    EXPECT_EQ(gm->indexShowFreeRevivalTime, 0);
    EXPECT_FALSE(gm->_gameOver);
    gm->PlayerDie();
    EXPECT_TRUE(gm->_gameOver);
    // 120 frames are 2 s, short of the wait even at full speed, so the oranges must still be
    // unsaved here.
    Frames(60 * 2);  // the deaths' slow motion stretches the 2.5 s wait
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()), 0);
    ASSERT_TRUE(RunUntil([] { return DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()) == 17; }, 240));
}

TEST_F(LocomotionTest, TwoSlowMotionsEndTheSecondOnesLengthAfterIt) {
    slowMo->StartSlowMotionDelay(1.5f);
    EXPECT_EQ(engine::Time::timeScale, 0.2f);
    Frames(18);  // 0.3 s of real time
    slowMo->StartSlowMotionDelay(1.5f);
    // 98 frames have run. The first slow motion alone would have ended at 1.5 s, but the second
    // moved the end to 0.3 + 1.5 = 1.8 s, which is frame 108; the check after 110 frames falls
    // just past it. The length counts real time, not time slowed to 0.2.
    Frames(80);  // 1.63 s after the first
    EXPECT_EQ(engine::Time::timeScale, 0.2f);
    Frames(12);  // 1.83 s
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(LocomotionTest, CameraTrailsTheHeroButWaitsAtTheWavesEnd) {
    CharacterControl* hero = MakeHero(0.0f);
    cam->_target = &hero->gameObject();
    cam->_minLeft = -5.0f;
    cam->_maxRight = 3.0f;
    cam->SetPosition(hero->transform().position());
    EXPECT_NEAR(cam->transform().position().x, 13.0f, 1e-4f);
    hero->_myRigidbody->SetIsKinematic(true);
    hero->transform().SetPosition(glm::vec3(0.0f, 0.0f, 8.0f));
    // Four seconds let the trailing camera come to rest. The hero is at 8, but the camera stops at
    // _maxRight, 3, until that limit is raised.
    Frames(240);
    EXPECT_NEAR(cam->transform().position().z, 3.0f, 1e-3f);
    cam->_maxRight = 20.0f;  // the next wave raises the limit
    Frames(240);
    EXPECT_NEAR(cam->transform().position().z, 8.0f, 0.05f);
}

TEST_F(LocomotionTest, VignetteFadesInForThePowerUpAndOutAtItsEnd) {
    CharacterControl* hero = MakeHero(0.0f);
    Settle(5);
    engine::GameObject* overlay = vignette->_effectVignette.get();
    EXPECT_FALSE(overlay->activeSelf());  // the director hides it at the start
    hero->PoweringUpStart();
    EXPECT_TRUE(overlay->activeSelf());
    Frames(40);
    EXPECT_EQ(vignette->_canvasGroup->alpha, 1.0f);
    EXPECT_EQ(vignette->_imageEffectt->speed, 1.6f);
    hero->PowerUpEnd();
    // The overlay is switched off only once its fade has ended, so the check needs these frames.
    Frames(40);
    EXPECT_FALSE(overlay->activeSelf());
    // In a special-boss level it stays, back on the boss gradient.
    vignette->SpecialBossEffect();
    hero->PoweringUpStart();
    hero->PowerUpEnd();
    Frames(40);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(vignette->_imageEffectt->speed, 1.0f);
    // Green is the first key of the fixture's _specialBoss gradient and red that of _powerUp, so
    // this key tells which gradient is in use.
    EXPECT_EQ(vignette->_imageEffectt->ColorTransition.keys.front().color, engine::Color::Green());
}

TEST_F(LocomotionTest, ShakeMovesTheShakerAndPutsItBack) {
    shaker->Shake(1.0f);
    // 0.05 s in, the fixture's curve is still climbing to its peak of 0.4 at 0.25 s. After 33
    // frames, 0.55 s, it is past its end at 0.5 s, and the shaker must be back at exactly zero.
    Frames(3);
    EXPECT_NE(shaker->transform().localPosition().x, 0.0f);
    Frames(30);
    EXPECT_EQ(shaker->transform().localPosition(), glm::vec3(0.0f));
}

TEST_F(LocomotionTest, FlickerWithNothingToBlinkJustHidesItsObjectAfterDelayAndDuration) {
    engine::GameObject* go = engine::GameObject::Create("Pieces");
    auto* f = go->AddComponent<Flicker>();
    f->StartCoroutine(f->FlickerCoroutine(1.0f));
    // The object must still show after 140 frames and be hidden after 160, so the delay and
    // duration together end between 2.33 and 2.67 s, well beyond the 1 s passed in.
    Frames(60 + 80);  // 2.33 s
    EXPECT_TRUE(go->activeSelf());
    Frames(20);  // 2.67 s
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace fighters_test
