// The animator's contract: triggers, transitions, hooks and events in order; exit times;
// damping; clip slots; mirroring; layers; and events that fire once per pass however time moves.
#include <cmath>

#include "AnimationTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Resources.h"

using namespace engine;
using namespace animtest;
using Strings = std::vector<std::string>;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Steps only this animator, without the frame loop, so a test knows exactly how much time its
// state machine has seen: 60 calls at kFrame make one second.
void Frames(Animator& a, int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) a.Advance(dt);
}
}  // namespace

TEST_F(AnimationTest, TriggerStartsTransitionThenEnterHookThenClipEventsInOrder) {
    GameObject* m = MakeModel();
    Animator& a = AnimatorOf(m);
    a.Advance(kFrame);
    EXPECT_EQ(Journal(), Strings({"enter:idle"}));

    // One second covers the whole round trip: the 0.5 s strike, then the 0.1 s blend back to Idle.
    // The cut into Attack has no blend, so its enter and exit hooks come together, the new state's
    // first. On the way back enter:idle marks the start of the blend and exit:attack its end.
    a.SetTrigger("Attack");
    Frames(a, 60);
    EXPECT_EQ(Journal(), Strings({"enter:idle", "enter:attack", "exit:idle", "event:Hit", "event:Check", "event:End",
                                  "enter:idle", "exit:attack"}));
    // GetBool reads triggers as well as bools, so a trigger that is no longer set shows that a
    // transition took it.
    EXPECT_FALSE(a.GetBool("Attack")) << "the transition consumes its trigger";

    const auto& events = m->GetComponent<EventRecorder>()->events;
    ASSERT_EQ(events.size(), 3u);
    const AnimationEvent& check = events[1];
    EXPECT_EQ(check.functionName, "Check");
    EXPECT_FLOAT_EQ(check.floatParameter, 2.5f);
    EXPECT_EQ(check.intParameter, 3);
    EXPECT_EQ(check.stringParameter, "jab");
    ASSERT_NE(check.clip, nullptr);
    EXPECT_EQ(check.clip->name, "Punch");
    EXPECT_EQ(check.animator, &a);
}

TEST_F(AnimationTest, ExitTimeLeavesAfterOnePassAndBlendsForTheFixedDuration) {
    Animator& a = AnimatorOf(MakeModel());
    a.Advance(kFrame);
    a.SetTrigger("Attack");
    a.Advance(kFrame);
    ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));

    // 0.45 s of a 0.5 s state is 0.9 in normalized time. The frame that took the trigger therefore
    // added nothing: a state entered by that cut starts at 0 and moves from the next Advance on.
    a.Advance(0.45f);
    AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Attack"));
    EXPECT_NEAR(info.normalizedTime, 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FALSE(a.IsInTransition(0));

    a.Advance(0.1f);  // the exit point comes after 0.05 s, the blend has run 0.05 s of 0.1
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(a.GetNextAnimatorStateInfo(0).normalizedTime, 0.05f, 1e-4f);

    // The blend has now run 0.05 + 0.06 = 0.11 s, past its 0.1 s, so Idle becomes the current
    // state. It keeps the time it gathered while blending in, 0.11 of its one second, and does not
    // start again at 0.
    a.Advance(0.06f);
    EXPECT_FALSE(a.IsInTransition(0));
    info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_NEAR(info.normalizedTime, 0.11f, 1e-4f);
}

TEST_F(AnimationTest, TriggerNoTransitionTakesStaysSetUntilTakenOrReset) {
    Animator& a = AnimatorOf(MakeModel());
    a.SetTrigger("Unused");
    Frames(a, 120);
    EXPECT_TRUE(a.GetBool("Unused"));
    a.ResetTrigger("Unused");
    EXPECT_FALSE(a.GetBool("Unused"));

    // Only Walk listens to "Wave": it waits through Idle and is taken once Walk plays.
    a.SetTrigger("Wave");
    // Half a second in Idle shows that a waiting trigger does not get lost and does not start a
    // transition of a state that is not playing.
    Frames(a, 30);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.GetBool("Wave"));
    a.SetFloat("Speed", 1.0f);
    // 12 frames are 0.2 s: the 0.1 s blend from Idle to Walk has to end first, and only then can
    // Walk's own transition take the trigger into Attack.
    Frames(a, 12);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FALSE(a.GetBool("Wave"));
}

