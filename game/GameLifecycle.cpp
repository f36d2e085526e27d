#include "game/GameLifecycle.h"

#include "engine/app/AppLifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/DataFunctions.h"
#include "game/level/GamePlane.h"
#include "game/level/GamePlayManager.h"
#include "game/ui/UIGameController.h"

namespace game {

void PauseForBackground() {
    GamePlane* hud = GamePlane::instance.get();
    if (!hud) return;
    GamePlayManager* director = hud->_gamePlayManager.get();
    if (!director || director->_gameOver || director->_levelCompleted || hud->loadRequests > 0) return;
    // Oranges picked up are the player's even if the level is lost; the level's end saves the
    // same total again.
    try {
        DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), director->_totalOranges);
    } catch (const engine::StoreError& e) {
        engine::Log::Error(std::string("background: the diamonds collected could not be saved: ") + e.what());
    }
    UIGameController* stack = UIGameController::instance.get();
    // The controls window is only ever opened from the pause window: the battle is paused already.
    if (!stack || stack->GetCurrentUIType() == UIType::GamePause || stack->GetCurrentUIType() == UIType::ControlsPlane) return;
    hud->TouchScreenPlaneStatus(false);
    stack->Push(UIType::GamePause);
    if (!hud->isOnlineMode) engine::Time::timeScale = 0.0f;
}

void InstallLifecycleHooks() {
    static int subscription = 0;
    engine::AppLifecycle::Unsubscribe(subscription);
    subscription = engine::AppLifecycle::OnEnteringBackground(PauseForBackground);
}

}  // namespace game
