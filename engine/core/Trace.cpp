#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
struct TraceState {
    std::FILE* file = nullptr;
    int logSink = 0;
    Trace::Listener listener = nullptr;
    void* user = nullptr;
};
TraceState& State() {
    static TraceState s;
    return s;
}
}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    TraceState& s = State();
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) {
        Log::Error("trace: cannot open '" + path + "' for writing");
        return false;
    }
    s.logSink = Log::AddSink([](LogLevel level, std::string_view text) {
        Trace::Emit("log", Json{{"level", level == LogLevel::Error ? "error" : "info"}, {"text", text}});
    });
    return true;
}

void Trace::Close() {
    TraceState& s = State();
    if (s.logSink) Log::RemoveSink(s.logSink);
    s.logSink = 0;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

bool Trace::Enabled() { return State().file != nullptr || State().listener != nullptr; }

void Trace::Emit(std::string_view event, const Json& fields) {
    TraceState& s = State();
    if (!s.file && !s.listener) return;
    Json line;
    line["frame"] = Time::frameCount;
    // Rounded so that the line stays short; the same run always rounds the same way.
    line["t"] = std::round(Time::time * 10000.0) / 10000.0;
    line["event"] = event;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.file) {
        std::fwrite(text.data(), 1, text.size(), s.file);
        std::fputc('\n', s.file);
    }
    if (s.listener) s.listener(text, s.user);
}

void Trace::Flush() {
    if (TraceState& s = State(); s.file) std::fflush(s.file);
}

void Trace::SetListener(Listener listener, void* user) {
    State().listener = listener;
    State().user = user;
}

}  // namespace engine
