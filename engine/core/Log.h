#pragma once
#include <functional>
#include <vector>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

/// The game's debug log: two levels, any number of sinks (stderr, the trace, tests).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Adds a sink; returns an id for RemoveSink. Sinks are called in the order added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Turns the built-in stderr sink on or off (on by default).
    static void SetStderr(bool on);
};

/// Collects log lines for the duration of a scope (tests read them).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line { LogLevel level; std::string text; };
    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    int _sink;
    std::vector<Line> _lines;
};

}  // namespace engine
