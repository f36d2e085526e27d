/*
 * Turns input calls into lines of JSON in one open file, held in process-wide state that the
 * static methods share. Start opens the file and writes the header, the event methods each build
 * an object with its frame and hand it to WriteLine, and Stop closes the file. With no file open
 * the event methods return without effect, so callers need not ask Active first. After a failed
 * write the rest of the recording is dropped, and Stop reports that in its result.
 */
#include "engine/input/InputRecorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct RecorderState {
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;
    bool started = false;  // the first line is in: later failures are logged, the first one is Start's
    int viewWidth = 0, viewHeight = 0;
};
RecorderState& State() {
    static RecorderState s;
    return s;
}

// One line, pushed out at once: the file stays whole up to its last line whatever ends the run.
void WriteLine(const Json& line) {
    RecorderState& s = State();
    // After a failed write nothing more is written: a recording with a gap would replay wrongly.
    if (!s.file || s.failed) return;
    const std::string text = line.dump() + "\n";
    if (std::fwrite(text.data(), 1, text.size(), s.file) != text.size() || std::fflush(s.file) != 0) {
        // The early return above lets one failure per recording get this far. While Start writes
        // the header, started is still false, so that failure goes back through Start's error
        // instead of the log.
        if (!s.failed && s.started) Log::Error("--record: cannot write to '" + s.path + "' (" + std::strerror(errno) + "); the recording is cut short here");
        s.failed = true;
    }
}

Json Event(int frame) {
    Json j = Json::object();
    j["frame"] = frame;
    return j;
}
}  // namespace

bool InputRecorder::Start(const std::string& path, const Json& header, std::string& error) {
    // A recording that is still open is closed first, so its handle is not lost when a second one
    // begins.
    Stop();
    RecorderState& s = State();
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) {
        error = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
        return false;
    }
    s.path = path;
    s.failed = false;
    // No real view is 0 by 0, so the first size given to View differs and is written.
    s.viewWidth = s.viewHeight = 0;
    s.started = false;
    WriteLine(header);
    s.started = true;
    if (s.failed) {
        error = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
        Stop();
        return false;
    }
    return true;
}

bool InputRecorder::Stop() {
    RecorderState& s = State();
    if (!s.file) return true;
    // fclose stands first in the condition so that the file is closed even after a failed write.
    const bool ok = std::fclose(s.file) == 0 && !s.failed;
    s.file = nullptr;
    return ok;
}

bool InputRecorder::Active() { return State().file != nullptr; }

void InputRecorder::Key(int frame, InputSource source, std::string_view key, bool down) {
    if (!Active() || source == InputSource::Bot) return;
    Json j = Event(frame);
    j["key"] = std::string(key);
    j["down"] = down;
    j["source"] = InputScript::SourceName(source);
    WriteLine(j);
}

void InputRecorder::Axis(int frame, InputSource source, std::string_view axis, float value) {
    if (!Active() || source == InputSource::Bot) return;
    Json j = Event(frame);
    j["axis"] = std::string(axis);
    j["value"] = value;  // written as the shortest text that reads back as this very float
    j["source"] = InputScript::SourceName(source);
    WriteLine(j);
}

void InputRecorder::Pointer(int frame, InputScript::PointerOp op, int id, float x, float y) {
    if (!Active()) return;
    Json j = Event(frame);
    j["pointer"] = InputScript::PointerOpName(op);
    j["id"] = id;
    j["x"] = x;
    j["y"] = y;
    WriteLine(j);
}

void InputRecorder::Button(int frame, const std::string& path) {
    if (!Active()) return;
    Json j = Event(frame);
    j["button"] = path;
    WriteLine(j);
}

void InputRecorder::Step(int frame, double dt) {
    if (!Active()) return;
    Json j = Event(frame);
    j["dt"] = dt;
    WriteLine(j);
}

void InputRecorder::View(int frame, int width, int height) {
    RecorderState& s = State();
    // Asking for 1280 by 720 on each frame writes a single line; InputScript::ViewAt carries that
    // size forward to later frames.
    if (!Active() || (s.viewWidth == width && s.viewHeight == height)) return;
    s.viewWidth = width;
    s.viewHeight = height;
    Json j = Event(frame);
    j["view"] = Json::array({width, height});
    WriteLine(j);
}

}  // namespace engine
