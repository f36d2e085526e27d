#pragma once
#include <cstddef>
#include <vector>

#include "engine/scene/FrameLoop.h"

namespace engine {

class Animator;

/// Advances every active, enabled animator once per frame in the frame loop's animation phase,
/// with game time or, for animators set to UnscaledTime, real time. Animators update in the
/// order they were enabled.
class AnimationSystem : public Subsystem {
public:
    static AnimationSystem& Instance();

    void Register(Animator* animator);
    void Unregister(Animator* animator);
    size_t animatorCount() const { return _animators.size(); }

    void OnAnimate() override;
    void OnReset() override;

private:
    std::vector<Animator*> _animators;
    std::vector<Animator*> _snapshot;
};

}  // namespace engine
