/*
 * Parses JSON lines into four lists (key, axis and button events; pointer events; time steps; view
 * sizes) and plays them back by frame. Parse checks the lines and sorts each list by frame, which
 * the two cursors and the binary searches in StepFor and ViewAt rely on. ApplyUpTo and
 * ApplyPointersUpTo move their cursors only forwards, so an event goes out once per parse. Keys
 * and axes go straight to Input, while button presses and pointer events leave through handlers
 * that all scripts share.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_set>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/InputRecorder.h"

namespace engine {
namespace {
// A static inside the function is built on first use, so a handler can be set from other start-up
// code whatever the order in which files are initialised.
std::function<bool(const std::string&)>& ButtonHandler() {
    static std::function<bool(const std::string&)> handler;
    return handler;
}
std::function<void(InputScript::PointerOp, int, float, float)>& PointerHandler() {
    static std::function<void(InputScript::PointerOp, int, float, float)> handler;
    return handler;
}

bool ParseSource(const Json& j, InputSource& out) {
    if (!j.is_string()) return false;
    // Bot is left out of the list, so a line with "source": "bot" is refused. That matches
    // InputRecorder, which writes no key or axis events of the bot.
    for (InputSource s : {InputSource::Keyboard, InputSource::Gamepad, InputSource::Touch, InputSource::Script})
        if (j.get<std::string>() == InputScript::SourceName(s)) {
            out = s;
            return true;
        }
    return false;
}

// A pixel position: finite and within any screen's reach.
bool ParseCoordinate(const Json& j, float& out) {
    std::string why;
    // NaN compares false here and is refused along with anything beyond a million pixels either
    // way.
    return j.is_number() && JsonFloat(j, out, why) && std::abs(out) <= 1e6f;
}
}  // namespace

const char* InputScript::SourceName(InputSource source) {
    switch (source) {
        case InputSource::Keyboard: return "keyboard";
        case InputSource::Gamepad: return "gamepad";
        case InputSource::Touch: return "touch";
        case InputSource::Script: return "script";
        case InputSource::Bot: return "bot";
        case InputSource::Count: break;
    }
    return "?";
}

const char* InputScript::PointerOpName(PointerOp op) {
    switch (op) {
        case PointerOp::Down: return "down";
        case PointerOp::Move: return "move";
        case PointerOp::Up: return "up";
    }
    return "?";
}

bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadDataFile(path, text, error, kMaxFileBytes)) return false;
    return Parse(text, path, error);
}

// Fills _header from the recording's first line. Fields other than "recording" are optional and
// stay unset when absent, so a missing seed can be told from seed 0. A failure may leave the
// header half filled; Parse then resets it.
bool InputScript::ParseHeader(const Json& j, std::string& why) {
    if (std::string key; !CheckKnownKeys(j, {"recording", "seed", "flags", "clock", "network"},
                                         "the recording's first line", key, why)) {
        why = key + ": " + why;
        return false;
    }
    long long version = 0;
    // j is const here, and [] on a const object must not be given a missing key. Parse calls this
    // only after finding "recording", and the other fields are tested with contains before they
    // are read.
    if (!JsonWholeNumber(j["recording"], 1, 1, version, why)) {
        why = "\"recording\" must be 1 (a recording of another version of the game?)";
        return false;
    }
    _header.present = true;
    if (j.contains("seed")) {
        long long seed = 0;
        // The integer test refuses a seed written as 7.0, which the JSON library holds as a
        // floating-point number.
        if (!j["seed"].is_number_integer() || !JsonWholeNumber(j["seed"], 0, INT32_MAX, seed, why)) {
            why = "\"seed\" must be a whole number from 0 to " + std::to_string(INT32_MAX);
            return false;
        }
        _header.seed = seed;
    }
    if (j.contains("flags")) {
        if (!j["flags"].is_object()) {
            why = "\"flags\" must be an object of flag names and values";
            return false;
        }
        for (auto it = j["flags"].begin(); it != j["flags"].end(); ++it) {
            std::vector<std::string> values;
            const Json& v = it.value();
            // Every accepted form becomes a list of texts: true gives "1", "Level" gives that one
            // text, and ["a", "b"] gives both in order. False, a number, an empty list or a list
            // with a non-string in it is refused.
            if (v.is_boolean() && v.get<bool>()) values.push_back("1");
            else if (v.is_string()) values.push_back(v.get<std::string>());
            else if (v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); }))
                for (const Json& e : v) values.push_back(e.get<std::string>());
            else {
                why = "flag \"" + it.key() + "\": the value must be true, a string or a list of strings";
                return false;
            }
            _header.flags.emplace_back(it.key(), std::move(values));
        }
    }
    if (j.contains("clock")) {
        if (!j["clock"].is_number() || !std::isfinite(j["clock"].get<double>()) || j["clock"].get<double>() < 0.0) {
            why = "\"clock\" must be seconds since 1970";
            return false;
        }
        _header.clock = j["clock"].get<double>();
    }
    if (j.contains("network")) {
        if (!j["network"].is_boolean()) {
            why = "\"network\" must be true or false";
            return false;
        }
        _header.network = j["network"].get<bool>();
    }
    return true;
}

bool InputScript::Parse(const std::string& text, const std::string& file, std::string& error) {
    // Results of an earlier parse and both cursors are cleared first, so one object can take a new
    // script and play it from its beginning.
    _events.clear();
    _pointers.clear();
    _steps.clear();
    _views.clear();
    _header = Header{};
    _next = _nextPointer = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool first = true;
    std::unordered_set<int> stepFrames;
    // Puts the file and line in front of the message and empties what earlier lines had filled, so
    // a failed parse leaves no half script to play. It returns false so that a check can return
    // its result directly.
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        _events.clear();
        _pointers.clear();
        _steps.clear();
        _views.clear();
        _header = Header{};
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Blank lines still count in the line number but do not use up the first-line status, so a
        // header may follow them. The \r is in the set because getline leaves it on lines that end
        // in CRLF.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The length is checked before parsing, so an overlong line costs no JSON work.
        if (line.size() > kMaxLineBytes)
            return fail("the line is " + std::to_string(line.size()) + " bytes, more than the limit of " +
                        std::to_string(kMaxLineBytes));
        Json j;
        std::string why;
        if (!ParseJson(line, "line", j, why)) return fail("not a JSON object (" + why + ")");
        if (!j.is_object()) return fail("not a JSON object");
        // Any JSON object uses up the first place, so a "recording" line after an event is
        // refused. A script without such a line is fine and leaves header().present false.
        const bool isFirst = first;
        first = false;
        if (j.contains("recording")) {
            if (!isFirst) return fail("a recording's \"recording\" line must be its first line");
            if (!ParseHeader(j, why)) return fail(why);
            continue;
        }
        long long frame = 0;
        // contains must come before [], because j is not const here and [] would insert a null
        // under the missing name, which would also upset the field counts below.
        if (!j.contains("frame") || !j["frame"].is_number_integer() || !JsonWholeNumber(j["frame"], 0, kMaxFrame, frame, why))
            return fail("\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
        Event e;
        e.frame = static_cast<int>(frame);
        e.line = number;
        // Each contains adds 0 or 1. A line with both "key" and "axis" sums to 2 and one with only
        // "frame" to 0, and both are refused.
        const int kinds = j.contains("key") + j.contains("axis") + j.contains("button") + j.contains("pointer") +
                          j.contains("dt") + j.contains("view");
        if (kinds != 1)
            return fail("an event names exactly one of \"key\", \"axis\", \"button\", \"pointer\", \"dt\" or \"view\"");
        if (std::string key; !CheckKnownKeys(j, {"frame", "key", "down", "axis", "value", "button", "source", "pointer", "id", "x", "y", "dt", "view"},
                                             "an input event", key, why))
            return fail(key + ": " + why);
        if (j.contains("source") && !j.contains("key") && !j.contains("axis"))
            return fail("\"source\" belongs to key and axis events");
        // Without a "source" the event keeps its default, Script.
        if (j.contains("source") && !ParseSource(j["source"], e.source))
            return fail("\"source\" must be \"keyboard\", \"gamepad\", \"touch\" or \"script\"");
        if (j.contains("dt")) {
            const Json& dt = j["dt"];
            // A size of 2 means the line holds nothing besides "frame" and "dt". A step of zero is
            // refused as well as a negative one.
            if (j.size() != 2 || !dt.is_number() || !std::isfinite(dt.get<double>()) || dt.get<double>() <= 0.0 ||
                dt.get<double>() > kMaxStep)
                return fail("a time step line is {\"frame\": N, \"dt\": seconds}, the seconds above 0 and at most " +
                            std::to_string(static_cast<int>(kMaxStep)));
            // StepFor can give only one step for a frame, so a repeated frame is an error rather
            // than a silent choice between two.
            if (!stepFrames.insert(e.frame).second) return fail("a second time step for frame " + std::to_string(e.frame));
            _steps.emplace_back(e.frame, dt.get<double>());
            continue;
        }
        if (j.contains("view")) {
            const Json& v = j["view"];
            long long w = 0, h = 0;
            if (j.size() != 2 || !v.is_array() || v.size() != 2 || !JsonWholeNumber(v[0], 1, 16384, w, why) ||
                !JsonWholeNumber(v[1], 1, 16384, h, why))
                return fail("a view line is {\"frame\": N, \"view\": [width, height]}, each from 1 to 16384 pixels");
            _views.push_back({e.frame, {static_cast<int>(w), static_cast<int>(h)}});
            continue;
        }
        if (j.contains("key")) {
            e.kind = Event::Kind::Key;
            if (!j["key"].is_string()) return fail("\"key\" must be a key name");
            e.name = j["key"].get<std::string>();
            const auto& keys = Input::KeyNames();
            if (std::find(keys.begin(), keys.end(), e.name) == keys.end()) return fail("unknown key \"" + e.name + "\"");
            if (!j.contains("down") || !j["down"].is_boolean()) return fail("a key event needs \"down\": true or false");
            e.down = j["down"].get<bool>();
        } else if (j.contains("axis")) {
            e.kind = Event::Kind::Axis;
            if (!j["axis"].is_string()) return fail("\"axis\" must be an axis name");
            e.name = j["axis"].get<std::string>();
            const auto& axes = Input::AxisNames();
            if (std::find(axes.begin(), axes.end(), e.name) == axes.end()) return fail("unknown axis \"" + e.name + "\"");
            if (!j.contains("value") || !j["value"].is_number()) return fail("an axis event needs a numeric \"value\"");
            // A value outside the range is refused, not clamped; -1 and 1 themselves pass.
            if (!JsonFloat(j["value"], e.value, why) || e.value < -1.0f || e.value > 1.0f)
                return fail("\"value\" must be between -1 and 1");
        } else if (j.contains("pointer")) {
            e.kind = Event::Kind::Pointer;
            const Json& op = j["pointer"];
            const std::string opName = op.is_string() ? op.get<std::string>() : "";
            if (opName == "down") e.op = PointerOp::Down;
            else if (opName == "move") e.op = PointerOp::Move;
            else if (opName == "up") e.op = PointerOp::Up;
            else return fail("\"pointer\" must be \"down\", \"move\" or \"up\"");
            long long id = 0;
            if (!j.contains("id") || !JsonWholeNumber(j["id"], -1, 1023, id, why))
                return fail("a pointer event needs an \"id\": -1 for the mouse, 0 to 1023 for a finger");
            e.pointer = static_cast<int>(id);
            if (!j.contains("x") || !j.contains("y") || !ParseCoordinate(j["x"], e.x) || !ParseCoordinate(j["y"], e.y))
                return fail("a pointer event needs \"x\" and \"y\" in game-view pixels");
            // Pointer events have their own list and cursor because they go out at another moment:
            // InputSystem hands over those of the next frame at the end of the current one, ahead
            // of that frame's keys.
            _pointers.push_back(std::move(e));
            continue;
        } else {
            e.kind = Event::Kind::Button;
            if (!j["button"].is_string() || j["button"].get<std::string>().empty())
                return fail("\"button\" must be an object path");
            e.name = j["button"].get<std::string>();
        }
        _events.push_back(std::move(e));
    }
    // Events keep file order within a frame; frames may be written out of order.
    auto byFrame = [](const Event& a, const Event& b) { return a.frame < b.frame; };
    std::stable_sort(_events.begin(), _events.end(), byFrame);
    std::stable_sort(_pointers.begin(), _pointers.end(), byFrame);
    std::stable_sort(_views.begin(), _views.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The binary search in StepFor and the back() in LastStepFrame both need ascending frames.
    std::stable_sort(_steps.begin(), _steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

// Plays what is due and not yet played, pointer events first. The test is "up to" the frame, so
// skipped frames are caught up: with events at 3 and 5, a call for 2 and then one for 6 plays
// both, in order.
void InputScript::ApplyUpTo(int frame) {
    // Pointer events normally went out at the end of the frame before; the first frame has none.
    ApplyPointersUpTo(frame);
    while (_next < _events.size() && _events[_next].frame <= frame) {
        // The cursor moves on before the event is applied, so a button handler that calls back
        // into this script finds the event already taken.
        const Event& e = _events[_next++];
        switch (e.kind) {
            case Event::Kind::Key: Input::SetKey(e.source, e.name, e.down); break;
            case Event::Kind::Axis: Input::SetAxis(e.source, e.name, e.value); break;
            case Event::Kind::Button:
                // Recorded with the frame in which the press happens, not the one the event names,
                // so a late press replays at the same moment. It is written whether or not the
                // press succeeds.
                InputRecorder::Button(frame, e.name);
                // A failed press is logged and the script goes on with its next event.
                if (!PressButton(e.name)) Log::Error("input script: line " + std::to_string(e.line) + ": no button '" + e.name + "' to press");
                break;
            // Parse puts pointer events in _pointers, so none reach this loop.
            case Event::Kind::Pointer: break;
        }
    }
}

void InputScript::ApplyPointersUpTo(int frame) {
    auto& handler = PointerHandler();
    while (_nextPointer < _pointers.size() && _pointers[_nextPointer].frame <= frame) {
        // The cursor advances even with no handler set: those events are dropped, not kept for a
        // handler that comes later.
        const Event& e = _pointers[_nextPointer++];
        if (handler) handler(e.op, e.pointer, e.x, e.y);
    }
}

std::optional<double> InputScript::StepFor(int frame) const {
    // Finds the first step at or after the frame, and only an exact match counts. With steps for
    // frames 1 and 3, asking for 2 lands on 3 and gives nothing.
    auto it = std::lower_bound(_steps.begin(), _steps.end(), frame, [](const auto& s, int f) { return s.first < f; });
    if (it == _steps.end() || it->first != frame) return std::nullopt;
    return it->second;
}

std::optional<std::pair<int, int>> InputScript::ViewAt(int frame) const {
    // Finds the first view after the frame; the one before it is in force. With views at 1 and 50,
    // frame 49 gets the first, 50 the second and 0 none. Of two views for one frame, the later in
    // the file wins.
    auto it = std::upper_bound(_views.begin(), _views.end(), frame, [](int f, const auto& v) { return f < v.first; });
    if (it == _views.begin()) return std::nullopt;
    return std::prev(it)->second;
}

// Replaces the handler for every script; an empty function removes it.
void InputScript::SetButtonHandler(std::function<bool(const std::string&)> handler) { ButtonHandler() = std::move(handler); }

void InputScript::SetPointerHandler(std::function<void(PointerOp, int, float, float)> handler) {
    PointerHandler() = std::move(handler);
}

// False both when no handler is set and when the handler could not press the button.
bool InputScript::PressButton(const std::string& path) {
    auto& h = ButtonHandler();
    return h && h(path);
}

}  // namespace engine
