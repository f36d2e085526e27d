#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

/// The run's event trace: JSON lines, one event a line, each with "frame", "t" (game time)
/// and "event" first, then the event's own fields in the order given. Off unless opened.
class Trace {
public:
    /// Starts writing to `path` (truncating). Returns false and logs an error when it cannot.
    static bool Open(const std::string& path);
    /// Finishes the file. False when some of the trace could not be written (disk full, a device
    /// that refuses writes); the first such failure is also logged as it happens.
    static bool Close();
    static bool Enabled();
    /// Pushes what was written so far to the file: a "save" is flushed so that a killed run's
    /// trace still lists every save that was made, and a reader may watch the file while the run
    /// goes on.
    static void Flush();
    /// True once a write to the trace file has failed in this run.
    static bool WriteFailed();

    /// Writes one event. `fields` must be a JSON object (or null for none).
    static void Emit(std::string_view event, const Json& fields = Json());
    /// Test hook: every emitted line is also handed to this callback (nullptr to stop).
    using Listener = void (*)(const std::string& line, void* user);
    static void SetListener(Listener listener, void* user);
};

}  // namespace engine
