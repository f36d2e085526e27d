/*
 * Pins down when the engine calls a component's entry points, and how objects are found, parented,
 * destroyed and carried over to another scene. Small components append strings such as "r.Update"
 * to one shared list, and the tests advance the game with Frames and compare that list, clearing
 * it between steps. A frame lasts 1/60 s and a fixed step 0.02 s, so the number of frames decides
 * whether FixedUpdate shows up. Destruction and scene switches are completed at the end of a
 * frame, so those tests look both before and after one.
 */
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
    RUMBLE_COMPONENT(Recorder)
public:
    // The prefix of each entry. AddComponent on an active object runs Awake and OnEnable before it
    // returns, so these two are logged under the default "r" even if the caller sets a tag right
    // afterwards.
    std::string tag = "r";
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};
RUMBLE_REGISTER_COMPONENT(Recorder);

// Types that override some per-frame entry points, in the ways a game type may: none at all,
// one only, privately, or through a base between it and Component.
class Quiet : public Component {
    RUMBLE_COMPONENT(Quiet)
};
RUMBLE_REGISTER_COMPONENT(Quiet);

class OnlyLate : public Component {
    RUMBLE_COMPONENT(OnlyLate)
public:
    void LateUpdate() override { g_calls.push_back("late.LateUpdate"); }
};
RUMBLE_REGISTER_COMPONENT(OnlyLate);

// Access is checked against the type named in a call, so a call through Component still reaches
// private overrides. Code outside the class that names PrivateSteps::Update has no such access,
// which is the case this type covers.
class PrivateSteps : public Component {
    RUMBLE_COMPONENT(PrivateSteps)
    void Update() override { g_calls.push_back("private.Update"); }
    void FixedUpdate() override { g_calls.push_back("private.FixedUpdate"); }
};
RUMBLE_REGISTER_COMPONENT(PrivateSteps);

class SteppingBase : public Component {
public:
    void Update() override { g_calls.push_back("derived.Update"); }
};
// Declares no entry point itself. Its Update is inherited from SteppingBase, which is not
// registered, and must still count as an override of Component's.
class Derived : public SteppingBase {
    RUMBLE_COMPONENT(Derived)
};
RUMBLE_REGISTER_COMPONENT(Derived);

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list is global and still holds the entries of the test before.
        g_calls.clear();
    }
    // Makes an object with a Recorder that logs under the object's name. The object is handed back
    // through out when the caller asks for it; null means that it is not needed.
    static Recorder* Make(const std::string& name, GameObject** out = nullptr) {
        GameObject* go = GameObject::Create(name);
        auto* r = go->AddComponent<Recorder>();
        r->tag = name;  // set after Awake ran under the default tag
        if (out) *out = go;
        return r;
    }
};

TEST_F(LifecycleTest, FrameRunsEntryPointsInOrderWithStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_calls.clear();
    Frames(1);  // 1/60 s: no fixed step is due yet (0.02 s)
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    Frames(1);  // 2/60 s crosses 0.02 s: one fixed step before Update
    // Start is missing here because it runs once, before the first Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, OnlyTheEntryPointsATypeOverridesAreCalled) {
    struct Row {
        // The flags in TypeInfo are compared first, and the actual calls afterwards, so a flag
        // that disagrees with the real behaviour shows up in one of the two.
        const TypeInfo& type;
        bool update, late, fixed;
    };
    const Row rows[] = {
        {Quiet::StaticType(), false, false, false},
        {OnlyLate::StaticType(), false, true, false},
        {PrivateSteps::StaticType(), true, false, true},
        {Derived::StaticType(), true, false, false},
        {Recorder::StaticType(), true, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.type.hasUpdate, r.update) << r.type.name;
        EXPECT_EQ(r.type.hasLateUpdate, r.late) << r.type.name;
        EXPECT_EQ(r.type.hasFixedUpdate, r.fixed) << r.type.name;
    }
    // Whatever the way of overriding, the calls come in object order, phase by phase.
    GameObject::Create("q")->AddComponent<Quiet>();
    GameObject::Create("p")->AddComponent<PrivateSteps>();
    GameObject::Create("l")->AddComponent<OnlyLate>();
    GameObject::Create("d")->AddComponent<Derived>();
    Frames(2);  // the second frame crosses the first fixed step
    // One phase finishes for all objects before the next begins, so derived.Update precedes
    // late.LateUpdate although the object "l" was made before "d". Quiet leaves no entry. In the
    // second frame the fixed step comes ahead of the updates.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"private.Update", "derived.Update", "late.LateUpdate", "private.FixedUpdate",
                                                 "private.Update", "derived.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    Frames(60);
    // Reads the global list anew at each call, so the same lambda serves before and after the
    // clear.
    auto count = [] { return std::count(g_calls.begin(), g_calls.end(), "r.FixedUpdate"); };
    EXPECT_EQ(count(), 50);  // one second of 0.02 s steps
    g_calls.clear();
    // Sixty more frames pass, but at scale 0 they add no game time, so no fixed step falls due.
    Time::timeScale = 0.0f;
    Frames(60);
    EXPECT_EQ(count(), 0);
}

