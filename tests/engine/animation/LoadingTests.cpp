// Strict loading: a bad state machine, clip or rig is refused with a message that names the
// file and the JSON path of the fault.
#include "AnimationTestKit.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

using namespace engine;
using namespace animtest;

namespace {

// Picks the asset type at run time, because the type argument of LoadOrThrow is fixed at compile
// time and one table of cases mixes all three.
enum class Kind { Controller, Clip, Rig };

// Turns a refused load into its message and a successful one into an empty string. Only
// ResourceError is caught; another exception type leaves the function and fails the test.
std::string LoadError(Kind kind, const std::string& path) {
    try {
        switch (kind) {
            case Kind::Controller: Resources::LoadOrThrow<AnimatorController>(path); break;
            case Kind::Clip: Resources::LoadOrThrow<AnimationClip>(path); break;
            case Kind::Rig: Resources::LoadOrThrow<Rig>(path); break;
        }
    } catch (const ResourceError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_F(AnimationTest, BadAssetsAreRefusedNamingTheFileAndJsonPath) {
    struct Case {
        Kind kind;
        const char* path;
        const char* where;  // JSON path
        const char* what;
    };
    // Indexes in the JSON paths count from 0, so transitions[1] is the second transition of its
    // state. Each path leads to the faulty value itself, or to the nearest object or list when
    // something is absent or the fault concerns a whole entry.
    const Case cases[] = {
        {Kind::Controller, "animation/bad/UnknownConditionParameter", "layers[0].states[0].transitions[0].conditions[0].parameter",
         "unknown parameter 'Sped'"},
        {Kind::Controller, "animation/bad/UnknownTransitionState", "layers[0].states[1].transitions[1].to",
         "unknown state 'Jum' in layer 'Layer0'"},
        {Kind::Controller, "animation/bad/UnknownBehaviourType", "layers[0].states[0].behaviours[1].type",
         "unknown state behaviour type 'NoSuchHook'"},
        {Kind::Controller, "animation/bad/UnknownBehaviourField", "layers[0].states[0].behaviours[0].lable",
         "unknown field of state behaviour RecordingHook"},
        {Kind::Controller, "animation/bad/WrongConditionMode", "layers[0].anyStateTransitions[0].conditions[0].mode",
         "mode Greater does not apply to Trigger parameter 'Attack'"},
        {Kind::Controller, "animation/bad/TransitionWithoutCondition", "layers[0].states[0].transitions[0]",
         "a transition without an exit time needs at least one condition"},
        {Kind::Controller, "animation/bad/MissingClip", "layers[0].states[0].clip", "missing resource 'animation/NoSuchClip'"},
        {Kind::Clip, "animation/bad/KeysOutOfOrder", "bones.Spine.rotation.keys[2]", "key times must not decrease"},
        {Kind::Clip, "animation/bad/EventPastEnd", "events", "event 'Late' at 0.750000 s lies past the clip's length"},
        {Kind::Rig, "animation/bad/UnknownParent", "bones[1].parent", "unknown parent 'Neck'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The message has three parts joined by colons: the file's full path, the place in the
        // JSON and the reason.
        const std::string expected = Resources::FilePath(c.path) + ": " + c.where + ": " + c.what;
        const std::string got = LoadError(c.kind, c.path);
        // Only the start is compared, so a message may add detail after the reason. An asset that
        // loads without complaint gives an empty string, which cannot match, and substr simply
        // returns a shorter text when there is less to take.
        EXPECT_EQ(got.substr(0, expected.size()), expected) << got;
    }

    // The non-throwing load logs the same message once and hands back nothing.
    LogCapture log;
    EXPECT_EQ(Resources::Load<AnimatorController>("animation/bad/UnknownTransitionState"), nullptr);
    // The table above already tried this file, yet the failure is logged here again, so an earlier
    // refusal does not silence a later load.
    EXPECT_EQ(log.Count("unknown state 'Jum'"), 1);
}

TEST_F(AnimationTest, GoodStateMachineReadsEverythingItDeclares) {
    auto c = Resources::LoadOrThrow<AnimatorController>("animation/Fighter");
    ASSERT_EQ(c->layers.size(), 2u);
    EXPECT_EQ(c->name, "Fighter");
    const AnimatorLayer& base = c->layers[0];
    // FindState gives a signed index, and the cast is valid only because the asset does declare
    // Attack.
    const AnimatorState& attack = base.states[static_cast<size_t>(base.FindState("Attack"))];
    // A state refers to its slot and its speed and mirror parameters by index into the
    // controller's lists, so each is looked up there to check the name.
    EXPECT_EQ(c->slots[static_cast<size_t>(attack.slot)], "Attack");
    EXPECT_EQ(attack.clip->name, "Punch");
    EXPECT_EQ(c->parameters[static_cast<size_t>(attack.speedParameter)].name, "AttackSpeed");
    EXPECT_EQ(c->parameters[static_cast<size_t>(attack.mirrorParameter)].name, "AttackMirror");
    ASSERT_EQ(attack.transitions.size(), 1u);
    EXPECT_TRUE(attack.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(attack.transitions[0].duration, 0.1f);
    ASSERT_EQ(attack.behaviours.size(), 1u);
    // The cast is not checked at run time; it relies on the asset giving Attack a RecordingHook as
    // its first behaviour.
    EXPECT_EQ(static_cast<const RecordingHook&>(*attack.behaviours[0]).label, "attack");
    ASSERT_EQ(base.anyStateTransitions.size(), 1u);
    EXPECT_TRUE(base.anyStateTransitions[0].canTransitionToSelf);
    // The mask names only Spine, yet the layer test finds both upper arms driven by this layer and
    // the hips left alone.
    EXPECT_EQ(c->layers[1].mask, std::vector<std::string>({"Spine"}));
    EXPECT_FLOAT_EQ(c->layers[1].defaultWeight, 0.0f);
    EXPECT_EQ(c->layers[1].states[1].clip, nullptr) << "an empty state";

    // Each animator gets its own copy of the hooks, with the asset's field values.
    GameObject* m1 = MakeModel();
    GameObject* m2 = MakeModel();
    // Two steps on each of two animators give their hooks the chance to run enter and update
    // calls, so a count still at 0 in the asset means the calls went to other objects.
    for (GameObject* m : {m1, m2}) {
        AnimatorOf(m).Advance(0.1f);
        AnimatorOf(m).Advance(0.1f);
    }
    EXPECT_EQ(static_cast<const RecordingHook&>(*base.states[0].behaviours[0]).updates, 0) << "the template is never called";
}