TEST_F(AnimationTest, DampedFloatSettlesLikeACriticallyDampedSpring) {
    Animator& a = AnimatorOf(MakeModel());
    const float dampTime = 0.25f;
    // The exact curve is the step response of a critically damped spring, 1 - (1 + wt)e^(-wt),
    // with w = 2 / dampTime = 8 here. At t = 0.25 s, wt is 2 and the value is about 0.59; at five
    // damping times it is about 0.9995.
    const float omega = 2.0f / dampTime;
    auto exact = [&](float t) { return 1.0f - (1.0f + omega * t) * std::exp(-omega * t); };
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        // The undamped call puts the value back to 0, so every frame rate starts from the same
        // point and the rising check against previous holds from its first step.
        a.SetFloat("Speed", 0.0f);
        const float dt = 1.0f / fps;
        float previous = 0.0f;
        float t = 0.0f;
        for (float check : {dampTime, 2.0f * dampTime, 5.0f * dampTime}) {
            // The half step makes the loop stop at the frame nearest the check time, not one late
            // through rounding: at 144 fps that is 36 steps for 0.25 s. The comparison below uses
            // the time really reached, t, because a frame need not land on the check time.
            while (t + dt * 0.5f < check) {
                a.SetFloat("Speed", 1.0f, dampTime, dt);
                t += dt;
                const float v = a.GetFloat("Speed");
                ASSERT_GE(v, previous) << "a damped value only moves towards its target";
                ASSERT_LE(v, 1.0f) << "and never overshoots it";
                previous = v;
            }
            EXPECT_NEAR(a.GetFloat("Speed"), exact(t), 0.02f) << "at t = " << t;
        }
    }
    // No damping time: the value is taken at once.
    a.SetFloat("Speed", 0.3f, 0.0f, kFrame);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.3f);
}

