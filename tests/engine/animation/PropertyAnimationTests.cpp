// Clips that animate objects and interface properties, in real time while the game is paused.
#include "AnimationTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Resources.h"

using namespace engine;
using namespace animtest;

namespace animtest {

/// Stands in for an interface widget: takes "alpha" and nothing else.
class FadeTarget : public Component, public AnimatedPropertyReceiver {
    RUMBLE_COMPONENT(FadeTarget)
public:
    // Starts outside the range the clip writes, so a target that was never animated cannot be
    // taken for one animated to 0.
    float alpha = -1.0f;
    bool SetAnimatedProperty(std::string_view name, const AnimatedValue& v) override {
        // False says that this component does not take the property. For scale, that lets the
        // animator fall back to the object's own transform.
        if (name != "alpha") return false;
        alpha = v[0];
        return true;
    }
};
RUMBLE_REGISTER_COMPONENT(FadeTarget);

}  // namespace animtest

namespace {

// Builds the tree the Open clip expects: a root with the animator and event recorder, a Panel that
// fades and scales, and a Badge that starts inactive so the clip can be seen switching it on. The
// children are found by name, so the names must match the clip's.
GameObject* MakeWindow(const char* name, AnimatorUpdateMode mode) {
    GameObject* w = GameObject::Create(name);
    GameObject* panel = GameObject::Create("Panel");
    panel->transform().SetParent(&w->transform(), false);
    panel->AddComponent<FadeTarget>();
    GameObject* badge = GameObject::Create("Badge");
    badge->transform().SetParent(&w->transform(), false);
    badge->SetActive(false);
    auto* a = w->AddComponent<Animator>();
    a->controller.ptr = Resources::LoadOrThrow<AnimatorController>("animation/Window");
    a->updateMode = mode;
    w->AddComponent<EventRecorder>();
    return w;
}

}  // namespace

TEST_F(AnimationTest, UnscaledAnimatorAnimatesInterfacePropertiesWhileTheGameIsPaused) {
    GameObject* window = MakeWindow("Window", AnimatorUpdateMode::UnscaledTime);
    GameObject* frozen = MakeWindow("Frozen", AnimatorUpdateMode::Normal);
    // With a time scale of 0 only the animator on unscaled time can move on; the other one is the
    // control.
    Time::timeScale = 0.0f;
    window->GetComponent<Animator>()->Play("Open");
    frozen->GetComponent<Animator>()->Play("Open");

    FrameLoop::RunFrames(30);  // the first frame starts the state, 29 frames of time follow
    // Alpha rises from 0 to 1 in one second, so 29 frames give about 0.483, and the scale,
    // starting at 0.5, about 0.983.
    const float t = 29.0f / 60.0f;
    Transform* p = window->transform().Find("Panel");
    EXPECT_NEAR(p->gameObject().GetComponent<FadeTarget>()->alpha, t, 1e-4f);
    EXPECT_NEAR(p->localScale().x, 0.5f + t, 1e-4f) << "interface scale falls back to the object's scale";
    EXPECT_NEAR(p->localScale().z, 0.5f + t, 1e-4f);
    EXPECT_FALSE(window->transform().Find("Badge")->gameObject().activeSelf());

    Transform* fp = frozen->transform().Find("Panel");
    // The value is 0 and not the initial -1: the paused animator did start its state and write the
    // first pose, but time never moved it on.
    EXPECT_FLOAT_EQ(fp->gameObject().GetComponent<FadeTarget>()->alpha, 0.0f) << "game time stands still";

    // These frames take the clip from 29/60 s to 31/60 s, and the badge is switched on in between.
    FrameLoop::RunFrames(2);
    EXPECT_TRUE(window->transform().Find("Badge")->gameObject().activeSelf());

    FrameLoop::RunFrames(60);
    EXPECT_FLOAT_EQ(p->gameObject().GetComponent<FadeTarget>()->alpha, 1.0f) << "a clip that does not loop holds its end";
    // The clip has by now been held at its end for about half a second, so one event shows that
    // holding does not fire it again.
    EXPECT_EQ(window->GetComponent<EventRecorder>()->Count("Opened"), 1);
    EXPECT_EQ(frozen->GetComponent<EventRecorder>()->Count("Opened"), 0);
}

TEST_F(AnimationTest, PropertyNobodyTakesIsReportedOnce) {
    GameObject* window = MakeWindow("Window", AnimatorUpdateMode::Normal);
    GameObject::Destroy(window->transform().Find("Panel")->gameObject().GetComponent<FadeTarget>());
    // A frame passes between destroying the component and playing the clip, so the target is gone
    // before the clip looks for it.
    FrameLoop::RunFrames(1);
    LogCapture log;
    window->GetComponent<Animator>()->Play("Open");
    FrameLoop::RunFrames(10);
    // The property goes untaken in frame after frame, but is reported a single time, with the
    // object's path from the root.
    EXPECT_EQ(log.Count("no component on 'Window/Panel' takes the animated property 'alpha'"), 1);
}
