#pragma once
// The one way outside data becomes JSON: resources, the player's bindings.json, --input scripts,
// the collision matrix. Every reader goes through here, so malformed text, absurd nesting, huge
// files and numbers that do not fit are refused the same way everywhere, naming the file and the
// JSON path.
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Trace.h"

namespace engine {

/// A data fault in a file: the message names the file and the JSON path.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Limits every reader of outside data keeps to. The game's own content stays far below them
/// (its deepest file nests 22 levels, its largest is 120 KB).
struct JsonLimits {
    /// Arrays and objects inside each other; deeper text is refused before it is built.
    static constexpr int kMaxDepth = 128;
    /// Bytes of one data file.
    static constexpr size_t kMaxFileBytes = 8u << 20;
};

/// Parses `text` as one JSON value. Throws ResourceError naming `file` and the JSON path of the
/// fault: malformed text, a number literal outside a double's range, nesting deeper than
/// JsonLimits::kMaxDepth.
Json ParseJson(std::string_view text, const std::string& file);
/// As ParseJson, but reports the fault in `error` and returns false.
bool ParseJson(std::string_view text, const std::string& file, Json& out, std::string& error);

/// Reads a whole data file into `text`. Refuses (false, with `error` naming the file) what is not
/// a regular file (a directory, a pipe that never ends) or is bigger than `maxBytes`.
bool ReadDataFile(const std::string& path, std::string& text, std::string& error,
                  size_t maxBytes = JsonLimits::kMaxFileBytes);

/// A JSON number as a whole number within [min, max]. False with `why` filled when `j` is not a
/// number, has a fraction or lies outside the range (no wrapping: 2^32 + 1 is not 1).
bool JsonWholeNumber(const Json& j, long long min, long long max, long long& out, std::string& why);
/// A JSON number as a finite float. False with `why` filled when `j` is not a number or its value
/// does not fit a float (1e39 would read as infinity).
bool JsonFloat(const Json& j, float& out, std::string& why);

/// Strict keys: a reader of an object takes only the keys it knows. True when object `j` has no
/// other key; otherwise false with `key` set to the first stranger and `why` to the fault as
/// every reader words it, "unknown field of WHAT (known: a, b, c)". The caller names the file
/// and the JSON path, the stranger's key last (`clip.json: events[2].tme: unknown field ...`).
bool CheckKnownKeys(const Json& j, std::initializer_list<std::string_view> known, std::string_view what,
                    std::string& key, std::string& why);

/// CheckKnownKeys for a resource reader's context (LoadContext): on a stranger it fails at that
/// key's JSON path, which the context's message puts after the file.
template <class Context>
void RequireKnownKeys(const Json& j, std::initializer_list<std::string_view> known, std::string_view what,
                      Context& ctx) {
    std::string key, why;
    if (CheckKnownKeys(j, known, what, key, why)) return;
    struct Step {
        Context& c;
        ~Step() { c.Pop(); }
    } step{ctx};
    ctx.Push(key);
    ctx.Fail(why);
}

}  // namespace engine
