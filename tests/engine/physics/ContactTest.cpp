/*
 * Runs small physics worlds step by step and checks what contact listeners hear and when. A
 * ContactLog on an object records its enters and exits, and the tests compare those records with
 * positions, speeds and the other side's log. The rule behind them is the episode: one enter when
 * two objects meet, nothing more while they touch, one exit when they part. The later tests
 * disturb that rule by switching off, destroying or altering objects, some of them from inside a
 * callback, and by clearing the whole world.
 */
#include <cmath>

#include <ostream>

#include "PhysicsFixture.h"
#include "engine/scene/Scene.h"

using namespace engine;

RUMBLE_REGISTER_COMPONENT(ContactLog);

namespace {

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, DroppedBoxRestsWithOneBeginAndEndsWhenLiftedOff) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* box = Box("Box", {0, 2.5f, 0}, glm::vec3(1.0f), 1.0f);  // bottom face 2 m up
    auto* log = box->AddComponent<ContactLog>();
    auto* rb = box->GetComponent<Rigidbody>();

    float speedAtImpact = 0.0f;
    // Falling is along -y, so the sign is turned to give a positive speed.
    log->onEnter = [&](const Collision&) { speedAtImpact = -log->lastFixedVelocity.y; };
    Steps(150);

    // The box is 1 m high and the ground's top is at 0, so its centre rests at 0.5.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    ASSERT_EQ(log->entries.size(), 1u);
    const auto& hit = log->entries[0];
    EXPECT_TRUE(hit.enter);
    EXPECT_EQ(hit.other, "Ground");
    EXPECT_EQ(hit.layer, Layer("Environment"));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    // Ground minus box: the box arrives at the speed of a 2 m fall, and the normal points up at it.
    EXPECT_NEAR(hit.relativeVelocity.y, speedAtImpact, 1e-4f);
    // A fall of 2 m ends at the root of 2 x 9.81 x 2, about 6.26 m/s. The wide tolerance allows
    // for a fall worked out in steps.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 2.0f), 0.25f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_EQ(groundLog->entries.size(), 1u);
    EXPECT_EQ(groundLog->entries[0].other, "Box");
    // Both sides record the same contact, each from its own point of view, so the velocity and the
    // normal change sign.
    EXPECT_NEAR(groundLog->entries[0].relativeVelocity.y, -speedAtImpact, 1e-4f);
    EXPECT_NEAR(groundLog->entries[0].normal.y, -1.0f, 1e-3f);

    // Moved by hand, not thrown: a single step has to be enough to notice that the two have
    // parted.
    box->transform().SetPosition({0, 3.0f, 0});
    Steps(1);
    ASSERT_EQ(log->entries.size(), 2u);
    EXPECT_FALSE(log->entries[1].enter);
    EXPECT_EQ(log->entries[1].other, "Ground");
    EXPECT_EQ(groundLog->Count(false), 1);

    Steps(150);  // falls again: a second episode, begun once
    EXPECT_EQ(log->Count(true), 2);
    EXPECT_EQ(log->Count(false), 1);
}

TEST_F(ContactTest, FighterWalkingAlongTheStreetStaysInOneEpisode) {
    Ground();
    GameObject* hero = Fighter("Hero", {0, 0, 0}, "Player");
    auto* log = hero->AddComponent<ContactLog>();
    // Lets the fighter settle on the ground before the walk starts.
    Steps(25);
    for (int i = 0; i < 120; ++i) {
        // 120 moves of 0.05 make the 6 m checked below. Being shifted at each step must not break
        // the contact and start it again.
        hero->transform().Translate({0, 0, 0.05f});  // fighters walk by moving their root
        Steps(1);
    }
    EXPECT_EQ(log->Count(true, "Ground"), 1);
    EXPECT_EQ(log->Count(false, "Ground"), 0);
    EXPECT_NEAR(hero->transform().position().y, 0.0f, 0.02f);
    EXPECT_NEAR(hero->transform().position().z, 6.0f, 1e-3f);
    // A dot product of 1 with the identity rotation means the fighter has not tipped or turned.
    EXPECT_NEAR(glm::dot(hero->transform().rotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-6f);
}

TEST_F(ContactTest, DeactivatedObjectGetsNothingAndItsPartnerGetsOneExit) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    // The bottom face starts 0.1 m above the ground, so the box lands within a few steps.
    GameObject* box = Box("Box", {0, 0.6f, 0}, glm::vec3(1.0f), 1.0f);
    auto* log = box->AddComponent<ContactLog>();
    Steps(20);
    ASSERT_EQ(log->Count(true), 1);

    box->SetActive(false);
    // More than one step, so an exit sent repeatedly would be counted.
    Steps(3);
    EXPECT_EQ(groundLog->Count(false, "Box"), 1);
    EXPECT_EQ(log->Count(false), 0);

    box->SetActive(true);
    Steps(20);
    // Switching the box back on starts a new episode, so both sides hear a second enter.
    EXPECT_EQ(log->Count(true), 2);
    EXPECT_EQ(groundLog->Count(true, "Box"), 2);
}

// Things a contact callback may do to the world, each run against a box landing on a crate.
struct CallbackCase {
    const char* name;
    bool secondListenerHears;  // the crate's next component, called after the action
    std::function<void(GameObject* box, GameObject* crate)> action;
    // Found by GoogleTest when it prints a parameter, so a failure shows the case's name and not
    // its raw bytes.
    friend void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }
};