TEST_F(AnimationTest, OverrideTableReplacesTheSlotsClipForItsAnimatorOnly) {
    GameObject* m1 = MakeModel();
    GameObject* m2 = MakeModel();
    Animator& a = AnimatorOf(m1);
    Animator& b = AnimatorOf(m2);
    auto kick = Resources::LoadOrThrow<AnimationClip>("animation/Kick");

    auto table = std::make_shared<AnimatorOverrideController>(a.controller.ptr);
    EXPECT_TRUE(table->SetClip("Attack", kick));
    // A copy is a table of its own (each fighter copies the template's).
    AnimatorOverrideController copy(*table);
    // A null clip clears the override, and the slot then answers with the controller's own clip,
    // Punch. The source table still holds Kick, so the two share no entries.
    copy.SetClip("Attack", nullptr);
    EXPECT_EQ(table->GetClip("Attack"), kick);
    EXPECT_EQ(copy.GetClip("Attack")->name, "Punch");
    {
        LogCapture log;
        // A misspelt slot is refused with a false return and a log line; the capture lives in its
        // own block so that it covers this call alone.
        EXPECT_FALSE(table->SetClip("Atack", kick));
        EXPECT_TRUE(log.Contains("no clip slot 'Atack'"));
    }

    a.SetOverrideController(table);
    // Both animators take the same steps: start Idle, cut into Attack, then play 0.2 s of it. That
    // is far enough for the Kick event of one clip and the Hit event of the other, so the counts
    // below tell which clip each animator really played.
    for (Animator* x : {&a, &b}) {
        x->Advance(kFrame);
        x->SetTrigger("Attack");
        x->Advance(kFrame);
        x->Advance(0.2f);
    }
    EXPECT_EQ(a.GetCurrentClip(0), kick.get());
    EXPECT_EQ(b.GetCurrentClip(0)->name, "Punch");
    EXPECT_EQ(m1->GetComponent<EventRecorder>()->Count("Kick"), 1);
    EXPECT_EQ(m1->GetComponent<EventRecorder>()->Count("Hit"), 0);
    EXPECT_EQ(m2->GetComponent<EventRecorder>()->Count("Hit"), 1);
    EXPECT_LT(AngleBetween(Bone(m1, "UpperArmR").localRotation(), Euler(0, 0, 45)), 0.5f);

    // Refilling the slot of the state that plays switches it at once (a carry idle swapped in).
    auto carry = Resources::LoadOrThrow<AnimationClip>("animation/Carry");
    auto bTable = std::make_shared<AnimatorOverrideController>(b.controller.ptr);
    b.SetOverrideController(bTable);
    // The strike has 0.3 s left and its blend back takes 0.1 s, so one second leaves the animator
    // settled in Idle before that slot is refilled.
    Frames(b, 60);
    ASSERT_TRUE(b.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // The animator holds the table itself, so changing a slot through this pointer reaches it
    // without another SetOverrideController. The next Advance must already pose from the new clip,
    // with no transition and no restart of the state by the test.
    bTable->SetClip("Idle", carry);
    b.Advance(kFrame);
    EXPECT_EQ(b.GetCurrentClip(0), carry.get());
    EXPECT_LT(AngleBetween(Bone(m2, "UpperArmL").localRotation(), Euler(-80, 0, 0)), 0.5f);
}

TEST_F(AnimationTest, MirrorSwapsSidesAndMirrorsTheMotion) {
    struct Case {
        const char* name;
        const char* mirror;
    };
    // The pairs cover a side given as a last letter and as a word at the front or the end. Spine
    // has no side and maps to itself, and so does the bare L, which has no name before the letter.
    for (Case c : {Case{"HandL", "HandR"}, Case{"UpperArmR", "UpperArmL"}, Case{"LeftFoot", "RightFoot"},
                   Case{"ArmRight", "ArmLeft"}, Case{"Spine", "Spine"}, Case{"L", "L"}})
        EXPECT_EQ(MirrorBoneName(c.name), c.mirror) << c.name;

    GameObject* plain = MakeModel();
    GameObject* mirrored = MakeModel();
    // The bool is set before the trigger, so the strike is mirrored from its first frame. The
    // other model takes the same steps without it and serves as the reference.
    AnimatorOf(mirrored).SetBool("AttackMirror", true);
    for (GameObject* m : {plain, mirrored}) {
        Animator& a = AnimatorOf(m);
        a.Advance(kFrame);
        a.SetTrigger("Attack");
        a.Advance(kFrame);
        a.Advance(0.25f);  // the punch's key pose
    }
    EXPECT_LT(AngleBetween(Bone(plain, "UpperArmR").localRotation(), Euler(-90, 20, 10)), 0.5f);
    // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation at all: the plain
    // punch leaves the left arm alone, just as the mirrored one leaves the right arm.
    EXPECT_LT(AngleBetween(Bone(plain, "UpperArmL").localRotation(), glm::quat(1, 0, 0, 0)), 0.01f);

    // Mirrored: the right arm's motion plays on the left arm, reflected through the model's
    // left-right plane (yaw and roll flip, pitch stays; sideways offsets flip).
    EXPECT_LT(AngleBetween(Bone(mirrored, "UpperArmL").localRotation(), Euler(-90, -20, -10)), 0.5f);
    EXPECT_LT(AngleBetween(Bone(mirrored, "UpperArmR").localRotation(), glm::quat(1, 0, 0, 0)), 0.01f);
    // The right arm, which the mirrored punch does not move, stays at x = -0.2. The left arm's
    // matching 0.2 plus the 0.05 that the punch adds gives 0.25, pointing outwards on its own
    // side.
    const glm::vec3 left = Bone(mirrored, "UpperArmL").localPosition();
    EXPECT_NEAR(left.x, 0.2f + 0.05f, 1e-3f);
    EXPECT_NEAR(left.z, 0.1f, 1e-3f);
    EXPECT_NEAR(Bone(mirrored, "UpperArmR").localPosition().x, -0.2f, 1e-4f);
}

TEST_F(AnimationTest, UpperLayerDrivesOnlyMaskedBonesByItsWeight) {
    GameObject* m = MakeModel();
    Animator& a = AnimatorOf(m);
    a.Advance(0.25f);  // Idle a quarter through
    const glm::quat idleArm = Euler(0, 0, -10);
    const glm::quat carryArm = Euler(-80, 0, 0);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.0f);
    EXPECT_LT(AngleBetween(Bone(m, "UpperArmL").localRotation(), idleArm), 0.1f) << "weight 0 leaves the base pose";
    EXPECT_LT(AngleBetween(Bone(m, "Spine").localRotation(), Euler(7.5f, 0, 0)), 0.1f);
    EXPECT_NEAR(Bone(m, "Hips").localPosition().y, 0.99f, 1e-4f);

    a.SetLayerWeight(1, 1.0f);
    // Advancing by 0 works out the pose again without moving time, so the base layer stays a
    // quarter through Idle and the new weight is the only thing that can change a bone.
    a.Advance(0.0f);
    EXPECT_LT(AngleBetween(Bone(m, "UpperArmL").localRotation(), carryArm), 0.1f);
    EXPECT_LT(AngleBetween(Bone(m, "UpperArmR").localRotation(), carryArm), 0.1f);
    EXPECT_NEAR(Bone(m, "Hips").localPosition().y, 0.99f, 1e-4f) << "the hips are outside the mask";

    a.SetLayerWeight(1, 0.5f);
    a.Advance(0.0f);
    // Half weight must land midway along the arc between the two poses, so both angles are equal.
    // Idle and carry are about 80 degrees apart here, which makes each about 40; the second check
    // rules out an arm that hardly left the idle pose.
    const glm::quat half = Bone(m, "UpperArmL").localRotation();
    EXPECT_NEAR(AngleBetween(half, idleArm), AngleBetween(half, carryArm), 0.1f);
    EXPECT_GT(AngleBetween(half, idleArm), 10.0f);

    a.SetLayerWeight(1, 0.0f);
    a.Advance(0.0f);
    EXPECT_LT(AngleBetween(Bone(m, "UpperArmL").localRotation(), idleArm), 0.1f);
}

