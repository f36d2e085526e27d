#pragma once
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"

namespace engine {

/// Which keyboard keys and gamepad controls produce each virtual key and axis. Read from
/// resources/Input/Bindings.json, or from bindings.json in the data folder when a player has
/// written one:
///   { "keys": { "Z": { "keyboard": ["Z", "J"], "gamepad": ["x"],
///                      "gamepadAxis": {"axis": "leftx", "direction": -1, "threshold": 0.5} } },
///     "axes": { "Keyboard Left-Right": { "keyboard": {"negative": ["Left", "A"], "positive": ["Right", "D"]},
///                                       "gamepad": {"stick": "leftx", "invert": false, "deadZone": 0.2,
///                                                   "negative": ["dpleft"], "positive": ["dpright"]} } } }
/// Keyboard names are SDL key names ("Left", "Space", "Z"); gamepad names are SDL controller names
/// ("a", "x", "leftshoulder", "dpup", "leftx").
class InputBindings {
public:
    struct StickAsKey {
        SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
        int direction = 1;
        float threshold = 0.5f;
    };
    struct KeyBinding {
        std::string key;
        std::vector<SDL_Scancode> keyboard;
        std::vector<SDL_GameControllerButton> gamepad;
        StickAsKey stick;
    };
    struct AxisBinding {
        std::string axis;
        std::vector<SDL_Scancode> negative, positive;
        std::vector<SDL_GameControllerButton> padNegative, padPositive;
        SDL_GameControllerAxis stick = SDL_CONTROLLER_AXIS_INVALID;
        bool invert = false;
        float deadZone = 0.2f;
    };

    std::vector<KeyBinding> keys;
    std::vector<AxisBinding> axes;

    /// Parses bindings; on a bad entry returns false with a message naming `file` and the entry.
    static bool Parse(const Json& j, const std::string& file, InputBindings& out, std::string& error);
    static bool LoadFile(const std::string& path, InputBindings& out, std::string& error);
    /// Loads the shipped bindings, then the player's file in `dataDir` if there is one. A bad
    /// player file is reported in the log and the shipped bindings stay.
    static void LoadDefaults(const std::string& dataDir);

    static InputBindings& Current();

    /// Keyboard and game controller events into the Keyboard and Gamepad sources.
    void HandleEvent(const SDL_Event& event);
    /// Forget held keyboard keys and pad positions (focus lost).
    void ReleaseHeld();

private:
    void UpdateKeyboardAxes();
    void UpdatePadAxes();
    std::vector<SDL_Scancode> _heldKeys;
    std::vector<SDL_GameControllerButton> _heldButtons;
    float _padAxes[SDL_CONTROLLER_AXIS_MAX] = {};
    std::vector<SDL_GameController*> _pads;
};

}  // namespace engine
