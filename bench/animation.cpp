// 20 fighters' worth of animation: 20 animators on 20-bone rigs, each cross-fading between two
// looping states every frame (the budget is 0.3 ms per frame for this). BM_AnimatePhase times
// the frame loop's animation phase alone; BM_AnimatePhaseMirrored plays the second state
// mirrored; BM_WholeFrame is the full headless frame around it, for reference.
//
// Baseline (RelWithDebInfo, 15-core build machine under a load average near 40):
//   BM_AnimatePhase ~73 us, BM_AnimatePhaseMirrored ~73 us, BM_WholeFrame ~110 us (median of 5).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipBuilder.h"
#include "engine/animation/Rig.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

constexpr int kAnimators = 20;
constexpr int kBones = 20;

std::string BoneName(int i) {
    // Side pairs so that mirroring has partners to swap.
    if (i == 0) return "Hips";
    if (i < 4) return "Spine" + std::to_string(i);
    return "Limb" + std::to_string((i - 4) / 2) + ((i % 2) ? "R" : "L");
}

std::shared_ptr<Rig> MakeRig() {
    Json bones = Json::array();
    for (int i = 0; i < kBones; ++i) {
        Json b{{"name", BoneName(i)}, {"position", {i % 2 ? -0.1 : 0.1, 0.1, 0.0}}, {"shape", "Capsule"}, {"size", {0.1, 0.2, 0.1}}};
        if (i > 0) b["parent"] = BoneName(i < 4 ? i - 1 : (i < 6 ? 3 : i - 2));
        bones.push_back(b);
    }
    return Rig::FromJson(Json{{"bones", bones}}, "bench rig");
}

std::shared_ptr<const AnimationClip> MakeClip(float phase, float length) {
    ClipSketch s;
    s.length = length;
    s.loop = true;
    for (int k = 0; k < 5; ++k) {
        KeyPose p;
        p.time = length * static_cast<float>(k) / 4.0f;
        for (int i = 0; i < kBones; ++i) {
            const float a = 30.0f * static_cast<float>((k + i) % 3 - 1) + phase;
            p.rotations.emplace_back(BoneName(i), glm::vec3(a, a * 0.5f, -a * 0.25f));
            if (i % 4 == 0) p.positions.emplace_back(BoneName(i), glm::vec3(0.0f, 0.01f * static_cast<float>(k), 0.0f));
        }
        s.poses.push_back(std::move(p));
    }
    AnimationEvent step;
    step.time = length * 0.5f;
    step.functionName = "Step";
    s.events.push_back(step);
    return AnimationClip::FromJson(BuildClipJson(s), "bench clip");
}

std::shared_ptr<AnimatorController> MakeController() {
    Json j = Json::parse(R"({
        "parameters": [{"name": "Mirror", "type": "Bool"}],
        "layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "B", "mirrorParameter": "Mirror"}]}]
    })");
    auto c = AnimatorController::FromJson(j, "bench machine");
    c->layers[0].states[0].clip = MakeClip(0.0f, 1.0f);
    c->layers[0].states[1].clip = MakeClip(15.0f, 0.8f);
    return c;
}

// A receiver like the fighters' AnimationEvents, so events cost what they cost in the game.
class BenchEvents : public Component, public AnimationEventReceiver {
    RUMBLE_COMPONENT(BenchEvents)
public:
    int count = 0;
    void OnAnimationEvent(const AnimationEvent&) override { ++count; }
};
RUMBLE_REGISTER_COMPONENT(BenchEvents);

void BuildScene(bool mirrored) {
    FrameLoop::Reset();
    auto rig = MakeRig();
    auto controller = MakeController();
    for (int n = 0; n < kAnimators; ++n) {
        GameObject* model = GameObject::Create("Model" + std::to_string(n));
        auto* ri = model->AddComponent<RigInstance>();
        ri->rig.ptr = rig;
        ri->Build();
        model->AddComponent<BenchEvents>();
        auto* a = model->AddComponent<Animator>();
        a->SetController(controller);
        a->SetBool("Mirror", mirrored);
        // A blend that never ends: both states are sampled every frame.
        a->CrossFadeInFixedTime("B", 1.0e6f);
        a->Advance(0.0f);
    }
    FrameLoop::RunFrames(2);
}

void AnimatePhase(benchmark::State& state, bool mirrored) {
    BuildScene(mirrored);
    Time::deltaTime = 1.0f / 60.0f;
    for (auto _ : state) AnimationSystem::Instance().OnAnimate();
    state.counters["animators"] = static_cast<double>(AnimationSystem::Instance().animatorCount());
    FrameLoop::Reset();
}

void BM_AnimatePhase(benchmark::State& state) { AnimatePhase(state, false); }
void BM_AnimatePhaseMirrored(benchmark::State& state) { AnimatePhase(state, true); }

void BM_WholeFrame(benchmark::State& state) {
    BuildScene(false);
    for (auto _ : state) FrameLoop::RunFrame(1.0 / 60.0);
    FrameLoop::Reset();
}

}  // namespace

BENCHMARK(BM_AnimatePhase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatePhaseMirrored)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