TEST_F(AnimationTest, CrossFadeBlendsFromTheOldStateIntoTheNew) {
    GameObject* m = MakeModel();
    Animator& a = AnimatorOf(m);
    a.Advance(kFrame);
    a.SetFloat("Speed", 1.0f);
    a.Advance(kFrame);  // Idle -> Walk starts, 0.1 s
    ASSERT_TRUE(a.IsInTransition(0));
    a.Advance(0.05f);
    // Walk's hips yaw at 0.05 s is 8 degrees, Idle has none: half way through the blend, 4.
    EXPECT_NEAR(AngleBetween(Bone(m, "Hips").localRotation(), glm::quat(1, 0, 0, 0)), 4.0f, 0.1f);
    a.Advance(0.06f);
    EXPECT_FALSE(a.IsInTransition(0));
    // Walk has played 0.05 + 0.06 = 0.11 s, which is 0.22 of its 0.5 s pass. Its yaw falls by 20
    // degrees per pass from 10, so 10 - 4.4 = 5.6 degrees are left, now at full weight because the
    // blend is over.
    EXPECT_NEAR(AngleBetween(Bone(m, "Hips").localRotation(), glm::quat(1, 0, 0, 0)), 10.0f - 20.0f * 0.22f, 0.1f);
}

TEST_F(AnimationTest, AnyStateTransitionCutsIntoARunningBlend) {
    Animator& a = AnimatorOf(MakeModel());
    a.Advance(kFrame);
    a.SetFloat("Speed", 1.0f);
    a.Advance(kFrame);
    ASSERT_TRUE(a.IsInTransition(0));
    // The trigger arrives one frame into the blend from Idle to Walk, when an ordinary transition
    // would have to wait.
    a.SetTrigger("Attack");
    a.Advance(kFrame);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    // Idle weighed more when the strike cut in: Walk is dropped, Idle is the state left.
    EXPECT_EQ(Journal(), Strings({"enter:idle", "enter:walk", "event:Loop", "exit:walk", "enter:attack", "exit:idle"}));

    // Other transitions wait for a blend to end: Speed is still up, yet the strike's blend back
    // to Idle runs its course before Idle -> Walk starts.
    Frames(a, 31);
    // The strike takes 0.5 s, or 30 frames, so the 31st is the first one inside the blend back.
    ASSERT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Idle"));
    // 34 frames are about 0.567 s, still short of the 0.6 s at which the blend ends. Speed has met
    // the condition for Walk all along, yet Idle must still be the next state.
    Frames(a, 3);
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Idle"));
    // 38 frames are about 0.633 s, past the end of the blend, so Idle is current and its waiting
    // transition to Walk has already begun.
    Frames(a, 4);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Walk"));
}

