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
    static void Close();
    static bool Enabled();

    /// Writes one event. `fields` must be a JSON object (or null for none).
    static void Emit(std::string_view event, const Json& fields = Json());
    /// Pushes what was written so far to the file, for a reader watching it while the run goes on.
    static void Flush();

    /// Test hook: every emitted line is also handed to this callback (nullptr to stop).
    using Listener = void (*)(const std::string& line, void* user);
    static void SetListener(Listener listener, void* user);
};

}  // namespace engine
