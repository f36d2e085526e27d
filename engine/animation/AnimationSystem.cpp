#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

namespace engine {

AnimationSystem& AnimationSystem::Instance() {
    // Never destroyed: animators may unregister while the scenes are torn down at exit.
    static AnimationSystem* system = new AnimationSystem();
    return *system;
}

void AnimationSystem::Register(Animator* animator) {
    if (std::find(_animators.begin(), _animators.end(), animator) == _animators.end()) _animators.push_back(animator);
}

void AnimationSystem::Unregister(Animator* animator) { std::erase(_animators, animator); }

void AnimationSystem::OnAnimate() {
    // Hooks and events may enable, disable or create animators: walk a copy, and skip any that
    // left the list on the way. Destruction is deferred to the end of the frame, so the
    // pointers stay valid here.
    _snapshot = _animators;
    for (Animator* a : _snapshot) {
        if (std::find(_animators.begin(), _animators.end(), a) == _animators.end()) continue;
        if (!a->isActiveAndEnabled()) continue;
        const float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
        a->Advance(dt);
    }
}

void AnimationSystem::OnReset() {
    // Scenes are torn down by the reset; animators unregister as they go. Nothing else to keep.
}

namespace {
[[maybe_unused]] const bool registered = (FrameLoop::AddSubsystem(&AnimationSystem::Instance()), true);
}

}  // namespace engine
