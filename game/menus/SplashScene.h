#pragma once
// The animated logo that opens the app. Its intro clip calls CallLoadScene, which loads "Menu"
// in the background; once that load is ready the trigger "Out" plays the exit wipe, whose last
// frame calls GoToScene to let the menu in.
#include <memory>
#include <string>

#include "engine/animation/AnimationTargets.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scene.h"

namespace game {

class SplashScene : public engine::Component, public engine::AnimationEventReceiver {
    RUMBLE_COMPONENT(SplashScene)
public:
    engine::Ref<engine::Animator> _animator;
    std::shared_ptr<engine::AsyncOperation> asy;

    static void Reflect(engine::FieldList<SplashScene>&) {}

    void Start() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

    /// Animation event: starts the background load of "Menu".
    void CallLoadScene();
    /// Animation event at the end of the exit animation: the loaded "Menu" replaces the splash.
    void GoToScene();

    /// Real milliseconds (since the process started) at the splash's first frame and at
    /// GoToScene; -1 until they happen. The start-up figures leave this stretch out.
    static inline double startedMs = -1.0;
    static inline double endedMs = -1.0;
    /// The real time the logo took, first frame to GoToScene, in milliseconds (0 without a splash).
    static double SplashMilliseconds();

private:
    engine::Routine WaitForMenu();
};

}  // namespace game
