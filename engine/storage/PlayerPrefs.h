#pragma once
// The stored-settings store: ints and floats by string key, kept in SQLite.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// A write the store could not make (disk full, I/O error, the file went read-only).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Typed int and float values by string key. An absent key reads as 0. Each key holds one type,
/// as a platform settings store does: an int reads as 0 through GetFloat and a float as 0 through
/// GetInt. Every Set is durable on disk when it returns and emits the trace event "save" with
/// "key" and "value" (deletions are not traced). Until Open is called, and after Close, the store
/// lives in memory only. Main thread only.
class PlayerPrefs {
public:
    /// File name of the store inside the data folder.
    static constexpr const char* FileName = "progress.db";

    /// Opens `folder`/progress.db, creating the folder and the file when missing, and replaces
    /// the in-memory store. A file that cannot be opened, is not a database or fails its
    /// integrity check is moved aside as "progress.db.corrupt-N" with an error in the log, and a
    /// fresh store starts. Returns false (and stays in memory, with an error logged) only when no
    /// file can be used at all, e.g. the folder cannot be created.
    static bool Open(const std::string& folder);
    /// Closes the file; the store goes back to an empty in-memory one.
    static void Close();
    /// True while a file on disk backs the store.
    static bool IsOpen();
    /// Full path of the open file, empty while in memory.
    static std::string Path();

    /// Stores an int, replacing any value (of either type). Throws StoreError when the write fails.
    static void SetInt(std::string_view key, int value);
    /// Stores a float, replacing any value (of either type). Throws StoreError when the write fails.
    static void SetFloat(std::string_view key, float value);
    /// The stored int, 0 when absent or when the key holds a float.
    static int GetInt(std::string_view key);
    /// The stored float, 0 when absent or when the key holds an int.
    static float GetFloat(std::string_view key);
    /// True when a value of either type is stored under the key.
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

/// The user's data folder for this game ($XDG_DATA_HOME/BackstreetRumble or
/// ~/.local/share/BackstreetRumble on Linux, the app's private storage on Android), created if
/// missing. Empty, with an error logged, when there is none.
std::string DefaultDataFolder();

}  // namespace engine
