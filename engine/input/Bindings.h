#pragma once
#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <string_view>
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
    enum class Device { Keyboard, Gamepad };
    /// One thing a player can rebind: a virtual key, or one direction of a virtual axis (a walk
    /// direction along the scrolling axis also drives its arrow key, so the two move together).
    struct Action {
        const char* id;     ///< "punch", "walkLeft", ...
        const char* label;  ///< what the remapping screen writes
        const char* key;    ///< virtual key, or null for a walk direction with no key of its own
        const char* axis;   ///< virtual axis, or null
        int sign;           ///< the axis direction, -1 or 1
    };
    /// Walk left, right, up and down, punch, kick, grab, jump, guard, power-up and pause.
    static const std::vector<Action>& Actions();
    static int ActionIndex(std::string_view id);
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

    /// The first control of `device` bound to action `action` (a scancode or a controller
    /// button), or -1 when it has none.
    int Primary(int action, Device device) const;
    /// Makes `code` the first control of `device` for `action`. A control another action had is
    /// handed the one `action` gave up, so no control ever drives two actions (Z to kick puts
    /// punch on X). Returns the action swapped with, or -1. The device's back button cannot be
    /// taken (false in `refused`).
    int Rebind(int action, Device device, int code, bool* refused = nullptr);
    /// The name a screen shows for a control: "Z", "Space", "Left Shift"; "A", "X", "LB", "Start".
    static std::string ControlName(Device device, int code);
    /// The shipped bindings (resources/Input/Bindings.json).
    static InputBindings Standard();
    /// Takes another set's keys and axes, keeping what is held and the open pads.
    void TakeMap(const InputBindings& other);
    /// The bindings in the file format, ready for bindings.json.
    std::string Serialise() const;
    /// Writes the current bindings to bindings.json in the data folder the defaults came from,
    /// through a temporary file; false (logged) when it cannot be written or there is no folder.
    static bool SaveMine();
    /// The standard bindings again, and no bindings.json of the player's.
    static void ResetToStandard();

    /// While set, the next key or gamepad button pressed goes to `fn` instead of the game (the
    /// remapping screen waiting for a control). Cleared before `fn` runs.
    static void CaptureNext(std::function<void(Device, int)> fn);
    static void CancelCapture();
    static bool Capturing();
    /// The device the player touched last (a key, or a pad's button or stick); the screens show
    /// its glyphs.
    static Device LastDevice();
    static void SetLastDevice(Device device);

    /// Adds the player's gamecontrollerdb.txt from `dataDir` to SDL's built-in pad database, if
    /// there is one and the controller subsystem runs. A file SDL takes no mapping from is logged
    /// and the game goes on; returns the number of mappings added, -1 on a bad file, 0 with none.
    static int LoadPadMappings(const std::string& dataDir);
    /// Pads open now.
    size_t padCount() const { return _pads.size(); }

    /// Keyboard and game controller events into the Keyboard and Gamepad sources.
    void HandleEvent(const SDL_Event& event);
    /// Forget held keyboard keys and pad positions (focus lost).
    void ReleaseHeld();

private:
    static std::string& DataFolder();
    bool TakeCapture(Device device, int code);
    void SyncArrowKeys();
    void UpdateKeyboardAxes();
    void UpdatePadAxes();
    std::vector<SDL_Scancode> _heldKeys;
    std::vector<SDL_GameControllerButton> _heldButtons;
    float _padAxes[SDL_CONTROLLER_AXIS_MAX] = {};
    std::vector<SDL_GameController*> _pads;
};

}  // namespace engine
