#pragma once
// Watches for the first frame in which the main interface takes input and reports it once as the
// "menu_ready" trace event: "wall_ms", real milliseconds since the process started, and
// "splash_ms", the part of that spent on the splash animation's own timing.
namespace game {

class MainInterface;

/// True when a press on the main interface's play button would reach it this frame: the window
/// is up and wired, no other menu window is on top, and nothing covers the button.
bool MainInterfaceTakesInput();

/// Starts watching (once per process; the game's start-up calls it).
void WatchForMenuReady();

/// Whether "menu_ready" has been reported, and its figures (-1 before).
bool MenuReadyReported();
double MenuReadyWallMs();

}  // namespace game
