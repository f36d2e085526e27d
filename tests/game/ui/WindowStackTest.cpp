// Window stacks of the menu and the battle: layers, re-push, names, the front canvas's camera
// switch, rebuilding after a scene change and the "window" trace.
#include <gtest/gtest.h>

#include "engine/SourcePaths.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/GameUIRoot.h"
#include "game/ui/UIBaseWindow.h"
#include "game/ui/UIGameController.h"
#include "game/ui/UIMainController.h"
#include "game/ui/UIResourceDefines.h"
#include "game/ui/UIWindowManager.h"
#include "game/ui/UIWindowPanel.h"
#include "support/EngineTest.h"

using engine::GameObject;
using namespace game;

/// A window that counts how often it is shown and hidden.
class CountingWindow : public UIBaseWindow {
    RUMBLE_COMPONENT(CountingWindow)
public:
    // Each window instance starts these at zero, so a rebuilt window counts afresh. The tests use
    // them to tell a move between layers, which leaves enables and disables alone, from a real
    // hide and show.
    int enables = 0, disables = 0, exits = 0, enters = 0;
    static void Reflect(engine::FieldList<CountingWindow>&) {}
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    void OnWindowExit() override { ++exits; }
    void OnWindowEnter() override { ++enters; }
};
RUMBLE_REGISTER_COMPONENT(CountingWindow);

namespace {

// Keeps the trace events in the order they were emitted. The listener holds a bare pointer to this
// object, so it has to be detached before anything traces after the object is gone.
struct TraceLines {
    std::vector<engine::Json> events;
    static void Listen(const std::string& line, void* user) {
        static_cast<TraceLines*>(user)->events.push_back(engine::Json::parse(line));
    }
};

class WindowStackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set after the base reset, so that window prefabs load from the test's own data folder
        // instead of the game's resources.
        engine::Resources::SetRoot(std::string(engine::kSourceDir) + "/tests/game/ui/data");
    }
    void TearDown() override {
        // Detached first: a TraceLines local to the test body is already destroyed here, and the
        // steps below must not report into it.
        engine::Trace::SetListener(nullptr, nullptr);
        // Without this, prefabs cached from the test folder could be handed to a later test in the
        // same process, even with the root switched back.
        engine::Resources::ClearCache();
        engine::Resources::SetRoot(engine::kSourceResources);
        EngineTest::TearDown();
    }
    // The name matters: the tests recognise a layer by it when they compare the result of LayerOf.
    static GameObject* Layer(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        go->AddComponent<engine::ui::RectTransform>()->StretchToParent();
        go->AddComponent<GameUIRoot>();
        return go;
    }
    /// The menu's interface: a canvas holding the three layers, and the controller.
    UIMainController* Menu() {
        GameObject* canvas = GameObject::Create("MenuCanvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        front = canvas->AddComponent<engine::ui::Canvas>();
        Layer("UIRootBack", canvas);
        Layer("UIRootFront", canvas);
        Layer("UIRootHelp", canvas);
        // The controller comes last, once the canvas and its three layers exist, because callers
        // push on it at once without running a frame in between.
        return GameObject::Create("UIMainController")->AddComponent<UIMainController>();
    }
    // Null when the manager has no window of this kind or it is not a CountingWindow. A popped
    // window is still found here, only inactive, which is how the tests inspect closed windows.
    static CountingWindow* Window(UIType kind) {
        return dynamic_cast<CountingWindow*>(UIWindowManager::GetInstance().GetWindow(kind));
    }
    // A window sits on a layer through its panel, so the panel's parent is the layer. The window
    // must have been built already, since the result of Window is not checked.
    static GameObject* LayerOf(UIType kind) {
        return &Window(kind)->uiWindowPanel->transform().parent()->gameObject();
    }
    // Null until Menu has run, and replaced each time it runs again.
    engine::ui::Canvas* front = nullptr;
};

TEST_F(WindowStackTest, PushingAKindAlreadyOpenClosesTheWindowsAboveIt) {
    UIMainController* menu = Menu();
    menu->Push(UIType::MainInterface);
    menu->Push(UIType::MapChoosePlane);
    menu->Push(UIType::SettingPlane);
    // The stack is MainInterface, MapChoosePlane, SettingPlane at this point. The kind is found at
    // index 1, so SettingPlane above it is closed and two entries remain, with nothing added.
    menu->Push(UIType::MapChoosePlane);
    EXPECT_EQ(menu->windowStack, (std::vector<UIType>{UIType::MainInterface, UIType::MapChoosePlane}));
    EXPECT_EQ(menu->GetCurrentUIType(), UIType::MapChoosePlane);
    EXPECT_FALSE(Window(UIType::SettingPlane)->gameObject().activeInHierarchy());
    EXPECT_EQ(LayerOf(UIType::MapChoosePlane)->name, "UIRootFront");
    EXPECT_EQ(Window(UIType::MapChoosePlane)->enables, 1) << "re-pushing must not open a second copy";
    // One MapChoosePlane in the whole scene.
    int copies = 0;
    for (auto* w : GameObject::FindObjectsOfType<CountingWindow>(true)) copies += w->GetUIType() == UIType::MapChoosePlane;
    EXPECT_EQ(copies, 1);
}

