#include "engine/storage/PlayerPrefs.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Every value row carries its type, so a key holds an int or a float, never both.
enum ValueType { kInt = 0, kFloat = 1 };

// The sidecar files SQLite may keep next to the store; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

struct Statements {
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

struct Store {
    sqlite3* db = nullptr;
    Statements st;
    bool onDisk = false;
    std::string path;
};

Store& S() {
    static Store store;
    return store;
}

void Finalize(Statements& st) {
    for (sqlite3_stmt* s : {st.set, st.get, st.remove, st.removeAll}) sqlite3_finalize(s);
    st = {};
}

void CloseStore(Store& s) {
    Finalize(s.st);
    if (s.db) sqlite3_close_v2(s.db);
    s = Store{};
}

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    why = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return false;
}

bool IntegrityOk(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return false;
    if (rows.size() == 1 && rows[0] == "ok") return true;
    why = "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]);
    return false;
}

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
            why = sqlite3_errmsg(db);
            Finalize(st);
            return false;
        }
    }
    return true;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

/// Counts the tables of the file and tells whether ours is among them.
bool ReadTables(sqlite3* db, int& tables, bool& hasPrefs, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    tables = 0;
    hasPrefs = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++tables;
        const unsigned char* name = sqlite3_column_text(st, 0);
        if (name && std::string_view(reinterpret_cast<const char*>(name)) == "prefs") hasPrefs = true;
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

/// Read-only checks, made before anything is written so that a file we refuse is kept as it was.
bool CheckExistingFile(sqlite3* db, std::string& why) {
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file cannot be written";
        return false;
    }
    if (!IntegrityOk(db, why)) return false;
    int tables = 0;
    bool hasPrefs = false;
    if (!ReadTables(db, tables, hasPrefs, why)) return false;
    if (tables > 0 && !hasPrefs) {
        why = "it is a database of something else, not a settings store";
        return false;
    }
    if (hasPrefs) {
        Statements probe;
        if (!Prepare(db, probe, why)) {
            why = "its settings table has another shape (" + why + ")";
            return false;
        }
        Finalize(probe);
    }
    return true;
}

/// Opens and checks one store; on failure fills `why` and leaves `out` empty. `inUse` tells a
/// file locked by another program, which is not a bad file.
bool OpenStore(const std::string& path, bool onDisk, Store& out, std::string& why, bool* inUse = nullptr) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    bool ok = true;
    if (onDisk) {
        sqlite3_busy_timeout(db, 1000);
        // WAL with a full sync on every commit: a write that returned survives a crash or power cut.
        ok = CheckExistingFile(db, why) && Exec(db, "PRAGMA journal_mode=WAL", why) &&
             Exec(db, "PRAGMA synchronous=FULL", why);
    }
    Statements st;
    ok = ok && Exec(db, kSchema, why) && Prepare(db, st, why);
    if (!ok) {
        const int code = sqlite3_errcode(db);
        if (inUse) *inUse = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        sqlite3_close_v2(db);
        return false;
    }
    out.db = db;
    out.st = st;
    out.onDisk = onDisk;
    out.path = onDisk ? path : std::string();
    return true;
}

Store& Current() {
    Store& s = S();
    if (!s.db) {
        std::string why;
        if (!OpenStore(":memory:", false, s, why)) {
            std::string msg = "stored settings: cannot make an in-memory store: " + why;
            Log::Error(msg);
            throw StoreError(msg);
        }
    }
    return s;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

/// Moves the store and its sidecars to "<name>.corrupt-N"; returns the new name, or empty.
std::string MoveAside(const std::string& path, std::string& why) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        bool taken = Exists(aside);
        for (const char* suffix : kSidecars) taken = taken || Exists(aside + suffix);
        if (!taken) break;
    }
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

[[noreturn]] void WriteFailed(const Store& s, std::string_view what, std::string_view key, const std::string& why) {
    std::string msg = "stored settings: cannot " + std::string(what) + " '" + std::string(key) + "' in " +
                      (s.onDisk ? "'" + s.path + "'" : std::string("the in-memory store")) + ": " + why +
                      " — check free space and the data folder's permissions";
    Log::Error(msg);
    throw StoreError(msg);
}

/// Runs a prepared write; on failure fills `why` and returns false.
bool StepWrite(sqlite3* db, sqlite3_stmt* st, std::string& why) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

