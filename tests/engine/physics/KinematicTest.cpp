#include "PhysicsFixture.h"

using namespace engine;

namespace {

class KinematicTest : public PhysicsTest {
protected:
    // A weapon held by a hand: a kinematic box parented to a moving object.
    static GameObject* Weapon(Transform* hand) {
        GameObject* w = Box("Bat", {0, 0, 0}, {0.2f, 0.2f, 1.0f}, 1.0f);
        w->transform().SetParent(hand, false);
        w->transform().SetLocalPosition({0, 0, 0.5f});
        w->GetComponent<Rigidbody>()->SetIsKinematic(true);
        return w;
    }
};

TEST_F(KinematicTest, HeldBodyFollowsItsMovingParentAndPushesNothing) {
    Ground();
    GameObject* hand = GameObject::Create("Hand");
    hand->transform().SetPosition({0, 0.5f, -3});
    GameObject* bat = Weapon(&hand->transform());
    auto* batLog = bat->AddComponent<ContactLog>();
    GameObject* dummy = Box("Dummy", {0, 0.5f, 0}, glm::vec3(1.0f), 1.0f);  // in the bat's way
    auto* dummyLog = dummy->AddComponent<ContactLog>();
    Steps(20);
    const glm::vec3 dummyAt = dummy->transform().position();

    for (int i = 0; i < 100; ++i) {
        hand->transform().Translate({0, 0, 0.06f});
        hand->transform().Rotate({0, 0, 3});
        Steps(1);
        // The body is where the hand put it, not where the simulation would have.
        const Bounds b = bat->GetComponent<BoxCollider>()->bounds();
        ASSERT_NEAR(glm::distance(b.center(), hand->transform().TransformPoint({0, 0, 0.5f})), 0.0f, 1e-4f) << i;
    }
    EXPECT_NEAR(glm::distance(dummy->transform().position(), dummyAt), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(dummy->GetComponent<Rigidbody>()->velocity()), 0.0f, 1e-3f);
    // It went right through, and both sides heard about it once.
    EXPECT_EQ(dummyLog->Count(true, "Bat"), 1);
    EXPECT_EQ(dummyLog->Count(false, "Bat"), 1);
    EXPECT_EQ(batLog->Count(true, "Dummy"), 1);
    EXPECT_GT(glm::length(dummyLog->entries[1].relativeVelocity), 1.0f);  // the swing's speed
}

TEST_F(KinematicTest, SwitchingBackToDynamicLetsItFall) {
    Ground();
    GameObject* hand = GameObject::Create("Hand");
    hand->transform().SetPosition({0, 2, 0});
    GameObject* bat = Weapon(&hand->transform());
    auto* log = bat->AddComponent<ContactLog>();
    auto* rb = bat->GetComponent<Rigidbody>();
    Steps(30);
    EXPECT_NEAR(bat->transform().position().y, 2.0f, 1e-5f);

    // Dropping a weapon: off the hand, then under the simulation again.
    bat->transform().SetParent(nullptr);
    rb->SetIsKinematic(false);
    Steps(100);
    EXPECT_NEAR(bat->transform().position().y, 0.1f, 0.02f);
    EXPECT_EQ(log->Count(true, "Ground"), 1);
    EXPECT_FALSE(rb->isKinematic());
}

TEST_F(KinematicTest, CarriedBodyNeitherShovesNorTouchesItsCarrier) {
    Ground();
    GameObject* hero = Fighter("Hero", {0, 0, 0}, "Player");
    auto* heroLog = hero->AddComponent<ContactLog>();
    GameObject* hand = GameObject::Create("HandR");
    hand->transform().SetParent(&hero->transform(), false);
    hand->transform().SetLocalPosition({0, 1.0f, 0});
    GameObject* bat = Weapon(&hand->transform());
    bat->layer = Layer("Default");  // collides with fighters: only the carrier rule keeps it off
    Steps(60);
    for (int i = 0; i < 60; ++i) {
        hero->transform().Translate({0, 0, 0.02f});
        hand->transform().SetLocalRotation(Transform::FromEuler({0, 6.0f * i, 0}));
        Steps(1);
    }
    EXPECT_NEAR(hero->transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(hero->transform().position().z, 1.2f, 1e-3f);
    EXPECT_NEAR(hero->transform().position().y, 0.0f, 0.02f);
    EXPECT_EQ(heroLog->Count(true, "Bat"), 0);
}

}  // namespace
