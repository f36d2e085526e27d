#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Backstreet Rumble";
    int width = 1280;   ///< window size in screen points (not pixels on a high-DPI screen)
    int height = 720;
    bool fullscreen = false;  ///< desktop-sized borderless fullscreen
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;       ///< tests and offscreen renders under Xvfb
    bool pauseOnFocusLoss = true;
    /// The narrowest game view allowed (width / height); a narrower window is letterboxed.
    float minAspect = 4.0f / 3.0f;
};

/// The one game window: SDL2 with a GL ES 3.0 context, the GL renderer made current on it.
/// +F11 toggles fullscreen. Pixel sizes below are the drawable (high-DPI) ones; the game view
/// is the part of the drawable the game draws into (all of it unless letterboxed).
class Window {
public:
    using EventCallback = std::function<void(const SDL_Event&)>;
    using PauseCallback = std::function<void(bool paused)>;

    /// Opens the window and its context and makes the GL renderer current. Returns false with
    /// an error logged when SDL or the driver refuses; the game can then run headless.
    static bool Create(const WindowOptions& options = {});
    /// Closes the window; the null renderer becomes current.
    static void Destroy();
    static bool IsOpen();

    /// Handles every pending SDL event: resizes, focus, fullscreen key, app lifecycle; hands
    /// key, text, mouse, touch and gamepad events to the event callback. Returns false once
    /// the user (or the system) asked to quit.
    static bool PumpEvents();
    static void Swap();

    /// Receives input events (keys, text, mouse, wheel, finger, controller, joystick).
    /// Mouse coordinates are window points; WindowToView maps them to game-view pixels.
    static void SetEventCallback(EventCallback callback);
    /// Told when the game should pause (focus lost, minimised, app sent to background) and
    /// resume. The flag is also readable with IsPaused.
    static void SetPauseCallback(PauseCallback callback);
    static bool IsPaused();
    static bool HasFocus();

    static void SetFullscreen(bool on);
    static bool IsFullscreen();
    static void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    static void SetTitle(const std::string& title);
    /// Resizes the window (points); the renderer follows on the resize event.
    static void SetSize(int width, int height);

    static int DrawableWidth();
    static int DrawableHeight();
    /// Drawable pixels per window point (2 on a typical high-DPI screen).
    static float PixelScale();
    /// The game view inside the drawable, top-left origin, pixels.
    static void GameView(int& x, int& y, int& width, int& height);
    /// A window point (mouse) to game-view pixels (what the interface lays out against).
    static void WindowToView(float wx, float wy, float& vx, float& vy);
    /// A touch position (0..1 of the window) to game-view pixels.
    static void TouchToView(float nx, float ny, float& vx, float& vy);

    /// Throws the GL context away and makes a new one, as a phone does when the app comes
    /// back from the background; the renderer rebuilds its objects. Returns false when no new
    /// context could be made (the null renderer is then current).
    static bool RecreateContext();

    static SDL_Window* Handle();
};

}  // namespace engine
