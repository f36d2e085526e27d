/*
 * Checks the questions a game can ask of the physics world: box overlaps, raycasts and the debug
 * shape list. Each test places a few simple bodies, asks, and compares names, distances or
 * emptiness with values worked out from the geometry. Many queries come straight after an object
 * is made or moved, with no step between, since answers must follow the current transforms.
 * Results are compared as ordered name lists, so a change of order fails as well as a wrong hit.
 */
#include <algorithm>

#include <ostream>

#include "PhysicsFixture.h"

using namespace engine;

namespace {

class QueryTest : public PhysicsTest {
protected:
    // Turns colliders into the names of their own objects, keeping order and duplicates, so that a
    // result can be compared as a plain list.
    static std::vector<std::string> Names(const std::vector<Collider*>& list) {
        std::vector<std::string> out;
        for (Collider* c : list) out.push_back(c->gameObject().name);
        return out;
    }

    // A street corner: fighters of both sides and a crate inside the query box, one enemy outside.
    static void Street() {
        // The street also reaches into the query box, which starts at y = -0.7, so it is the mask
        // that keeps it out of the results.
        Ground();
        Box("EnemyB", {0, 1, 0.5f}, glm::vec3(0.6f), 0.0f, "Enemy");
        Box("Crate", {0.3f, 0.5f, 1.0f}, glm::vec3(0.8f), 0.0f, "DestroyableObject");
        Box("Hero", {0, 1, -0.3f}, glm::vec3(0.6f), 0.0f, "Player");
        // Made after the crate although it is nearer to the query's centre and earlier in the
        // alphabet: only creation order gives EnemyB, Crate, EnemyA.
        Box("EnemyA", {0, 1, 0.2f}, glm::vec3(0.6f), 0.0f, "Enemy");
        Box("FarEnemy", {0, 1, 9}, glm::vec3(0.6f), 0.0f, "Enemy");
    }
};

TEST_F(QueryTest, OverlapBoxHonoursTheMaskAndReportsInCreationOrder) {
    Street();
    const uint32_t hits = Mask({"Enemy", "DestroyableObject"});
    // The second argument is half the size, so the box covers z from -0.5 to 1.5 and leaves out
    // FarEnemy at 9.
    const auto first = Names(Physics::OverlapBox({0, 1, 0.5f}, {1.5f, 1.7f, 1.0f}, hits));
    EXPECT_EQ(first, (std::vector<std::string>{"EnemyB", "Crate", "EnemyA"}));
    EXPECT_EQ(Names(Physics::OverlapBox({0, 1, 0.5f}, {1.5f, 1.7f, 1.0f}, Mask({"Player"}))),
              (std::vector<std::string>{"Hero"}));
    // An empty mask matches no layer, so nothing is found.
    EXPECT_TRUE(Physics::OverlapBox({0, 1, 0.5f}, {1.5f, 1.7f, 1.0f}, 0).empty());

    // The same scene built again answers the same, wherever the objects landed in memory.
    FrameLoop::Reset();
    std::vector<GameObject*> padding;
    // Extra objects made first shift where the street's objects are allocated; a result sorted by
    // address could then change.
    for (int i = 0; i < 7; ++i) padding.push_back(GameObject::Create("Padding"));
    Street();
    EXPECT_EQ(Names(Physics::OverlapBox({0, 1, 0.5f}, {1.5f, 1.7f, 1.0f}, hits)), first);
}

TEST_F(QueryTest, OverlapBoxIsExactForTurnedAndRoundShapes) {
    // A capsule's rounded top and a turned box's cut corner lie inside their bounds but not inside them.
    GameObject* f = Fighter("Hero", {0, 0, 0}, "Player");
    f->GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* turned = Box("Turned", {5, 0, 0}, glm::vec3(2.0f));
    turned->transform().SetEulerAngles({0, 45, 0});

    // The rounded cap is centred at y = 1.45 with radius 0.35. The small box comes no closer than
    // about 0.44 to the axis, so it misses, although it lies within the capsule's bounds.
    EXPECT_TRUE(Physics::OverlapBox({0.33f, 1.78f, 0.33f}, glm::vec3(0.02f)).empty());
    EXPECT_EQ(Physics::OverlapBox({0, 1.78f, 0}, glm::vec3(0.02f)).size(), 1u);
    // Turned by 45°, the 2 m box reaches √2 ≈ 1.41 along x and z but is cut off between them. A
    // point at 1.3 on both axes is outside it, while 1.3 on x alone is inside.
    EXPECT_TRUE(Physics::OverlapBox({5 + 1.3f, 0, 1.3f}, glm::vec3(0.05f)).empty());
    EXPECT_EQ(Physics::OverlapBox({5 + 1.3f, 0, 0}, glm::vec3(0.05f)).size(), 1u);
}

TEST_F(QueryTest, QueriesSeeObjectsMovedOrMadeSinceTheLastStep) {
    GameObject* e = Box("Enemy", {0, 1, 0}, glm::vec3(0.5f), 0.0f, "Enemy");
    Steps(1);
    e->transform().SetPosition({0, 1, 4});
    // No step has run since the move: the old place must be empty and the new one filled at once.
    EXPECT_TRUE(Physics::OverlapBox({0, 1, 0}, glm::vec3(0.5f)).empty());
    EXPECT_EQ(Physics::OverlapBox({0, 1, 4}, glm::vec3(0.5f)).size(), 1u);
    // The same goes for an object that has not been through any step.
    Box("New", {0, 1, -4}, glm::vec3(0.5f));
    EXPECT_EQ(Names(Physics::OverlapBox({0, 1, -4}, glm::vec3(0.5f))), (std::vector<std::string>{"New"}));
}

TEST_F(QueryTest, QueriesFindFastBodiesWhereTheLastStepLeftThem) {
    GameObject* g = Box("Thrown", {0, 5, 0}, glm::vec3(0.5f), 1.0f, "Item");
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 0, 50});  // 1 m per step, twice its own length
    Steps(1);
    ASSERT_NEAR(g->transform().position().z, 1.0f, 1e-4f);
    // After one step the body no longer overlaps its starting place, so a query that still used
    // the earlier bounds would miss it here.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 5, 1}, glm::vec3(0.1f))), (std::vector<std::string>{"Thrown"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 8, 1}, {0, -1, 0}, 5.0f, Physics::AllLayers, hit));
    // The top face is at 5 + 0.25, and 8 - 5.25 = 2.75.
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
}

