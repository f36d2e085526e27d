/*
 * Checks which layers collide, where that matrix is loaded from and how physics fields arrive from
 * prefabs. The first tests use the matrix of the game's resources; the file tests point the
 * resource root at a temporary folder, write JSON there and load it. Resource root and matrix are
 * shared by the whole process, so a fixture that redirects the root has to put it back. The order
 * matters as well: the world has to be made with the game's data before the root moves.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <ostream>

#include "PhysicsFixture.h"
#include "engine/SourcePaths.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Prefab.h"

using namespace engine;

namespace {

class MatrixTest : public PhysicsTest {};

TEST_F(MatrixTest, FightersPassThroughEachOtherButStandOnTheStreet) {
    Ground();
    GameObject* hero = Fighter("Hero", {0, 0, 0}, "Player");
    GameObject* thug = Fighter("Thug", {0, 0, 3}, "Enemy");
    // Only 0.2 m off the thug's path, while two capsules of radius 0.35 touch below 0.7 m, so the
    // walk passes through this one too.
    GameObject* thug2 = Fighter("Thug2", {0.2f, 0, -2}, "Enemy");
    auto* heroLog = hero->AddComponent<ContactLog>();
    auto* thugLog = thug->AddComponent<ContactLog>();
    Steps(30);
    // 100 moves of -0.06 take the thug from z = 3 to z = -3.
    for (int i = 0; i < 100; ++i) {  // the thug walks right through the hero and his mate
        thug->transform().Translate({0, 0, -0.06f});
        Steps(1);
    }
    // Gives a late push between the fighters time to show in the positions below.
    Steps(30);
    EXPECT_NEAR(thug->transform().position().z, -3.0f, 1e-3f);
    EXPECT_NEAR(thug->transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hero->transform().position(), glm::vec3(0, 0, 0)), 0.0f, 0.02f);
    EXPECT_NEAR(glm::distance(thug2->transform().position(), glm::vec3(0.2f, 0, -2)), 0.0f, 0.02f);
    for (GameObject* g : {hero, thug, thug2}) EXPECT_NEAR(g->transform().position().y, 0.0f, 0.02f) << g->name;
    // Standing on the street is one unbroken contact, so it is reported once and not per step.
    EXPECT_EQ(heroLog->Count(true, "Ground"), 1);
    EXPECT_EQ(heroLog->Count(true, "Thug"), 0);
    EXPECT_EQ(thugLog->Count(true, "Hero"), 0);
    EXPECT_EQ(thugLog->Count(true, "Thug2"), 0);
}

TEST_F(MatrixTest, FighterBumpingIntoARestingPropIsToldButNotStopped) {
    // An idle enemy that walks into a crate hears of it (and lifts or punches it).
    Ground();
    GameObject* thug = Fighter("Thug", {0, 0, 0}, "Enemy");
    auto* log = thug->AddComponent<ContactLog>();
    GameObject* crate = Box("Crate", {0, 0.5f, 1.5f}, glm::vec3(1.0f), 10.0f, "DestroyableObject");
    // A kinematic crate cannot be shoved, so the position check at the end holds to 1e-5.
    crate->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(20);
    // The thug walks 1 m, which brings the front of its capsule to z = 1.35, past the near face of
    // the crate at z = 1.0.
    for (int i = 0; i < 20; ++i) {
        thug->transform().Translate({0, 0, 0.05f});
        Steps(1);
    }
    EXPECT_EQ(log->Count(true, "Crate"), 1);
    // The street contact was logged while settling, so the newest entry is the crate.
    EXPECT_EQ(log->entries.back().layer, Layer("DestroyableObject"));
    EXPECT_NEAR(crate->transform().position().z, 1.5f, 1e-5f);
}

struct PairCase {
    const char* a;
    const char* b;
    bool collide;
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.a << "/" << c.b; }
};

class ShippedMatrixTest : public MatrixTest, public ::testing::WithParamInterface<PairCase> {};

// The API answers whether a pair is ignored, hence the negation. Each pair is asked in both
// orders, because the answer must not depend on which layer is named first.
TEST_P(ShippedMatrixTest, LayersCollideAsTheGameNeeds) {
    const auto& c = GetParam();
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(Layer(c.a), Layer(c.b)), c.collide) << c.a << " / " << c.b;
    EXPECT_EQ(!Physics::GetIgnoreLayerCollision(Layer(c.b), Layer(c.a)), c.collide) << c.b << " / " << c.a;
}

INSTANTIATE_TEST_SUITE_P(Pairs, ShippedMatrixTest,
                         ::testing::Values(PairCase{"Player", "Enemy", false}, PairCase{"Enemy", "Enemy", false},
                                           PairCase{"Player", "Player", false}, PairCase{"Player", "Environment", true},
                                           PairCase{"Enemy", "Environment", true},
                                           PairCase{"Player", "DestroyableObject", true},
                                           PairCase{"DestroyableObject", "Environment", true},
                                           PairCase{"DestroyableObject", "DestroyableObject", true},
                                           PairCase{"Item", "Environment", true}, PairCase{"Item", "Item", false},
                                           PairCase{"Item", "Player", false}, PairCase{"Item", "Enemy", false},
                                           PairCase{"Item", "DestroyableObject", false},
                                           PairCase{"Default", "Default", true}, PairCase{"Default", "Enemy", true}));

TEST_F(MatrixTest, IgnoringAPairTakesEffectAtOnce) {
    Ground();
    GameObject* box = Box("Box", {0, 2, 0}, glm::vec3(1.0f), 1.0f, "Item");
    // With no third argument the pair becomes ignored; passing false makes it collide again.
    Physics::IgnoreLayerCollision(Layer("Item"), Layer("Environment"));
    Steps(60);
    // On the street the box would rest at y = 0.5. In 60 steps (1.2 s) it falls about 7 m instead,
    // well below the slab.
    EXPECT_LT(box->transform().position().y, -1.0f);
    Physics::IgnoreLayerCollision(Layer("Item"), Layer("Environment"), false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layer("Item"), Layer("Environment")));
}

// Gives each test a resource folder of its own, in which it can write the files it wants loaded.
class MatrixFileTest : public MatrixTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // Runs first: the base class makes the world here, so it starts with the game's matrix and
        // not with the empty folder set below.
        MatrixTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("rumble-physics-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Physics");
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        // The root goes back before the folder is deleted, so that it does not name a missing
        // directory during the base class's teardown.
        Resources::SetRoot(kSourceResources);
        std::filesystem::remove_all(dir);
        MatrixTest::TearDown();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test loads it.
    void Write(const std::string& text) { std::ofstream(dir / "Physics" / "M.json") << text; }
};

struct BadMatrix {
    const char* name;
    const char* json;
    const char* where;  // the JSON path the message must name
    friend void PrintTo(const BadMatrix& c, std::ostream* os) { *os << c.name; }
};

class BadMatrixTest : public MatrixFileTest, public ::testing::WithParamInterface<BadMatrix> {};

TEST_P(BadMatrixTest, BadDataIsRefusedWithFileAndPathAndTheMatrixStays) {
    Write(GetParam().json);
    // Must exist before the load, or the message would be missed.
    LogCapture log;
    EXPECT_FALSE(Physics::LoadCollisionMatrix("Physics/M"));
    // An assertion that stops the test, because the lines below index the first log entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Physics/M.json")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(GetParam().where)) << log.Lines()[0].text;
    // The two layer checks are true of the game's matrix, so they fail if a refused file was
    // applied even in part.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layer("Player"), Layer("Enemy")));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layer("Player"), Layer("Environment")));
}

// In the asymmetric case Player lists Enemy but Enemy's list is empty, and the message has to name
// the Enemy row. "Ground" is an object name in these tests, not a layer, so it is refused as entry
// 0 of its row.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadMatrixTest,
    ::testing::Values(BadMatrix{"Asymmetric", R"({"collidesWith": {"Player": ["Enemy"], "Enemy": []}})", "collidesWith.Enemy"},
                      BadMatrix{"UnknownRow", R"({"collidesWith": {"Players": []}})", "collidesWith.Players"},
                      BadMatrix{"UnknownEntry", R"({"collidesWith": {"Player": ["Ground"]}})", "collidesWith.Player[0]"},
                      BadMatrix{"NotAList", R"({"collidesWith": {"Player": "Enemy"}})", "collidesWith.Player"},
                      BadMatrix{"UnknownKey", R"({"collidesWith": {}, "comment": "x"})", "comment"},
                      BadMatrix{"NotJson", R"({"collidesWith": )", "not valid JSON"}),
    [](const ::testing::TestParamInfo<BadMatrix>& info) { return std::string(info.param.name); });

TEST_F(MatrixFileTest, GoodFileReplacesTheMatrix) {
    Write(R"({"collidesWith": {"Player": ["Enemy"], "Enemy": ["Player"]}})");
    ASSERT_TRUE(Physics::LoadCollisionMatrix("Physics/M"));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(Layer("Player"), Layer("Enemy")));
    // The file says nothing of Environment, and a pair that is not listed ends up ignored: loading
    // replaces the old matrix and does not merge into it.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layer("Player"), Layer("Environment")));
    EXPECT_EQ(Physics::GetLayerCollisionMask(Layer("Player")), Mask({"Enemy"}));
}

// Writes one prefab that sets each physics field, loads it and reads the values back, then lets
// the fighter stand on the street to show that the numbers reach the simulation and not just the
// components.
TEST_F(MatrixFileTest, PrefabSetsEveryPhysicsField) {
    std::ofstream(dir / "Fighter.json") << R"({
      "name": "Fighter", "layer": "Enemy",
      "components": [
        {"type": "Rigidbody", "mass": 4, "drag": 0.5, "angularDrag": 1, "maxAngularVelocity": 20, "useGravity": true,
         "isKinematic": false, "freezeRotation": true, "freezePositionX": true},
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "direction": "Y", "center": [0, 0.9, 0],
         "isTrigger": false}],
      "children": [{"name": "Fists", "components": [
        {"type": "BoxCollider", "size": [0.4, 0.2, 0.3], "center": [0, 1.2, 0.4], "isTrigger": true},
        {"type": "SphereCollider", "radius": 0.1, "center": [0, 1.6, 0]}]}]
    })";
    auto prefab = Resources::Load<Prefab>("Fighter");
    ASSERT_TRUE(prefab);
    Ground();
    GameObject* f = Instantiate(*prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* rb = f->GetComponent<Rigidbody>();
    auto* cap = f->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(rb && cap);
    EXPECT_EQ(rb->mass(), 4.0f);
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_EQ(rb->angularDrag(), 1.0f);
    EXPECT_EQ(rb->maxAngularVelocity(), 20.0f);
    EXPECT_TRUE(rb->freezeRotation());
    // The separate freeze flags of the JSON end up as bits of one constraint mask.
    EXPECT_EQ(rb->constraints(), uint32_t(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX));
    EXPECT_EQ(cap->radius(), 0.35f);
    EXPECT_EQ(cap->height(), 1.8f);
    EXPECT_EQ(cap->direction(), CapsuleDirection::Y);
    EXPECT_EQ(cap->center(), glm::vec3(0, 0.9f, 0));
    // Find yields null when the child is missing, so the address is taken only after a check.
    GameObject* fists = f->transform().Find("Fists") ? &f->transform().Find("Fists")->gameObject() : nullptr;
    ASSERT_TRUE(fists);
    EXPECT_TRUE(fists->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(fists->GetComponent<BoxCollider>()->size(), glm::vec3(0.4f, 0.2f, 0.3f));
    EXPECT_EQ(fists->GetComponent<SphereCollider>()->radius(), 0.1f);
    // The child has no Rigidbody of its own, so its solid sphere belongs to the one on the parent.
    EXPECT_EQ(fists->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(fists->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);  // triggers stand alone

    Steps(60);
    // The capsule's centre is at 0.9 and half its height is 0.9, so its bottom is level with the
    // root and the root rests at y = 0. The x lock does not hinder the fall.
    EXPECT_NEAR(f->transform().position().y, 0.0f, 0.02f);
    const Bounds b = cap->bounds();
    EXPECT_NEAR(b.max.y - b.min.y, 1.8f, 1e-3f);
    // Twice the radius of 0.35.
    EXPECT_NEAR(b.max.x - b.min.x, 0.7f, 1e-3f);
}

TEST_F(MatrixFileTest, PrefabWithAnUnknownCapsuleAxisIsRefused) {
    std::ofstream(dir / "Bad.json") << R"({"components": [{"type": "CapsuleCollider", "direction": "W"}]})";
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Prefab>("Bad"));
    // The path gives the component's index in the list, and the log is printed on failure only if
    // it holds a line.
    EXPECT_TRUE(log.Contains("components[0].direction")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

}  // namespace

namespace {

// The matrix is the data of the resources in use: a folder without one is an error, not a quiet
// read of the source tree's copy.
class MatrixElsewhereTest : public EngineTest {};

// Loads the matrix from an empty folder, then from the game's resources again, and finally resets
// the engine to see which changes last.
TEST_F(MatrixElsewhereTest, AResourceFolderWithoutTheMatrixIsAnErrorNamingTheFile) {
    const int player = LayerMask::NameToLayer("Player"), enemy = LayerMask::NameToLayer("Enemy");
    const int street = LayerMask::NameToLayer("Environment");
    // This fixture does not derive from PhysicsTest, so this first query is what makes the world,
    // and it has to happen before the root moves.
    ASSERT_TRUE(Physics::GetIgnoreLayerCollision(player, enemy));  // the world exists, with the game's data

    const auto dir = std::filesystem::temp_directory_path() / ("rumble-physics-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Resources::SetRoot(dir.string());
    {
        LogCapture log;
        PhysicsWorld::Get().LoadDataMatrix();
        EXPECT_TRUE(log.Contains((dir / "Physics/CollisionMatrix.json").string()))
            << (log.Lines().empty() ? "no error logged" : log.Lines()[0].text);
        // Differs from a bad file given to LoadCollisionMatrix, where the old matrix stays: here
        // the missing data leaves each tested pair colliding.
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(player, enemy)) << "without data every layer collides";
    }
    Resources::SetRoot(kSourceResources);
    // Opened before the reload, so it covers both the reload and the reset; the check at the end
    // wants neither to log anything.
    LogCapture log;
    PhysicsWorld::Get().LoadDataMatrix();
    Physics::IgnoreLayerCollision(player, street);
    FrameLoop::Reset();  // a fresh run: the change goes, the data stays
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(player, street));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(player, enemy));
    EXPECT_TRUE(log.Lines().empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