TEST_F(LifecycleTest, EnableAndDisableFollowTheHierarchy) {
    GameObject *parent, *child;
    Make("p", &parent);
    Make("c", &child);
    child->transform().SetParent(&parent->transform());
    g_calls.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // The parent is told first, then the child, although only the parent was switched off.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    g_calls.clear();

    child->SetActive(false);  // already inactive in the hierarchy: nothing to say
    // An object is active only if its own flag and those of its ancestors are set. The child's
    // flag was cleared while the parent was off, so this call enables the parent alone, and the
    // child needs its own SetActive.
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable"}));
    g_calls.clear();
    child->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectFirstBecomesActive) {
    GameObject* go = GameObject::Create("x");
    // Must come before AddComponent, which would otherwise run Awake and OnEnable straight away.
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    Frames(2);
    EXPECT_TRUE(g_calls.empty());  // inactive: no Start, no Update
    go->SetActive(true);
    // No frame has run since SetActive, so both calls come from inside it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButKeepsItsObject) {
    Recorder* r = Make("a");
    Frames(1);
    g_calls.clear();
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable"}));
    g_calls.clear();
    r->SetEnabled(true);
    // OnEnable comes from SetEnabled itself, without a frame in between. Awake is not repeated, as
    // it belongs to the first activation.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyedObjectReadsNullAtOnceAndGoesAtTheEndOfTheFrame) {
    GameObject* go;
    Recorder* r = Make("a", &go);
    // Destroy cannot change the raw pointers go and r, but a Ref reads as null from the moment its
    // object is marked. After the next frame the raw pointers must not be used.
    Ref<GameObject> weakObject = go;
    Ref<Recorder> weakComponent = r;
    Frames(1);
    g_calls.clear();

    GameObject::Destroy(go);
    EXPECT_FALSE(weakObject);  // later code in the same frame sees null
    EXPECT_FALSE(weakComponent);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_TRUE(g_calls.empty());  // OnDisable/OnDestroy come at the end of the frame
    Frames(1);
    // There is no Update in the list: an object marked for destruction gets no further turn, only
    // these two calls, in this order.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    GameObject *parent, *child;
    Make("p", &parent);
    Make("c", &child);
    child->transform().SetParent(&parent->transform());
    Ref<GameObject> weakChild = child;
    GameObject::Destroy(parent);
    // Nothing was called on the child itself. Marking the parent marks everything below it at
    // once.
    EXPECT_FALSE(weakChild);
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    GameObject* go = GameObject::Create("late");
    Ref<GameObject> weak = go;
    GameObject::Destroy(go, 0.5f);
    // 29 frames are 0.483 s and 31 are 0.517 s, on either side of the 0.5 s delay. Frame 30 falls
    // right on the limit, where rounding could decide either way, so it is not checked.
    Frames(29);
    EXPECT_TRUE(weak);
    Frames(2);
    EXPECT_FALSE(weak);
}

class Spawner : public Component {
    RUMBLE_COMPONENT(Spawner)
public:
    // Counts the updates. Only the first one, which finds 0 here, makes and destroys objects, so
    // later frames leave the scene as it is.
    int spawned = 0;
    void Update() override {
        // Objects made and destroyed during the update walk must neither crash it nor be updated now.
        if (spawned++ == 0) {
            GameObject* other = GameObject::Create("made-in-update");
            other->AddComponent<Recorder>()->tag = "new";
            if (GameObject* victim = GameObject::Find("victim")) GameObject::Destroy(victim);
        }
    }
};
RUMBLE_REGISTER_COMPONENT(Spawner);