// Every event fires exactly once per pass of its time, however the frames fall.
TEST_F(AnimationTest, EventsFireOncePerPassWhateverTheFrameTime) {
    struct Case {
        const char* name;
        double frameSeconds;
        float timeScale;
        float animatorSpeed;
    };
    // The cases vary the real frame length, the global time scale and the animator's own speed,
    // three separate ways to change how much clip time one frame covers. It runs from 1/300 s in
    // slow motion up to 1 s, which is two whole passes of Walk.
    const Case cases[] = {
        {"one frame per second of game time", 1.0, 1.0f, 1.0f},
        {"slow motion at time scale 0.2", 1.0 / 60.0, 0.2f, 1.0f},
        {"seven times the speed", 1.0 / 60.0, 1.0f, 7.0f},
        {"uneven long frames", 0.3131, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs the fixture's set-up and tear-down by hand, so the journal starts empty
        // and the frame loop is reset. The test framework also calls both around the whole test,
        // so they must stand being run twice in a row.
        SetUp();
        // The limit matches the longest frame in the table, so that a one second frame is not cut
        // short.
        Time::maximumDeltaTime = 1.0f;
        Time::timeScale = c.timeScale;

        // A strike: each of its events once, before the state is left, then back to idle.
        GameObject* m = MakeModel();
        Animator& a = AnimatorOf(m);
        a.speed = c.animatorSpeed;
        // One frame before the trigger lets Idle start, which puts enter:idle first in the
        // journal.
        FrameLoop::RunFrame(c.frameSeconds);
        a.SetTrigger("Attack");
        // Idle is also current before the strike begins, so its name alone cannot end the wait.
        // Entering Attack leaves three journal entries, and a fourth shows that the strike has got
        // further. The limit of 4000 frames makes a stuck machine fail the test instead of hanging
        // it.
        for (int i = 0; i < 4000 && !(a.GetCurrentAnimatorStateInfo(0).IsName("Idle") && Journal().size() > 3 &&
                                      !a.IsInTransition(0));
             ++i)
            FrameLoop::RunFrame(c.frameSeconds);
        // One more frame after the machine has settled gives a repeated event the chance to show
        // up in the comparison.
        FrameLoop::RunFrame(c.frameSeconds);
        EXPECT_EQ(Journal(), Strings({"enter:idle", "enter:attack", "exit:idle", "event:Hit", "event:Check", "event:End",
                                      "enter:idle", "exit:attack"}));

        // A loop: its start and both steps once per pass, the steps alternating, across wrap-arounds.
        a.SetFloat("Speed", 1.0f);  // Walk would go back to Idle without it
        a.Play("Walk");
        FrameLoop::RunFrame(c.frameSeconds);
        auto* rec = m->GetComponent<EventRecorder>();
        // Drops the strike's events and also the Loop event that fired as Walk started, so only
        // what follows is counted.
        rec->events.clear();
        float nt = 0.0f;
        // nt is assigned in the condition, so after the loop it holds the time of the last frame
        // run, which the expected counts need. Ten passes give plenty of wrap-arounds, and the
        // frame limit ends the loop if time stands still.
        for (int i = 0; i < 40000 && (nt = a.GetCurrentAnimatorStateInfo(0).normalizedTime) < 10.1f; ++i)
            FrameLoop::RunFrame(c.frameSeconds);
        ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
        // The steps lie at 0.25 and 0.75 of a pass, and floor(nt - x) + 1 counts how often the
        // mark x has been reached. With one second frames nt goes up by 2 each time and stops at
        // 12: floor(11.75) + 1 = 12 and floor(11.25) + 1 = 12, so 24 steps.
        const int expectedSteps = static_cast<int>(std::floor(nt - 0.25f)) + 1 + static_cast<int>(std::floor(nt - 0.75f)) + 1;
        EXPECT_EQ(rec->Count("Step"), expectedSteps) << "normalized time " << nt;
        EXPECT_EQ(rec->Count("Loop"), static_cast<int>(std::floor(nt))) << "one per pass after the start (the start's was cleared)";
        // The count alone would miss events in the wrong order. Sides must alternate from L, even
        // where one frame covers several steps.
        std::string side = "L";
        for (const auto& e : rec->events) {
            if (e.functionName != "Step") continue;
            EXPECT_EQ(e.stringParameter, side);
            side = side == "L" ? "R" : "L";
        }
        TearDown();
    }
}

TEST_F(AnimationTest, EventRightBeforeLeavingAStateFiresOnceAndOnesAfterItDoNot) {
    GameObject* m = MakeModel();
    Animator& a = AnimatorOf(m);
    auto* rec = m->GetComponent<EventRecorder>();
    a.Advance(kFrame);
    a.SetTrigger("Attack");
    a.Advance(kFrame);
    // 0.24 s is just short of the Check event at 0.25 s, so the next frame, reaching about 0.257
    // s, is the one that passes it.
    a.Advance(0.24f);
    EXPECT_EQ(rec->Count("Hit"), 1);
    EXPECT_EQ(rec->Count("Check"), 0);

    // This frame passes the event at 0.25 s, and the strike starts over at its end.
    a.SetTrigger("Attack");
    a.Advance(kFrame);
    EXPECT_EQ(rec->Count("Check"), 1);
    ASSERT_GE(Journal().size(), 3u);
    // Time runs before the transition is taken, so the event the frame passes comes first and the
    // hooks follow. Attack is both the state entered and the state left here, since the any-state
    // transition may go to its own state.
    EXPECT_EQ(Strings(Journal().end() - 3, Journal().end()), Strings({"event:Check", "enter:attack", "exit:attack"}))
        << "the event belongs to the pass being left";

    // Left before its time: the first pass's Check never comes.
    a.Advance(0.2f);
    // The new pass has reached 0.2 s, and this frame takes it to about 0.217 s. Hit has fired but
    // 0.25 s is not reached, so leaving now must not bring out Check.
    a.SetTrigger("Attack");
    a.Advance(kFrame);
    EXPECT_EQ(rec->Count("Hit"), 2);
    EXPECT_EQ(rec->Count("Check"), 1);
    // 0.3 s into the third pass both events are behind it, so each count goes up by exactly one
    // and nothing left over from the cut pass is added.
    a.Advance(0.3f);
    EXPECT_EQ(rec->Count("Hit"), 3);
    EXPECT_EQ(rec->Count("Check"), 2);

    // Play() cuts in the same way.
    a.Play("Attack");
    a.Advance(kFrame);
    a.Advance(0.24f);
    // Play has the same timing as the trigger above: the state being left still gets this frame's
    // time, from 0.24 s past 0.25 s, and fires Check before it ends.
    a.Play("Idle");
    a.Advance(kFrame);
    EXPECT_EQ(rec->Count("Check"), 3);
    // The hooks come in the opposite order to a transition: with Play the old state exits before
    // the new one enters.
    EXPECT_EQ(Strings(Journal().end() - 3, Journal().end()), Strings({"event:Check", "exit:attack", "enter:idle"}));
}

TEST_F(AnimationTest, PlayStartsAStateAtOnceWithItsHooks) {
    GameObject* m = MakeModel();
    Animator& a = AnimatorOf(m);
    auto* rec = m->GetComponent<EventRecorder>();
    a.Play("Attack");
    a.Advance(kFrame);
    EXPECT_EQ(Journal(), Strings({"enter:attack"})) << "the default state never started";
    // The frame that carries out Play spends no time in the new state, so it stands at exactly 0
    // and the next Advance counts in full.
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    a.Advance(0.2f);
    EXPECT_EQ(rec->Count("Hit"), 1);

    // Playing the state that is already current restarts it, with its exit and enter hooks, and
    // its events may then fire again.
    a.Play("Attack", 0, 0.0f);
    a.Advance(kFrame);
    EXPECT_EQ(Journal(), Strings({"enter:attack", "event:Hit", "exit:attack", "enter:attack"}));
    a.Advance(0.2f);
    EXPECT_EQ(rec->Count("Hit"), 2);

    // Half of 0.5 s is 0.25 s, exactly where Check lies, so the start point counts as part of the
    // pass. Hit lies before it and is not made up for, which is why its count stays at 2.
    a.Play("Attack", 0, 0.5f);  // from the middle: the event at the start point belongs to it
    a.Advance(kFrame);
    EXPECT_EQ(rec->Count("Check"), 1);
    EXPECT_EQ(rec->Count("Hit"), 2);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6f);
}

