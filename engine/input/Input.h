#pragma once
#include <SDL2/SDL_events.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Trace.h"

namespace engine {

/// Where an action comes from. Each source keeps its own key and axis state; the game reads the
/// combination (a key is down when any source holds it; an axis takes the strongest source).
enum class InputSource { Keyboard, Gamepad, Touch, Script, Bot, Count };

/// The game's virtual keys ("Z", "X", "C", "V", "Space", "P", "LeftArrow", "RightArrow",
/// "Escape") and axes ("Keyboard Left-Right", "Keyboard Up-Down", -1..1), fed by every source.
/// Reads during a frame see everything that arrived before the frame began: a key pressed and
/// released between two frames still reads as pressed (and down, and up) in the next one.
class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    /// -1..1; 0 for an axis nobody feeds.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }
    /// The virtual key of the device's back key: Escape on desktop, the back button on Android
    /// (SDL's AC_BACK scancode, always bound to it whatever the bindings file says).
    static constexpr const char* kBackKey = "Escape";
    static bool BackPressed() { return GetKeyDown(kBackKey); }

    // Feeding: sources call these at any time; they take effect at the start of the next frame.
    static void SetKey(InputSource source, std::string_view key, bool down);
    static void SetAxis(InputSource source, std::string_view axis, float value);
    /// Releases everything a source holds (a pad unplugged, the bot switched off).
    static void ReleaseAll(InputSource source);

    /// Window events (keyboard, pad, touch, mouse) from the platform layer.
    static void HandleEvent(const SDL_Event& event);

    /// Frame-loop hook: applies what arrived since the last frame and settles this frame's edges.
    static void BeginFrame();
    /// Forget every state (tests, a new run).
    static void Reset();

    /// The names of every key and axis the game uses.
    static const std::vector<std::string>& KeyNames();
    static const std::vector<std::string>& AxisNames();
};

}  // namespace engine
