// The splash sequence.
#include "game/menus/SplashScene.h"

#include "engine/core/ProcessClock.h"
#include "engine/core/Time.h"
#include "game/menus/SceneLoads.h"

#include <algorithm>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/ImageProviders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/FontAtlas.h"
#include "game/core/DataFunctions.h"
#include "game/render/PortraitStudio.h"
#include "game/ui/UiSprites.h"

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
    if (event.functionName == "WarmUp") StartCoroutine(WarmUp());
    else if (event.functionName == "CallLoadScene") CallLoadScene();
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

engine::Routine SplashScene::WarmUp() {
    // What the menu's first frame would otherwise make on the spot, made while the logo's last
    // moments play, one piece a frame: the interface font and sprites, the hero heads and the
    // street behind the play button.
    engine::ui::FontAtlas::Get();
    co_await engine::NextFrame();
    EnsureUiSprites();
    co_await engine::NextFrame();
    for (int id = 0; id < 8; ++id) {
        const std::string name = "Portrait/Hero" + std::to_string(id);
        if (!PortraitStudio::Resolve(name)) break;
        engine::ImageProviders::MakeNow(name);
        co_await engine::NextFrame();
    }
    engine::ImageProviders::MakeNow("MapPicture/Main" + std::to_string(std::max(0, DataFunctions::GetIntData(DataFunctions::KeyLastSelectedMap()))));
    co_await engine::NextFrame();
    // The GL driver builds its drawing pipelines on first use, which would cost the menu's first
    // frame tens of milliseconds: draw the stage's kinds of things once, unseen under the splash.
    engine::GameObject* stage = engine::GameObject::Create("WarmUpStage");
    engine::GameObject* camera = engine::GameObject::Create("WarmUpCamera");
    camera->transform().SetParent(&stage->transform(), false);
    camera->transform().SetPosition(glm::vec3(6.4f, 1.3f, 0.0f));
    camera->transform().SetRotation(engine::Transform::FromEuler({4.0f, -90.0f, 0.0f}));
    camera->AddComponent<engine::Camera>();
    for (engine::GameObject* shown : {engine::Instantiate("Streets/Map2", glm::vec3(1.0f, 0.0f, -14.0f)),
                                      engine::Instantiate("Heroes/StreetBrawler", glm::vec3(0.0f))})
        if (shown) shown->transform().SetParent(&stage->transform(), true);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    engine::GameObject::Destroy(stage);
}

double SplashScene::SplashMilliseconds() {
    return startedMs >= 0.0 && endedMs >= startedMs ? endedMs - startedMs : 0.0;
}

}  // namespace game