// Floats go to the trace as the shortest text that reads back as the same float (0.7, not 0.699999988).
Json FloatJson(float value) {
    if (!std::isfinite(value)) return Json();
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

void Set(std::string_view key, ValueType type, int intValue, float floatValue) {
    Store& s = Current();
    sqlite3_stmt* st = s.st.set;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, type);
    if (type == kInt) {
        sqlite3_bind_int(st, 3, intValue);
    } else if (std::isnan(floatValue)) {
        sqlite3_bind_null(st, 3);  // SQLite has no NaN; a null float row reads back as NaN
    } else {
        sqlite3_bind_double(st, 3, floatValue);
    }
    std::string why;
    if (!StepWrite(s.db, st, why)) WriteFailed(s, "save", key, why);
    Trace::Emit("save", Json{{"key", key}, {"value", type == kInt ? Json(intValue) : FloatJson(floatValue)}});
}

struct Found {
    bool present = false;
    int type = kInt;
    int intValue = 0;
    float floatValue = 0.0f;
};

Found Get(std::string_view key) {
    Store& s = Current();
    sqlite3_stmt* st = s.st.get;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Found f;
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        f.present = true;
        f.type = sqlite3_column_int(st, 0);
        if (f.type == kInt) {
            f.intValue = sqlite3_column_int(st, 1);
        } else {
            f.floatValue = sqlite3_column_type(st, 1) == SQLITE_NULL
                               ? std::numeric_limits<float>::quiet_NaN()
                               : static_cast<float>(sqlite3_column_double(st, 1));
        }
    } else if (rc != SQLITE_DONE) {
        // A read that fails is reported and answers "absent", like a missing key.
        Log::Error("stored settings: cannot read '" + std::string(key) + "': " + sqlite3_errmsg(s.db));
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return f;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& folder) {
    Close();
    Store& s = S();
    std::string why;
    if (folder.empty()) {
        Log::Error("stored settings: no data folder given; progress of this run will not be saved");
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("stored settings: cannot create the data folder '" + folder + "' (" + ec.message() +
                   "); progress of this run will not be saved — check its permissions or pass another --data-dir");
        return false;
    }
    const std::string path = (fs::path(folder) / FileName).string();
    bool inUse = false;
    if (OpenStore(path, true, s, why, &inUse)) return true;

    if (inUse) {
        Log::Error("stored settings: '" + path + "' is in use by another program (" + why +
                   "); progress of this run will not be saved — close the other copy of the game and start again");
        return false;
    }
    if (!Exists(path)) {
        Log::Error("stored settings: cannot create '" + path + "' (" + why +
                   "); progress of this run will not be saved — check the folder's permissions or pass another "
                   "--data-dir");
        return false;
    }
    std::string moveWhy;
    std::string aside = MoveAside(path, moveWhy);
    if (aside.empty()) {
        Log::Error("stored settings: '" + path + "' is unusable (" + why + ") and cannot be moved aside (" + moveWhy +
                   "); progress of this run will not be saved — move or delete the file by hand");
        return false;
    }
    Log::Error("stored settings: '" + path + "' is unusable (" + why + "); moved it to '" + aside +
               "' and started a fresh store, so saved progress starts over — to recover it, put a good copy "
               "back as '" + path + "' while the game is closed");
    std::string freshWhy;
    if (OpenStore(path, true, s, freshWhy)) return true;
    Log::Error("stored settings: cannot create a fresh '" + path + "' (" + freshWhy +
               "); progress of this run will not be saved");
    return false;
}

void PlayerPrefs::Close() { CloseStore(S()); }

bool PlayerPrefs::IsOpen() { return S().db && S().onDisk; }

std::string PlayerPrefs::Path() { return S().path; }

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, kInt, value, 0.0f); }

void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, kFloat, 0, value); }

int PlayerPrefs::GetInt(std::string_view key) {
    Found f = Get(key);
    return f.present && f.type == kInt ? f.intValue : 0;
}

float PlayerPrefs::GetFloat(std::string_view key) {
    Found f = Get(key);
    return f.present && f.type == kFloat ? f.floatValue : 0.0f;
}

bool PlayerPrefs::HasKey(std::string_view key) { return Get(key).present; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = Current();
    sqlite3_bind_text(s.st.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::string why;
    if (!StepWrite(s.db, s.st.remove, why)) WriteFailed(s, "delete", key, why);
}

void PlayerPrefs::DeleteAll() {
    Store& s = Current();
    std::string why;
    if (!StepWrite(s.db, s.st.removeAll, why)) WriteFailed(s, "delete", "every key", why);
}

std::string DefaultDataFolder() {
    // SDL knows each platform's place: XDG data home on Linux, the app's private storage on Android.
    char* pref = SDL_GetPrefPath("", "BackstreetRumble");
    if (!pref) {
        Log::Error(std::string("stored settings: no user data folder (") + SDL_GetError() +
                   "); pass --data-dir to choose one");
        return {};
    }
    std::string folder = pref;
    SDL_free(pref);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

}  // namespace engine
