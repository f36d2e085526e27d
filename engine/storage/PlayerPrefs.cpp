/*
 * Keeps whole-number and float settings by key in an SQLite store. A set value first joins a
 * waiting list in memory, and Flush writes that list in one transaction, at once or when the
 * outermost batch ends. Reads look in the list before the store, so the game sees its own values
 * even while they cannot be saved. A failed flush keeps the list for the next save to try again,
 * and the player's notice goes out once until saving works again. Connection, list, batch depth
 * and failure flags live in one shared state, which Close resets for the next run.
 */
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/PlayerPrefsStore.h"

namespace engine {
namespace prefs {

State& S() {
    static State state;
    return state;
}

// With no handler set, the reason is kept for SetWriteFailureHandler to deliver later. Only the
// latest one is held.
void Notify(const std::string& reason) {
    State& s = S();
    if (s.onFailure)
        s.onFailure(reason);
    else
        s.undelivered = reason;
}

}  // namespace prefs

namespace {

using namespace prefs;

// Gives the open connection, or makes an in-memory store when none is open, so settings work
// without a file for as long as the process runs. Throws StoreError if even that fails.
Connection& Current() {
    State& s = S();
    if (!s.conn.db) {
        std::string why;
        if (OpenConnection(":memory:", false, false, s.conn, why) != OpenResult::Ok) {
            std::string msg = "stored settings: cannot make an in-memory store: " + why;
            Log::Error(msg);
            throw StoreError(msg);
        }
    }
    return s.conn;
}

/// Runs a prepared write; on failure fills `why` and returns false.
bool StepWrite(sqlite3* db, sqlite3_stmt* st, std::string& why) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    // Reset and unbound after success and failure alike, because the statement is shared by later
    // writes and its key was bound without a copy. The error text is taken before this, while it
    // still belongs to the step.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

// Floats go to the trace as the shortest text that reads back as the same float (0.7, not 0.699999988).
Json FloatJson(float value) {
    if (!std::isfinite(value)) return Json();
    char buf[32];
    // to_chars adds no terminator, so one is written at `end` before strtod reads the text back as
    // a double.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

std::string Where(const State& s) { return s.path.empty() ? std::string("the in-memory store") : "'" + s.path + "'"; }

/// A file opened for reading only may have become writable (space freed, lock released).
void TryReopenForWriting(State& s) {
    // Nothing to do for a writable connection or for the in-memory store, which has no path.
    if (!s.conn.readOnly || s.path.empty()) return;
    // The reading connection may hold the file's lock: let go of it for the attempt.
    CloseConnection(s.conn);
    std::string why;
    if (OpenConnection(s.path, true, false, s.conn, why) == OpenResult::Ok) return;
    // Kept so that Flush and Delete can say why the file is still read-only.
    s.readOnlyWhy = why;
    std::string readWhy;
    OpenForReadingOnly(s.path, s.conn, readWhy);
    // Reads of this run go on from what is kept in memory even if the file is gone for now.
}

/// The cause in a player's words, for the notice; the log keeps SQLite's own text.
std::string PlainCause(int code, bool readOnly) {
    if (readOnly) return "the save file cannot be written";
    // SQLite keeps the primary code in the low byte of an extended one, so every variant of a
    // cause matches its case: 517, a kind of busy, gives 517 & 0xff = 5, which is SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is using the save file";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return "the save file cannot be written";
        default: return "the disk reported an error";
    }
}

void ReportFailure(State& s, const std::string& why, const std::string& cause) {
    if (s.failing) return;  // told once; every later save tries again quietly
    s.failing = true;
    std::string keys;
    // Names at most four keys to keep the line short: with six waiting, the first four are listed,
    // then "and 2 more".
    for (size_t i = 0; i < s.pending.size() && i < 4; ++i) keys += (i ? ", '" : "'") + s.pending[i].first + "'";
    if (s.pending.size() > 4) keys += " and " + std::to_string(s.pending.size() - 4) + " more";
    Log::Error("stored settings: cannot save " + keys + " in " + Where(s) + ": " + why +
               " — kept for this run and saved again at the next save; check free space and the data folder's permissions");
    Notify("progress could not be saved (" + cause + ")");
}

/// Writes every waiting value in one transaction: all of them reach the disk, or none.
bool Flush() {
    State& s = S();
    if (s.pending.empty()) return true;
    // A reference to the shared connection, not a copy, so it still shows the right handle and
    // statements after the reopening below has replaced them.
    Connection& c = Current();
    TryReopenForWriting(s);
    std::string why;
    bool ok = !c.readOnly;
    if (!ok) why = "the file can only be read for now (" + s.readOnlyWhy + ")";
    // IMMEDIATE asks for the write lock at the start, so a file locked by another program fails
    // here, before any value is written. From here on each step runs only if those before it
    // worked.
    ok = ok && Exec(c.db, "BEGIN IMMEDIATE", why);
    for (size_t i = 0; ok && i < s.pending.size(); ++i) {
        const auto& [key, v] = s.pending[i];
        sqlite3_stmt* st = c.st.set;
        // SQLITE_STATIC means SQLite does not copy the key. That holds because the list is not
        // changed until StepWrite has cleared the binding.
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, v.type);
        if (v.type == kInt)
            sqlite3_bind_int(st, 3, v.intValue);
        else if (std::isnan(v.floatValue))
            sqlite3_bind_null(st, 3);  // SQLite has no NaN; a null float row reads back as NaN
        else
            sqlite3_bind_double(st, 3, v.floatValue);
        ok = StepWrite(c.db, st, why);
    }
    ok = ok && Exec(c.db, "COMMIT", why);
    if (!ok) {
        // Read before the rollback, which would replace the error code. The handle can be null if
        // the reopening failed, and a general error then stands in.
        const std::string cause = PlainCause(c.db ? sqlite3_extended_errcode(c.db) : SQLITE_ERROR, c.readOnly);
        // Some errors make SQLite roll back by itself. Autocommit is off only while a transaction
        // is still open, so ROLLBACK is sent only when there is one to end.
        if (c.db && !sqlite3_get_autocommit(c.db)) {
            std::string ignored;
            Exec(c.db, "ROLLBACK", ignored);
        }
        ReportFailure(s, why, cause);
        return false;
    }
    for (const auto& [key, v] : s.pending)
        Trace::Emit("save", Json{{"key", key}, {"value", v.type == kInt ? Json(v.intValue) : FloatJson(v.floatValue)}});
    // A save in the trace is a save on disk, even if the process dies on the next instruction.
    Trace::Flush();
    // Cleared only after the commit; every failure returns earlier with the list whole.
    s.pending.clear();
    if (s.failing) {
        s.failing = false;
        Log::Info("stored settings: saving works again; everything kept is now saved in " + Where(s));
    }
    return true;
}

bool Set(std::string_view key, ValueType type, int intValue, float floatValue) {
    State& s = S();
    // Called for its effect: it makes sure there is a store, and throws before the value is queued
    // if there can be none.
    Current();
    Value v{type, intValue, floatValue};
    // One entry per key, and the last value wins, its type included: setting a key to 5 and then
    // to 8 within a batch writes one row holding 8.
    auto it = std::find_if(s.pending.begin(), s.pending.end(), [&](const auto& p) { return p.first == key; });
    if (it != s.pending.end())
        it->second = v;
    else
        s.pending.emplace_back(std::string(key), v);
    // Inside a batch, true means the value is kept in memory, not that it is on disk.
    if (s.batchDepth > 0) return true;
    return Flush();
}

struct Found {
    bool present = false;
    int type = kInt;
    int intValue = 0;
    float floatValue = 0.0f;
};

/// A stored value the game cannot use: said once per key, naming it, and read as the nearest
/// usable value.
void BadValue(std::string_view key, const std::string& what) {
    State& s = S();
    if (s.reportedKeys.count(key)) return;
    s.reportedKeys.emplace(key);
    Log::Error("stored settings: '" + std::string(key) + "' in " + Where(s) + " " + what);
}

const char* StorageClassName(int type) {
    switch (type) {
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "raw bytes";
        case SQLITE_FLOAT: return "a number with a fraction";
        case SQLITE_NULL: return "nothing";
        default: return "a whole number";
    }
}

void ReadInt(sqlite3_stmt* st, std::string_view key, Found& f) {
    const int column = sqlite3_column_type(st, 1);
    // Column 0 of the row is the value type and column 1 the value. On a mismatch `f` keeps its
    // default of 0.
    if (column != SQLITE_INTEGER) {
        BadValue(key, std::string("holds ") + StorageClassName(column) + " where a whole number belongs; it reads as 0");
        return;
    }
    // Read as 64 bits so that a value too large for int is noticed and clamped rather than cut:
    // 3000000000 reads as 2147483647.
    const sqlite3_int64 v = sqlite3_column_int64(st, 1);
    constexpr sqlite3_int64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v < lo || v > hi) {
        BadValue(key, "holds " + std::to_string(v) + ", outside the whole numbers the game keeps; it reads as " +
                          std::to_string(std::clamp(v, lo, hi)));
    }
    f.intValue = static_cast<int>(std::clamp(v, lo, hi));
}

