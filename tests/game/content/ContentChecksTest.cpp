// Checks over the whole fighter content: the state machine against the names the fighter code
// uses, every state's way back to idle, the clip events each kind of clip needs, and strict
// loading of every resource the content generator writes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"
#include "game/core/Config.h"
#include "game/fighters/FighterTypes.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

// Given relative to the resources root and without ".json", the same form ResourcesUnder returns.
const char* kController = "Animations/Fighter/FighterController";

// Throws when the controller is missing or malformed, so a test fails at the load and never goes
// on with a null pointer.
std::shared_ptr<const AnimatorController> Controller() { return Resources::LoadOrThrow<AnimatorController>(kController); }

// Layer 0 holds the full-body states and layer 1 the carry pose. at() throws if the controller has
// no layers at all.
const AnimatorLayer& BaseLayer() { return Controller()->layers.at(0); }

std::shared_ptr<const AnimationClip> Clip(const ClipRef& ref) { return ref.ptr; }

// Gives the first event with that function name, or null when the clip has none. The pointer leads
// into the clip's own event list, so it is good only while the clip is alive.
const AnimationEvent* FindEvent(const AnimationClip& clip, std::string_view fn) {
    for (const auto& e : clip.events)
        if (e.functionName == fn) return &e;
    return nullptr;
}

/// Every resource path (without ".json") under the given folders of resources/.
std::vector<std::string> ResourcesUnder(std::initializer_list<const char*> folders) {
    std::vector<std::string> out;
    const fs::path root = kSourceResources;
    for (const char* f : folders) {
        fs::path dir = root / f;
        // A missing folder adds nothing and raises no error, so a caller that needs files there
        // must check the result for being empty or too short.
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            // generic_string uses forward slashes on every platform; the prefix tests and slash
            // counts on these paths depend on that.
            std::string rel = fs::relative(e.path(), root).generic_string();
            // Drops the five characters of ".json": "Fighters/Kickboxer.json" becomes
            // "Fighters/Kickboxer", which is what the resource loader takes.
            out.push_back(rel.substr(0, rel.size() - 5));
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the order of checks and failures
    // the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Searching backwards from position 0 can match only at the start, so this tests the prefix
// without scanning the rest of the string.
bool StartsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

/// The fighter templates: prefabs directly under Fighters/ and Fighters/Enemies/.
std::vector<std::string> FighterTemplates() {
    std::vector<std::string> out;
    for (const auto& p : ResourcesUnder({"Fighters"})) {
        // The slash count tells the depth: "Fighters/Kickboxer" has one and is a template, while
        // "Fighters/Male/Reactions" has two and is passed over. Enemies also have two, so they are
        // let in by their folder.
        auto slash = std::count(p.begin(), p.end(), '/');
        if (slash == 1 || StartsWith(p, "Fighters/Enemies/")) out.push_back(p);
    }
    return out;
}

// Listed by hand because these prefabs sit directly in the resources root, with no folder of their
// own to scan. A new effect prefab is checked for strict loading only once its name is added here.
const std::vector<std::string>& EffectPrefabs() {
    static const std::vector<std::string> v{"HitEffect", "DefendEffect", "DustEffectJump", "DustEffectLand",
                                            "PowerUpEffect", "HealthBuffEffect", "Crate"};
    return v;
}

/// The JSON of one component of a prefab's root, by type (null when it has none).
Json ComponentJson(const Json& node, std::string_view type) {
    if (!node.contains("components")) return nullptr;
    // The first component of the type wins, and a component without a "type" entry reads as an
    // empty name and is skipped.
    for (const auto& c : node["components"])
        if (c.value("type", "") == type) return c;
    // Becomes a JSON null, which is why callers test is_object() before they index into the
    // result.
    return nullptr;
}

Json ReadResourceJson(const std::string& path) { return Resources::ReadJson(path); }

// Points the resource system at the source tree, so the tests judge the content as it is checked
// in.
class FighterContentTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the root chosen below is the one that stays in force.
        EngineTest::SetUp();
        Resources::SetRoot(kSourceResources);
        // Without this, a resource loaded by an earlier test, perhaps from another root, could be
        // judged in place of the file in the source tree.
        Resources::ClearCache();
    }
};

// ---------------------------------------------------------------- names the fighter code uses

struct Param {
    const char* name;
    AnimatorParameterType type;
};