class ContactCallbackTest : public ContactTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(ContactCallbackTest, WorldChangesInsideACallbackAreSafe) {
    Ground();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, glm::vec3(1.0f), 0.0f, "DestroyableObject");
    auto* crateLog = crate->AddComponent<ContactLog>();
    auto* second = crate->AddComponent<ContactLog>();  // must never hear from a destroyed crate
    // Its bottom face is at 1.75 and the crate's top at 1.0, so it falls 0.75 m before the
    // callback runs.
    GameObject* box = Box("Box", {0, 2.0f, 0}, glm::vec3(0.5f), 1.0f);
    bool done = false;
    crateLog->onEnter = [&](const Collision& c) {
        // Contact with the ground is passed over. The flag is set before the action, so an enter
        // caused by the action cannot run it twice.
        if (done || c.gameObject != box) return;
        done = true;
        GetParam().action(box, crate);
    };
    Ref<GameObject> crateRef(crate);
    // The plain pointer is useless once the crate is destroyed; the Ref can still be asked whether
    // its component is there.
    Ref<ContactLog> secondRef(second);
    Steps(120);
    EXPECT_TRUE(done);
    if (!GetParam().secondListenerHears) {
        // A listener that is gone counts as one that heard nothing, and the order of the test
        // keeps it from being used in that case.
        EXPECT_TRUE(!secondRef || secondRef->Count(true, "Box") == 0);
        return;
    }
    ASSERT_TRUE(secondRef);
    EXPECT_EQ(secondRef->Count(true, "Box"), 1);
}

// The second listener still hears the enter when colliders are only disabled or the body is
// removed. It does not once an object is destroyed or deactivated, or the box's collider is
// destroyed.
INSTANTIATE_TEST_SUITE_P(
    Actions, ContactCallbackTest,
    ::testing::Values(
        CallbackCase{"DestroyTheOther", false, [](GameObject* box, GameObject*) { GameObject::Destroy(box); }},
        CallbackCase{"DestroyItself", false, [](GameObject*, GameObject* crate) { GameObject::Destroy(crate); }},
        CallbackCase{"DeactivateBoth", false,
                     [](GameObject* box, GameObject* crate) {
                         box->SetActive(false);
                         crate->SetActive(false);
                     }},
        CallbackCase{"DisableTheColliders", true,
                     [](GameObject* box, GameObject* crate) {
                         box->GetComponent<BoxCollider>()->SetEnabled(false);
                         crate->GetComponent<BoxCollider>()->SetEnabled(false);
                     }},
        CallbackCase{"RemoveTheBody", true, [](GameObject* box, GameObject*) { GameObject::Destroy(box->GetComponent<Rigidbody>()); }},
        CallbackCase{"SpawnAndDestroyBodies", false,
                     [](GameObject* box, GameObject*) {
                         GameObject* extra = GameObject::Create("Extra");
                         extra->transform().SetPosition({3, 2, 0});
                         extra->AddComponent<SphereCollider>();
                         extra->AddComponent<Rigidbody>();
                         GameObject::Destroy(box->GetComponent<BoxCollider>());
                         // A query in the middle of a callback, right after bodies were added and
                         // removed. Its result does not matter, only that the world can answer.
                         Physics::OverlapBox({0, 0, 0}, {5, 5, 5});
                     }}),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

TEST_F(ContactTest, ExitIsDroppedWhenTheOtherSideIsDestroyed) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* box = Box("Box", {0, 0.6f, 0}, glm::vec3(1.0f), 1.0f);
    Steps(20);
    ASSERT_EQ(groundLog->Count(true, "Box"), 1);
    GameObject::Destroy(box);
    Steps(5);
    // Unlike deactivation, which gives the partner one exit, destruction gives none, so a listener
    // is not handed an object that no longer exists.
    EXPECT_EQ(groundLog->Count(false), 0);
    // The world forgot the box: a new box lands as a new episode.
    Box("Box2", {0, 0.6f, 0}, glm::vec3(1.0f), 1.0f);
    Steps(20);
    EXPECT_EQ(groundLog->Count(true, "Box2"), 1);
}

TEST_F(ContactTest, ResetAndSceneSwitchClearTheWorld) {
    Ground();
    Box("Box", {0, 0.5f, 0}, glm::vec3(1.0f), 1.0f);
    // Changed on purpose, so the reset has something to put back.
    Physics::gravity = {0, -1, 0};
    Steps(5);
    // The ground and the box, so the empty result after the reset means something.
    ASSERT_EQ(Physics::OverlapBox({0, 0, 0}, {2, 2, 2}).size(), 2u);

    FrameLoop::Reset();
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {2, 2, 2}).empty());
    EXPECT_EQ(Physics::gravity, glm::vec3(0, -9.81f, 0));

    SceneManager::RegisterScene("PhysicsTestStreet", [](Scene&) { Ground("Street"); });
    // Would be found by the query below if the scene switch left it in the world.
    Ground("Old");
    Steps(2);
    ASSERT_TRUE(SceneManager::LoadSceneNow("PhysicsTestStreet"));
    auto found = Physics::OverlapBox({0, -0.5f, 0}, {1, 1, 1});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name, "Street");
}

}  // namespace
