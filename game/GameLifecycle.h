#pragma once
// What the game does when the phone sends it to the background and brings it back. The engine
// pauses the sound and restores the GL context itself (engine/app/AppLifecycle.h).

namespace game {

/// Subscribes the game to the engine's life-cycle calls (again replaces the subscription).
void InstallLifecycleHooks();

/// Leaving for the background during a battle: the pause window opens as the HUD's pause button
/// opens it (a level's clock stops; the duel runs on behind the window, as it does for the
/// button) and the diamonds collected so far are saved, since the phone may end the process
/// while it is away. Nothing happens once the battle is over, while the scene is being switched
/// or when the pause window is already open; the menus have nothing to pause.
void PauseForBackground();

}  // namespace game
