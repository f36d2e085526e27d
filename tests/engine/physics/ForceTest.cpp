/*
 * Checks how forces, torques, drag, gravity and constraints turn into velocity over fixed steps of
 * 0.02 s. Most tests take a body from Floating, push it, run a known number of steps and compare
 * with a value worked out by hand. The two parameterized fixtures run one test body over a table
 * of force modes, while the single tests cover timing, kinematic switches, friction and moved
 * transforms. A push must come before the step that is meant to consume it.
 */
#include <ostream>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

class ForceTest : public PhysicsTest {
protected:
    // A free-floating 1 m box of mass 4: nothing touches it and gravity is off.
    Rigidbody* Floating(float mass = 4.0f) {
        GameObject* g = Box("Body", {0, 10, 0}, glm::vec3(1.0f), mass);
        auto* rb = g->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        return rb;
    }
};

struct ForceCase {
    const char* name;
    ForceMode mode;
    glm::vec3 force;
    glm::vec3 expectedVelocity;  // after one step, mass 4
    // GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes
    // of the struct.
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class ForceModeTest : public ForceTest, public ::testing::WithParamInterface<ForceCase> {};

// With mass 4 and a step of 0.02 s, a force of 390 gives 390 × 0.02 / 4 = 1.95 m/s and an
// acceleration of 10 gives 0.2 m/s whatever the mass. An impulse of 10 gives 10 / 4 = 2.5 m/s, and
// a velocity change is added as it is.
TEST_P(ForceModeTest, OneStepChangesTheVelocityAsTheModeSays) {
    Rigidbody* rb = Floating();
    // The body has been stepped before it is pushed here; ForcesAddedBeforeTheBodyExistsStillCount
    // covers a push that comes earlier than the first step.
    Steps(1);
    rb->AddForce(GetParam().force, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(glm::distance(rb->velocity(), GetParam().expectedVelocity), 0.0f, 1e-4f);
    Steps(3);  // a force acts for one step only
    EXPECT_NEAR(glm::distance(rb->velocity(), GetParam().expectedVelocity), 0.0f, 1e-4f);
}

// The game's pushes are (x, y, z) × 0.02 × 13000 in the default mode.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"ForceIsOneStepOfPush", ForceMode::Force, {0, 1.5f * 0.02f * 13000, 0}, {0, 390 * 0.02f / 4, 0}},
                      ForceCase{"ForceAlongTheStreet", ForceMode::Force, {0, 0, -2.5f * 0.02f * 13000}, {0, 0, -3.25f}},
                      ForceCase{"AccelerationIgnoresMass", ForceMode::Acceleration, {10, 0, 0}, {0.2f, 0, 0}},
                      ForceCase{"ImpulseDividesByMass", ForceMode::Impulse, {0, 0, 10}, {0, 0, 2.5f}},
                      ForceCase{"VelocityChangeIsDirect", ForceMode::VelocityChange, {3, -1, 0}, {3, -1, 0}}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(ForceTest, ImpulseActsAtOnceAndForcesWaitForTheStep) {
    Rigidbody* rb = Floating();
    Steps(1);
    rb->AddForce({0, 0, 8}, ForceMode::Impulse);
    // Read before any step: the impulse has already added 8 / 4 = 2 m/s.
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-5f);
    rb->AddForce({0, 0, 400});
    // Still 2, because a plain force is only gathered until the next step. That step then adds 400
    // × 0.02 / 4 = 2 m/s, which makes 4.
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-4f);
}

