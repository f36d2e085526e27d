#pragma once
// Inside the stored-settings store: the connection, the writes waiting for the disk, and how a
// file is opened and judged. Only engine/storage includes this.
#include <sqlite3.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine::prefs {

// Every value row carries its type, so a key holds an int or a float, never both.
enum ValueType { kInt = 0, kFloat = 1 };

struct Statements {
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

struct Connection {
    sqlite3* db = nullptr;
    Statements st;
    bool onDisk = false;
    bool readOnly = false;  ///< opened for reading only: writes wait until it opens for writing
};

struct Value {
    int type = kInt;
    int intValue = 0;
    float floatValue = 0.0f;
};

struct State {
    Connection conn;
    std::string path;  ///< the file on disk; empty for an in-memory store
    std::string readOnlyWhy;
    /// Written values not yet on disk, in the order first written, each with its newest value.
    std::vector<std::pair<std::string, Value>> pending;
    int batchDepth = 0;
    bool failing = false;  ///< writes fail and the failure has been reported
    std::function<void(const std::string&)> onFailure;
    std::string undelivered;  ///< a failure reported before anyone listened
    std::set<std::string, std::less<>> reportedKeys;  ///< keys whose bad stored value was logged
};

State& S();

/// How an open went. Only Corrupt is a reason to move a file aside.
enum class OpenResult { Ok, Corrupt, InUse, Unwritable };

/// Opens and checks one store (":memory:" with onDisk false). On failure fills `why`, leaves
/// `out` empty and says what kind of failure it was.
/// `snapshot` (reading only) reads the file as it lies, without the "-shm" and "-wal" files that
/// a disk too full cannot take; only for a file whose write-ahead log is empty or absent.
OpenResult OpenConnection(const std::string& path, bool onDisk, bool readOnly, Connection& out, std::string& why,
                          bool snapshot = false);
/// Opens `path` for reading: as usual, or as a snapshot when it is complete without its log.
OpenResult OpenForReadingOnly(const std::string& path, Connection& out, std::string& why);
void CloseConnection(Connection& c);
bool Exec(sqlite3* db, const char* sql, std::string& why);

/// Hands a failure to the player's notice (once per run of failures) or keeps it for the handler.
void Notify(const std::string& reason);

}  // namespace engine::prefs
