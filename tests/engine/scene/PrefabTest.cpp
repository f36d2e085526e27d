/*
 * Writes small JSON prefab files into a temporary resource folder, loads or instantiates them, and
 * checks the resulting objects and the logged errors. The unnamed-namespace types supply the data
 * side: a component with many kinds of field, a struct nested in it, and an asset it refers to by
 * path, each with a Reflect list that ties JSON keys to members. The fixture points Resources at
 * the temporary folder, so a test writes its files first and then loads them by path without the
 * extension. Loads are cached by path, which matters when a test rewrites a file.
 */
#include <filesystem>
#include <fstream>

#include "engine/SourcePaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Reflection.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

enum class Stance { Low, High };

struct Blow {
    float damage = 1.0f;
    std::string clip;
    static void Reflect(FieldList<Blow>& f) { f.Add("damage", &Blow::damage).Add("clip", &Blow::clip); }
};

// Loaded as an asset of its own from Sets/Jabs and shared by the components that name it. Only
// blows is listed in Reflect, so resourcePath is not among the JSON fields.
struct BlowSet {
    std::vector<Blow> blows;
    std::string resourcePath;
    static void Reflect(FieldList<BlowSet>& f) { f.Add("blows", &BlowSet::blows); }
};

}  // namespace

// Has to stand at global scope, between the two halves of the unnamed namespace. The text beside
// each value is what the JSON holds: "High" gives Stance::High, while "Mid" matches neither entry
// and is refused in the bad-file test.
RUMBLE_ENUM(Stance, {Stance::Low, "Low"}, {Stance::High, "High"});

namespace {

// Carries one field for each kind of value the loader must fill: plain numbers, text, an enum, a
// vector, a colour, a list, a nested struct, an asset and two sorts of reference. The initialisers
// are the defaults that remain when the JSON leaves a key out, so changing one can break an
// expectation below.
class Brawler : public Component {
    RUMBLE_COMPONENT(Brawler)
public:
    float speed = 2.0f;
    int lives = 3;
    bool angry = false;
    std::string nick = "none";
    Stance stance = Stance::Low;
    glm::vec3 offset{0.0f};
    Color tint = Color::White();
    std::vector<int> combo{1};
    Blow signature;
    Asset<BlowSet> blows;
    Ref<GameObject> hand;
    Ref<Brawler> buddy;
    bool awakeSawHand = false;

    // Records whether the reference was already set at this moment. If references were resolved
    // after Awake, the flag would stay false even though hand looks right later.
    void Awake() override { awakeSawHand = static_cast<bool>(hand); }

