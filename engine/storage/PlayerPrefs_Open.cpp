// Opening the store: which files are used, which are only read for now, and which are moved aside.
#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PlayerPrefsStore.h"

namespace engine::prefs {
namespace {

namespace fs = std::filesystem;

// The sidecar files SQLite may keep next to the store; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// The value column has no declared type, so SQLite keeps an int or a float as it was bound; the
// type column says which one it is. SchemaIsOurs compares a file's table with this same shape, so
// the two must change together.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// A damaged or foreign file is a bad file; space, permissions and locks are the machine's state,
// and the file under them may be perfectly good.
OpenResult Classify(int code) {
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff gives 5, SQLITE_BUSY, so it counts as InUse. Codes not listed here fall to
    // Unwritable, which never gets a file moved aside.
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return OpenResult::Corrupt;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return OpenResult::InUse;
        default: return OpenResult::Unwritable;
    }
}

// Finalizing a null statement does nothing, so this also cleans up a set that was only partly
// prepared. Resetting the pointers keeps a second call from finalizing them twice.
void Finalize(Statements& st) {
    for (sqlite3_stmt* s : {st.set, st.get, st.remove, st.removeAll}) sqlite3_finalize(s);
    st = {};
}

// Prepares all four statements or leaves none: the first failure finalizes those already made. The
// prefs table must exist by now, because SQLite resolves table names while preparing.
bool Prepare(sqlite3* db, Statements& st, std::string& why) {
    struct Item { sqlite3_stmt** out; const char* sql; };
    const Item items[] = {
        {&st.set, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
        {&st.get, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&st.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&st.removeAll, "DELETE FROM prefs"},
    };
    for (const Item& item : items) {
        if (sqlite3_prepare_v3(db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.out, nullptr) != SQLITE_OK) {
            // The message is copied before Finalize, since later calls on the same connection may
            // replace it.
            why = sqlite3_errmsg(db);
            Finalize(st);
            return false;
        }
    }
    return true;
}

/// Runs a query and hands each row to `row`; false (with `why`) when it cannot run.
template <class Row>
bool Query(sqlite3* db, const char* sql, std::string& why, Row&& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    // The loop ends on SQLITE_DONE or on an error. An error can come after some rows were already
    // handed over, so callers must drop what they collected when this returns false.
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Copies the text out, because SQLite's pointer is good only until the statement steps again or is
// finalized. A NULL column becomes an empty string.
std::string Text(sqlite3_stmt* st, int column) {
    const unsigned char* t = sqlite3_column_text(st, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// SQL names and type words ignore case, and table_info gives them back as the table's creator
// wrote them, so "text" has to match "TEXT". The casts are needed because tolower is undefined for
// negative char values.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

/// The settings table must be exactly ours: a table without its primary key would take every
/// save as a new row and answer every read with the oldest.
bool SchemaIsOurs(sqlite3* db, std::string& why) {
    struct Column { std::string name, type; int notNull, pk; };
    std::vector<Column> cols;
    // In a table_info row, column 1 is the name, 2 the declared type, 3 the NOT NULL flag and 5
    // the place in the primary key, which is 0 for a column outside it.
    if (!Query(db, "PRAGMA table_info(prefs)", why, [&](sqlite3_stmt* st) {
            cols.push_back({Text(st, 1), Text(st, 2), sqlite3_column_int(st, 3), sqlite3_column_int(st, 5)});
        }))
        return false;
    const Column want[] = {{"key", "TEXT", 1, 1}, {"type", "INTEGER", 1, 0}, {"value", "", 0, 0}};
    bool same = cols.size() == std::size(want);
    for (size_t i = 0; same && i < cols.size(); ++i)
        same = SameWord(cols[i].name, want[i].name) && SameWord(cols[i].type, want[i].type) &&
               cols[i].notNull == want[i].notNull && (cols[i].pk != 0) == (want[i].pk != 0);
    if (!same) why = "its settings table has another shape (expected key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
    return same;
}

/// Read-only checks, made before anything is written so that a file we refuse is kept as it was.
OpenResult CheckExistingFile(sqlite3* db, std::string& why) {
    std::vector<std::string> rows;
    if (!Query(db, "PRAGMA integrity_check", why, [&](sqlite3_stmt* st) { rows.push_back(Text(st, 0)); }))
        return Classify(sqlite3_extended_errcode(db));
    // A sound database answers with the single row "ok"; otherwise the rows describe problems, and
    // the first one goes into the log.
    if (rows.size() != 1 || rows[0] != "ok") {
        why = "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return OpenResult::Corrupt;
    }
    int tables = 0;
    bool hasPrefs = false;
    if (!Query(db, "SELECT name FROM sqlite_master WHERE type = 'table'", why, [&](sqlite3_stmt* st) {
            ++tables;
            if (Text(st, 0) == "prefs") hasPrefs = true;
        }))
        return Classify(sqlite3_extended_errcode(db));
    // A file with no tables passes: that is what a newly created or empty file looks like, and the
    // schema is added to it later. Tables without prefs among them mark another program's
    // database.
    if (tables > 0 && !hasPrefs) {
        why = "it is a database of something else, not a settings store";
        return OpenResult::Corrupt;
    }
    if (hasPrefs && !SchemaIsOurs(db, why)) return OpenResult::Corrupt;
    return OpenResult::Ok;
}

// Looks at the entry itself without following a symbolic link, so a link whose target is gone
// still counts as existing and its name is not reused.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

/// Moves the store and its sidecars to "<name>.corrupt-N"; returns the new name, or empty.
std::string MoveAside(const std::string& path, std::string& why) {
    std::string aside;
    // A number is free only if no sidecar name under it is taken either. If just
    // "progress.db.corrupt-1-wal" is left over, the file goes to corrupt-2, so it never ends up
    // beside another database's log.
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        bool taken = Exists(aside);
        for (const char* suffix : kSidecars) taken = taken || Exists(aside + suffix);
        if (!taken) break;
    }
    // The store moves first. If that fails, the sidecars have not been touched and still lie next
    // to the file they belong to.
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        why = ec.message();
        return {};
    }
    for (const char* suffix : kSidecars)
        if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
    return aside;
}

/// The file could not be opened for writing: read what it holds, keep writes for later.
bool OpenForReading(State& s, const std::string& path, const std::string& writeWhy, OpenResult kind) {
    std::string why;
    Connection c;
    if (OpenForReadingOnly(path, c, why) != OpenResult::Ok) return false;
    // Connection is a plain struct without a destructor, so this copy hands the database and
    // statements over to the state; c must not be closed afterwards.
    s.conn = c;
    s.path = path;
    s.readOnlyWhy = writeWhy;
    const std::string cause = kind == OpenResult::InUse ? "it is in use by another program" : "it cannot be written";
    Log::Error("stored settings: '" + path + "' is read but " + cause + " (" + writeWhy +
               "); what this run saves is kept and written as soon as the file can be written — check free space, "
               "the file's permissions, or close the other copy of the game");
    Notify(kind == OpenResult::InUse ? "progress cannot be saved (another program is using the save file)"
                                     : "progress cannot be saved (the save file cannot be written)");
    return true;
}

// Moves the unusable file away and only then opens the path again, so the new store cannot open
// the old contents. If either step fails it returns false and leaves the state's connection as it
// was.
bool StartFresh(State& s, const std::string& path, const std::string& why) {
    std::string moveWhy;
    std::string aside = MoveAside(path, moveWhy);
    if (aside.empty()) {
        Log::Error("stored settings: '" + path + "' is unusable (" + why + ") and cannot be moved aside (" + moveWhy +
                   "); progress of this run will not be saved — move or delete the file by hand");
        Notify("saved progress cannot be used");
        return false;
    }
    Log::Error("stored settings: '" + path + "' is unusable (" + why + "); moved it to '" + aside +
               "' and started a fresh store, so saved progress starts over — to recover it, put a good copy "
               "back as '" + path + "' while the game is closed");
    std::string freshWhy;
    Connection c;
    if (OpenConnection(path, true, false, c, freshWhy) == OpenResult::Ok) {
        s.conn = c;
        s.path = path;
        return true;
    }
    Log::Error("stored settings: cannot create a fresh '" + path + "' (" + freshWhy +
               "); progress of this run will not be saved");
    Notify("progress cannot be saved");
    return false;
}

}  // namespace

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    // SQLite allocates this message, so it is copied into why and then released with sqlite3_free,
    // which accepts null.
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return false;
}

// Statements go before the connection, because sqlite3_close_v2 keeps a connection alive until its
// last statement is finalized. The reset makes a repeated call do nothing.
void CloseConnection(Connection& c) {
    Finalize(c.st);
    if (c.db) sqlite3_close_v2(c.db);
    c = Connection{};
}

// Escapes the characters that have a meaning in a URI: "/data/50%/a#b.db" becomes
// "file:/data/50%25/a%23b.db?immutable=1". A bare '#' or '?' would cut the path short. With
// immutable=1 SQLite takes no locks and does not look for changes.
std::string SnapshotUri(const std::string& path) {
    std::string uri = "file:";
    for (char ch : path) {
        if (ch == '%') uri += "%25";
        else if (ch == '?') uri += "%3f";
        else if (ch == '#') uri += "%23";
        else uri += ch;
    }
    return uri + "?immutable=1";
}

OpenResult OpenConnection(const std::string& path, bool onDisk, bool readOnly, Connection& out, std::string& why,
                          bool snapshot) {
    sqlite3* db = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = snapshot ? sqlite3_open_v2(SnapshotUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                      : sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // SQLite usually returns a handle even when opening fails, and it must still be closed. The
    // message and code are read from it first; without a handle the plain result code has to do.
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        return Classify(code);
    }
    sqlite3_extended_result_codes(db, 1);
    // Every later failure leaves through here, so the handle is closed once. `out` is filled only
    // at the very end and stays as the caller passed it until then.
    auto fail = [&](OpenResult r) {
        sqlite3_close_v2(db);
        return r;
    };
    if (onDisk) {
        sqlite3_busy_timeout(db, 1000);
        // SQLite may quietly open a write-protected file for reading even when writing was asked
        // for. Asking here turns that into Unwritable now, and Open can then fall back to
        // OpenForReading.
        if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
            why = "the file is read-only";
            return fail(OpenResult::Unwritable);
        }
        const OpenResult check = CheckExistingFile(db, why);
        if (check != OpenResult::Ok) return fail(check);
        // WAL with a full sync on every commit: a write that returned survives a crash or power cut.
        if (!readOnly && (!Exec(db, "PRAGMA journal_mode=WAL", why) || !Exec(db, "PRAGMA synchronous=FULL", why)))
            return fail(Classify(sqlite3_extended_errcode(db)));
    }
    Statements st;
    // Creates the table in an empty file and leaves an existing one alone. It must run before
    // Prepare, whose statements name that table.
    if (!readOnly && !Exec(db, kSchema, why)) return fail(Classify(sqlite3_extended_errcode(db)));
    // A reader cannot add a missing table, so an empty file fails here. Calling that Unwritable
    // keeps it from being taken for a damaged file.
    if (!Prepare(db, st, why)) return fail(readOnly ? OpenResult::Unwritable : Classify(sqlite3_extended_errcode(db)));
    // Past the checks a save must not stall a frame for long while someone else holds the file.
    if (onDisk) sqlite3_busy_timeout(db, 250);
    out.db = db;
    out.st = st;
    out.onDisk = onDisk;
    out.readOnly = readOnly;
    return OpenResult::Ok;
}

