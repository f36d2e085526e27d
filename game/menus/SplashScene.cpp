// The splash sequence.
#include "game/menus/SplashScene.h"

#include "engine/core/ProcessClock.h"
#include "engine/core/Time.h"
#include "game/menus/SceneLoads.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(SplashScene);

namespace {
constexpr const char* kMenuScene = "Menu";
}

void SplashScene::Start() {
    _animator = GetComponent<engine::Animator>();
    engine::Time::targetFrameRate = 60;
    startedMs = engine::ProcessMilliseconds();
    endedMs = -1.0;
}

void SplashScene::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "CallLoadScene") CallLoadScene();
    else if (event.functionName == "GoToScene") GoToScene();
}

void SplashScene::CallLoadScene() {
    if (asy) return;  // the intro plays once; a second call would restart the load
    StartCoroutine(WaitForMenu());
}

engine::Routine SplashScene::WaitForMenu() {
    asy = StartBackgroundLoad(kMenuScene);
    if (!asy) co_return;  // no menu to go to: the logo stays, as a broken build would show it
    while (asy->progress() < 0.9f) co_await engine::NextFrame();
    if (_animator) _animator->SetTrigger("Out");
}

void SplashScene::GoToScene() {
    if (!asy || asy->allowSceneActivation) return;
    endedMs = engine::ProcessMilliseconds();
    ActivateBackgroundLoad(asy, kMenuScene);
}

double SplashScene::SplashMilliseconds() {
    return startedMs >= 0.0 && endedMs >= startedMs ? endedMs - startedMs : 0.0;
}

}  // namespace game