void ReadFloat(sqlite3_stmt* st, std::string_view key, Found& f) {
    const int column = sqlite3_column_type(st, 1);
    if (column == SQLITE_NULL) {
        f.floatValue = std::numeric_limits<float>::quiet_NaN();
    } else if (column == SQLITE_FLOAT || column == SQLITE_INTEGER) {
        f.floatValue = static_cast<float>(sqlite3_column_double(st, 1));
    } else {
        BadValue(key, std::string("holds ") + StorageClassName(column) + " where a number belongs; it reads as 0");
    }
}

Found Get(std::string_view key) {
    State& s = S();
    Found f;
    // A waiting value is newer than the row in the store, so it answers first.
    for (const auto& [k, v] : s.pending)
        if (k == key) {
            f.present = true;
            f.type = v.type;
            f.intValue = v.intValue;
            f.floatValue = v.floatValue;
            return f;
        }
    Connection& c = Current();
    sqlite3_stmt* st = c.st.get;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        f.present = true;
        const sqlite3_int64 type = sqlite3_column_int64(st, 0);
        if (sqlite3_column_type(st, 0) != SQLITE_INTEGER || (type != kInt && type != kFloat)) {
            BadValue(key, "has an unknown value type; it reads as 0");
            // The key still counts as present, but -1 matches neither type, so both getters return
            // 0 while HasKey returns true.
            f.type = -1;
        } else {
            f.type = static_cast<int>(type);
            if (f.type == kInt)
                ReadInt(st, key, f);
            else
                ReadFloat(st, key, f);
        }
    } else if (rc != SQLITE_DONE) {
        // A read that fails is reported and answers "absent", like a missing key.
        Log::Error("stored settings: cannot read '" + std::string(key) + "': " + sqlite3_errmsg(c.db));
    }
    // Done for every outcome, after the columns have been read: it ends the read, which could
    // otherwise hold a lock on the file, and drops the pointer to the caller's key.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return f;
}

