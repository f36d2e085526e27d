/*
 * Decides whether the play button can really be pressed and records when that first becomes true.
 * WatchForMenuReady hooks one probe into the frame loop; at each frame's end it traces the menu's
 * first appearance and then its first usable frame, and the two getters read what it stored. The
 * input test is shared with the menu bot.
 */
#include "game/menus/MenuReady.h"

#include "engine/core/ProcessClock.h"
#include "engine/core/Trace.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/MainInterface.h"
#include "game/menus/SplashScene.h"
#include "game/ui/UIMainController.h"

namespace game {

namespace {

// Both flags latch, so each event goes out once per process, even if the menu is left and entered
// again.
struct MenuReadyProbe : engine::Subsystem {
    bool shown = false;
    bool reported = false;
    double wallMs = -1.0;

    void OnEndOfFrame() override {
        if (!shown && engine::SceneManager::GetActiveScene().name() == "Menu") {
            // The first frame the menu is drawn, whether or not it takes a press yet.
            shown = true;
            engine::Trace::Emit("menu_shown", engine::Json{{"wall_ms", engine::ProcessMilliseconds()}});
        }
        // Runs in the same pass as the check above, so both events can fall in one frame, with
        // "menu_shown" first.
        if (reported || !MainInterfaceTakesInput()) return;
        reported = true;
        wallMs = engine::ProcessMilliseconds();
        engine::Trace::Emit("menu_ready", engine::Json{{"wall_ms", wallMs}, {"splash_ms", SplashScene::SplashMilliseconds()}});
        engine::Trace::Flush();  // start-up benchmarks watch for this line while the game runs
    }
};

// A function-local static outlives the frame loop's use of the pointer it is given.
MenuReadyProbe& Probe() {
    static MenuReadyProbe probe;
    return probe;
}

}  // namespace

bool MainInterfaceTakesInput() {
    MainInterface* main = MainInterface::instance.get();
    if (!main || !main->isActiveAndEnabled() || !main->playBtn) return false;
    engine::GameObject& button = main->playBtn->gameObject();
    if (!button.activeInHierarchy()) return false;
    // Without a controller this check is skipped; UnKnown is accepted alongside the main
    // interface.
    if (UIMainController* ui = UIMainController::instance.get())
        if (ui->GetCurrentUIType() != UIType::MainInterface && ui->GetCurrentUIType() != UIType::UnKnown) return false;
    auto* rect = button.GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    const engine::ui::Rect r = rect->GetScreenRect();
    engine::GameObject* hit = engine::ui::UiSystem::Raycast(r.center());
    // The topmost hit may be a label inside the button, so the click handler is resolved from it
    // and compared with the button itself.
    return hit && engine::ui::ExecuteEvents::GetEventHandler<engine::ui::IPointerClickHandler>(hit) == &button;
}

void WatchForMenuReady() {
    static bool added = false;
    // A second registration would run the probe twice a frame.
    if (added) return;
    added = true;
    engine::FrameLoop::AddSubsystem(&Probe());
}

bool MenuReadyReported() { return Probe().reported; }
double MenuReadyWallMs() { return Probe().wallMs; }

}  // namespace game
