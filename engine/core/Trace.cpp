/*
 * Turns events into JSON lines for an open file, a listener, or both. Open also registers a log
 * sink that passes log lines through Emit, so the trace carries the log as well. After the first
 * failed write, events skip the file but still reach the listener, until Close reports the failure
 * and clears it.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct TraceState {
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;
    int logSink = 0;
    Trace::Listener listener = nullptr;
    void* user = nullptr;
};
TraceState& State() {
    static TraceState s;
    return s;
}
// Said once, on stderr and in the log: the trace itself is what cannot take it.
void NoteWriteFailure(TraceState& s, int err) {
    if (s.failed) return;
    s.failed = true;
    const std::string msg = "trace: cannot write to '" + s.path + "' (" + std::strerror(err) + "); the trace is incomplete";
    // Removed before the error is logged, so the message does not come back through Emit as an
    // event.
    if (s.logSink) Log::RemoveSink(s.logSink);
    s.logSink = 0;
    Log::Error(msg);
}

}  // namespace

bool Trace::Open(const std::string& path) {
    // Ends a trace that is still open, so its file is closed and its log sink is not left
    // registered beside the new one.
    Close();
    TraceState& s = State();
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) {
        Log::Error("trace: cannot open '" + path + "' for writing (" + std::strerror(errno) + ")");
        return false;
    }
    s.path = path;
    s.failed = false;
    s.logSink = Log::AddSink([](LogLevel level, std::string_view text) {
        Trace::Emit("log", Json{{"level", level == LogLevel::Error ? "error" : "info"}, {"text", text}});
    });
    return true;
}

bool Trace::Close() {
    TraceState& s = State();
    if (s.logSink) Log::RemoveSink(s.logSink);
    s.logSink = 0;
    if (s.file) {
        // Cleared so that an older error is not reported as this one, and saved below before
        // fclose can change it.
        errno = 0;
        const bool flushed = std::fflush(s.file) == 0 && !std::ferror(s.file);
        const int err = errno;
        const bool closed = std::fclose(s.file) == 0;
        if (!flushed || !closed) NoteWriteFailure(s, err ? err : EIO);
    }
    s.file = nullptr;
    const bool ok = !s.failed;
    s.failed = false;
    return ok;
}

void Trace::Flush() {
    TraceState& s = State();
    if (s.file && std::fflush(s.file) != 0) NoteWriteFailure(s, errno);
}

bool Trace::WriteFailed() { return State().failed; }

bool Trace::Enabled() { return State().file != nullptr || State().listener != nullptr; }

void Trace::Emit(std::string_view event, const Json& fields) {
    TraceState& s = State();
    if (!s.file && !s.listener) return;
    Json line;
    line["frame"] = Time::frameCount;
    // Rounded so that the line stays short; the same run always rounds the same way.
    line["t"] = std::round(Time::time * 10000.0) / 10000.0;
    line["event"] = event;
    // The ordered JSON keeps insertion order; a field called "frame", "t" or "event" would replace
    // that value in place.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Invalid UTF-8 in a text becomes the replacement character, where the default handler would
    // throw.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.file && !s.failed) {
        text.push_back('\n');
        if (std::fwrite(text.data(), 1, text.size(), s.file) != text.size()) NoteWriteFailure(s, errno ? errno : EIO);
        // The listener gets the line without its newline.
        text.pop_back();
    }
    if (s.listener) s.listener(text, s.user);
}

void Trace::SetListener(Listener listener, void* user) {
    State().listener = listener;
    State().user = user;
}

}  // namespace engine
