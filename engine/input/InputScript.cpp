#include "engine/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"

namespace engine {
namespace {
std::function<bool(const std::string&)>& ButtonHandler() {
    static std::function<bool(const std::string&)> handler;
    return handler;
}
}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadDataFile(path, text, error, kMaxFileBytes)) return false;
    return Parse(text, path, error);
}

bool InputScript::Parse(const std::string& text, const std::string& file, std::string& error) {
    _events.clear();
    _next = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        _events.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (line.size() > kMaxLineBytes)
            return fail("the line is " + std::to_string(line.size()) + " bytes, more than the limit of " +
                        std::to_string(kMaxLineBytes));
        Json j;
        std::string why;
        if (!ParseJson(line, "line", j, why)) return fail("not a JSON object (" + why + ")");
        if (!j.is_object()) return fail("not a JSON object");
        long long frame = 0;
        if (!j.contains("frame") || !j["frame"].is_number_integer() || !JsonWholeNumber(j["frame"], 0, kMaxFrame, frame, why))
            return fail("\"frame\" must be a whole number from 0 to " + std::to_string(kMaxFrame));
        Event e;
        e.frame = static_cast<int>(frame);
        e.line = number;
        const int kinds = j.contains("key") + j.contains("axis") + j.contains("button");
        if (kinds != 1) return fail("an event names exactly one of \"key\", \"axis\" or \"button\"");
        if (std::string key; !CheckKnownKeys(j, {"frame", "key", "down", "axis", "value", "button"}, "an input event", key, why))
            return fail(key + ": " + why);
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
            if (!JsonFloat(j["value"], e.value, why) || e.value < -1.0f || e.value > 1.0f)
                return fail("\"value\" must be between -1 and 1");
        } else {
            e.kind = Event::Kind::Button;
            if (!j["button"].is_string() || j["button"].get<std::string>().empty())
                return fail("\"button\" must be an object path");
            e.name = j["button"].get<std::string>();
        }
        _events.push_back(std::move(e));
    }
    // Events keep file order within a frame; frames may be written out of order.
    std::stable_sort(_events.begin(), _events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

void InputScript::ApplyUpTo(int frame) {
    while (_next < _events.size() && _events[_next].frame <= frame) {
        const Event& e = _events[_next++];
        switch (e.kind) {
            case Event::Kind::Key: Input::SetKey(InputSource::Script, e.name, e.down); break;
            case Event::Kind::Axis: Input::SetAxis(InputSource::Script, e.name, e.value); break;
            case Event::Kind::Button:
                if (!PressButton(e.name)) Log::Error("input script: line " + std::to_string(e.line) + ": no button '" + e.name + "' to press");
                break;
        }
    }
}

void InputScript::SetButtonHandler(std::function<bool(const std::string&)> handler) { ButtonHandler() = std::move(handler); }

bool InputScript::PressButton(const std::string& path) {
    auto& h = ButtonHandler();
    return h && h(path);
}

}  // namespace engine