TEST_F(AnimationTest, UnknownNamesAreLoggedOnceAndIgnored) {
    Animator& a = AnimatorOf(MakeModel());
    LogCapture log;
    // The same four mistakes are made in three frames, so a count of 1 shows that a message is not
    // repeated for a name already reported.
    for (int i = 0; i < 3; ++i) {
        a.SetFloat("Sped", 1.0f);
        a.SetBool("Speed", true);
        a.SetTrigger("Atack");
        a.Play("Jump");
        a.Advance(kFrame);
    }
    EXPECT_EQ(log.Count("no parameter named 'Sped'"), 1);
    EXPECT_EQ(log.Count("parameter 'Speed' is a Float, not a Bool"), 1);
    EXPECT_EQ(log.Count("no parameter named 'Atack'"), 1);
    EXPECT_EQ(log.Count("no state 'Jump'"), 1);
    EXPECT_TRUE(log.Contains("Animator on 'Model(Clone)' (state machine 'Fighter')"));
    // The call with the wrong type must not write through to the Float parameter, and the unknown
    // state must leave the machine in Idle.
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimationTest, FrameLoopAdvancesEnabledAnimatorsAndReactivationRestartsTheMachine) {
    GameObject* m = MakeModel();
    Animator& a = AnimatorOf(m);
    FrameLoop::RunFrames(30);
    // Idle lasts one second, so 30 frames of 1/60 s bring it to 0.5. Unlike a state begun with
    // Play, the default state also gets the time of the frame that starts it.
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 30.0f / 60.0f, 1e-4f) << "runs from the first frame";

    a.SetEnabled(false);
    FrameLoop::RunFrames(30);
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 30.0f / 60.0f, 1e-4f) << "a disabled animator holds";
    a.SetEnabled(true);

    // A parameter that differs from its starting value and a state other than the default are both
    // in place before the object is switched off, so the checks can tell what is reset from what
    // is kept.
    a.SetBool("AttackMirror", true);
    a.SetTrigger("Attack");
    FrameLoop::RunFrames(2);
    ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    // Switching the object off and on restarts the machine in its default state, whereas disabling
    // the animator only held its time.
    m->SetActive(false);
    m->SetActive(true);
    FrameLoop::RunFrames(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a.GetBool("AttackMirror")) << "parameters survive";
}

