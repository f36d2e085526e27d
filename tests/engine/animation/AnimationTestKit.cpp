/*
 * Gives each animation test the same starting point and a way to compare poses. SetUp empties the
 * shared journal and points resources at the test data, MakeModel instantiates from there, and
 * TearDown puts the engine's own resource root back.
 */
#include "AnimationTestKit.h"

#include <cmath>

#include "engine/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"

namespace animtest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

RUMBLE_REGISTER_STATE_BEHAVIOUR(RecordingHook);
RUMBLE_REGISTER_COMPONENT(EventRecorder);

void AnimationTest::SetUp() {
    engine::FrameLoop::Reset();
    engine::Resources::SetRoot(std::string(engine::kSourceDir) + "/tests/data");
    Journal().clear();
}

void AnimationTest::TearDown() {
    engine::FrameLoop::Reset();
    engine::Resources::SetRoot(engine::kSourceResources);
}

engine::GameObject* AnimationTest::MakeModel() {
    engine::GameObject* model = engine::Instantiate("animation/Model", glm::vec3(0.0f));
    EXPECT_NE(model, nullptr);
    return model;
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // The absolute value puts q and -q, which are one rotation, 0 degrees apart; the cap keeps
    // rounding from handing acos a number above 1.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

glm::quat Euler(float x, float y, float z) { return engine::Transform::FromEuler({x, y, z}); }

}  // namespace animtest
