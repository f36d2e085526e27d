/*
 * Keeps one SDL window and its GL ES 3.0 context in a single static state that the Window methods
 * share. Create goes in a fixed order, from attributes to window, context, GL renderer and sizes,
 * and Destroy takes it down from the renderer back to SDL. PumpEvents turns SDL events into state
 * changes, pause notices and forwarded input. Size changes end in UpdateSizes, which works out the
 * game view for the renderer and the interface; the coordinate conversions read the same numbers.
 * After a lost context, the one SDL has made current is adopted or a new one is created, and the
 * renderer is set up on it.
 */
#include "engine/app/Window.h"

#include "engine/render/GlApi.h"

#include <algorithm>
#include <cmath>

#include "engine/app/AppLifecycle.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // A copy kept past Create: vsync is read again for each new context, minAspect at each resize
    // and pauseOnFocusLoss at each pause decision.
    WindowOptions options;
    Window::EventCallback onEvent;
    Window::PauseCallback onPause;
    // Focus, minimized and background are tracked apart because they overlap: regaining one must
    // not resume the game while another still holds it paused.
    bool focus = true;
    bool minimized = false;
    bool background = false;
    bool paused = false;
    // What the window really shows; options.fullscreen is what was last asked for, and the two
    // differ when SDL refuses a switch.
    bool fullscreen = false;
    int drawW = 1280, drawH = 720;
    int viewX = 0, viewY = 0, viewW = 1280, viewH = 720;
};

// Built on the first call, so callbacks can be set before the window exists.
WindowState& State() {
    static WindowState s;
    return s;
}

// SDL reads these when it creates a window or a context, so they must be set before either.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Expects s.window to be open. On failure s.context is null and the window is left for the caller
// to deal with.
bool MakeContext(WindowState& s) {
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        // Some drivers will not give a stencil buffer with a 24-bit depth buffer.
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        // The lowered depth and stencil requests stay in force in SDL until SetContextAttributes
        // runs again.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        s.context = SDL_GL_CreateContext(s.window);
    }
    if (!s.context) {
        Log::Error(std::string("Window: no OpenGL ES 3.0 context: ") + SDL_GetError() +
                   " (a GPU driver or Mesa with GLES 3 support is needed; use --headless without one)");
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    // The swap interval applies to the current context, so it follows SDL_GL_MakeCurrent and is
    // set anew for each context.
    SDL_GL_SetSwapInterval(s.options.vsync ? 1 : 0);
    return true;
}

// Recomputes everything from the drawable, so calling it twice for one resize does no harm.
void UpdateSizes(WindowState& s) {
    if (!s.window) return;
    SDL_GL_GetDrawableSize(s.window, &s.drawW, &s.drawH);
    // At least one pixel each way keeps the aspect division away from zero.
    s.drawW = std::max(s.drawW, 1);
    s.drawH = std::max(s.drawH, 1);
    const float aspect = static_cast<float>(s.drawW) / static_cast<float>(s.drawH);
    s.viewX = 0;
    s.viewY = 0;
    s.viewW = s.drawW;
    s.viewH = s.drawH;
    // A window narrower than the game allows (portrait, or a squeezed desktop window) keeps the
    // game's shape with bars above and below rather than squashing the street.
    if (s.options.minAspect > 0.0f && aspect < s.options.minAspect) {
        // With a minimum of 4:3, a 600 x 800 drawable has aspect 0.75, so the view becomes 600 x
        // 450 and starts at y = (800 - 450) / 2 = 175. A wide window is never cut: its view stays
        // the whole drawable.
        s.viewH = std::max(1, static_cast<int>(std::lround(s.drawW / s.options.minAspect)));
        s.viewY = (s.drawH - s.viewH) / 2;
    }
    Renderer::Get().SetDrawableSize(s.drawW, s.drawH, s.viewX, s.viewY, s.viewW, s.viewH);
    // The interface lays out against the view, not the drawable, which is why the conversions
    // below subtract the view's origin.
    ui::UiSystem::SetScreenSize(s.viewW, s.viewH);
}

// To be called after a change to any of the three flags. The callback hears transitions only, so
// the two background events SDL sends in a row pause the game once.
void UpdatePause(WindowState& s) {
    const bool paused = s.options.pauseOnFocusLoss && (!s.focus || s.minimized || s.background);
    if (paused == s.paused) return;
    // Stored before the callback runs, so IsPaused already gives the new answer inside it.
    s.paused = paused;
    if (s.onPause) s.onPause(paused);
}

