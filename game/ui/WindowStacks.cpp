// Window kinds, templates, the window cache, layers and the two scene controllers.
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "game/ui/GameUIRoot.h"
#include "game/ui/GameUtility.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/UIGameController.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIResourceDefines.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/UIWindowPanel.h"

namespace game {

// Opens, covers and closes the interface's windows. A scene controller keeps a stack of window
// kinds and passes each change to a GameUIRoot layer, which gets the window from UIWindowManager,
// moves its panel and lets the panel switch it on or off and call its hooks. Windows are built
// from templates on first use and cached by kind, so closing one only deactivates it. The menu
// controller moves covered windows to a back layer, while the battle controller keeps them all in
// one. Kind stacks and layer stacks are separate and have to change together.
RUMBLE_REGISTER_COMPONENT(UIBaseWindow);
RUMBLE_REGISTER_COMPONENT(UIWindowPanel);
RUMBLE_REGISTER_COMPONENT(GameUIRoot);
RUMBLE_REGISTER_COMPONENT(UIMainController);
RUMBLE_REGISTER_COMPONENT(UIGameController);

void TraceWindow(const char* op, UIType kind) {
    engine::Trace::Emit("window", {{"op", op}, {"kind", UITypeName(kind)}});
}

// ---------------------------------------------------------------- templates

const std::map<UIType, std::string>& UIResourceDefines::windowPrefabPathDic() {
    // A window kind needs an entry here to be built; for any other kind GetUIPrefabPath logs an
    // error and returns an empty path.
    static const std::map<UIType, std::string> dic{
        {UIType::MainInterface, "MainInterface"}, {UIType::MapChoosePlane, "MapChoosePlane"},
        {UIType::GamePause, "GamePause"},         {UIType::Settlement, "Settlement"},
        {UIType::SettingPlane, "SettingPlane"},   {UIType::RatePlane, "RatePlane"},
        {UIType::ControlsPlane, "ControlsPlane"},
    };
    return dic;
}

std::string UIResourceDefines::GetUIPrefabPath(UIType kind) {
    auto it = windowPrefabPathDic().find(kind);
    if (it == windowPrefabPathDic().end()) {
        engine::Log::Error("UIResourceDefines: no window resource for kind " + UITypeName(kind));
        return "";
    }
    return UIRelativePath + it->second;
}

ResourceManager& ResourceManager::GetInstance() {
    static ResourceManager urmIst;
    return urmIst;
}

std::shared_ptr<const engine::Prefab> ResourceManager::LoadIfStored(const std::string& path) {
    // The empty path of an unknown kind and a path with no resource both end as null, which Build
    // reports.
    if (path.empty() || !engine::Resources::Exists(path)) return nullptr;
    return engine::Resources::Load<engine::Prefab>(path);
}

std::shared_ptr<const engine::Prefab> ResourceManager::GetWindowPrefab(UIType kind) const {
    return LoadIfStored(UIResourceDefines::GetUIPrefabPath(kind));
}

std::shared_ptr<const engine::Prefab> ResourceManager::GetUIWindowPanelPrefab() const { return LoadIfStored(kPanelPath); }

// ---------------------------------------------------------------- cache

UIWindowManager& UIWindowManager::GetInstance() {
    static UIWindowManager instance;
    return instance;
}

UIBaseWindow* UIWindowManager::GetWindow(UIType kind) {
    auto it = allWindowDic.find(kind);
    if (it != allWindowDic.end()) {
        // The cached window comes back even when it is closed and inactive, so it keeps the state
        // it had.
        if (it->second) return it->second.get();
        allWindowDic.erase(it);  // destroyed with its scene: build a fresh one
    }
    return Build(kind);
}

UIBaseWindow* UIWindowManager::Build(UIType kind) {
    auto windowPrefab = ResourceManager::GetInstance().GetWindowPrefab(kind);
    auto panelPrefab = ResourceManager::GetInstance().GetUIWindowPanelPrefab();
    // Both templates are checked before anything is instantiated, so this failure leaves no
    // objects in the scene.
    if (!windowPrefab || !panelPrefab) {
        engine::Log::Error("UIWindowManager: missing window template for " + UITypeName(kind) +
                           " (resources/" + UIResourceDefines::GetUIPrefabPath(kind) + ".json) or the panel template");
        return nullptr;
    }
    engine::GameObject* windowObj = engine::Instantiate(*windowPrefab);
    windowObj->name = UITypeName(kind);
    auto* window = windowObj->GetComponent<UIBaseWindow>();
    if (!window) {
        engine::Log::Error("UIWindowManager: template of " + UITypeName(kind) + " has no window component");
        // The window object already exists at this point and would stay in the scene without an
        // owner. Nothing has been cached, so the next GetWindow tries again.
        engine::GameObject::Destroy(windowObj);
        return nullptr;
    }
    engine::GameObject* panelObj = engine::Instantiate(*panelPrefab);
    panelObj->name = UITypeName(kind) + "Panel";
    auto* panel = panelObj->GetComponent<UIWindowPanel>();
    if (!panel) panel = panelObj->AddComponent<UIWindowPanel>();
    // The window hangs under its panel, and the panel is what layers move, order and switch on or
    // off.
    windowObj->transform().SetParent(&panelObj->transform(), false);
    // The link goes both ways: the panel reaches the window to call its hooks, and the layers
    // reach the panel through the window.
    panel->Init(window);
    window->InitUI(kind, panel);
    // Cached last, so the map holds only windows that are fully linked to a panel.
    allWindowDic[kind] = window;
    return window;
}

// ---------------------------------------------------------------- panel

void UIBaseWindow::InitUI(UIType uiType, UIWindowPanel* panel) {
    selfUIType = uiType;
    uiWindowPanel = panel;
}
void UIWindowPanel::Init(UIBaseWindow* window) { uiwindow = window; }

void UIWindowPanel::Awake() {
    // An image that is already set is kept; the one on this object is only the fallback.
    if (!bgImage) bgImage = GetComponent<engine::ui::Image>();
}
void UIWindowPanel::ShowBg() {
    if (bgImage) bgImage->SetEnabled(true);
}
void UIWindowPanel::HideBg() {
    if (bgImage) bgImage->SetEnabled(false);
}

void UIWindowPanel::OnEnter(engine::Transform* parent, bool onEnter) {
    // Reparenting takes the panel out of the layer it was in, and the last sibling is drawn on
    // top. With onEnter false that is all that happens, which suits a window that is already
    // active and only changes layer.
    transform().SetParent(parent, false);
    transform().SetAsLastSibling();
    if (onEnter) {
        gameObject().SetActive(true);
        if (uiwindow) uiwindow->OnWindowEnable();
    }
}

void UIWindowPanel::OnExit(bool onExit) {
    // Puts the leaving panel low in the order while the child at index 0 keeps its place below it:
    // with children A, B, C, closing C gives A, C, B. The panel stays a child of the layer, and a
    // lone child is not moved.
    if (transform().parent() && transform().parent()->childCount() > 1) transform().SetSiblingIndex(1);
    if (onExit) {
        gameObject().SetActive(false);
        if (uiwindow) uiwindow->OnWindwoDisable();
    }
}

// ---------------------------------------------------------------- layer

void GameUIRoot::Push(UIType kind, bool onEnter) {
    UIBaseWindow* window = UIWindowManager::GetInstance().GetWindow(kind);
    if (!window) return;
    windowStack.emplace_back(window);
    if (window->uiWindowPanel) window->uiWindowPanel->OnEnter(&transform(), onEnter);
    SetCameraBlurRadius(kind);
}

void GameUIRoot::Pop(bool onExit) {
    if (windowStack.empty()) return;
    // Copied before pop_back, which would leave a reference to the last element dangling. The copy
    // can be null if the window was destroyed meanwhile, hence the test below.
    engine::Ref<UIBaseWindow> top = windowStack.back();
    windowStack.pop_back();
    if (top && top->uiWindowPanel) top->uiWindowPanel->OnExit(onExit);
}

void GameUIRoot::Replace(UIType kind) {
    // Pop comes first so that it takes the old window and not the new one. On an empty layer it
    // does nothing, and Replace acts as a plain Push.
    Pop(true);
    Push(kind, true);
}

void GameUIRoot::Clear() {
    // Closes from the top down, running each window's disable hook. The windows stay in the
    // manager's cache.
    for (auto it = windowStack.rbegin(); it != windowStack.rend(); ++it)
        if (*it && (*it)->uiWindowPanel) (*it)->uiWindowPanel->OnExit(true);
    windowStack.clear();
}

void GameUIRoot::SetCameraBlurRadius(UIType kind) {
    engine::GameObject* front = engine::GameObject::Find("UIRootFront");
    if (!front) return;
    auto* canvas = front->GetComponentInParent<engine::ui::Canvas>();
    if (!canvas) return;
    // Every kind but UnKnown puts the canvas above UIRootFront into camera space. Pop does not
    // call this, so the mode stays as the last Push set it.
    canvas->renderMode = kind != UIType::UnKnown ? engine::ui::RenderMode::ScreenSpaceCamera
                                                  : engine::ui::RenderMode::ScreenSpaceOverlay;
}

// ---------------------------------------------------------------- menu controller

void UIMainController::Reflect(engine::FieldList<UIMainController>& f) { f.Add("uiParticleLayer", &UIMainController::uiParticleLayer); }

void UIMainController::Awake() {
    instance = this;
    auto rootOf = [](const char* name) -> GameUIRoot* {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<GameUIRoot>() : nullptr;
    };
    // A layer that is not found stays null, and the methods below test each one before use.
    uiRootBack = rootOf("UIRootBack");
    uiRootFrontMain = rootOf("UIRootFront");
    uiRootHelp = rootOf("UIRootHelp");
    frontUICamera = GameUtility::FindDeepChild<engine::Camera>(&gameObject(), "UICameraFront");
    backUICamera = GameUtility::FindDeepChild<engine::Camera>(&gameObject(), "UICameraBack");
    windowStack.clear();
    httpWindowStack.clear();
}

void UIMainController::OnDestroy() {
    // Another controller's Awake may already have taken over the instance, and that one must not
    // be cleared.
    if (instance.get() == this) instance = nullptr;
}

bool UIMainController::Holds(const std::vector<UIType>& stack, UIType kind) {
    for (UIType k : stack)
        if (k == kind) return true;
    return false;
}

void UIMainController::Push(UIType kind) {
    // A kind already open is uncovered instead of opened twice: with A, B, C open, Push(A) closes
    // C, then B. Holds has shown that the kind is in the stack, so the loop meets it before the
    // stack runs out.
    if (Holds(windowStack, kind)) {
        while (GetCurrentUIType() != kind) Pop();
        return;
    }
    if (!windowStack.empty()) {
        UIType covered = windowStack.back();
        // The covered window moves from front to back with false both times, so it stays active
        // and gets OnWindowExit rather than the disable hook. This must precede the new push,
        // since Pop takes the front layer's top. Pushing B over A leaves B in front and A at the
        // back; pushing C then leaves C in front and A, B at the back.
        if (uiRootFrontMain) uiRootFrontMain->Pop(false);
        if (uiRootBack) uiRootBack->Push(covered, false);
        if (UIBaseWindow* w = UIWindowManager::GetInstance().GetWindow(covered)) w->OnWindowExit();
    }
    if (uiRootFrontMain) uiRootFrontMain->Push(kind, true);
    windowStack.push_back(kind);
    TraceWindow("push", kind);
}

void UIMainController::Pop() {
    if (!windowStack.empty()) {
        TraceWindow("pop", windowStack.back());
        windowStack.pop_back();
    }
    // Closes the front window for good before the one below returns; on an empty layer this does
    // nothing.
    if (uiRootFrontMain) uiRootFrontMain->Pop(true);
    if (!windowStack.empty()) {
        UIType top = windowStack.back();
        // Reverses the move made by Push: the window below leaves the back layer and returns to
        // the front. It was never deactivated while covered, so false is enough, and OnWindowEnter
        // tells it that it is on top again.
        if (uiRootBack) uiRootBack->Pop(false);
        if (uiRootFrontMain) uiRootFrontMain->Push(top, false);
        if (UIBaseWindow* w = UIWindowManager::GetInstance().GetWindow(top)) w->OnWindowEnter();
    }
}

void UIMainController::PopTo(UIType kind) {
    if (Holds(windowStack, kind)) {
        while (GetCurrentUIType() != kind) Pop();
    } else {
        Push(kind);
    }
}

void UIMainController::Replace(UIType kind) {
    if (uiRootFrontMain) {
        uiRootFrontMain->Pop(true);
        uiRootFrontMain->Push(kind, true);
    }
    // Only the top kind changes, so the depth stays the same and the back layer is left alone.
    // With an empty stack the kind is simply added.
    if (!windowStack.empty()) windowStack.pop_back();
    windowStack.push_back(kind);
}

void UIMainController::HttpPush(UIType kind) {
    // These windows have their own stack and the uiRootHelp layer, apart from the menu's. Covered
    // ones stay in that layer, with no move to the back and no enter or exit hooks.
    if (Holds(httpWindowStack, kind)) {
        while (GetCurrentHTTPUIType() != kind) HttpPop();
        return;
    }
    if (uiRootHelp) uiRootHelp->Push(kind, true);
    httpWindowStack.push_back(kind);
}

void UIMainController::HttpPop() {
    if (!httpWindowStack.empty()) httpWindowStack.pop_back();
    if (uiRootHelp) uiRootHelp->Pop(true);
}

void UIMainController::PopToHttp(UIType kind) {
    if (Holds(httpWindowStack, kind)) {
        while (GetCurrentHTTPUIType() != kind) HttpPop();
    } else {
        HttpPush(kind);
    }
}

void UIMainController::HttpClear() {
    if (uiRootHelp) uiRootHelp->Clear();
    httpWindowStack.clear();
}

void UIMainController::CameraShowUIParticle(bool isShow) {
    // Layer 5, for example, gives the mask 32. The layer must lie between 0 and 31, as a wider
    // shift of a 32-bit value is undefined.
    const uint32_t bit = 1u << uiParticleLayer;
    engine::Camera* show = isShow ? frontUICamera.get() : backUICamera.get();
    engine::Camera* hide = isShow ? backUICamera.get() : frontUICamera.get();
    // One camera gains the layer as the other loses it, so with both present only one of them
    // draws the particles.
    if (show) show->cullingMask |= bit;
    if (hide) hide->cullingMask &= ~bit;
}

engine::Routine UIMainController::DelayTimeCallback(float time, std::function<void()> callBack) {
    // Both parameters are taken by value, so the coroutine keeps its own copy of the callback
    // across the wait.
    co_await engine::Wait(time);
    if (callBack) callBack();
}

// ---------------------------------------------------------------- battle controller

void UIGameController::Awake() {
    instance = this;
    UIFrontMain = GameUtility::FindDeepChild<GameUIRoot>(&gameObject(), "UIRootMain");
    windowStack.clear();
}

void UIGameController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void UIGameController::Push(UIType kind) {
    windowStack.push_back(kind);
    TraceWindow("push", kind);
    // Unlike in the menu, the covered window stays in this layer below the new one and gets no
    // OnWindowExit.
    if (UIFrontMain) UIFrontMain->Push(kind, true);
}

void UIGameController::Pop() {
    if (windowStack.empty()) return;
    TraceWindow("pop", windowStack.back());
    // Removed first, so that back() below names the window being uncovered, which gets
    // OnWindowEnter once the closed one is hidden.
    windowStack.pop_back();
    if (UIFrontMain) UIFrontMain->Pop(true);
    if (!windowStack.empty())
        if (UIBaseWindow* w = UIWindowManager::GetInstance().GetWindow(windowStack.back())) w->OnWindowEnter();
}

void UIGameController::Replace(UIType kind) {
    // Swaps the top kind just as the layer's Replace swaps its top window, keeping both stacks
    // equally deep. The window below is not told.
    if (!windowStack.empty()) windowStack.pop_back();
    windowStack.push_back(kind);
    if (UIFrontMain) UIFrontMain->Replace(kind);
}

void UIGameController::Clear() {
    // The layer goes first, so the disable hooks run while windowStack still lists the open kinds.
    if (UIFrontMain) UIFrontMain->Clear();
    windowStack.clear();
}

}  // namespace game