TEST_F(QueryTest, TriggersAreFoundButNeverCollide) {
    Ground();
    GameObject* zone = Box("Zone", {0, 1, 0}, glm::vec3(2.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* box = Box("Box", {0, 3, 0}, glm::vec3(0.5f), 1.0f);
    Steps(100);
    // The zone spans y = 0 to 2 right in the way of the fall. Resting at half its own height of
    // 0.5 means the box reached the street.
    EXPECT_NEAR(box->transform().position().y, 0.25f, 0.02f);  // fell through the trigger
    EXPECT_TRUE(zoneLog->entries.empty());
    // The fallen box now ends at y = 0.5, so only the zone is left around y = 1.5.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 1.5f, 0}, glm::vec3(0.1f))), (std::vector<std::string>{"Zone"}));
}

TEST_F(QueryTest, RaycastFindsTheNearestColliderOnTheMask) {
    GameObject* ground = Ground();
    Box("Enemy", {0, 2, 0}, glm::vec3(1.0f), 0.0f, "Enemy");

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject()->name, "Enemy");
    // The enemy's top face is at y = 2.5, nearer than the street at 0.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // The ground ray of a fighter sees only "Environment".
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -2, 0}, 10.0f, Mask({"Environment"}), hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    // The street is a collider without a Rigidbody, so the hit carries none.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(0, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

struct MissCase {
    const char* name;
    glm::vec3 origin, direction;
    float length;
    const char* layer;
    friend void PrintTo(const MissCase& c, std::ostream* os) { *os << c.name; }
};

class RayMissTest : public QueryTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(RayMissTest, ARayThatHitsNothingSaysSoAndLeavesTheHitAlone) {
    Ground();
    Box("Enemy", {0, 2, 0}, glm::vec3(1.0f), 0.0f, "Enemy");
    RaycastHit hit;
    // A marker value that no real hit could produce; if it is still there afterwards, the miss
    // left the result alone.
    hit.distance = -7.0f;
    const auto& c = GetParam();
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, c.length, Mask({c.layer}), hit));
    EXPECT_EQ(hit.distance, -7.0f);
    EXPECT_EQ(hit.collider, nullptr);
    // The form without a hit argument has to agree.
    EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, c.length, Mask({c.layer})));
}