void Delete(std::string_view key, bool all) {
    State& s = S();
    Connection& c = Current();
    // Waiting values go first, or the next flush would write the deleted key back. Unlike a set, a
    // delete does not wait for an open batch to end.
    if (all)
        s.pending.clear();
    else
        std::erase_if(s.pending, [&](const auto& p) { return p.first == key; });
    TryReopenForWriting(s);
    // Filled in beforehand for the read-only case, where no statement runs. StepWrite replaces it
    // if the delete itself fails.
    std::string why = "the file can only be read for now (" + s.readOnlyWhy + ")";
    bool ok = !c.readOnly;
    if (ok && !all) sqlite3_bind_text(c.st.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    ok = ok && StepWrite(c.db, all ? c.st.removeAll : c.st.remove, why);
    if (!ok) {
        std::string what = all ? std::string("every key") : std::string(1, '\'');
        if (!all) what.append(key).push_back('\'');
        Log::Error("stored settings: cannot delete " + what + " in " + Where(s) + ": " + why);
    }
}

}  // namespace

void PlayerPrefs::Close() {
    State& s = S();
    // Only a store on disk is worth a last flush, as an in-memory one vanishes with its
    // connection. The flush happens even if a batch is still open.
    if (!s.pending.empty() && s.conn.onDisk) {
        Flush();
        if (!s.pending.empty()) {
            std::string keys;
            for (const auto& p : s.pending) keys += (keys.empty() ? "'" : ", '") + p.first + "'";
            Log::Error("stored settings: " + std::to_string(s.pending.size()) + " value(s) could not be saved in " +
                       Where(s) + " before closing: " + keys);
        }
    }
    CloseConnection(s.conn);
    s.path.clear();
    s.readOnlyWhy.clear();
    s.pending.clear();
    // A batch that outlives this call finds the depth at 0, and Commit checks for that before
    // counting down.
    s.batchDepth = 0;
    s.failing = false;
    s.undelivered.clear();  // a new run of the store tells its own failures
}

