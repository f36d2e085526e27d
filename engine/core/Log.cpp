/*
 * Prints each log line to stderr, unless that is switched off, and then hands it to the registered
 * sinks. The sinks live in one process-wide state and are known by the id AddSink gives out.
 * LogCapture is such a sink, tied to a scope.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct SinkEntry { int id; Log::Sink sink; };

struct LogState {
    std::vector<SinkEntry> sinks;
    // Ids count up from 1, which leaves 0 free to mean "no sink", as the trace uses it.
    int nextId = 1;
    bool toStderr = true;
    bool writing = false;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.toStderr) {
        std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
    // A sink that logs would recurse forever; its own lines go to stderr only.
    if (s.writing) return;
    s.writing = true;
    auto sinks = s.sinks;  // a sink may remove itself while we walk
    // Walking the copy, a sink removed during this line may still receive it, and one added now
    // first hears the next.
    for (auto& e : sinks) e.sink(level, text);
    s.writing = false;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderr(bool on) { State().toStderr = on; }

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it.
    _sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(_sink); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line with the fragment twice counts once.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : _lines)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