// The street's top is 5 m below the origin, so a length of 4.9 falls just short, and its edge is
// at x = 20, so a ray at 30 passes beside it. A zero direction and a zero length count as misses,
// not as errors.
INSTANTIATE_TEST_SUITE_P(
    Misses, RayMissTest,
    ::testing::Values(MissCase{"PointingAway", {0, 5, 0}, {0, 1, 0}, 100.0f, "Environment"},
                      MissCase{"TooShort", {0, 5, 0}, {0, -1, 0}, 4.9f, "Environment"},
                      MissCase{"OffTheEdge", {30, 5, 0}, {0, -1, 0}, 10.0f, "Environment"},
                      MissCase{"MaskedOut", {0, 5, 0}, {0, -1, 0}, 10.0f, "Player"},
                      MissCase{"NoDirection", {0, 5, 0}, {0, 0, 0}, 10.0f, "Environment"},
                      MissCase{"NoLength", {0, 5, 0}, {0, -1, 0}, 0.0f, "Environment"}),
    [](const ::testing::TestParamInfo<MissCase>& info) { return std::string(info.param.name); });

TEST_F(QueryTest, QueriesNameTheChildColliderOfACompoundBody) {
    // A fighter-like body with a head sphere on a child object on another layer.
    GameObject* body = Box("Body", {0, 1, 0}, {0.6f, 1.0f, 0.4f}, 4.0f, "Enemy");
    body->GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* head = GameObject::Create("Head");
    head->layer = Layer("Item");
    head->transform().SetParent(&body->transform(), false);
    head->transform().SetLocalPosition({0, 0.8f, 0});
    head->AddComponent<SphereCollider>()->SetRadius(0.25f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, Physics::AllLayers, hit));
    EXPECT_EQ(hit.gameObject()->name, "Head");
    // The head owns the collider, but the Rigidbody it belongs to is the one on its parent.
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
    // The head is centred at 1 + 0.8 = 1.8 and its top is at 2.05.
    EXPECT_NEAR(hit.distance, 5.0f - 2.05f, 1e-3f);
    // The mask is tested against the layer of the collider's own object, so the head on "Item" is
    // skipped and the ray goes on to the trunk's top at 1.5.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, Mask({"Enemy"}), hit));
    EXPECT_EQ(hit.gameObject()->name, "Body");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);

    EXPECT_EQ(Names(Physics::OverlapBox({0, 1.8f, 0}, glm::vec3(0.1f))), (std::vector<std::string>{"Head"}));
    // This box spans y = 0.8 to 1.8, which covers the trunk up to 1.5 and the lower part of the
    // head from 1.55.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 1.3f, 0}, {0.1f, 0.5f, 0.1f})), (std::vector<std::string>{"Body", "Head"}));
    EXPECT_TRUE(Physics::OverlapBox({0, 1.8f, 0}, glm::vec3(0.1f), Mask({"Enemy"})).empty());
}

}  // namespace

