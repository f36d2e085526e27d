#pragma once
// Shared pieces of the animation tests: a hook and an event receiver that write into one
// journal (so the order of hooks and events can be checked), and the fixture set-up.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationTargets.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Rig.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/scene/GameObject.h"

namespace animtest {

/// Hooks and events in the order they happened: "enter:attack", "event:Hit", ...
std::vector<std::string>& Journal();

class RecordingHook : public engine::StateMachineBehaviour {
    RUMBLE_STATE_BEHAVIOUR(RecordingHook)
public:
    std::string label;
    int updates = 0;
    static void Reflect(engine::FieldList<RecordingHook>& f) { f.Add("label", &RecordingHook::label); }
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override { Journal().push_back("enter:" + label); }
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo&, int) override { ++updates; }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override { Journal().push_back("exit:" + label); }
};

class EventRecorder : public engine::Component, public engine::AnimationEventReceiver {
    RUMBLE_COMPONENT(EventRecorder)
public:
    std::vector<engine::AnimationEvent> events;
    void OnAnimationEvent(const engine::AnimationEvent& e) override {
        events.push_back(e);
        Journal().push_back("event:" + e.functionName);
    }
    int Count(const std::string& function) const {
        int n = 0;
        for (const auto& e : events) n += e.functionName == function ? 1 : 0;
        return n;
    }
};

/// Resets the frame loop and points resources at tests/data.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// tests/data/animation/Model.json: the test rig, the test state machine and an EventRecorder.
    engine::GameObject* MakeModel();
    static engine::Animator& AnimatorOf(engine::GameObject* model) { return *model->GetComponent<engine::Animator>(); }
    static engine::Transform& Bone(engine::GameObject* model, const char* name) { return *model->GetComponent<engine::RigInstance>()->Bone(name); }
};

/// Angle in degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b);
/// Rotation from euler degrees, the way clips read them.
glm::quat Euler(float x, float y, float z);

}  // namespace animtest
