/*
 * Loads data files and turns their text into checked JSON values, reporting faults as messages fit
 * to show to whoever edits the file. ReadDataFile fetches the text under a size limit, and
 * ParseJson feeds it through LimitedSax, which builds the document while tracking where it is. The
 * remaining functions check single values or objects after parsing. Apart from the throwing
 * ParseJson overload, they return false and fill in a message on failure.
 */
#include "engine/core/JsonRead.h"

#include <sys/stat.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

std::string NumberText(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}

/// Builds the document through nlohmann's own DOM builder while keeping the JSON path and the
/// depth, so that a fault can be named where it is and deep text is stopped before it is built.
/// The parser itself is iterative; it is our recursive readers (and a recursive copy) that deep
/// documents would overflow.
class LimitedSax {
public:
    // The false turns off exceptions for parse errors in the builder; those arrive at parse_error
    // below and end the parse by returning false.
    explicit LimitedSax(Json& out) : _dom(out, false) {}

    bool null() { return Leaf(_dom.null()); }
    bool boolean(bool v) { return Leaf(_dom.boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return Leaf(_dom.number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Leaf(_dom.number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return Leaf(_dom.number_float(v, s)); }
    bool string(Json::string_t& s) { return Leaf(_dom.string(s)); }
    bool binary(Json::binary_t& b) { return Leaf(_dom.binary(b)); }

    // The depth check comes first and short-circuits, so a container that is too deep never
    // reaches the builder.
    bool start_object(std::size_t n) { return Open(false) && _dom.start_object(n); }
    bool key(Json::string_t& k) {
        // Kept until the next key, so a fault in the value that follows is reported under this
        // name.
        _frames.back().key = k;
        return _dom.key(k);
    }
    bool end_object() { return Close(_dom.end_object()); }
    bool start_array(std::size_t n) { return Open(true) && _dom.start_array(n); }
    bool end_array() { return Close(_dom.end_array()); }

    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& ex) {
        // 406 is the library's id for a number too large to store, such as 1e999. The text is
        // valid JSON then, so it gets its own message.
        if (ex.id == 406)
            _error = "the number " + token + " is outside the range of numbers";
        else
            _error = std::string("not valid JSON: ") + ex.what();
        return false;
    }

    const std::string& error() const { return _error; }
    // Joins the open containers from the outside in: a fault in the third element of the array
    // under "a" gives a[2]. An object whose first key has not been read yet adds nothing, and a
    // fault at the top level gives an empty path.
    std::string Path() const {
        std::string p;
        for (const Frame& f : _frames) {
            if (f.array)
                p += "[" + std::to_string(f.index) + "]";
            else if (!f.key.empty())
                p += (p.empty() ? "" : ".") + f.key;
        }
        return p;
    }

private:
    struct Frame {
        bool array = false;
        size_t index = 0;
        std::string key;
    };

    // Called after a value is complete, so `index` is that of the element being read now, counted
    // from 0. Values inside an object leave it alone.
    bool Leaf(bool ok) {
        if (!_frames.empty() && _frames.back().array) ++_frames.back().index;
        return ok;
    }
    bool Open(bool array) {
        // Tested before the push, so exactly kMaxDepth levels may be open, and the path of a
        // refused container is its place in its parent.
        if (static_cast<int>(_frames.size()) >= JsonLimits::kMaxDepth) {
            _error = "nested deeper than the limit of " + std::to_string(JsonLimits::kMaxDepth) + " levels";
            return false;
        }
        Frame f;
        f.array = array;
        _frames.push_back(std::move(f));
        return true;
    }
    bool Close(bool ok) {
        // The finished container is popped first; Leaf then counts it as one element of the array
        // around it, if there is one.
        _frames.pop_back();
        return Leaf(ok);
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    std::vector<Frame> _frames;
    std::string _error;
};

}  // namespace

// `out` is replaced only when the whole text has parsed; on failure it keeps its old value.
// Messages read file, path, reason, with the path left out when it is empty.
bool ParseJson(std::string_view text, const std::string& file, Json& out, std::string& error) {
    Json result;
    LimitedSax sax(result);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.data(), text.data() + text.size(), &sax);
    } catch (const nlohmann::json::exception& e) {
        // The builder refuses a few things itself (e.g. an object too large for its size type).
        error = file + ": not valid JSON: " + e.what();
        return false;
    }
    if (!ok) {
        const std::string path = sax.Path();
        error = file + (path.empty() ? "" : ": " + path) + ": " + (sax.error().empty() ? "not valid JSON" : sax.error());
        return false;
    }
    out = std::move(result);
    return true;
}