namespace {

TEST_F(QueryTest, DebugShapesShowTheWorldAsSimulated) {
    Ground();
    GameObject* hero = Fighter("Hero", {2, 0, 1}, "Player");
    hero->GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* zone = Box("Zone", {0, 1, 5}, {1, 2, 3});
    zone->transform().SetEulerAngles({0, 90, 0});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    const auto shapes = Physics::DebugShapes();
    // One shape for each collider, in creation order: street, hero, zone. The indices below rely
    // on it.
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].kind, PhysicsDebugShape::Kind::Box);
    EXPECT_NEAR(glm::distance(shapes[0].size, glm::vec3(40, 1, 40)), 0.0f, 1e-4f);
    const auto& cap = shapes[1];
    EXPECT_EQ(cap.kind, PhysicsDebugShape::Kind::Capsule);
    EXPECT_EQ(cap.collider, hero->GetComponent<CapsuleCollider>());
    EXPECT_NEAR(cap.radius, 0.35f, 1e-5f);
    EXPECT_NEAR(cap.height, 1.8f, 1e-5f);
    // The axis is an index, with 1 for y. The position is the capsule's centre, 0.9 above the
    // fighter's root, and not the root itself.
    EXPECT_EQ(cap.axis, 1);
    EXPECT_NEAR(glm::distance(cap.position, glm::vec3(2, 0.9f, 1)), 0.0f, 1e-5f);
    EXPECT_TRUE(cap.kinematic);
    EXPECT_TRUE(shapes[2].trigger);
    // A yaw of 90° turns the local +z axis to world +x, so this checks the direction of the turn
    // as well as its size.
    EXPECT_NEAR(glm::distance(shapes[2].rotation * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
}

}  // namespace

namespace {

// The parameter says whether the body has a box of its own; without it the fist on the grandchild
// is its only shape.
class ChildColliderTest : public QueryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChildColliderTest, ColliderOnAnAnimatedChildMovesWithinItsBody) {
    // A fighter whose fist (a sphere on an arm bone) swings out; with or without a body collider.
    GameObject* body = GameObject::Create("Body");
    body->transform().SetPosition({0, 1, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    // With gravity off and rotation locked, a shift of the body in the last checks can only come
    // from its shape being moved.
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    if (GetParam()) body->AddComponent<BoxCollider>()->SetSize({0.4f, 1.0f, 0.4f});
    GameObject* arm = GameObject::Create("Arm");
    arm->transform().SetParent(&body->transform(), false);
    GameObject* fist = GameObject::Create("Fist");
    fist->transform().SetParent(&arm->transform(), false);
    fist->transform().SetLocalPosition({0, 0, 0.8f});
    fist->AddComponent<SphereCollider>()->SetRadius(0.1f);
    Steps(2);
    EXPECT_EQ(Names(Physics::OverlapBox({0, 1, 0.8f}, glm::vec3(0.05f))), (std::vector<std::string>{"Fist"}));

    arm->transform().SetLocalRotation(Transform::FromEuler({0, 90, 0}));  // the fist now points along +x
    // The fist's offset of 0.8 along z becomes 0.8 along x, so it has to be gone from (0, 1, 0.8)
    // and be found at (0.8, 1, 0).
    Steps(2);
    EXPECT_TRUE(Physics::OverlapBox({0, 1, 0.8f}, glm::vec3(0.05f)).empty());
    EXPECT_EQ(Names(Physics::OverlapBox({0.8f, 1, 0}, glm::vec3(0.05f))), (std::vector<std::string>{"Fist"}));
    EXPECT_EQ(fist->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    // The body itself stayed put while its shape moved.
    EXPECT_NEAR(glm::distance(body->transform().position(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    // The fist's transform must agree with the place where the query found its collider.
    EXPECT_NEAR(glm::distance(fist->transform().position(), glm::vec3(0.8f, 1, 0)), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, ChildColliderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "WithTrunk" : "FistOnly"; });

}  // namespace