TEST_F(AnimationTest, ALoopOfInstantTransitionsCannotHangTheFrame) {
    // Each state can be left at exit time 0 without a condition, so A hands over to B and B to A
    // with no time passing. The animator gives up after 64 changes in a frame, and over two such
    // frames it says so once.
    auto c = AnimatorController::FromJson(Json::parse(R"({"layers": [{"states": [
        {"name": "A", "transitions": [{"to": "B", "exitTime": 0}]},
        {"name": "B", "transitions": [{"to": "A", "exitTime": 0}]}
    ]}]})"), "ping-pong");
    GameObject* go = GameObject::Create("PingPong");
    auto* a = go->AddComponent<Animator>();
    a->SetController(c);
    LogCapture log;
    a->Advance(kFrame);
    a->Advance(kFrame);
    EXPECT_EQ(log.Count("changed state more than 64 times in one frame"), 1);
}

// Binding ahead only makes room: a fighter that bound every loaded clip at start poses exactly
// as one that binds each clip on its first play, bones no clip has played yet keep the pose
// they were given, and a clip naming a missing bone is warned about on its first play only.
TEST_F(AnimationTest, ClipsBoundAheadPlayAsClipsBoundOnFirstPlay) {
    // The clips must be loaded before BindAheadLoadedClips is called, as it works on what is
    // loaded by then.
    for (const char* clip : {"animation/Idle", "animation/Punch", "animation/Kick", "animation/Carry", "animation/Walk"})
        Resources::LoadOrThrow<AnimationClip>(clip);
    GameObject* ahead = MakeModel();
    GameObject* late = MakeModel();
    const char* bones[] = {"Hips", "Spine", "UpperArmL", "UpperArmR", "HandR", "Head"};
    for (GameObject* m : {ahead, late})
        for (const char* b : bones) {
            // An unusual pose on every bone makes any write during binding visible; with a rest
            // pose, a bone reset by mistake could look untouched.
            Bone(m, b).SetLocalPosition(glm::vec3(0.01f, 0.02f, 0.03f));
            Bone(m, b).SetLocalRotation(Euler(3, 4, 5));
        }
    {
        LogCapture log;
        EXPECT_GE(AnimatorOf(ahead).BindAheadLoadedClips(), 4);
        // The message after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    }
    std::vector<std::pair<GameObject*, std::shared_ptr<AnimatorOverrideController>>> tables;
    for (GameObject* m : {ahead, late}) {
        auto t = std::make_shared<AnimatorOverrideController>(AnimatorOf(m).controller.ptr);
        AnimatorOf(m).SetOverrideController(t);
        tables.emplace_back(m, t);
    }
    // The comparison is exact, without a tolerance: binding order may not change even the last
    // digit of a pose.
    auto same = [&](const char* when) {
        for (const char* b : bones) {
            EXPECT_EQ(Bone(ahead, b).localPosition(), Bone(late, b).localPosition()) << b << " " << when;
            EXPECT_EQ(Bone(ahead, b).localRotation(), Bone(late, b).localRotation()) << b << " " << when;
        }
    };
    // Gives both models the same step in the same order, so any difference in pose can come only
    // from how their clips were bound.
    auto both = [&](auto&& step) {
        for (GameObject* m : {ahead, late}) step(AnimatorOf(m));
    };
    both([](Animator& a) { a.Advance(kFrame); });
    same("idle");
    EXPECT_EQ(Bone(ahead, "HandR").localRotation(), Euler(3, 4, 5)) << "a bone no clip played is left as it was";
    both([](Animator& a) { a.SetTrigger("Attack"); });
    // 40 frames are about 0.67 s, enough for the 0.5 s punch, the blend back and a little Idle,
    // with both models compared at every frame.
    for (int i = 0; i < 40; ++i) {
        both([](Animator& a) { a.Advance(kFrame); });
        same("punch");
    }
    both([](Animator& a) {
        a.SetBool("AttackMirror", true);
        a.SetTrigger("Attack");
    });
    // The trigger is already set, but no time has passed since, so Attack starts with Kick in its
    // slot. Mirrored, the clip drives the bones opposite to those it names.
    for (auto& [m, t] : tables) t->SetClip("Attack", Resources::LoadOrThrow<AnimationClip>("animation/Kick"));
    for (int i = 0; i < 40; ++i) {
        both([](Animator& a) { a.Advance(kFrame); });
        same("mirrored kick");
    }
    for (auto& [m, t] : tables) t->SetClip("Idle", Resources::LoadOrThrow<AnimationClip>("animation/Carry"));
    for (int i = 0; i < 20; ++i) {
        both([](Animator& a) { a.Advance(kFrame); });
        same("carry");
    }

    // A clip naming a bone this model lacks: nothing is said when it is bound ahead, the same
    // warning as ever on its first play.
    LoadContext ctx("tail clip");
    // Each key is a time followed by three angles. Tail is missing from the model while Head
    // exists, so the clip still has something to pose when its unknown bone is skipped.
    std::shared_ptr<const AnimationClip> tail = AnimationClip::LoadAsset(
        Json::parse(R"({"length": 0.5, "bones": {"Tail": {"rotation": [[0, 0, 0, 30], [0.5, 0, 0, 60]]},
                                                 "Head": {"rotation": [[0, 10, 0, 0], [0.5, 20, 0, 0]]}}})"),
        ctx);
    {
        LogCapture log;
        EXPECT_TRUE(AnimatorOf(ahead).BindAhead(tail));
        EXPECT_FALSE(AnimatorOf(ahead).BindAhead(tail)) << "bound once";
        EXPECT_TRUE(log.Lines().empty());
    }
    for (auto& [m, t] : tables) t->SetClip("Attack", tail);
    LogCapture log;
    both([](Animator& a) {
        a.SetBool("AttackMirror", false);
        a.SetTrigger("Attack");
    });
    for (int i = 0; i < 20; ++i) {
        both([](Animator& a) { a.Advance(kFrame); });
        same("tail");
    }
    // Binding ahead must not use up the warning: the model that was bound early still gives it
    // when the clip first plays, as the other one does, which makes 2 over 20 frames.
    EXPECT_EQ(log.Count("animates bone 'Tail'"), 2) << "once for each model";
}