Json ParseJson(std::string_view text, const std::string& file) {
    Json j;
    std::string error;
    if (!ParseJson(text, file, j, error)) throw ResourceError(error);
    return j;
}

// `text` keeps its old content if the file is refused before reading starts, but may hold a part
// of the file if reading itself fails. A file of exactly maxBytes is accepted.
bool ReadDataFile(const std::string& path, std::string& text, std::string& error, size_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = path + ": is a folder, not a file";
        return false;
    }
    // Checked before opening, since opening a named pipe for reading can block until something
    // writes to it.
    if (!S_ISREG(st.st_mode)) {
        error = path + ": is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = path + ": is " + std::to_string(st.st_size) + " bytes, more than the limit of " + std::to_string(maxBytes);
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    text.clear();
    // The size may change while we read: never take more than the limit.
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before appending, so `text` never grows past the limit.
        if (text.size() + n > maxBytes) {
            std::fclose(f);
            error = path + ": is more than the limit of " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        text.append(buf, n);
    }
    // Zero bytes from fread mean either the end of the file or an error; only the stream can tell
    // which, so it is asked before it is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}

bool JsonWholeNumber(const Json& j, long long min, long long max, long long& out, std::string& why) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    // Must come before the signed test, because is_number_integer is also true for unsigned
    // values, and one above the signed range would not survive the conversion.
    if (j.is_number_unsigned()) {
        const auto v = j.get<Json::number_unsigned_t>();
        // A negative bound is never cast to unsigned, where it would become huge: with a `min` of
        // -5, a plain comparison would refuse 3.
        if (max < 0 || v > static_cast<unsigned long long>(max) || (min > 0 && v < static_cast<unsigned long long>(min))) {
            why = std::to_string(v) + " is outside " + range;
            return false;
        }
        out = static_cast<long long>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<Json::number_integer_t>();
        if (v < min || v > max) {
            why = std::to_string(v) + " is outside " + range;
            return false;
        }
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) {
            why = "expected a whole number, got " + NumberText(d);
            return false;
        }
        // Compared as doubles, then converted only once it is known to fit.
        if (d < -9.2e18 || d > 9.2e18 || d < static_cast<double>(min) || d > static_cast<double>(max)) {
            why = NumberText(d) + " is outside " + range;
            return false;
        }
        const long long v = static_cast<long long>(d);
        // Large bounds round when turned into doubles, so the exact integers are compared again. A
        // `max` of 9007199254740995 becomes ...996 as a double, which lets 9007199254740996
        // through the test above but not through this one.
        if (v < min || v > max) {
            why = NumberText(d) + " is outside " + range;
            return false;
        }
        out = v;
        return true;
    }
    why = "expected a whole number";
    return false;
}

bool JsonFloat(const Json& j, float& out, std::string& why) {
    if (!j.is_number()) {
        why = "expected a number";
        return false;
    }
    const double d = j.get<double>();
    // Checked before narrowing, because converting a double beyond float's range is undefined.
    // Values in range may still lose digits in the cast.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) {
        why = NumberText(d) + " is outside the range of a number here (at most about 3.4e38)";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Stops at the first field that is not in `known`, naming it in `key` and listing the accepted
// ones in `why`. Both are left alone when it returns true.
bool CheckKnownKeys(const Json& j, std::initializer_list<std::string_view> known, std::string_view what,
                    std::string& key, std::string& why) {
    if (!j.is_object()) return true;  // not an object: the reader's own type check says so
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool listed = false;
        for (std::string_view k : known) listed = listed || it.key() == k;
        if (listed) continue;
        key = it.key();
        std::string list;
        for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        why = "unknown field of " + std::string(what) + " (known: " + list + ")";
        return false;
    }
    return true;
}

}  // namespace engine