TEST_F(LifecycleTest, ObjectsMadeOrDestroyedMidWalkAreSafe) {
    // Made before the victim, so the walk reaches the spawner first. In the other order the victim
    // would have had its Update before being destroyed.
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Make("victim");
    Frames(1);
    // The victim was destroyed before its turn: it never got its Update.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "victim.Update"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "new.Update"), 0);
    g_calls.clear();
    Frames(1);
    // The new object joins the walk one frame after it was made, and begins with Start like any
    // other.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "new.Start"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "new.Update"), 1);
}

TEST_F(LifecycleTest, LookupsFindByNamePathTypeAndDepth) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* deep = GameObject::Create("Target");
    GameObject* direct = GameObject::Create("Twin");
    GameObject* deepTwin = GameObject::Create("Twin");
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&a->transform());
    deep->transform().SetParent(&b->transform());
    deepTwin->transform().SetParent(&b->transform());
    // Attached to the root after A, so a depth-first walk in that order would meet the other Twin,
    // under A/B, first. Only a search level by level returns this one.
    direct->transform().SetParent(&root->transform());
    auto* rec = deep->AddComponent<Recorder>();

    EXPECT_EQ(GameObject::Find("Root/A/B/Target"), deep);
    EXPECT_EQ(GameObject::Find("Target"), deep);
    // A path given to a transform starts below it and leaves out its own name, unlike the path
    // from GameObject::Find above, which begins with Root.
    EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
    EXPECT_EQ(root->transform().Find("A/X"), nullptr);
    EXPECT_EQ(root->FindDeepChild("Target"), deep);
    EXPECT_EQ(root->FindDeepChild("Twin"), direct);  // the shallower one wins
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), rec);
    // The search upwards includes the object it starts from: the Recorder sits on deep itself.
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(), rec);
    EXPECT_EQ(GameObject::FindObjectOfType<Recorder>(), rec);
    EXPECT_EQ(deep->Path(), "Root/A/B/Target");
    // Switching off A hides all that lies below it. Lookups by name and by type then pass over
    // Target, unless the argument true asks for inactive objects as well.
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("Target"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), rec);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneSwitch) {
    SceneManager::RegisterScene("Other", nullptr);
    GameObject* kept = GameObject::Create("Keeper");
    GameObject* child = GameObject::Create("KeeperChild");
    child->transform().SetParent(&kept->transform());
    // Only the parent is marked. The child survives because it belongs to the parent's hierarchy.
    GameObject::DontDestroyOnLoad(kept);
    Ref<GameObject> weakTemp = GameObject::Create("Temp");
    Ref<GameObject> weakKept = kept, weakChild = child;
    SceneManager::LoadScene("Other");
    EXPECT_TRUE(weakTemp);  // the switch happens at the end of the frame
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
    EXPECT_FALSE(weakTemp);
    EXPECT_TRUE(weakKept);
    EXPECT_TRUE(weakChild);
}

TEST_F(LifecycleTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::RegisterScene("Next", nullptr);
    auto op = SceneManager::LoadSceneAsync("Next");
    // Cleared before the first frame, because a load that is allowed to activate may switch scenes
    // as soon as a frame ends. While it is held, ten frames do not move the progress past 0.9.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(SceneManager::GetActiveScene().name(), "Next");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

TEST_F(LifecycleTest, TransformsConvertBetweenLocalAndWorld) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    p->transform().SetPosition({1, 2, 3});
    p->transform().SetEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    // With false the child keeps its local values, so the position set next is measured in the
    // parent's space.
    c->transform().SetParent(&p->transform(), false);
    c->transform().SetLocalPosition({0, 0, 1});
    // Local +z of a parent turned 90 degrees about y points along world +x, scaled by 2.
    glm::vec3 w = c->transform().position();
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (1, 2,
    // 3), which gives (3, 2, 3).
    EXPECT_NEAR(w.x, 3.0f, 1e-5f);
    EXPECT_NEAR(w.y, 2.0f, 1e-5f);
    EXPECT_NEAR(w.z, 3.0f, 1e-5f);
    glm::vec3 back = p->transform().InverseTransformPoint(w);
    EXPECT_NEAR(back.z, 1.0f, 1e-5f);
    // Reparenting with world position kept leaves the world pose alone.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(c->transform().eulerAngles().y, 90.0f, 1e-3f);
    // A direction has length 1, so x is 1 here and not 2: the parent's scale does not enter into
    // it.
    glm::vec3 f = c->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
}

}  // namespace
