#pragma once
// The menu scene's window stack over three layers: the window on top sits on the front layer,
// covered windows wait visible on the back layer, and a separate help stack has its own layer.
#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/ui/GameUIRoot.h"
#include "game/ui/UIType.h"

namespace game {

class UIMainController : public engine::Component {
    RUMBLE_COMPONENT(UIMainController)
public:
    static inline engine::Ref<UIMainController> instance;
    static UIMainController* GetInstance() { return instance.get(); }

    engine::Ref<GameUIRoot> uiRootBack;
    engine::Ref<GameUIRoot> uiRootFrontMain;
    engine::Ref<GameUIRoot> uiRootHelp;
    engine::Ref<engine::Camera> frontUICamera;
    engine::Ref<engine::Camera> backUICamera;
    std::vector<UIType> httpWindowStack;
    std::vector<UIType> windowStack;
    int uiParticleLayer = 18;

    static void Reflect(engine::FieldList<UIMainController>& f);

    void Awake() override;
    void OnDestroy() override;

    void Push(UIType kind);
    void Pop();
    void PopTo(UIType kind);
    void Replace(UIType kind);
    void Clear() { windowStack.clear(); }
    UIType GetCurrentUIType() const { return windowStack.empty() ? UIType::UnKnown : windowStack.back(); }

    void HttpPush(UIType kind);
    void HttpPop();
    void PopToHttp(UIType kind);
    UIType GetCurrentHTTPUIType() const { return httpWindowStack.empty() ? UIType::UnKnown : httpWindowStack.back(); }
    void HttpClear();

    void CameraShowUIParticle(bool isShow);
    engine::Routine DelayTimeCallback(float time, std::function<void()> callBack);

private:
    static bool Holds(const std::vector<UIType>& stack, UIType kind);
};

}  // namespace game
