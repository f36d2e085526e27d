// Every fighter, weapon and prop template builds into working objects with no error logged.
#include <filesystem>

#include "FighterFixture.h"
#include "engine/scene/Prefab.h"

namespace fighters_test {
namespace {

// Loads the game's JSON templates through the same calls that the game objects use, then inspects
// the resulting components, the log and the weapon lists held by gm. The first two tests clear the
// log, build everything and count errors afterwards, so a template that loads but complains still
// fails. The last test goes the other way: it feeds broken JSON from memory to the loader and
// reads the exception text. ResourcesIn finds templates on disk, so a new file is covered without
// touching the loops.
class TemplateTest : public FighterTest {
protected:
    int Errors() const {
        int n = 0;
        for (const auto& l : logs.Lines()) n += l.level == engine::LogLevel::Error;
        return n;
    }
    // Looks only at the folder itself, not at subfolders, and drops the extension because resource
    // paths are written without it: X.json in Props becomes "Props/X".
    static std::vector<std::string> ResourcesIn(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(engine::Resources::Root() + "/" + folder))
            if (e.path().extension() == ".json") out.push_back(folder + "/" + e.path().stem().string());
        // directory_iterator gives no fixed order. Sorting keeps spawn positions and the first
        // failure the same from run to run.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(TemplateTest, EveryFighterTemplateSetsUpWithItsSetsAndClipTable) {
    logs.Clear();
    CharacterControl* hero = MakeHero(-4.0f, "Fighters/StreetBrawler");
    CharacterControl* hero2 = MakeHero(-6.0f, "Fighters/Kickboxer");
    CharacterControl* thug = MakeEnemy(4.0f, 10.0f, kThug);
    CharacterControl* girl = MakeEnemy(6.0f, 10.0f, kGirl);
    // Runs before the errors are counted, so those logged while the fighters start up count too.
    Settle(5);
    EXPECT_EQ(Errors(), 0) << LogText();
    for (CharacterControl* c : {hero, hero2, thug, girl}) {
        // Leaves the test on a null fighter, which also protects the member checks after the loop.
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->_punches.empty()) << c->name();
        EXPECT_FALSE(c->_kicks.empty()) << c->name();
        EXPECT_TRUE(c->_reactions) << c->name();
        EXPECT_FALSE(c->_standingGrabs.empty()) << c->name();
        EXPECT_FALSE(c->_groundGrabs.empty()) << c->name();
        EXPECT_TRUE(c->_animatorOverrideController) << c->name();
        EXPECT_TRUE(c->LeftHandWeaponHolder && c->RightHandWeaponHolder) << c->name();
        EXPECT_TRUE(c->HitEffect && c->DefendEffect && c->DustEffectJump && c->DustEffectLand) << c->name();
        EXPECT_EQ(c->_state, AnimStates::IDLE) << c->name();
    }
    EXPECT_TRUE(hero->powerUpEffectLeft && hero->powerUpEffectRight);
    EXPECT_FALSE(thug->_enemyControl->_name.empty());
}

TEST_F(TemplateTest, EveryWeaponAndPropBuildsAndRegisters) {
    logs.Clear();
    // z grows before each use, so weapons stand at -18, -16 and so on. Twelve of them end at 4,
    // and the first prop follows at 6.
    float z = -20.0f;
    std::vector<Weapons*> weapons;
    for (const std::string& path : ResourcesIn("GameWeapons")) {
        engine::GameObject* go = engine::Instantiate(path, glm::vec3(0.0f, 0.1f, z += 2.0f));
        ASSERT_NE(go, nullptr) << path << "\n" << LogText();
        ASSERT_NE(go->GetComponent<Weapons>(), nullptr) << path;
        weapons.push_back(go->GetComponent<Weapons>());
    }
    // Adding or removing a weapon template means changing this number.
    EXPECT_EQ(weapons.size(), 12u);
    for (const std::string& path : ResourcesIn("Props")) {
        BreakableObj* p = MakeProp(path, glm::vec3(2.0f, 0.0f, z += 2.0f));
        ASSERT_NE(p, nullptr) << path;
        EXPECT_TRUE(p->_breakeGfx) << path;
        EXPECT_EQ(p->_spawnChance, 30.0f) << path;
    }
    Frames(2);
    // Equal counts mean that every weapon registered and that building the props added none of
    // their own.
    EXPECT_EQ(gm->_allWeapons.size(), weapons.size());
    EXPECT_EQ(gm->_availableWeapons.size(), weapons.size());
    for (Weapons* w : weapons) {
        EXPECT_FALSE(w->_weaponAttacks.empty()) << w->gameObject().name;
        // A held weapon with no uses left is thrown by the next punch instead of swung, so a
        // template must start above zero.
        EXPECT_GT(w->_useCount, 0) << w->gameObject().name;
    }
    EXPECT_EQ(Errors(), 0) << LogText();
}

// Templates that would leave a fight hanging are refused when they load, naming the file and the
// field: an empty grab pool, a grab without steps or starting past its last, a weapon without strikes.
TEST_F(TemplateTest, TemplatesThatWouldHangAFightAreRefusedAtLoad) {
    // A complete step, so a row that uses it can fail only for its other field.
    const engine::Json step = {{"Attack", "Animations/Fighter/Clips/Grab_Clinch_1_Attack"},
                               {"Reaction", "Animations/Fighter/Clips/Grab_Clinch_1_Reaction"}};
    // One broken template, with the field name and the phrase that the error text must contain.
    struct Case {
        const char* name;
        bool prefab;  // a prefab with a component, else a grab set asset
        engine::Json json;
        const char* field;
        const char* why;
    };
    // The index rows sit just outside the range: with a single step only index 0 is valid, so 1 is
    // refused, as is -1.
    const Case cases[] = {
        {"empty_standing_grabs", true,
         {{"name", "F"}, {"components", {{{"type", "CharacterControl"}, {"_standingGrabs", engine::Json::array()}}}}},
         "_standingGrabs", "at least one grab"},
        {"empty_ground_grabs", true,
         {{"name", "F"}, {"components", {{{"type", "CharacterControl"}, {"_groundGrabs", engine::Json::array()}}}}},
         "_groundGrabs", "at least one grab"},
        {"weapon_without_strikes", true,
         {{"name", "W"}, {"components", {{{"type", "Weapons"}, {"_weaponAttacks", engine::Json::array()}}}}},
         "_weaponAttacks", "at least one strike"},
        {"grab_without_steps", false, {{"_grabbCombos", engine::Json::array()}}, "_grabbCombos", "at least one step"},
        {"grab_starting_past_its_steps", false, {{"_grabbCombos", {step}}, {"_comboInd", 1}}, "_comboInd", "outside"},
        {"grab_with_a_negative_step", false, {{"_comboInd", -1}}, "_comboInd", "outside"},
        {"grab_step_without_a_clip", false, {{"_grabbCombos", {{{"Attack", step["Attack"]}}}}}, "_grabbCombos",
         "no Reaction clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("Bad/") + c.name + ".json";
        // The path only labels the messages. The JSON itself comes from the table.
        engine::LoadContext ctx(file);
        // Stays empty when nothing is thrown, which is how an accepted template is detected below.
        std::string message;
        try {
            if (c.prefab) {
                engine::Prefab::LoadAsset(c.json, ctx);
            } else {
                // A grab set is an asset and not a component, so its fields are read straight into
                // a local object.
                GrabSet g;
                engine::ReadFields(engine::FieldsOf<GrabSet>(), &g, c.json, ctx, "GrabSet");
            }
        } catch (const engine::ResourceError& e) {
            message = e.what();
        }
        ASSERT_FALSE(message.empty()) << "accepted";
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find(c.field), std::string::npos) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
    // The game's own grab sets pass.
    for (const std::string& path : ResourcesIn("Fighters/Sets")) {
        // The folder name has no "Grab" in it, so the file name alone decides. The match is
        // case-sensitive.
        if (path.find("Grab") == std::string::npos) continue;
        // Guards against load checks so strict that they refuse real data.
        EXPECT_TRUE(engine::Resources::Load<GrabSet>(path)) << path;
    }
}

}  // namespace
}  // namespace fighters_test