// The animation contract: every parameter the fighter code and the controllers write or read.
const Param kContractParameters[] = {
    {"Speed", AnimatorParameterType::Float}, {"GroundDist", AnimatorParameterType::Float},
    {"IdleSpeed", AnimatorParameterType::Float}, {"WalkSpeed", AnimatorParameterType::Float},
    {"AttackSpeed", AnimatorParameterType::Float}, {"ReactionSpeed", AnimatorParameterType::Float},
    {"DieSpeed", AnimatorParameterType::Float}, {"LiftSpeed", AnimatorParameterType::Float},
    {"PickHand", AnimatorParameterType::Float},
    {"IdleMirror", AnimatorParameterType::Bool}, {"WalkMirror", AnimatorParameterType::Bool},
    {"AttackMirror", AnimatorParameterType::Bool}, {"ReactionMirror", AnimatorParameterType::Bool},
    {"DieMirror", AnimatorParameterType::Bool}, {"LiftMirror", AnimatorParameterType::Bool},
    {"PowerUpMirror", AnimatorParameterType::Bool}, {"Jump", AnimatorParameterType::Bool},
    {"Col2Ground", AnimatorParameterType::Bool}, {"JumpAttacking", AnimatorParameterType::Bool},
    {"KnockingDown", AnimatorParameterType::Bool}, {"StandUp", AnimatorParameterType::Bool},
    {"Death", AnimatorParameterType::Bool}, {"Defence", AnimatorParameterType::Bool},
    {"Grab", AnimatorParameterType::Bool},
    {"Attack", AnimatorParameterType::Trigger}, {"Reaction", AnimatorParameterType::Trigger},
    {"Die", AnimatorParameterType::Trigger}, {"Lift", AnimatorParameterType::Trigger},
    {"KnockDown", AnimatorParameterType::Trigger}, {"PickUp", AnimatorParameterType::Trigger},
    {"Throw", AnimatorParameterType::Trigger}, {"PowerUp", AnimatorParameterType::Trigger},
};

// The first six are driven through SetAnimationState-style names with their own Speed and Mirror
// parameters in the table above; GrabIdle and LiftLayer have neither.
const char* kContractSlots[] = {"Idle", "Walk", "Attack", "Reaction", "Die", "Lift", "GrabIdle", "LiftLayer"};

// The kind is compared as well as the name, since a parameter found as a Bool where a Trigger is
// expected would stay set and not be used up by a transition.
TEST_F(FighterContentTest, StateMachineHasEveryContractParameterWithItsKind) {
    auto c = Controller();
    for (const auto& p : kContractParameters) {
        int i = c->FindParameter(p.name);
        // Stops the test on a missing name, because the index is used on the next line to read the
        // parameter's type.
        ASSERT_GE(i, 0) << "state machine lacks parameter " << p.name;
        EXPECT_EQ(c->parameters[static_cast<size_t>(i)].type, p.type) << p.name;
    }
}

TEST_F(FighterContentTest, StateMachineHasEveryContractSlot) {
    auto c = Controller();
    for (const char* s : kContractSlots) EXPECT_GE(c->FindSlot(s), 0) << "state machine lacks slot " << s;
    // The carry pose lives on the second layer, as the fighter code weights layer 1.
    ASSERT_GE(c->layers.size(), 2u);
    // "LiftLayer" is the name of both a slot and a state, and the state has to be on the second
    // layer for the layer's weight to govern it.
    EXPECT_GE(c->layers[1].FindState("LiftLayer"), 0);
    // With a weight of zero the carry pose has no effect on a fighter until the weight is raised.
    EXPECT_FLOAT_EQ(c->layers[1].defaultWeight, 0.0f);
    EXPECT_FALSE(c->layers[1].mask.empty()) << "the carry layer must drive the upper body only";
}