OpenResult OpenForReadingOnly(const std::string& path, Connection& out, std::string& why) {
    const OpenResult r = OpenConnection(path, true, true, out, why);
    if (r == OpenResult::Ok || r == OpenResult::InUse) return r;
    // Reading through the log needs its index file, which a full disk may not take. Without
    // committed frames in the log the file itself is the whole truth and can be read as it is.
    std::error_code ec;
    // A missing log sets ec and an empty one has size 0; both go on to the snapshot. A log with
    // content keeps the first result, since a snapshot would leave out the saves in it.
    const auto walSize = fs::file_size(path + "-wal", ec);
    if (!ec && walSize > 0) return r;
    // The snapshot's own reason is dropped, so `why` still tells why the ordinary open failed.
    std::string snapshotWhy;
    return OpenConnection(path, true, true, out, snapshotWhy, true);
}

}  // namespace engine::prefs

namespace engine {

using namespace prefs;

bool PlayerPrefs::Open(const std::string& folder) {
    Close();
    State& s = S();
    // The next file has its own values, so a bad one under an already reported key must be logged
    // again.
    s.reportedKeys.clear();
    if (folder.empty()) {
        Log::Error("stored settings: no data folder given; progress of this run will not be saved");
        Notify("progress cannot be saved (no data folder)");
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("stored settings: cannot create the data folder '" + folder + "' (" + ec.message() +
                   "); progress of this run will not be saved — check its permissions or pass another --data-dir");
        Notify("progress cannot be saved (no data folder)");
        return false;
    }
    const std::string path = (fs::path(folder) / FileName).string();
    // Must be asked before OpenConnection, which may create the file itself. The answer later
    // decides whether reading is worth a try and which error is logged.
    const bool existed = Exists(path);
    // This check follows symbolic links: a link to a regular file is accepted, while a folder or a
    // link to nothing is moved aside.
    if (existed && !fs::is_regular_file(path, ec)) return StartFresh(s, path, "it is not a file");

    std::string why;
    Connection c;
    const OpenResult r = OpenConnection(path, true, false, c, why);
    if (r == OpenResult::Ok) {
        s.conn = c;
        s.path = path;
        return true;
    }
    // Only this verdict moves a regular file. The others go on to reading, and if that fails too,
    // the file stays where it is.
    if (r == OpenResult::Corrupt) return StartFresh(s, path, why);
    if (existed && OpenForReading(s, path, why, r)) return true;
    if (r == OpenResult::InUse) {
        Log::Error("stored settings: '" + path + "' is in use by another program (" + why +
                   "); progress of this run will not be saved — close the other copy of the game and start again");
        Notify("progress cannot be saved (another copy of the game is running)");
    } else if (!existed) {
        Log::Error("stored settings: cannot create '" + path + "' (" + why +
                   "); progress of this run will not be saved — check free space and the folder's permissions, or "
                   "pass another --data-dir");
        Notify("progress cannot be saved");
    } else {
        Log::Error("stored settings: '" + path + "' can be neither written nor read (" + why +
                   "); it is left as it is and progress of this run will not be saved — check free space and the "
                   "file's permissions");
        Notify("saved progress cannot be used");
    }
    return false;
}

std::string DefaultDataFolder() {
    // SDL knows each platform's place: XDG data home on Linux, the app's private storage on Android.
    char* pref = SDL_GetPrefPath("", "BackstreetRumble");
    if (!pref) {
        Log::Error(std::string("stored settings: no user data folder (") + SDL_GetError() +
                   "); pass --data-dir to choose one");
        return {};
    }
    // SDL's string is copied before it is freed. SDL ends the path with a separator, so
    // "/data/game/" becomes "/data/game"; the size test keeps a lone "/" whole.
    std::string folder = pref;
    SDL_free(pref);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

}  // namespace engine
