#pragma once
// The stored-settings store: ints and floats by string key, kept in SQLite.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// The store could not be made at all (not even in memory).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Typed int and float values by string key. An absent key reads as 0. Each key holds one type,
/// as a platform settings store does: an int reads as 0 through GetFloat and a float as 0 through
/// GetInt. Every Set is durable on disk when it returns true and then emits the trace event "save"
/// with "key" and "value" (deletions are not traced). Until Open is called, and after Close, the
/// store lives in memory only. Main thread only.
///
/// A write the disk refuses (full, read-only, locked by another program) never throws and never
/// loses the value: it stays readable in this run, the failure is logged and handed once to the
/// write-failure handler, and every later save tries it again. A healthy file is never replaced
/// because of space, permissions or a lock; only a file that is not a settings store or fails its
/// integrity check is moved aside.
class PlayerPrefs {
public:
    /// File name of the store inside the data folder.
    static constexpr const char* FileName = "progress.db";

    /// Opens `folder`/progress.db, creating the folder and the file when missing, and replaces
    /// the in-memory store. A file that is not a database, is not a settings store of this
    /// shape or fails its integrity check is moved aside as "progress.db.corrupt-N" with an error
    /// in the log, and a fresh store starts. A file that can be read but not written (no space,
    /// no permission, another program writing) is kept and read; writes wait until it can be
    /// written. Returns false (and stays in memory, with an error logged and the write-failure
    /// handler told) only when no file can be used at all.
    static bool Open(const std::string& folder);
    /// Tries once more to write what is waiting, then closes the file; the store goes back to an
    /// empty in-memory one. What still could not be written is named in the log.
    static void Close();
    /// True while a file on disk backs the store (also when it can only be read for now).
    static bool IsOpen();
    /// Full path of the open file, empty while in memory.
    static std::string Path();

    /// Stores an int, replacing any value (of either type). True when it is durable (or, for an
    /// in-memory store, stored); false when the disk refused it: the value is kept for this run
    /// and written at the next save that succeeds.
    static bool SetInt(std::string_view key, int value);
    /// Stores a float, as SetInt.
    static bool SetFloat(std::string_view key, float value);
    /// The stored int, 0 when absent or when the key holds a float. A stored value that is not a
    /// whole number reads as 0 and one outside int is clamped, each with an error naming the key.
    static int GetInt(std::string_view key);
    /// The stored float, 0 when absent or when the key holds an int (text reads as 0, with an error).
    static float GetFloat(std::string_view key);
    /// True when a value of either type is stored under the key.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes made while a Batch lives reach the disk together, in one transaction, when the
    /// outermost Batch commits (or ends): all of them or none. Reads see them at once.
    class Batch {
    public:
        Batch();
        ~Batch();
        /// Writes the batch now; true when it is durable. Later Sets in this scope write at once.
        bool Commit();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        bool _open = true;
    };

    /// True while some written values wait for the disk.
    static bool HasUnsavedWrites();
    /// Called (on the main thread) when writes start failing, with a short reason; once per run of
    /// failures: after a write succeeds again, a new failure is reported again. A failure from
    /// before the handler was set is handed over when it is set.
    static void SetWriteFailureHandler(std::function<void(const std::string& reason)> handler);
};

/// The user's data folder for this game ($XDG_DATA_HOME/BackstreetRumble or
/// ~/.local/share/BackstreetRumble on Linux, the app's private storage on Android), created if
/// missing. Empty, with an error logged, when there is none.
std::string DefaultDataFolder();

}  // namespace engine