TEST_F(ForceTest, ForcesAddedBeforeTheBodyExistsStillCount) {
    // A weapon is made and pushed in the same call (a prop releasing it): no step ran yet.
    GameObject* g = GameObject::Create("Fresh");
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetMass(2.0f);
    rb->SetUseGravity(false);
    g->AddComponent<SphereCollider>();
    // Both kinds of push are made before the first step and must survive until it: the force gives
    // 100 × 0.02 / 2 = 1 m/s up, the impulse 4 / 2 = 2 m/s along x.
    rb->AddForce({0, 100, 0});
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().y, 100 * 0.02f / 2, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST_F(ForceTest, KinematicBodiesIgnoreForcesAndSwitchingStartsAtRest) {
    Rigidbody* rb = Floating();
    // This speed is set before the switch so that the test can show it is dropped, not kept for
    // later.
    rb->SetVelocity({0, 0, 5});
    rb->SetIsKinematic(true);
    rb->AddForce({0, 0, 1000});
    rb->AddForce({0, 0, 10}, ForceMode::Impulse);
    const glm::vec3 before = rb->transform().position();
    Steps(3);
    EXPECT_EQ(rb->transform().position(), before);
    rb->SetIsKinematic(false);
    // Neither the old 5 m/s nor the pushes made while kinematic may come back when the body turns
    // dynamic.
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    // Pushes count again from here: 10 / 4 = 2.5 m/s.
    rb->AddForce({0, 0, 10}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 2.5f, 1e-4f);
}

TEST_F(ForceTest, PushedBodySlidesToAStopOnTheStreet) {
    // Friction 0.6 between surfaces: 5 m/s comes to rest after v² / (2 × 0.6 × g) ≈ 2.12 m.
    Ground();
    GameObject* g = Box("Crate", {0, 0.5f, 0}, glm::vec3(1.0f), 4.0f);
    auto* rb = g->GetComponent<Rigidbody>();
    // Without the lock, friction at the bottom face could tip the crate, and the sliding formula
    // would no longer apply.
    rb->SetFreezeRotation(true);
    // Lets the crate settle on the street before it is pushed.
    Steps(10);
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    // The slide takes about 5 / (0.6 × 9.81) ≈ 0.85 s, or 43 steps, so 150 steps leave plenty of
    // time to come to rest.
    Steps(150);
    EXPECT_NEAR(g->transform().position().z, 25.0f / (2 * 0.6f * 9.81f), 0.15f);
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
}

TEST_F(ForceTest, DragSlowsByTheStepFormula) {
    Rigidbody* rb = Floating();
    rb->SetDrag(2.0f);
    rb->SetVelocity({0, 0, 10});
    Steps(1);
    // Drag divides the speed by 1 + drag × step: 10 / 1.04 ≈ 9.615. Multiplying by 1 - 0.04 would
    // give 9.6 and fail the tolerance.
    EXPECT_NEAR(rb->velocity().z, 10.0f / (1.0f + 2.0f * 0.02f), 1e-4f);
}

TEST_F(ForceTest, GravityPullsOnlyBodiesThatUseIt) {
    GameObject* a = Box("Falls", {0, 10, 0}, glm::vec3(1.0f), 1.0f);
    GameObject* b = Box("Floats", {5, 10, 0}, glm::vec3(1.0f), 1.0f);
    b->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(10);
    // Ten steps are 0.2 s, so the fall has reached 9.81 × 0.2 ≈ 1.96 m/s.
    EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_EQ(b->transform().position().y, 10.0f);
    // Gravity is shared by the whole world and may change between steps; the next ten steps add 5
    // × 0.2 = 1 m/s along z.
    Physics::gravity = {0, 0, 5};
    Steps(10);
    EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().z, 1.0f, 1e-3f);
    EXPECT_EQ(b->GetComponent<Rigidbody>()->velocity(), glm::vec3(0.0f));
}

struct TorqueCase {
    const char* name;
    ForceMode mode;
    float torque;        // about y
    // Bits of RigidbodyConstraints joined with |; 0 leaves every axis free.
    uint32_t constraints;
    float expectedSpin;  // rad/s about y after one step
    friend void PrintTo(const TorqueCase& c, std::ostream* os) { *os << c.name; }
};

class TorqueTest : public ForceTest, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(TorqueTest, OneStepOfTorqueSpinsAsTheModeSays) {
    // 1 m cube of mass 4: I = 4 × (1 + 1) / 12 = 2/3 about every axis.
    Rigidbody* rb = Floating();
    // Angular drag would eat part of the spin within the measured step.
    rb->SetAngularDrag(0.0f);
    rb->SetConstraints(GetParam().constraints);
    Steps(1);
    rb->AddTorque({0, GetParam().torque, 0}, GetParam().mode);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, GetParam().expectedSpin, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TorqueTest,
    ::testing::Values(TorqueCase{"Force", ForceMode::Force, 100.0f, 0, 100 * 0.02f * 1.5f},
                      TorqueCase{"Impulse", ForceMode::Impulse, 2.0f, 0, 3.0f},
                      TorqueCase{"VelocityChange", ForceMode::VelocityChange, 4.0f, 0, 4.0f},
                      TorqueCase{"SpinIsLimitedToSevenRadiansPerSecond", ForceMode::Force, -0.02f * 20 * 13000, 0, -7.0f},
                      TorqueCase{"LockedRotationDoesNotTurn", ForceMode::Impulse, 2.0f, RigidbodyConstraints::FreezeRotation, 0.0f},
                      TorqueCase{"OtherAxisLockedStillTurns", ForceMode::Impulse, 2.0f, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ, 3.0f}),
    [](const ::testing::TestParamInfo<TorqueCase>& info) { return std::string(info.param.name); });

TEST_F(ForceTest, PositionLocksHoldTheirAxis) {
    GameObject* g = Box("Rail", {0, 5, 0}, glm::vec3(1.0f), 1.0f);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    // Gravity is left on, so the y lock has to hold against this upward push as well as against
    // the fall. The z axis is free and covers 3 m/s × 0.2 s = 0.6 m.
    rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_FLOAT_EQ(g->transform().position().y, 5.0f);
    EXPECT_NEAR(g->transform().position().z, 0.6f, 1e-3f);
}

TEST_F(ForceTest, SettingTheTransformMovesTheBodyAndKeepsItsVelocity) {
    Rigidbody* rb = Floating();
    rb->SetVelocity({0, 0, 1});
    Steps(1);
    rb->transform().SetPosition({7, 3, 0});
    rb->transform().SetRotation(Transform::FromEuler({0, 90, 0}));
    // Asked with no step in between: the query must already find the body at its new place.
    EXPECT_EQ(Physics::OverlapBox({7, 3, 0}, {0.1f, 0.1f, 0.1f}).size(), 1u);
    Steps(1);
    // Velocity is kept in world space, so the 90° turn does not redirect it. One step still moves
    // the body 1 × 0.02 m along z from the z = 0 it was just set to.
    EXPECT_NEAR(rb->transform().position().z, 0.02f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().x, 7.0f, 1e-4f);
    EXPECT_NEAR(rb->transform().eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-5f);
}

}  // namespace
