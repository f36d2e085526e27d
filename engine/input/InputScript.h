#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// Scripted input for tests, replays and players' scripts (--input FILE): JSON lines, one event a
/// line, applied at the start of its frame:
///   {"frame": 30, "key": "Z", "down": true}
///   {"frame": 0, "axis": "Keyboard Left-Right", "value": 1.0}   (kept until the next event for it)
///   {"frame": 90, "button": "Canvas/Settlement/NextButton"}     (presses an interface button)
/// Blank lines are skipped.
class InputScript {
public:
    /// Limits of a script: its size, one line, and the last frame an event may name.
    static constexpr size_t kMaxFileBytes = 32u << 20;
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr long long kMaxFrame = 100000000;

    struct Event {
        int frame = 0;
        enum class Kind { Key, Axis, Button } kind = Kind::Key;
        std::string name;  // key, axis or button path
        bool down = false;
        float value = 0.0f;
        int line = 0;
    };

    /// Parses the file; on the first malformed line returns false with "FILE:LINE: what". A folder,
    /// something that is not a regular file, or a file past kMaxFileBytes is refused whole.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& file, std::string& error);

    /// Applies every event due by `frame` (Input::SetKey / SetAxis; buttons through the handler).
    void ApplyUpTo(int frame);
    bool Finished() const { return _next >= _events.size(); }
    const std::vector<Event>& events() const { return _events; }

    /// Who presses interface buttons by path (set by the interface layer). Returns false when no
    /// such button could be pressed.
    static void SetButtonHandler(std::function<bool(const std::string& path)> handler);
    static bool PressButton(const std::string& path);

private:
    std::vector<Event> _events;
    size_t _next = 0;
};

}  // namespace engine