    // The strings here are the accepted JSON keys, so a misspelt "sped" is reported as an unknown
    // field of Brawler. A new field must be added here before a prefab can set it; awakeSawHand is
    // left out because Awake computes it.
    static void Reflect(FieldList<Brawler>& f) {
        f.Add("speed", &Brawler::speed)
            .Add("lives", &Brawler::lives)
            .Add("angry", &Brawler::angry)
            .Add("nick", &Brawler::nick)
            .Add("stance", &Brawler::stance)
            .Add("offset", &Brawler::offset)
            .Add("tint", &Brawler::tint)
            .Add("combo", &Brawler::combo)
            .Add("signature", &Brawler::signature)
            .Add("blows", &Brawler::blows)
            .Add("hand", &Brawler::hand)
            .Add("buddy", &Brawler::buddy);
    }
};
RUMBLE_REGISTER_COMPONENT(Brawler);

class PrefabTest : public EngineTest {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("rumble-prefab-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Resources::SetRoot(dir.string());
        // The second blow leaves out damage, so it must come out with the default 1.0 from Blow;
        // the first test checks exactly that.
        Write("Sets/Jabs", R"({"blows": [{"damage": 2.5, "clip": "Jab"}, {"clip": "Cross"}]})");
    }
    // Resources goes back to the source folder before the temporary one is deleted, so the root
    // does not name a removed folder.
    void TearDown() override {
        Resources::SetRoot(kSourceResources);
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // Takes a resource path such as "Sets/Jabs", adds .json and creates the folders in between.
    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the caller loads it.
    void Write(const std::string& path, const std::string& text) {
        auto file = dir / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(PrefabTest, InstanceTakesTheJsonValuesOverTheDefaults) {
    Write("Thug", R"({
      "name": "Thug", "layer": "Enemy", "position": [0, 0, 0],
      "components": [{"type": "Brawler", "speed": 4.5, "stance": "High", "tint": "#ff8000",
                      "combo": [1, 2, 3], "signature": {"damage": 7}, "blows": "Sets/Jabs",
                      "hand": "Body/HandR", "buddy": ""}],
      "children": [{"name": "Body", "position": [0, 1, 0],
                    "children": [{"name": "HandR", "position": [0.5, 0, 0], "active": false}]}]
    })");
    auto prefab = Resources::Load<Prefab>("Thug");
    ASSERT_TRUE(prefab);
    // Two instances of one prefab, at different depths, let the checks below tell what belongs to
    // each instance from what they share. The quaternion takes w first, so (1, 0, 0, 0) means no
    // rotation.
    GameObject* a = Instantiate(*prefab, {0, 0, 5}, glm::quat(1, 0, 0, 0));
    GameObject* b = Instantiate(*prefab, {0, 0, 9}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "Thug(Clone)");
    EXPECT_EQ(a->layer, LayerMask::NameToLayer("Enemy"));
    auto* br = a->GetComponent<Brawler>();
    ASSERT_TRUE(br);
    EXPECT_FLOAT_EQ(br->speed, 4.5f);
    EXPECT_EQ(br->lives, 3);  // left out: default kept
    EXPECT_EQ(br->stance, Stance::High);
    // The green part of "#ff8000" is hex 80, which is 128 out of 255.
    EXPECT_FLOAT_EQ(br->tint.g, 128.0f / 255.0f);
    EXPECT_EQ(br->combo, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(br->signature.damage, 7.0f);
    ASSERT_TRUE(br->blows);
    EXPECT_EQ(br->blows->blows.size(), 2u);
    EXPECT_FLOAT_EQ(br->blows->blows[1].damage, 1.0f);
    // Object references point into each instance's own tree, already in Awake.
    EXPECT_TRUE(br->awakeSawHand);
    // The conditional avoids dereferencing a null Find result, so a missing node fails the
    // comparison instead of crashing. HandR is inactive in the JSON, so this also needs the path
    // lookup to reach inactive children.
    EXPECT_EQ(br->hand.get(), a->transform().Find("Body/HandR") ? &a->transform().Find("Body/HandR")->gameObject() : nullptr);
    EXPECT_NE(br->hand.get(), b->GetComponent<Brawler>()->hand.get());
    EXPECT_EQ(br->buddy.get(), br);
    EXPECT_FALSE(br->hand->activeSelf());
    // The root is placed at z 5, and Body and HandR add 0 each, so the hand ends at 5 in world
    // space.
    EXPECT_NEAR(br->hand->transform().position().z, 5.0f, 1e-5f);
    // The asset is shared, not copied.
    EXPECT_EQ(br->blows.get(), b->GetComponent<Brawler>()->blows.get());
}

// A node with a "prefab" key brings in that file's contents, and the other keys on the node
// replace its own values. Here the child is found as "Left" rather than "Bat" and sits at x 1, yet
// still has Bat's component with nick "bat".
TEST_F(PrefabTest, NestedPrefabNodesTakeOverrides) {
    Write("Bat", R"({"name": "Bat", "components": [{"type": "Brawler", "nick": "bat"}]})");
    Write("Rack", R"({"name": "Rack", "children": [{"prefab": "Bat", "name": "Left", "position": [1, 0, 0]}]})");
    GameObject* rack = Instantiate("Rack", {0, 0, 0});
    ASSERT_TRUE(rack);
    Transform* left = rack->transform().Find("Left");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->gameObject().GetComponent<Brawler>()->nick, "bat");
    EXPECT_FLOAT_EQ(left->localPosition().x, 1.0f);
}

struct BadCase {
    const char* label;
    const char* json;
    const char* expected;  // a fragment the single error line must contain
};

TEST_F(PrefabTest, BadFilesAreRefusedWithTheFileAndJsonPath) {
    // Each row holds one mistake and the JSON path the error must give, with list positions
    // counted from 0: in [1, 2.5] the bad number is combo[1]. The object path "Body/Nowhere" is
    // also refused while loading, before an instance exists. The fragment for the unknown node key
    // stops after "name, layer", so it does not pin the rest of the list of known keys.
    const BadCase cases[] = {
        {"unknown type", R"({"components": [{"type": "Nope"}]})", "components[0].type: unknown component type 'Nope'"},
        {"unknown field", R"({"components": [{"type": "Brawler", "sped": 1}]})", "components[0].sped: unknown field of Brawler"},
        {"wrong type", R"({"components": [{"type": "Brawler", "lives": "three"}]})", "components[0].lives: expected a whole number, got a string"},
        {"bad enum", R"({"components": [{"type": "Brawler", "stance": "Mid"}]})", "components[0].stance: unknown enum name 'Mid'"},
        {"missing asset", R"({"components": [{"type": "Brawler", "blows": "Sets/Nothing"}]})", "components[0].blows: missing resource 'Sets/Nothing'"},
        {"bad nested", R"({"components": [{"type": "Brawler", "signature": {"damage": true}}]})", "components[0].signature.damage: expected a number"},
        {"bad list item", R"({"components": [{"type": "Brawler", "combo": [1, 2.5]}]})", "components[0].combo[1]: expected a whole number"},
        {"bad object path", R"({"components": [{"type": "Brawler", "hand": "Body/Nowhere"}]})", "components[0].hand: no object at path 'Body/Nowhere'"},
        {"unknown node key", R"({"nmae": "x"})", "nmae: unknown field of an object node (known: name, layer"},
        {"unknown layer", R"({"layer": "Heroes"})", "layer: unknown layer name 'Heroes'"},
        {"bad child", R"({"children": [{"position": [1, 2]}]})", "children[0].position: expected a list of 3 numbers"},
        {"not json", R"({"name": )", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Write("Bad", c.json);
        // All rows reuse the path "Bad", so the cache is emptied to make the load read the text
        // just written.
        Resources::ClearCache();
        // Created anew for each row, so the count below covers this row's load alone.
        LogCapture log;
        auto prefab = Resources::Load<Prefab>("Bad");
        EXPECT_FALSE(prefab);
        // Must be fatal, because the checks below index the first line. Exactly one line is
        // allowed: one mistake may not set off a chain of further errors.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find((dir / "Bad.json").string()), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(c.expected), std::string::npos) << log.Lines()[0].text;
        // Comes after the log checks, so a line logged by this second attempt does not disturb the
        // count.
        EXPECT_EQ(Instantiate("Bad", {0, 0, 0}), nullptr);
    }
}

TEST_F(PrefabTest, ResourcePathsStayInsideTheResourcesFolder) {
    LogCapture log;
    EXPECT_FALSE(Resources::Exists("../etc/passwd"));
    EXPECT_FALSE(Resources::Load<Prefab>("../Bad"));
    EXPECT_FALSE(Resources::Load<Prefab>("/etc/passwd"));
    // Three paths are tried but two messages are expected, which fits a quiet Exists and one
    // message from each Load.
    EXPECT_EQ(log.Count("not a resource path"), 2);
}

TEST_F(PrefabTest, LoadsAreCached) {
    Write("Once", R"({"name": "Once"})");
    auto a = Resources::Load<Prefab>("Once");
    // The file changes but the cache is not cleared, so getting the same object back shows that
    // the second load did not read it again.
    Write("Once", R"({"name": "Changed"})");
    auto b = Resources::Load<Prefab>("Once");
    EXPECT_EQ(a.get(), b.get());
}

}  // namespace