// The context current now replaces ours; everything the renderer made lived in the old one.
void AdoptCurrentContext(WindowState& s) {
    if (!s.window) return;
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    // With no context current there is nothing to adopt, so a new one is made.
    if (!current) {
        Window::RecreateContext();
        return;
    }
    Log::Info("Window: the GL context was replaced; rebuilding the renderer's objects");
    s.context = current;
    SDL_GL_SetSwapInterval(s.options.vsync ? 1 : 0);
    if (!Renderer::UseGL()) Log::Error("Window: the GL ES 3 renderer cannot run on the new context");
    UpdateSizes(s);
}

// Relies on SDL numbering its event types in blocks by device. Each upper bound is the first type
// of a later block, so the wheel falls under mouse and controller hot-plugging under joysticks,
// while window, clipboard and drop events are rejected.
bool IsInputEvent(Uint32 type) {
    return (type >= SDL_KEYDOWN && type < SDL_MOUSEMOTION) ||          // keys, text, keymap
           (type >= SDL_MOUSEMOTION && type < SDL_JOYAXISMOTION) ||    // mouse
           (type >= SDL_JOYAXISMOTION && type < SDL_FINGERDOWN) ||     // joysticks, controllers
           (type >= SDL_FINGERDOWN && type < SDL_DOLLARGESTURE);       // touch
}

}  // namespace

// A failed call leaves the window null, so Create can be tried again; a call while the window is
// open changes nothing.
bool Window::Create(const WindowOptions& options) {
    WindowState& s = State();
    if (s.window) {
        Log::Error("Window::Create: the window is already open");
        return false;
    }
    s.options = options;
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // The back button is the game's back key (AC_BACK): the activity must not close on it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // In the background the main loop keeps handling events (and draws nothing), so pausing and
    // saving happen when the phone says so rather than when the app comes back.
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: SDL video does not start: ") + SDL_GetError() +
                   " (no display? run with --headless, or under xvfb-run)");
        return false;
    }
    // Controllers only deliver events when their subsystem runs; without one the game still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(std::string("Window: no game controller support: ") + SDL_GetError());

    // Must come before SDL_CreateWindow, which may pick the window's pixel format from these
    // values.
    SetContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!s.window) {
        Log::Error(std::string("Window: cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    if (!MakeContext(s)) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, 480, 270);
    s.fullscreen = options.fullscreen;
    // The flags are reset without calling onPause: a new window starts focused and running until
    // SDL reports otherwise.
    s.focus = true;
    s.minimized = s.background = s.paused = false;
    // Needs the context MakeContext made current, and comes before UpdateSizes so that the sizes
    // reach the GL renderer.
    if (!Renderer::UseGL()) {
        Log::Error("Window: the GL ES 3 renderer cannot run on this context");
        Destroy();
        return false;
    }
    UpdateSizes(s);
    Log::Info(std::string("Window: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " + std::to_string(s.drawW) + " x " +
              std::to_string(s.drawH) + " pixels");
    return true;
}

void Window::Destroy() {
    WindowState& s = State();
    if (!s.window) return;
    // The null renderer takes over while the context still exists, so nothing draws through GL
    // once it is deleted.
    Renderer::UseNull();
    if (s.context) SDL_GL_DeleteContext(s.context);
    SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::IsOpen() { return State().window != nullptr; }
SDL_Window* Window::Handle() { return State().window; }

// Drains the whole queue even after a quit request, so events behind it are still handled.
bool Window::PumpEvents() {
    WindowState& s = State();
    bool keepRunning = true;
    bool adopted = false;  // the renderer was rebuilt on a new context during this pump
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSizes(s);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: s.focus = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: s.focus = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED: s.minimized = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        s.minimized = false;
                        UpdateSizes(s);
                        break;
                    case SDL_WINDOWEVENT_CLOSE: keepRunning = false; break;
                    default: break;
                }
                // Runs after every window event, and before the callback, which therefore sees the
                // pause state already updated.
                UpdatePause(s);
                // Input hears about focus changes so it can let go of held keys.
                if (s.onEvent) s.onEvent(e);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                s.background = true;
                UpdatePause(s);
                AppLifecycle::HandleEvent(e);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                // Cleared here and not at SDL_APP_WILLENTERFOREGROUND, so the game stays paused
                // until the context has been checked.
                s.background = false;
                // The system may have thrown the context away while the app was in the background:
                // SDL on Android then has a new one current already (its device reset follows).
                if (s.context && SDL_GL_GetCurrentContext() != s.context) {
                    AdoptCurrentContext(s);
                    adopted = true;
                } else if (s.context && SDL_GL_MakeCurrent(s.window, s.context) != 0) {
                    // The context is still the current one by name but cannot be made current, so
                    // it is replaced.
                    RecreateContext();
                    adopted = true;
                }
                // Sizes are brought up to date before the pause callback can resume the game. It
                // may stay paused here if focus has not returned yet.
                UpdateSizes(s);
                UpdatePause(s);
                AppLifecycle::HandleEvent(e);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_LOWMEMORY:
                AppLifecycle::HandleEvent(e);
                break;
            // The foreground case may already have dealt with this loss in the same pump; the
            // renderer is then not rebuilt again unless the context has changed since.
            case SDL_RENDER_DEVICE_RESET:
                // SDL on Android found the old context dead on resume and made a new one current.
                if (!adopted || SDL_GL_GetCurrentContext() != s.context) AdoptCurrentContext(s);
                adopted = true;
                break;
            case SDL_APP_TERMINATING:
                keepRunning = false;
                break;
            case SDL_KEYDOWN: {
                // The press that toggles fullscreen is kept from the callback, but its release
                // still arrives there through the default case. The repeat test stops a held key
                // from flipping the mode over and over.
                const bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
                if ((e.key.keysym.sym == SDLK_F11 || altEnter) && !e.key.repeat) {
                    ToggleFullscreen();
                    break;
                }
                if (s.onEvent) s.onEvent(e);
                break;
            }
            default:
                if (IsInputEvent(e.type) && s.onEvent) s.onEvent(e);
                break;
        }
    }
    return keepRunning;
}

void Window::Swap() {
    WindowState& s = State();
    if (s.window) SDL_GL_SwapWindow(s.window);
}

void Window::SetEventCallback(EventCallback callback) { State().onEvent = std::move(callback); }
// The new callback is not told the present state, only the next change; IsPaused gives the state
// now.
void Window::SetPauseCallback(PauseCallback callback) { State().onPause = std::move(callback); }
bool Window::IsPaused() { return State().paused; }
bool Window::HasFocus() { return State().focus; }

void Window::SetFullscreen(bool on) {
    WindowState& s = State();
    s.options.fullscreen = on;
    if (!s.window) return;
    if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("Window: cannot switch fullscreen ") + (on ? "on" : "off") + ": " + SDL_GetError());
        return;
    }
    // Set only once SDL has agreed, so after a failure ToggleFullscreen asks for the same switch
    // again.
    s.fullscreen = on;
    UpdateSizes(s);
}

