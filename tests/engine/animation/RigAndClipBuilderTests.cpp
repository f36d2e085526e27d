// Rigs build bones drawn as primitives; the clip builder turns key poses into clips.
#include "AnimationTestKit.h"
#include "engine/animation/ClipBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"

using namespace engine;
using namespace animtest;

// Checks two ways of making animation data usable: a rig built into a hierarchy of bone
// transforms, and a JSON sketch of key poses turned into a clip. The rig test reaches each bone
// through RigInstance and reads the renderer on its object, then builds a second instance with a
// skin over it. The clip tests pass a sketch through BuildClipJson, whose output is again JSON,
// and load that with AnimationClip::FromJson before sampling its curves. A sketch that breaks the
// format has to end in a ResourceError that names the offending place.
TEST_F(AnimationTest, RigBuildsOneObjectPerBoneWithItsPrimitiveAndAttachments) {
    GameObject* m = MakeModel();
    auto* rig = m->GetComponent<RigInstance>();
    ASSERT_TRUE(rig->built());
    ASSERT_EQ(rig->bones().size(), 6u);

    Transform* arm = rig->Bone("UpperArmR");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->parent(), rig->Bone("Spine"));
    EXPECT_EQ(rig->Bone("Hips")->parent(), &m->transform());
    EXPECT_NEAR(arm->localPosition().x, -0.2f, 1e-6f);
    auto* mr = arm->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->shape, PrimitiveShape::Capsule);
    EXPECT_EQ(mr->size, glm::vec3(0.1f, 0.3f, 0.1f));
    // The offset is minus half the y size, -0.3 / 2 = -0.15, so the shape sits below the joint
    // instead of being centred on it.
    EXPECT_EQ(mr->offset, glm::vec3(0.0f, -0.15f, 0.0f));
    EXPECT_NEAR(mr->color.r, 0xe0 / 255.0f, 1e-6f) << "colour from the Skin slot";

    EXPECT_EQ(rig->Bone("HandR")->gameObject().GetComponent<MeshRenderer>(), nullptr) << "a bare joint";
    EXPECT_EQ(rig->Attachment("RightHand"), rig->Bone("HandR"));
    EXPECT_EQ(rig->Attachment("LeftHand"), nullptr);
    Transform* nose = rig->Bone("Head")->Find("Nose");
    ASSERT_NE(nose, nullptr);
    EXPECT_EQ(nose->gameObject().GetComponent<MeshRenderer>()->color, Color(1, 0, 0, 1));

    // A skin recolours a slot for one instance.
    GameObject* other = GameObject::Create("Other");
    auto* ri = other->AddComponent<RigInstance>();
    ri->rig.ptr = Resources::LoadOrThrow<Rig>("animation/TestRig");
    // The skin names the Shirt slot alone. The Hips take its colour and texture, while the Head's
    // red stays at 0xe0 / 255, about 0.878.
    ri->skin = {RigSkin{"Shirt", Color(1, 0, 0, 1), "Stripes"}};
    ri->Build();
    auto* hips = ri->Bone("Hips")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(hips->color, Color(1, 0, 0, 1));
    EXPECT_EQ(hips->texture, "Stripes");
    EXPECT_NEAR(ri->Bone("Head")->gameObject().GetComponent<MeshRenderer>()->color.r, 0xe0 / 255.0f, 1e-6f);
}

