#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

/// Scripted input for tests, replays and players' scripts (--input FILE): JSON lines, one event a
/// line, applied at the start of its frame:
///   {"frame": 30, "key": "Z", "down": true}
///   {"frame": 0, "axis": "Keyboard Left-Right", "value": 1.0}   (kept until the next event for it)
///   {"frame": 90, "button": "Canvas/Settlement/NextButton"}     (presses an interface button)
/// A recording (--record FILE) writes the same lines and adds:
///   {"recording": 1, "seed": 7, "flags": {"scene": "Level", "map": "1"}, "clock": 1.7e9, "network": true}
///                                     (first line only: what the run was started with)
///   {"frame": 12, "key": "Z", "down": true, "source": "keyboard"}   (keyboard, gamepad, touch or script;
///                                                                     script when left out)
///   {"frame": 40, "pointer": "down", "id": -1, "x": 640.5, "y": 300}  (a mouse (-1) or finger at a
///                                     game-view pixel, as the interface received it; down, move or up)
///   {"frame": 1, "view": [1280, 720]}  (the game view's size in pixels from this frame on)
///   {"frame": 5, "dt": 0.0166}         (the frame's real time step in seconds)
/// Blank lines are skipped.
class InputScript {
public:
    /// Limits of a script: its size, one line, and the last frame an event may name.
    static constexpr size_t kMaxFileBytes = 32u << 20;
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr long long kMaxFrame = 100000000;
    /// The longest time step a line may give (a window stalled by the system for a while).
    static constexpr double kMaxStep = 3600.0;

    enum class PointerOp { Down, Move, Up };

    struct Event {
        int frame = 0;
        enum class Kind { Key, Axis, Button, Pointer } kind = Kind::Key;
        std::string name;  // key, axis or button path
        InputSource source = InputSource::Script;
        bool down = false;
        float value = 0.0f;
        PointerOp op = PointerOp::Down;
        int pointer = -1;
        float x = 0.0f, y = 0.0f;
        int line = 0;
    };

    /// What a recording was started with (its first line).
    struct Header {
        bool present = false;
        std::optional<long long> seed;
        /// Flags as given (name without "--", values; a switch has the value "1").
        std::vector<std::pair<std::string, std::vector<std::string>>> flags;
        std::optional<double> clock;  ///< the device's wall clock at the start, seconds since 1970
        std::optional<bool> network;  ///< whether the device could reach a network at the start
    };

    /// Parses the file; on the first malformed line returns false with "FILE:LINE: what". A folder,
    /// something that is not a regular file, or a file past kMaxFileBytes is refused whole.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& file, std::string& error);

    /// Applies every key, axis and button event due by `frame` (Input::SetKey / SetAxis; buttons
    /// through the handler), and pointer events due by then that are still waiting.
    void ApplyUpTo(int frame);
    /// Hands the pointer events due by `frame` to the pointer handler. Called at the end of the
    /// frame before, so the interface receives them where it received the recorded ones.
    void ApplyPointersUpTo(int frame);
    bool Finished() const { return _next >= _events.size() && _nextPointer >= _pointers.size(); }
    const std::vector<Event>& events() const { return _events; }
    const std::vector<Event>& pointerEvents() const { return _pointers; }
    const Header& header() const { return _header; }

    /// The recorded time step of `frame`, if the script gives one.
    std::optional<double> StepFor(int frame) const;
    bool HasSteps() const { return !_steps.empty(); }
    /// The last frame with a time step (0 without any): where the recorded run ended.
    int LastStepFrame() const { return _steps.empty() ? 0 : _steps.back().first; }
    /// The game view's size from `frame` on, if the script gives one by then.
    std::optional<std::pair<int, int>> ViewAt(int frame) const;

    /// Who presses interface buttons by path (set by the interface layer). Returns false when no
    /// such button could be pressed.
    static void SetButtonHandler(std::function<bool(const std::string& path)> handler);
    static bool PressButton(const std::string& path);
    /// Who delivers pointer events (set by the interface layer); x, y are game-view pixels.
    static void SetPointerHandler(std::function<void(PointerOp op, int id, float x, float y)> handler);

    /// The name a recording gives a source ("keyboard", "gamepad", "touch", "script", "bot").
    static const char* SourceName(InputSource source);
    static const char* PointerOpName(PointerOp op);

private:
    bool ParseHeader(const Json& j, std::string& why);
    std::vector<Event> _events;
    std::vector<Event> _pointers;
    std::vector<std::pair<int, double>> _steps;  // by frame, ascending
    std::vector<std::pair<int, std::pair<int, int>>> _views;
    Header _header;
    size_t _next = 0;
    size_t _nextPointer = 0;
};

}  // namespace engine