// False for the in-memory store, although setting and reading work there too.
bool PlayerPrefs::IsOpen() { return S().conn.db && S().conn.onDisk; }

std::string PlayerPrefs::Path() { return S().path; }

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Set(key, kInt, value, 0.0f); }

bool PlayerPrefs::SetFloat(std::string_view key, float value) { return Set(key, kFloat, 0, value); }

int PlayerPrefs::GetInt(std::string_view key) {
    Found f = Get(key);
    // No conversion between types: a key saved with SetFloat reads as 0 here, the same as a
    // missing one.
    return f.present && f.type == kInt ? f.intValue : 0;
}

float PlayerPrefs::GetFloat(std::string_view key) {
    Found f = Get(key);
    return f.present && f.type == kFloat ? f.floatValue : 0.0f;
}

bool PlayerPrefs::HasKey(std::string_view key) { return Get(key).present; }

void PlayerPrefs::DeleteKey(std::string_view key) { Delete(key, false); }

void PlayerPrefs::DeleteAll() { Delete({}, true); }

// Also true inside an open batch whose values simply have not been written yet.
bool PlayerPrefs::HasUnsavedWrites() { return !S().pending.empty(); }

void PlayerPrefs::SetWriteFailureHandler(std::function<void(const std::string&)> handler) {
    State& s = S();
    s.onFailure = std::move(handler);
    // Hands over a failure that happened before there was a handler. The stored reason is cleared
    // before the call, so a handler that sets another one does not cause it to be told twice.
    if (s.onFailure && !s.undelivered.empty()) {
        std::string reason = std::move(s.undelivered);
        s.undelivered.clear();
        s.onFailure(reason);
    }
}

PlayerPrefs::Batch::Batch() { ++S().batchDepth; }

// Ends the batch if Commit was not called; after an explicit Commit this changes nothing.
PlayerPrefs::Batch::~Batch() { Commit(); }

bool PlayerPrefs::Batch::Commit() {
    // A repeated commit must not lower the depth again, so it only reports whether anything is
    // still waiting.
    if (!_open) return !HasUnsavedWrites();
    _open = false;
    State& s = S();
    if (s.batchDepth > 0) --s.batchDepth;
    // Only the outermost batch writes. With two nested, the inner commit takes the depth from 2 to
    // 1 and returns true without saving; the outer one reaches 0 and returns what Flush reports.
    return s.batchDepth > 0 || Flush();
}

}  // namespace engine