/// Every string literal the fighter code passes to an animator call, with the call's name.
std::vector<std::pair<std::string, std::string>> AnimatorNamesInFighterCode() {
    // Group 1 is the call and group 2 its first argument, matched only when that is a string
    // literal: SetAnimBool("Jump", true) gives "SetAnimBool" and "Jump". Names passed in variables
    // are not seen. The word boundary keeps a short name such as SetBool from matching inside a
    // longer identifier, and the "re" delimiter is needed because the pattern itself contains a
    // closing bracket followed by a quote.
    static const std::regex call(
        R"re(\b(SetAnimationState|SetAnimTrigger|SetAnimBool|SetAnimFloat|SetTrigger|ResetTrigger|SetBool|GetBool|SetFloat|GetFloat|SetClip|SetSlotClip|SetSlot)\s*\(\s*"([^"]+)")re");
    std::vector<std::pair<std::string, std::string>> out;
    // Only the fighters drive the fighter's state machine; the interface's animators have their own.
    for (const char* folder : {"game/fighters"}) {
        fs::path dir = fs::path(kSourceDir) / folder;
        if (!fs::exists(dir)) continue;
        // Only the folder itself is read, not its subfolders; fighter sources moved deeper would
        // drop out of the scan.
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string text = ss.str();
            // A default-constructed iterator marks the end. The matches refer into `text`, so
            // their strings are copied out before it goes out of scope.
            for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
                out.emplace_back((*it)[1].str(), (*it)[2].str());
        }
    }
    return out;
}

TEST_F(FighterContentTest, EverySlotAndParameterTheFighterCodeAddressesExists) {
    auto c = Controller();
    const auto names = AnimatorNamesInFighterCode();
    // The scan must see the fighter's slot calls, or this check would pass on nothing.
    ASSERT_TRUE(std::any_of(names.begin(), names.end(), [](const auto& n) { return n.first == "SetAnimationState"; }));
    for (const auto& [fn, name] : names) {
        // One literal stands for four things here: SetAnimationState("Attack") needs the slot
        // Attack, the parameters AttackSpeed and AttackMirror, and the parameter Attack that sets
        // it off.
        if (fn == "SetAnimationState") {
            EXPECT_GE(c->FindSlot(name), 0) << fn << "(\"" << name << "\"): no such slot";
            EXPECT_GE(c->FindParameter(name + "Speed"), 0) << fn << "(\"" << name << "\"): no " << name << "Speed";
            EXPECT_GE(c->FindParameter(name + "Mirror"), 0) << fn << "(\"" << name << "\"): no " << name << "Mirror";
            EXPECT_GE(c->FindParameter(name), 0) << fn << "(\"" << name << "\"): no trigger " << name;
        } else if (fn == "SetClip" || fn == "SetSlotClip" || fn == "SetSlot") {
            EXPECT_GE(c->FindSlot(name), 0) << fn << "(\"" << name << "\"): no such slot";
        } else {
            // The remaining calls address a parameter by name. Only its existence is checked here;
            // the kinds are covered by the contract table.
            EXPECT_GE(c->FindParameter(name), 0) << fn << "(\"" << name << "\"): no such parameter";
        }
    }
}

// ---------------------------------------------------------------- back to idle

/// States whose entry hands the fighter back to IDLE: the StateMachineScr hook, or ChangeState
/// writing IDLE.
bool ReturnsToIdle(const AnimatorState& s) {
    for (const auto& b : s.behaviours) {
        const auto& type = b->GetType();
        // This hook counts by its presence alone, whereas ChangeState counts only if the value it
        // is set to write is IDLE.
        if (type.name == "StateMachineScr") return true;
        if (type.name == "ChangeState") {
            // The target state is read through reflection, so the test needs no access to the
            // behaviour's class. If the field is renamed, f stays null and the state no longer
            // counts as returning to idle.
            const FieldInfo* f = nullptr;
            for (const auto& fi : type.fields)
                if (fi.name == "_animStates") f = &fi;
            // The field's own writer turns the value into JSON, so the comparison is with the name
            // that appears in the content, not with a number.
            if (f && f->write(type.selfConst(b.get())) == Json("IDLE")) return true;
        }
    }
    return false;
}

// Works backwards from the states that hand over to idle, marking whatever leads to them, then
// checks separately that each state can be entered.
TEST_F(FighterContentTest, IdleCanBeReachedFromEveryStateThroughItsOwnTransitions) {
    const AnimatorLayer& layer = BaseLayer();
    const size_t n = layer.states.size();
    std::vector<bool> reaches(n, false);
    for (size_t i = 0; i < n; ++i) reaches[i] = ReturnsToIdle(layer.states[i]);
    // With no state to start from, each state would be reported below; stopping here leaves a
    // single failure that names the cause.
    ASSERT_TRUE(std::any_of(reaches.begin(), reaches.end(), [](bool b) { return b; }));
    // Backward closure: a state reaches idle when one of its transitions leads to one that does.
    for (bool changed = true; changed;) {
        // Passes repeat until one of them marks nothing. With states in the order A, B, C, where A
        // leads to B, B to C, and C returns to idle, the first pass marks B, the second marks A
        // and the third ends the loop.
        changed = false;
        for (size_t i = 0; i < n; ++i) {
            if (reaches[i]) continue;
            // Only the state's own transitions are followed. A way out through an any-state
            // transition does not count, since it needs an outside trigger such as a new blow. A
            // negative destination is passed over, as it cannot serve as an index.
            for (const auto& t : layer.states[i].transitions)
                if (t.destination >= 0 && reaches[static_cast<size_t>(t.destination)]) {
                    reaches[i] = changed = true;
                    break;
                }
        }
    }
    for (size_t i = 0; i < n; ++i) EXPECT_TRUE(reaches[i]) << "state " << layer.states[i].name << " never returns to IDLE";
    // Every state some transition leads to is itself reachable (nothing is authored and left unused).
    std::vector<bool> used(n, false);
    // The default state is entered at the start without a transition, so it is marked by hand.
    used[static_cast<size_t>(layer.defaultState)] = true;
    for (const auto& s : layer.states)
        for (const auto& t : s.transitions) used[static_cast<size_t>(t.destination)] = true;
    // Any-state transitions do count as ways in, though they did not count as ways back to idle
    // above.
    for (const auto& t : layer.anyStateTransitions) used[static_cast<size_t>(t.destination)] = true;
    for (size_t i = 0; i < n; ++i) EXPECT_TRUE(used[i]) << "state " << layer.states[i].name << " is never entered";
}

TEST_F(FighterContentTest, EveryStateHookIsAttachedWhereTheFighterExpectsIt) {
    const AnimatorLayer& layer = BaseLayer();
    std::map<std::string, std::vector<std::string>> hooks;  // hook type -> states
    for (const auto& s : layer.states)
        for (const auto& b : s.behaviours) hooks[b->GetType().name].push_back(s.name);
    // Indexing the map creates an empty list for a hook no state carries, so a missing hook fails
    // the check below and does not throw.
    for (const char* h : {"StateMachineScr", "ChangeState", "JumpState", "KnockDownState", "PoweringUpScr"})
        EXPECT_FALSE(hooks[h].empty()) << "no state carries " << h;
    auto c = Controller();
    // The hooks sit on the states that the matching triggers and bools lead to.
    auto enteredBy = [&](const char* param) {
        std::set<std::string> out;
        int p = c->FindParameter(param);
        auto scan = [&](const AnimatorTransition& t) {
            // Only conditions that require the parameter to be set are taken. A transition taken
            // when "Jump" is cleared leads out of the jump, and its target needs no jump hook.
            for (const auto& cond : t.conditions)
                if (cond.parameter == p && cond.mode == AnimatorConditionMode::If)
                    out.insert(layer.states[static_cast<size_t>(t.destination)].name);
        };
        for (const auto& t : layer.anyStateTransitions) scan(t);
        for (const auto& s : layer.states)
            for (const auto& t : s.transitions) scan(t);
        return out;
    };
    // Checked in one direction: a state entered by "Jump" must carry JumpState, but the hook may
    // also sit on states entered in other ways.
    for (const auto& s : enteredBy("Jump"))
        EXPECT_NE(std::find(hooks["JumpState"].begin(), hooks["JumpState"].end(), s), hooks["JumpState"].end()) << s;
    for (const auto& s : enteredBy("PowerUp"))
        EXPECT_NE(std::find(hooks["PoweringUpScr"].begin(), hooks["PoweringUpScr"].end(), s), hooks["PoweringUpScr"].end()) << s;
    // For these triggers it is enough that some transition uses them; which hook their states
    // carry is not checked here.
    EXPECT_FALSE(enteredBy("KnockDown").empty());
    EXPECT_FALSE(enteredBy("Die").empty());
    EXPECT_FALSE(enteredBy("PickUp").empty());
    // The held fighter and the grabber must never pass a state that hands them back to idle
    // while the grab lasts: the hold state has no return hook.
    int grabIdle = layer.FindState("GrabIdle");
    ASSERT_GE(grabIdle, 0);
    EXPECT_FALSE(ReturnsToIdle(layer.states[static_cast<size_t>(grabIdle)]));
}

// ---------------------------------------------------------------- clips and their events

struct ClipUse {
    std::string where;
    ClipRef clip;
};

// When `names` is given it is filled in step with the result, so names[i] is the path of the set
// at index i and can label a failure.
std::vector<std::shared_ptr<const AttackSet>> FighterAttackSets(std::vector<std::string>* names = nullptr) {
    std::vector<std::shared_ptr<const AttackSet>> out;
    for (const auto& p : ResourcesUnder({"Fighters/Male", "Fighters/Female"})) {
        // Reaction sets share these folders but are another record type, so loading one as an
        // AttackSet would be wrong. "Reactions" has nine characters, and the length is tested
        // first because substr throws when its start lies past the end of the string.
        if (p.size() >= 9 && p.substr(p.size() - 9) == "Reactions") continue;
        out.push_back(Resources::LoadOrThrow<AttackSet>(p));
        if (names) names->push_back(p);
    }
    return out;
}

// Taken from the game's own weapon list, so a name listed there without a prefab fails in the
// tests that read it.
std::vector<std::string> WeaponPaths() {
    std::vector<std::string> out;
    for (auto n : Config::WeaponNames) out.push_back("GameWeapons/" + std::string(n));
    return out;
}

/// The component JSON of a weapon or prop prefab, loaded through the records the game uses.
template <class R>
R RecordFrom(const Json& j) {
    R r;
    // "test" only fills the place of a resource path, since the JSON handed in has already been
    // cut out of its file.
    LoadContext ctx("test");
    Serializer<R>::Read(j, r, ctx);
    return r;
}

// Checks the timing and reach of one blow. The ASSERTs leave only this function, so the caller's
// loop still goes on to the next attack.
void ExpectStrike(const AttackO& a, const std::string& where, bool jump) {
    auto clip = Clip(a.Attack._animation);
    ASSERT_TRUE(clip) << where << ": no clip";
    const AnimationEvent* hit = FindEvent(*clip, "Check4Hit");
    ASSERT_TRUE(hit) << where << " (" << clip->name << "): a strike clip without Check4Hit";
    // Wind-up before the contact frame, recovery after it.
    EXPECT_GE(hit->time, 0.06f) << where << " (" << clip->name << "): no wind-up before the contact";
    // A jump attack is let off both the recovery time and the AttackLock event; it still needs its
    // wind-up, contact and hit box.
    if (!jump) {
        // Together with the wind-up this sets a window: in a clip of 0.8 seconds the contact must
        // fall between 0.06 and 0.68.
        EXPECT_LE(hit->time, clip->length - 0.12f) << where << " (" << clip->name << "): no recovery after the contact";
        const AnimationEvent* lock = FindEvent(*clip, "AttackLock");
        ASSERT_TRUE(lock) << where << " (" << clip->name << "): needs AttackLock";
        // Strictly later than the contact; both events at the same time would fail.
        EXPECT_GT(lock->time, hit->time) << where << ": the lock must hold until the blow has landed";
    }
    EXPECT_GT(a.CollSize.x, 0.5f) << where << ": hit box reach";
    EXPECT_GT(a.CollSize.y, 0.2f) << where << ": hit box height";
}

TEST_F(FighterContentTest, EveryStrikeClipWindsUpFiresCheck4HitAndRecovers) {
    std::vector<std::string> names;
    auto sets = FighterAttackSets(&names);
    ASSERT_FALSE(sets.empty());
    for (size_t s = 0; s < sets.size(); ++s) {
        ASSERT_FALSE(sets[s]->_attacks.empty()) << names[s];
        for (size_t i = 0; i < sets[s]->_attacks.size(); ++i) {
            const AttackO& a = sets[s]->_attacks[i];
            // Jump attacks are told apart by the type stored in the record, while the weapon
            // attacks below are all held to the grounded rules.
            ExpectStrike(a, names[s] + "[" + std::to_string(i) + "]", a._attackType == AttackType::JumpAttack);
        }
    }
    for (const auto& w : WeaponPaths()) {
        // Weapons are read as raw JSON and single fields passed through the serializer, so no
        // prefab has to be instantiated for this check.
        const Json weapon = ComponentJson(ReadResourceJson(w), "Weapons");
        ASSERT_TRUE(weapon.is_object()) << w;
        const Json* comp = &weapon;
        auto attacks = RecordFrom<std::vector<AttackO>>((*comp)["_weaponAttacks"]);
        ASSERT_FALSE(attacks.empty()) << w;
        for (size_t i = 0; i < attacks.size(); ++i) ExpectStrike(attacks[i], w + " attack " + std::to_string(i), false);
        // A throw is not measured as a strike, so it needs no Check4Hit or AttackLock here, only
        // the event that releases the weapon.
        auto thr = RecordFrom<AttackO>((*comp)["_throwAttack"]);
        auto clip = Clip(thr.Attack._animation);
        ASSERT_TRUE(clip) << w;
        EXPECT_TRUE(FindEvent(*clip, "ThrowWeapon")) << w << ": the throw never lets go of the weapon";
    }
}

TEST_F(FighterContentTest, CombosHaveThreeBlowsEndingInAHeavyOne) {
    for (const char* build : {"Male", "Female"}) {
        // One template stands in for each build. The comparison goes through std::string because
        // comparing two char pointers would compare addresses, not text.
        const Json cc = ComponentJson(ReadResourceJson(build == std::string("Male") ? "Fighters/StreetBrawler"
                                                                                       : "Fighters/Kickboxer"),
                                       "CharacterControl");
        // An ASSERT inside the lambda returns from the lambda alone, so a failure in the punches
        // does not keep the kicks from being checked.
        auto check = [&](const char* field, size_t minSets) {
            ASSERT_GE(cc[field].size(), minSets) << build << " " << field;
            // The fields hold resource paths, not the sets themselves, so each entry is loaded
            // before its blows are counted.
            for (const auto& path : cc[field]) {
                auto set = Resources::LoadOrThrow<AttackSet>(path.get<std::string>());
                EXPECT_TRUE(set->_comboStyle) << path;
                ASSERT_GE(set->_attacks.size(), 3u) << path;
                // back() is only valid on a list that is not empty, which the size check just
                // before guarantees.
                const AttackO& last = set->_attacks.back();
                EXPECT_TRUE(last._poweredAttack || last._knockDown) << path << ": a combo ends in a heavy blow";
            }
        };
        check("_punches", 3);
        check("_kicks", 2);
    }
}

TEST_F(FighterContentTest, ReactionSetsFillAllEighteenListsAndVaryTheCommonOnes) {
    for (const char* path : {"Fighters/Male/Reactions", "Fighters/Female/Reactions"}) {
        auto r = Resources::LoadOrThrow<ReactionSet>(path);
        // The pointers lead into the set owned by `r`, which stays alive for the whole pass. The
        // names are written out beside them so that a failure says which list is at fault. A list
        // added to ReactionSet is checked only once it is entered here.
        const std::vector<std::pair<const char*, const std::vector<AnimationO>*>> lists{
            {"_leftFaceWeak", &r->_leftFaceWeak},   {"_rightFaceWeak", &r->_rightFaceWeak},
            {"_leftFaceHeavy", &r->_leftFaceHeavy}, {"_rightFaceHeavy", &r->_rightFaceHeavy},
            {"_leftBodyWeak", &r->_leftBodyWeak},   {"_rightBodyWeak", &r->_rightBodyWeak},
            {"_leftBodyHeavy", &r->_leftBodyHeavy}, {"_rightBodyHeavy", &r->_rightBodyHeavy},
            {"_leftLegWeak", &r->_leftLegWeak},     {"_rightLegWeak", &r->_rightLegWeak},
            {"_leftLegHeavy", &r->_leftLegHeavy},   {"_rightLegHeavy", &r->_rightLegHeavy},
            {"_ground", &r->_ground},               {"_leftFaceEskiv", &r->_leftFaceEskiv},
            {"_rightFaceEskiv", &r->_rightFaceEskiv}, {"_diesGround", &r->_diesGround},
            {"_diesStandingUp", &r->_diesStandingUp}, {"_diesStand", &r->_diesStand}};
        for (const auto& [name, list] : lists) {
            // An empty list ends the test, so the checks further down can take it that each list
            // has at least one entry.
            ASSERT_FALSE(list->empty()) << path << " " << name;
            for (const auto& a : *list) EXPECT_TRUE(a._animation) << path << " " << name;
        }
        // The blows a player lands most often must not look the same every time.
        for (const auto* l : {&r->_leftFaceWeak, &r->_rightFaceWeak, &r->_leftBodyWeak, &r->_rightBodyWeak, &r->_ground})
            EXPECT_GE(l->size(), 2u) << path;
        // Dodges play in the attack slot with the lock set: they must release it.
        for (const auto* l : {&r->_leftFaceEskiv, &r->_rightFaceEskiv})
            for (const auto& a : *l) EXPECT_TRUE(FindEvent(*a._animation.ptr, "AttackLock")) << a._animation.path;
        for (const auto* l : {&r->_diesGround, &r->_diesStandingUp, &r->_diesStand})
            for (const auto& a : *l) EXPECT_FALSE(a._animation->loop) << a._animation.path << ": a death ends and stays";
    }
}

TEST_F(FighterContentTest, GrabsHaveThreeStepsAnEscapeAndTheirEvents) {
    for (const char* tpl : {"Fighters/StreetBrawler", "Fighters/Kickboxer"}) {
        const Json cc = ComponentJson(ReadResourceJson(tpl), "CharacterControl");
        // At least two grabs on a standing opponent and one on a fallen one, for both builds.
        EXPECT_GE(cc["_standingGrabs"].size(), 2u) << tpl;
        EXPECT_GE(cc["_groundGrabs"].size(), 1u) << tpl;
        std::vector<std::string> grabs;
        // Standing and ground grabs are put in one list because the same rules hold for both.
        for (const auto& g : cc["_standingGrabs"]) grabs.push_back(g);
        for (const auto& g : cc["_groundGrabs"]) grabs.push_back(g);
        for (const auto& path : grabs) {
            auto g = Resources::LoadOrThrow<GrabSet>(path);
            // Three is the minimum; a longer chain is allowed, and each of its steps is checked.
            ASSERT_GE(g->_grabbCombos.size(), 3u) << path;
            EXPECT_GT(g->_releaseTime, 0.2f) << path << ": no time to press for the next step";
            EXPECT_GT(g->_grapPosition, 0.3f) << path;
            for (const auto& step : g->_grabbCombos) {
                // Attacker and victim play separate clips, so a step lacking either would leave
                // one of the two without a movement.
                ASSERT_TRUE(step.Attack && step.Reaction) << path;
                // Both events are looked for in the attacker's clip; nothing is required of the
                // victim's clip but that it exists.
                const AnimationEvent* hit = FindEvent(*step.Attack.ptr, "GrabHit");
                const AnimationEvent* end = FindEvent(*step.Attack.ptr, "GrabReaction");
                ASSERT_TRUE(hit && end) << step.Attack.path << ": a grab step needs GrabHit and GrabReaction";
                // The hit must come strictly first: GrabHit at 0.3 and GrabReaction at 0.5 pass,
                // the same time for both fails.
                EXPECT_LT(hit->time, end->time) << step.Attack.path;
                // Each step also needs an idle clip for both fighters, not only the last one.
                EXPECT_TRUE(step.AttackIdle && step.ReactionIdle) << path;
            }
            EXPECT_TRUE(g->_escape.Attack && g->_escape.Reaction) << path << ": no escape clips";
        }
        // Unlike the grabs, which are paths to files of their own, the missed grab is a record
        // written inside the component, so it is read through RecordFrom.
        auto miss = RecordFrom<AnimationO>(cc["_grabEmpty"]);
        ASSERT_TRUE(miss._animation) << tpl;
        EXPECT_TRUE(FindEvent(*miss._animation.ptr, "AttackLock")) << "the missed grab must release the lock";
    }
}

TEST_F(FighterContentTest, PropsLiftIntoTheHandCarryAndThrow) {
    for (const auto& path : ResourcesUnder({"Props"})) {
        const Json prop = ComponentJson(ReadResourceJson(path), "BreakableObj");
        ASSERT_TRUE(prop.is_object()) << path;
        const Json* b = &prop;
        // Three clips make up the sequence: the lift, the carry pose laid over walking, and the
        // throw. All three have to resolve before their events are looked at.
        auto lift = RecordFrom<AnimationO>((*b)["_liftAnimation"]);
        auto carry = RecordFrom<AnimationO>((*b)["_liftOwerWriteAnimation"]);
        auto thr = RecordFrom<AttackO>((*b)["_throwAttack"]);
        ASSERT_TRUE(lift._animation && carry._animation && thr.Attack._animation) << path;
        const AnimationEvent* lifting = FindEvent(*lift._animation.ptr, "Lifting");
        const AnimationEvent* lifted = FindEvent(*lift._animation.ptr, "Lifted");
        ASSERT_TRUE(lifting && lifted) << path;
        // The order matters within the one clip: the two events may not fire together or the wrong
        // way round.
        EXPECT_LT(lifting->time, lifted->time);
        EXPECT_TRUE(carry._animation->loop) << path << ": the carry pose loops while walking";
        EXPECT_TRUE(FindEvent(*thr.Attack._animation.ptr, "LiftThrowed")) << path;
        // Any width above zero will do for a thrown prop, whereas ExpectStrike demands more than
        // 0.5 of a blow.
        EXPECT_GT(thr.CollSize.x, 0.0f);
    }
}

TEST_F(FighterContentTest, PickUpStatesCoverEachHandAndAttachTheWeapon) {
    auto c = Controller();
    const AnimatorLayer& layer = BaseLayer();
    int pickUp = c->FindParameter("PickUp");
    int hand = c->FindParameter("PickHand");
    // For each hand value the fighter writes, the first any-state transition the trigger takes.
    for (float value : {-1.0f, 0.0f, 1.0f}) {
        const AnimatorState* target = nullptr;
        for (const auto& t : layer.anyStateTransitions) {
            // `ok` starts true and is only ever narrowed, so a transition with no condition on the
            // hand accepts all three values.
            bool usesTrigger = false, ok = true;
            for (const auto& cond : t.conditions) {
                if (cond.parameter == pickUp) usesTrigger = true;
                if (cond.parameter == hand) {
                    // Both comparisons are strict. With a Less condition at -0.5, for example, the
                    // value -1 passes while 0 and 1 are turned away.
                    if (cond.mode == AnimatorConditionMode::Less) ok = ok && value < cond.threshold;
                    if (cond.mode == AnimatorConditionMode::Greater) ok = ok && value > cond.threshold;
                }
            }
            // The search stops at the first match, so the order of the any-state transitions
            // decides which pick-up plays when more than one would accept the hand.
            if (usesTrigger && ok) {
                target = &layer.states[static_cast<size_t>(t.destination)];
                break;
            }
        }
        ASSERT_TRUE(target) << "no pick-up for hand " << value;
        ASSERT_TRUE(target->clip) << target->name;
        // Checked for each hand separately, because each value may lead to a different state with
        // its own clip.
        EXPECT_TRUE(FindEvent(*target->clip, "PickWeapon")) << target->name;
    }
}

TEST_F(FighterContentTest, ClipsUseOnlyKnownEventsSoundsAndBones) {
    // The full list of event names a fighter clip may use. A new event has to be added here too,
    // or the first clip that fires it fails; a misspelt one is caught the same way.
    static const std::set<std::string> known{"PlaySFX", "AddForce", "AttackLock", "ToIdle", "Check4Hit",
                                             "PickWeapon", "ThrowWeapon", "GrabHit", "GrabReaction", "Lifting",
                                             "Lifted", "LiftThrowed", "FireGun", "Drop", "ShowHitEffect",
                                             "ShowDefendEffect", "ShowDustEffectLand", "ShowDustEffectJump"};
    // Bone names of the rig, from the male template's model.
    std::set<std::string> bones;
    // Held in a std::function because the lambda calls itself to walk down the children, which it
    // could not do through an auto variable.
    std::function<void(const Json&)> collect = [&](const Json& n) {
        bones.insert(n.value("name", ""));
        if (n.contains("children"))
            for (const auto& c : n["children"]) collect(c);
    };
    // The names come from one template alone, so clips made for either build must keep to the bone
    // names found in it.
    collect(ReadResourceJson("Fighters/StreetBrawler"));
    const auto clips = ResourcesUnder({"Animations/Fighter/Clips"});
    // ResourcesUnder returns an empty list for a missing folder, and the loop below would then
    // pass on nothing; the lower limit prevents that.
    ASSERT_GE(clips.size(), 60u);
    for (const auto& path : clips) {
        auto clip = Resources::LoadOrThrow<AnimationClip>(path);
        for (const auto& e : clip->events) {
            EXPECT_TRUE(known.count(e.functionName)) << path << ": unknown event " << e.functionName;
            if (e.functionName == "PlaySFX") {
                // Get returns null for a name it does not know, and music names are unknown to it,
                // so a clip can only play effects.
                EXPECT_TRUE(AudioLibrary::Get(e.stringParameter)) << path << ": " << e.stringParameter;
            }
            EXPECT_GE(e.time, 0.0f);
            // An event exactly at the end of the clip is allowed: in a clip of 0.8 seconds, 0.8
            // passes and 0.81 fails.
            EXPECT_LE(e.time, clip->length) << path << ": event past the end";
        }
        // Names must match exactly, letter case included, as the set compares whole strings.
        for (const auto& b : clip->bones) EXPECT_TRUE(bones.count(b.bone)) << path << ": no bone " << b.bone;
        // Handing back to idle is the idle state's job: a ToIdle fired by a clip that is blending
        // out would hand the next action (the next blow of a combo, a grab step, getting up
        // from the ground) back to idle while it plays.
        EXPECT_FALSE(FindEvent(*clip, "ToIdle")) << path << ": clips must not fire ToIdle";
    }
}

// ---------------------------------------------------------------- weapons

TEST_F(FighterContentTest, TheTwelveWeaponsDifferInDamageWearAndHands) {
    // Holds damage, throw damage, use count and throw count. Weapons may share some of these but
    // not all four: 10, 5, 3, 1 and 10, 5, 4, 1 count as different.
    std::set<std::tuple<float, float, int, float>> seen;
    std::set<std::string> hands;
    for (const auto& w : WeaponPaths()) {
        ASSERT_TRUE(Resources::Exists(w)) << w;
        const Json weapon = ComponentJson(ReadResourceJson(w), "Weapons");
        ASSERT_TRUE(weapon.is_object()) << w;
        const Json* comp = &weapon;
        const float dmg = (*comp)["_damage"], thr = (*comp)["_throwDamage"], throws = (*comp)["_throwCount"];
        const int uses = (*comp)["_useCount"];
        EXPECT_GT(dmg, 0.0f) << w;
        EXPECT_GT(thr, 0.0f) << w;
        EXPECT_GT(uses, 0) << w;
        // A throw count of one is the least allowed, so each weapon can be thrown at least once.
        EXPECT_GE(throws, 1.0f) << w;
        EXPECT_TRUE(seen.insert({dmg, thr, uses, throws}).second) << w << " plays exactly like another weapon";
        hands.insert((*comp)["_animationHand"].get<std::string>());
    }
    // Exact equality of the sets: each of the three grips must be used by some weapon, and no
    // other value may appear.
    EXPECT_EQ(hands, (std::set<std::string>{"Left", "Right", "Both"}));
}

// ---------------------------------------------------------------- strict loading, headless instancing

TEST_F(FighterContentTest, EveryGeneratedResourceLoadsStrictly) {
    // Each load is checked on its own, so one broken file is reported and the rest are still
    // tried.
    for (const auto& p : ResourcesUnder({"Animations/Fighter/Clips"}))
        EXPECT_NO_THROW(Resources::LoadOrThrow<AnimationClip>(p)) << p;
    EXPECT_NO_THROW(Controller());
    for (const auto& p : ResourcesUnder({"Fighters/Male", "Fighters/Female"})) {
        // The file name decides the record type, by the same rule FighterAttackSets uses to leave
        // reaction sets out.
        if (p.size() >= 9 && p.substr(p.size() - 9) == "Reactions")
            EXPECT_NO_THROW(Resources::LoadOrThrow<ReactionSet>(p)) << p;
        else
            EXPECT_NO_THROW(Resources::LoadOrThrow<AttackSet>(p)) << p;
    }
    for (const auto& p : ResourcesUnder({"Fighters/Sets"})) EXPECT_NO_THROW(Resources::LoadOrThrow<GrabSet>(p)) << p;
    // Templates, weapons, props and effects are gathered into one list because all of them load as
    // the same type.
    std::vector<std::string> prefabs = FighterTemplates();
    for (const auto& p : ResourcesUnder({"GameWeapons", "Props"})) prefabs.push_back(p);
    for (const auto& p : EffectPrefabs()) prefabs.push_back(p);
    for (const auto& p : prefabs) {
        // A try block is used in place of EXPECT_NO_THROW so that the failure carries the loader's
        // own message. Only a ResourceError is handled here; another exception type would leave
        // the loop with the remaining prefabs untried.
        try {
            Resources::LoadOrThrow<Prefab>(p);
        } catch (const ResourceError& e) {
            ADD_FAILURE() << p << ": " << e.what();
        }
    }
}

}  // namespace
