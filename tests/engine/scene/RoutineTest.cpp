/*
 * Runs coroutines and named delayed calls on a component and checks in which frame each one
 * continues, stops or fails. Host's routines write frame numbers or text into its fields, and the
 * tests advance the engine with Frames and read them back. A frame stands for 1/60 s of real time,
 * so delays turn into exact frame counts. The later tests cover stopping, exceptions and the
 * storage of many routines alive together.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Host : public Component {
    RUMBLE_COMPONENT(Host)
public:
    std::vector<std::string> log;
    // -1 means the routine has not passed its wait yet, which a real frame number cannot be
    // confused with.
    int realFrame = -1, gameFrame = -1;

    Routine WaitGame(float s) {
        co_await Wait(s);
        gameFrame = Time::frameCount;
    }
    Routine WaitReal(float s) {
        co_await WaitRealtime(s);
        realFrame = Time::frameCount;
    }
    Routine Steps() {
        log.push_back("begin");  // runs synchronously up to the first wait
        co_await NextFrame();
        log.push_back("next@" + std::to_string(Time::frameCount));
        co_await EndOfFrame();
        log.push_back("end@" + std::to_string(Time::frameCount));
        // Awaiting another routine starts it at once, so "child" is logged in the same frame as
        // "end@1". This routine goes on in the frame in which the child finishes.
        co_await Child();
        log.push_back("after-child@" + std::to_string(Time::frameCount));
    }
    Routine Child() {
        log.push_back("child");
        co_await NextFrame();
        log.push_back("child-done@" + std::to_string(Time::frameCount));
    }
    // Keeps a value of its own across `frames` frames and reports whether it is still its own.
    Routine Keep(int id, int frames, std::vector<int>* intact) {
        // Both id and mine live in the coroutine's own storage across the waits. If another
        // routine were given the same storage, the two would very likely no longer agree: for id
        // 2, mine is 15851.
        const int mine = id * 7919 + 13;
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        if (mine == id * 7919 + 13) intact->push_back(id);
    }
    Routine Until(bool* flag) {
        // The lambda copies the pointer, not the bool, so the caller can change the flag later and
        // must keep it alive while the routine waits.
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until@" + std::to_string(Time::frameCount));
    }
};
RUMBLE_REGISTER_COMPONENT(Host);

class RoutineTest : public EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

TEST_F(RoutineTest, GameTimeWaitStretchesUnderSlowMotionRealTimeWaitDoesNot) {
    Time::timeScale = 0.2f;
    host->StartCoroutine(host->WaitGame(1.0f));
    host->StartCoroutine(host->WaitReal(1.0f));
    // Game time after 299 frames is 299 / 60 * 0.2, about 0.997 s, just short of the wait; frame
    // 300 reaches 1 s.
    Frames(299);
    EXPECT_EQ(host->gameFrame, -1);
    EXPECT_EQ(host->realFrame, 60);  // one second of real time is 60 frames
    Frames(1);
    EXPECT_EQ(host->gameFrame, 300);  // 1 s of game time at 0.2 is 5 s of real time
}

TEST_F(RoutineTest, UnderTimeScaleZeroOnlyRealTimeWaitsAdvance) {
    Time::timeScale = 0.0f;
    host->StartCoroutine(host->WaitGame(0.1f));
    host->StartCoroutine(host->WaitReal(0.5f));
    // Ten real seconds add nothing to game time at scale 0, while the 0.5 s real-time wait ends at
    // frame 30. Once the scale is 1 again, the untouched 0.1 s wait needs 6 more frames and ends
    // at 606.
    Frames(600);
    EXPECT_EQ(host->gameFrame, -1);
    EXPECT_EQ(host->realFrame, 30);
    Time::timeScale = 1.0f;
    Frames(6);
    EXPECT_EQ(host->gameFrame, 606);
}

TEST_F(RoutineTest, WaitsResumeAtTheirPointsOfTheFrame) {
    host->StartCoroutine(host->Steps());
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    // Frame 1 runs the next-frame step, the end-of-frame step and the start of the child. Frame 2
    // finishes the child and then its parent, and the third frame shows that nothing is left to
    // run.
    Frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "next@1", "end@1", "child", "child-done@2",
                                                   "after-child@2"}));
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    host->StartCoroutine(host->Until(&flag));
    Frames(3);
    EXPECT_TRUE(host->log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"until@4"}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButNotNamedCalls) {
    int calls = 0;
    host->StartCoroutine(host->WaitGame(0.5f));
    host->Invoke("Ping", 0.5f, [&] { ++calls; });
    host->gameObject().SetActive(false);
    // Checked before any frame passes: deactivation stops the routine immediately, not on the next
    // update.
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
    Frames(60);
    EXPECT_EQ(host->gameFrame, -1);
    EXPECT_EQ(calls, 1);
    host->gameObject().SetActive(true);
    Frames(60);
    EXPECT_EQ(host->gameFrame, -1);  // a stopped routine never comes back
}

TEST_F(RoutineTest, NamedCallsCancelByNameRepeatAndDieWithTheComponent) {
    int stand = 0, combo = 0, tick = 0;
    host->Invoke("StandUp", 0.2f, [&] { ++stand; });
    host->Invoke("CancelCombo", 0.2f, [&] { ++combo; });
    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++tick; });
    EXPECT_TRUE(host->IsInvoking("StandUp"));
    host->CancelInvoke("StandUp");
    EXPECT_FALSE(host->IsInvoking("StandUp"));
    // The ticks fall at 0.1, 0.2, 0.3, 0.4 and 0.5 s, which makes five. Frame 31 is about 0.517 s,
    // so rounding at the 0.5 s mark cannot lose the last one.
    Frames(31);  // just past 0.5 s
    EXPECT_EQ(stand, 0);
    EXPECT_EQ(combo, 1);
    EXPECT_EQ(tick, 5);
    GameObject::Destroy(&host->gameObject());
    Frames(30);
    EXPECT_EQ(tick, 5);
}

TEST_F(RoutineTest, StoppingARoutineFromInsideItselfIsSafe) {
    bool afterStop = false;
    // The lambda takes its data as parameters because a coroutine copies those into its own
    // storage. Captures would stay in the lambda object, which the routine can outlive.
    auto body = [](Host* h, bool* after) -> Routine {
        co_await NextFrame();
        h->StopAllCoroutines();
        *after = true;  // the rest of this stretch still runs; the routine just never resumes
        co_await NextFrame();
        *after = false;
    };
    host->StartCoroutine(body(host, &afterStop));
    // Gives the routine frames enough to reach the line that clears the flag, if it were wrongly
    // resumed.
    Frames(5);
    EXPECT_TRUE(afterStop);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

TEST_F(RoutineTest, AFaultInOneRoutineIsLoggedAndTheFrameGoesOn) {
    auto body = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("listener mismatch");
    };
    bool other = false;
    host->StartCoroutine(body());
    // Due after 3 frames, while the routine throws in the first, so this call shows that the
    // component's other work survives the exception.
    host->Invoke("Later", 0.05f, [&] { other = true; });
    LogCapture log;
    EXPECT_NO_THROW(Frames(5));
    EXPECT_TRUE(other);
    EXPECT_EQ(log.Count("listener mismatch"), 1);
    EXPECT_EQ(log.Count("on 'host'"), 1);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

// Routine frames come from a pool that refills several at a time and takes back finished ones:
// routines alive together, started in waves while earlier ones finish and give their frames
// back, each keep a frame of their own.
TEST_F(RoutineTest, RoutinesAliveTogetherEachKeepTheirOwnFrame) {
    std::vector<int> intact;
    int id = 0;
    for (int wave = 0; wave < 6; ++wave) {
        // The waves start 3, 10, 17, 24, 31 and 38 routines, 123 in all, each living 1 to 5
        // frames. With 2 frames between waves, some finish and free their storage while others are
        // still waiting.
        for (int k = 0; k < 3 + wave * 7; ++k, ++id) host->StartCoroutine(host->Keep(id, 1 + (id % 5), &intact));
        Frames(2);
    }
    // The longest routine needs 5 frames, and the last wave has had 2 already, so 6 more finish
    // them all.
    Frames(6);
    ASSERT_EQ(static_cast<int>(intact.size()), id);
    // Routines finish in order of lifetime, not of id. Once sorted, the list must be exactly 0 to
    // id - 1, which reveals a lost, damaged or repeated entry.
    std::sort(intact.begin(), intact.end());
    for (int i = 0; i < id; ++i) EXPECT_EQ(intact[static_cast<size_t>(i)], i);
    EXPECT_EQ(host->RunningCoroutineCount(), 0);
}

}  // namespace