TEST_F(AnimationTest, ClipBuilderTurnsKeyPosesIntoAClipThatPassesThroughThem) {
    // UpperArmR is in all three poses, Spine in the first and last, Hips in the middle one as a
    // position. That gives three bones, expected in the order the text first mentions them, which
    // the indices below rely on.
    const Json sketch = Json::parse(R"({
        "name": "Jab", "interpolation": "Linear",
        "poses": [
            {"time": 0, "rotations": {"UpperArmR": [-20, 0, 10], "Spine": [0, 10, 0]}},
            {"time": 0.15, "rotations": {"UpperArmR": [-90, 0, 0]}, "positions": {"Hips": [0, 0, 0.05]}},
            {"time": 0.4, "rotations": {"UpperArmR": [-20, 0, 10], "Spine": [0, -10, 0]}}
        ],
        "events": [{"time": 0.15, "function": "Check4Hit"}, {"time": 0.3, "function": "PlaySFX", "string": "Whoosh"}]
    })");
    const Json out = BuildClipJson(sketch, "Jab sketch");
    EXPECT_EQ(out.dump(), BuildClipJson(sketch, "Jab sketch").dump()) << "stable output";
    auto clip = AnimationClip::FromJson(out, "Jab");
    EXPECT_EQ(clip->name, "Jab");
    EXPECT_FLOAT_EQ(clip->length, 0.4f) << "the last pose ends the clip";
    EXPECT_FALSE(clip->loop);
    ASSERT_EQ(clip->bones.size(), 3u);
    const BoneCurves& arm = clip->bones[0];
    EXPECT_EQ(arm.bone, "UpperArmR");
    // Only the first element spells out std::pair: it fixes the list's element type, and the other
    // braces convert to it. The times are those of the keys, so each sample must give back the
    // pose itself.
    for (auto [t, e] : {std::pair{0.0f, glm::vec3(-20, 0, 10)}, {0.15f, glm::vec3(-90, 0, 0)}, {0.4f, glm::vec3(-20, 0, 10)}})
        EXPECT_LT(AngleBetween(arm.rotation.Sample(t), Euler(e.x, e.y, e.z)), 0.1f) << "at " << t;
    // Spine is named by the first and last poses only: it moves straight between them.
    const BoneCurves& spine = clip->bones[1];
    // 0.2 is halfway from 0 to 0.4, so the y angle is halfway from 10 to -10, which is 0. The pose
    // at 0.15 must not add a Spine key.
    EXPECT_LT(AngleBetween(spine.rotation.Sample(0.2f), Euler(0, 0, 0)), 0.1f);
    const BoneCurves& hips = clip->bones[2];
    EXPECT_TRUE(hips.hasPosition);
    EXPECT_FALSE(hips.hasRotation);
    float v[3];
    hips.position.Sample(0.3f, v);
    EXPECT_FLOAT_EQ(v[2], 0.05f) << "a single key holds";
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[1].stringParameter, "Whoosh");

    // A loop closes on its first pose.
    const Json loop = BuildClipJson(Json::parse(R"({
        "length": 1, "loop": true,
        "poses": [{"time": 0, "rotations": {"Hips": [0, 10, 0]}}, {"time": 0.5, "rotations": {"Hips": [0, -10, 0]}}]
    })"), "loop sketch");
    auto looped = AnimationClip::FromJson(loop, "loop");
    // This sketch gives no interpolation, so Smooth is the default.
    EXPECT_EQ(looped->bones[0].rotation.interpolation, CurveInterpolation::Smooth);
    // Two poses at 0 and 0.5 give three keys, because the loop adds one at its length of 1 that
    // repeats the first pose.
    ASSERT_EQ(looped->bones[0].rotation.times.size(), 3u);
    EXPECT_LT(AngleBetween(looped->bones[0].rotation.Sample(1.0f), Euler(0, 10, 0)), 0.1f);
}

TEST_F(AnimationTest, ClipBuilderRefusesBadSketches) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"poses": [{"time": 0.2}, {"time": 0.1}]})", "sketch: poses[1]: poses must be in increasing time order"},
        {R"({"poses": [{"time": 0, "rotation": {}}]})", "sketch: poses[0].rotation: unknown field of a pose"},
        {R"({"poses": [{"time": 0, "rotations": {"Arm": [1, 2]}}]})", "sketch: poses[0].rotations.Arm: expected a list of 3 numbers"},
        {R"({"loop": true})", "sketch: a clip sketch needs \"poses\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            BuildClipJson(Json::parse(c.json), "sketch");
            ADD_FAILURE() << "accepted";
        } catch (const ResourceError& e) {
            // Only the start of the message is compared, so the error may go on with more detail
            // after the expected text.
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << e.what();
        }
    }
}