TEST_F(WindowStackTest, CoveredWindowWaitsVisibleOnTheBackLayerAndIsNotReEnabled) {
    UIMainController* menu = Menu();
    menu->Push(UIType::MainInterface);
    menu->Push(UIType::MapChoosePlane);
    // The same instance is moved back and forth, so this pointer stays good and its counters cover
    // the whole test.
    CountingWindow* home = Window(UIType::MainInterface);
    EXPECT_EQ(LayerOf(UIType::MainInterface)->name, "UIRootBack");
    EXPECT_TRUE(home->gameObject().activeInHierarchy());
    EXPECT_EQ(home->exits, 1);
    menu->Pop();
    EXPECT_EQ(LayerOf(UIType::MainInterface)->name, "UIRootFront");
    EXPECT_TRUE(home->gameObject().activeInHierarchy());
    EXPECT_EQ(home->enables, 1);
    EXPECT_EQ(home->disables, 0);
    // The window comes to the front twice, by the push and by the pop, yet one enter is expected
    // in total.
    EXPECT_EQ(home->enters, 1);
    EXPECT_FALSE(Window(UIType::MapChoosePlane)->gameObject().activeInHierarchy());
    menu->Pop();
    menu->Pop();  // popping an empty menu stack is harmless
    // UnKnown is what a controller reports when its stack is empty.
    EXPECT_EQ(menu->GetCurrentUIType(), UIType::UnKnown);
}

TEST_F(WindowStackTest, BuildingAWindowNamesItAndItsPanelAfterTheKind) {
    Menu()->Push(UIType::MapChoosePlane);
    CountingWindow* w = Window(UIType::MapChoosePlane);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->gameObject().name, "MapChoosePlane");
    EXPECT_EQ(w->uiWindowPanel->gameObject().name, "MapChoosePlanePanel");
    // The link runs both ways: the window knows its panel, and the panel points back to the same
    // window.
    EXPECT_EQ(w->uiWindowPanel->uiwindow.get(), w);
    EXPECT_EQ(w->GetUIType(), UIType::MapChoosePlane);
    EXPECT_TRUE(w->uiWindowPanel->bgImage);
    EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(UIType::MapChoosePlane), "UIInterface/MapChoosePlane");
    EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(UIType::UnKnown), "");
}

TEST_F(WindowStackTest, FrontCanvasDrawsThroughItsCameraWhileAKnownKindIsUp) {
    Menu();
    for (UIType kind : {UIType::MainInterface, UIType::MapChoosePlane, UIType::SettingPlane, UIType::GamePause}) {
        // Reset for each kind, otherwise every pass after the first would succeed on the camera
        // mode left by the one before.
        front->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
        // No window is pushed in this test. The kind passed in is enough to switch the canvas,
        // even for GamePause, which belongs to the battle stack.
        GameUIRoot::SetCameraBlurRadius(kind);
        EXPECT_EQ(front->renderMode, engine::ui::RenderMode::ScreenSpaceCamera) << UITypeName(kind);
    }
    // The loop leaves the canvas in camera mode, so this call has to switch it back to overlay
    // itself.
    GameUIRoot::SetCameraBlurRadius(UIType::UnKnown);
    EXPECT_EQ(front->renderMode, engine::ui::RenderMode::ScreenSpaceOverlay);
}

TEST_F(WindowStackTest, WindowDestroyedByASceneChangeIsRebuiltNotReused) {
    Menu()->Push(UIType::SettingPlane);
    // A Ref and not a plain pointer, because it can be tested after its target is destroyed.
    engine::Ref<CountingWindow> first = Window(UIType::SettingPlane);
    ASSERT_TRUE(first);
    engine::SceneManager::Reset("Menu");
    // One frame is enough for the old scene's objects to be gone, which the next check relies on.
    Frames(1);
    EXPECT_FALSE(first);
    // The first canvas, layers and controller belonged to the old scene, so a whole new menu is
    // needed before pushing.
    Menu()->Push(UIType::SettingPlane);
    CountingWindow* second = Window(UIType::SettingPlane);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first.get());
    EXPECT_TRUE(second->gameObject().activeInHierarchy());
}

TEST_F(WindowStackTest, BattleStackPushesAndPopsOnItsLayerWithWindowTraces) {
    TraceLines trace;
    // Listening starts before the controller exists, so nothing it traces is missed. Other events
    // are caught too, hence the filter on "window" below.
    engine::Trace::SetListener(&TraceLines::Listen, &trace);
    GameObject* root = GameObject::Create("UIGameController");
    root->AddComponent<engine::ui::RectTransform>();
    root->AddComponent<engine::ui::Canvas>();
    Layer("UIRootMain", root);
    auto* battle = root->AddComponent<UIGameController>();
    // The controller must have found its layer while being added, as no frame has run. The push
    // below depends on it.
    ASSERT_TRUE(battle->UIFrontMain);
    battle->Push(UIType::GamePause);
    CountingWindow* pause = Window(UIType::GamePause);
    EXPECT_EQ(LayerOf(UIType::GamePause)->name, "UIRootMain");
    EXPECT_TRUE(pause->gameObject().activeInHierarchy());
    battle->Pop();
    EXPECT_FALSE(pause->gameObject().activeInHierarchy());
    EXPECT_EQ(battle->GetCurrentUIType(), UIType::UnKnown);
    std::vector<std::pair<std::string, std::string>> windows;
    for (const auto& e : trace.events)
        if (e["event"] == "window") windows.emplace_back(e["op"], e["kind"]);
    // Comparing the whole list checks the order as well, and that no extra window event was
    // traced.
    EXPECT_EQ(windows, (std::vector<std::pair<std::string, std::string>>{{"push", "GamePause"}, {"pop", "GamePause"}}));
}

}  // namespace