bool Window::IsFullscreen() { return State().fullscreen; }

void Window::SetTitle(const std::string& title) {
    State().options.title = title;
    if (State().window) SDL_SetWindowTitle(State().window, title.c_str());
}

void Window::SetSize(int width, int height) {
    WindowState& s = State();
    if (!s.window) return;
    SDL_SetWindowSize(s.window, std::max(width, 64), std::max(height, 64));
    // Updates at once, so the size getters need not wait for the resize event.
    UpdateSizes(s);
}

int Window::DrawableWidth() { return State().drawW; }
int Window::DrawableHeight() { return State().drawH; }

// A window 1280 points wide with a 2560 pixel drawable gives 2. The result is 1 with no window or
// a zero width.
float Window::PixelScale() {
    WindowState& s = State();
    if (!s.window) return 1.0f;
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    return w > 0 ? static_cast<float>(s.drawW) / static_cast<float>(w) : 1.0f;
}

void Window::GameView(int& x, int& y, int& width, int& height) {
    const WindowState& s = State();
    x = s.viewX;
    y = s.viewY;
    width = s.viewW;
    height = s.viewH;
}

// At scale 2 with the view starting at y = 175, a mouse at y = 100 maps to 200 - 175 = 25. Points
// over the bars are not clamped and fall outside the view, above it as negative values.
void Window::WindowToView(float wx, float wy, float& vx, float& vy) {
    const float k = PixelScale();
    vx = wx * k - static_cast<float>(State().viewX);
    vy = wy * k - static_cast<float>(State().viewY);
}

// Touches are fractions of the window, so they scale by the drawable size directly: 0.5 of 800
// pixels, less 175, is 225, the middle of a 450 pixel view.
void Window::TouchToView(float nx, float ny, float& vx, float& vy) {
    const WindowState& s = State();
    vx = nx * static_cast<float>(s.drawW) - static_cast<float>(s.viewX);
    vy = ny * static_cast<float>(s.drawH) - static_cast<float>(s.viewY);
}

bool Window::RecreateContext() {
    WindowState& s = State();
    if (!s.window) return false;
    // The old context takes its objects with it: the renderer forgets their names first.
    Renderer::Get().OnContextLost();
    if (s.context) SDL_GL_DeleteContext(s.context);
    s.context = nullptr;
    // Asks for full depth and stencil again, since an earlier MakeContext may have lowered them.
    SetContextAttributes();
    if (!MakeContext(s)) {
        // The window stays open with no context, and the null renderer stands in.
        Renderer::UseNull();
        return false;
    }
    if (!Renderer::UseGL()) return false;
    UpdateSizes(s);
    return true;
}

}  // namespace engine
