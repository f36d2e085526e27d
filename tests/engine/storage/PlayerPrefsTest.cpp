/*
 * Exercises a key-value store of ints and floats kept in one SQLite file, from plain round trips
 * to damaged files, refused writes, batches and killed writers. The store is shared by the whole
 * process, so the fixture closes it around each test and supplies a new folder; tests then write,
 * close and reopen, because only a reopen shows what reached the file. Faults are real ones, made
 * with damaged bytes, a second SQLite connection, file permissions, resource limits or SIGKILL.
 * Results are judged by return values, captured log lines and the number of files moved aside.
 * Scenarios that change process limits or the user run in a forked child whose exit code names the
 * failed step.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/PlayerPrefs.h"

using engine::LogCapture;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string and raises no error, so check that it
// exists before comparing contents.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, or creates the file. Zero bytes are written like the others, and the
// stream is closed on return, so an Open that follows sees everything.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks at the folder's direct entries only and counts folders as well as files, so a directory
// that was moved aside is included.
int CountCorruptCopies(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
    return n;
}

/// A store with enough keys to span several pages, closed, so its file is complete.
void MakeStoreWithManyKeys(const fs::path& dir, int count) {
    // Opening through the store first creates the table in its own layout, which the raw inserts
    // below rely on. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("key_with_some_length_0", 0);
    PlayerPrefs::Close();
    // The rest in one transaction: the file is the same, without a sync per key.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "progress.db").string().c_str(), &h), SQLITE_OK);
    std::string sql = "BEGIN;";
    // Starts at 1 because key 0 is already in the table and a second insert of it would break the
    // primary key. The middle column is the type tag, 0 for an int.
    for (int i = 1; i < count; ++i)
        sql += "INSERT INTO prefs VALUES('key_with_some_length_" + std::to_string(i) + "', 0, " + std::to_string(i) + ");";
    sql += "COMMIT;";
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    // Reading through the store proves that it accepts rows written behind its back: with a count
    // of 2000, key ..._1999 must hold 1999.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("key_with_some_length_" + std::to_string(count - 1)), count - 1);
    PlayerPrefs::Close();
}

/// Each test gets its own data folder and a closed store, and leaves none behind.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        // The store outlives the fixture, so whatever an earlier test left open is closed before a
        // new folder is chosen.
        PlayerPrefs::Close();
        // Memory-backed when the machine has it: every write waits for a sync, and a busy disk
        // would make these tests slow without testing anything more (a killed process loses
        // nothing the kernel already holds).
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "rumble-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer,
        // and dir can be set only after it has succeeded.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        db = dir / "progress.db";
    }
    void TearDown() override {
        // The connection is closed before its folder is deleted. The error_code form of remove_all
        // keeps a failed clean-up from throwing out of TearDown.
        PlayerPrefs::Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
        engine::Log::SetStderr(true);
    }

    fs::path dir;
    // Where the store puts its file inside dir. Tests damage, lock and compare the file through
    // this path.
    fs::path db;
};

TEST_F(PlayerPrefsTest, ValuesSurviveClosingAndReopening) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::Path(), db.string());
    PlayerPrefs::SetInt("OC", 1250);
    PlayerPrefs::SetInt("OC", 1300);  // replaces
    PlayerPrefs::SetInt("3.ChHUCC_ST", -4);
    PlayerPrefs::SetFloat("Setting_STMusic", 0.7f);
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 0) << "a closed store is an empty in-memory one";

    // Capture begins after the first run, so only what reopening an existing file logs is counted.
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 1300);
    EXPECT_EQ(PlayerPrefs::GetInt("3.ChHUCC_ST"), -4);
    // Compared without a tolerance: the float may not pick up any rounding on its way through the
    // file.
    EXPECT_EQ(PlayerPrefs::GetFloat("Setting_STMusic"), 0.7f);
    EXPECT_TRUE(log.Lines().empty()) << "a healthy store opens silently";
    EXPECT_EQ(CountCorruptCopies(dir), 0);
}

TEST_F(PlayerPrefsTest, EachKeyHoldsOneTypeOnDiskAndInMemory) {
    // The same steps run against the in-memory store and the file, so a difference between the two
    // shows up as a failure in one pass.
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "on disk" : "in memory");
        PlayerPrefs::Close();
        if (onDisk) {
            ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        }
        // Both passes start from an empty store, so the HasKey checks cannot be met by older
        // values.
        PlayerPrefs::DeleteAll();

        PlayerPrefs::SetInt("i", 7);
        PlayerPrefs::SetFloat("f", 2.5f);
        EXPECT_EQ(PlayerPrefs::GetFloat("i"), 0.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("f"), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("i"), 7);
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.5f);
        EXPECT_TRUE(PlayerPrefs::HasKey("i"));
        EXPECT_TRUE(PlayerPrefs::HasKey("f"));

        // Writing the other type takes the key over.
        PlayerPrefs::SetFloat("i", 1.5f);
        // The int 7 does not linger beside the new float: it reads as 0, as it would for a key
        // that only ever held a float.
        EXPECT_EQ(PlayerPrefs::GetInt("i"), 0);
        EXPECT_EQ(PlayerPrefs::GetFloat("i"), 1.5f);

        // Absent keys read as zero; keys are exact and case-sensitive.
        EXPECT_FALSE(PlayerPrefs::HasKey("I"));
        EXPECT_EQ(PlayerPrefs::GetInt("I"), 0);
        EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
        EXPECT_FALSE(PlayerPrefs::HasKey("i "));

        // Deleting one key leaves the others; only DeleteAll below removes what remains.
        PlayerPrefs::DeleteKey("f");
        EXPECT_FALSE(PlayerPrefs::HasKey("f"));
        EXPECT_TRUE(PlayerPrefs::HasKey("i"));
        PlayerPrefs::DeleteAll();
        EXPECT_FALSE(PlayerPrefs::HasKey("i"));
    }
}

TEST_F(PlayerPrefsTest, ValuesAndKeysRoundTripExactlyThroughTheFile) {
    // The two limits catch a path that narrows, or that negates a value on the way: the smallest
    // int has no positive counterpart.
    const std::vector<int> ints{0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // FLT_TRUE_MIN is the smallest subnormal, lost if anything flushes such values to zero, and
    // 1/3 is lost if too few digits are kept.
    const std::vector<float> floats{0.7f, 1.0f / 3.0f, -2.5e-7f, FLT_MAX, FLT_MIN, FLT_TRUE_MIN,
                                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // Keys are data, never SQL: quotes, separators and non-ASCII text are just key text.
    const std::string odd = "x'); DROP TABLE prefs; --";
    const std::string unicode = "Kılıç_ST\xE2\x98\x85";
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    for (size_t i = 0; i < ints.size(); ++i) PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    // NaN is not equal to itself, so it stays out of the list compared with EXPECT_EQ and is
    // tested with isnan. SQLite also turns a bound NaN into NULL, so it does not come back like an
    // ordinary number.
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetInt(odd, 11);
    PlayerPrefs::SetInt(unicode, 12);
    // The empty string is a key like any other and must not be taken for "no key".
    PlayerPrefs::SetInt("", 13);
    PlayerPrefs::Close();

    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) EXPECT_EQ(PlayerPrefs::GetFloat("f" + std::to_string(i)), floats[i]);
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    // Getting 11 back shows both that the text was kept exactly and that the table still exists.
    EXPECT_EQ(PlayerPrefs::GetInt(odd), 11);
    EXPECT_EQ(PlayerPrefs::GetInt(unicode), 12);
    EXPECT_EQ(PlayerPrefs::GetInt(""), 13);
    EXPECT_EQ(PlayerPrefs::GetInt("i0"), 0);
    EXPECT_TRUE(PlayerPrefs::HasKey("i0")) << "a stored 0 is present, unlike an absent key";
}

// Trace listener that appends each line to the vector behind user. The pointer is cast unchecked,
// so it must be a std::vector<std::string> that lives until the listener is removed.
void CollectLine(const std::string& line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

TEST_F(PlayerPrefsTest, EveryWriteEmitsASaveEvent) {
    std::vector<std::string> lines;
    // SetUp left the store closed, so this also shows that writes to the in-memory store are
    // traced.
    engine::Trace::SetListener(&CollectLine, &lines);
    PlayerPrefs::SetInt("OC", 42);
    PlayerPrefs::SetFloat("Setting_STMusic", 0.7f);
    (void)PlayerPrefs::GetInt("OC");  // reads are not traced
    // Removed before the checks: a failing ASSERT returns at once, and the listener would be left
    // pointing at a dead local vector.
    engine::Trace::SetListener(nullptr, nullptr);

    ASSERT_EQ(lines.size(), 2u);
    auto first = engine::Json::parse(lines[0]);
    auto second = engine::Json::parse(lines[1]);
    EXPECT_EQ(first["event"], "save");
    EXPECT_EQ(first["key"], "OC");
    EXPECT_EQ(first["value"], 42);
    EXPECT_EQ(second["key"], "Setting_STMusic");
    // Widening 0.7f to double gives about 0.69999998808, which would not equal 0.7. The traced
    // text has to be the short form that parses to the double 0.7.
    EXPECT_EQ(second["value"].get<double>(), 0.7) << "floats are traced as their shortest text";
    // Checks the raw text as well, since 0.70 would parse to the same number. The brace pins the
    // value as the last field.
    EXPECT_NE(lines[1].find("\"value\":0.7}"), std::string::npos) << lines[1];
}

TEST_F(PlayerPrefsTest, OpenCreatesMissingFoldersAndTheDefaultFolderFollowsXdg) {
    // Two levels are missing, so Open has to create the parents too.
    fs::path nested = dir / "a" / "b";
    ASSERT_TRUE(PlayerPrefs::Open(nested.string()));
    EXPECT_TRUE(fs::exists(nested / "progress.db"));
    PlayerPrefs::Close();

    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. The old null check
    // is kept separately, so a variable that was unset is unset again and not left empty.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").string().c_str(), 1);
    // Evaluated while the variable points into the test folder; the environment is put back before
    // any check can fail.
    std::string folder = engine::DefaultDataFolder();
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(folder, (dir / "xdg" / "BackstreetRumble").string());
    // Nothing else here creates this folder, so DefaultDataFolder must have made it and not just
    // built the path.
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(PlayerPrefsTest, AFolderThatCannotBeMadeLeavesAWorkingInMemoryStore) {
    // A plain file where the folder should be stops even root, whom permission bits would not.
    WriteBytes(dir / "plainfile", "not a folder");
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open((dir / "plainfile").string()));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_TRUE(log.Contains("plainfile")) << log.Lines()[0].text;
    // A failed Open still leaves a usable store: values live in memory for the rest of the run.
    PlayerPrefs::SetInt("OC", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 3);
}

// ---- unusable files are moved aside and a fresh store starts

struct BadFile {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Leaves something unusable at db. Lambdas without captures convert to this pointer, so a
    // maker gets all it needs from its two arguments.
    void (*make)(const fs::path& dir, const fs::path& db);
};

// Test listings show the case's name, not the bytes of the record.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class PlayerPrefsCorruptTest : public PlayerPrefsTest, public ::testing::WithParamInterface<BadFile> {};

// Each case builds a bad file, opens the store once and checks three things: the old content was
// kept under a new name, one error was logged, and the replacement works. Some cases do hold
// key_with_some_length_1, so its absence shows that nothing was carried over.
TEST_P(PlayerPrefsCorruptTest, IsMovedAsideWithAnErrorAndAFreshStoreStarts) {
    GetParam().make(dir, db);
    ASSERT_TRUE(fs::exists(db));
    // A directory has no bytes to compare, so for that case only its presence under the new name
    // is checked.
    const bool isFile = fs::is_regular_file(db);
    const std::string before = isFile ? ReadBytes(db) : std::string();

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    // The folder is new for each case, so numbering starts at 1.
    const fs::path aside = dir / "progress.db.corrupt-1";
    ASSERT_TRUE(fs::exists(aside));
    if (isFile) {
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing kilobytes of binary
        // data, as EXPECT_EQ would.
        EXPECT_TRUE(ReadBytes(aside) == before) << "the bad file is kept as it was";
    }

    ASSERT_EQ(log.Lines().size(), 1u);
    const auto& line = log.Lines()[0];
    EXPECT_EQ(line.level, engine::LogLevel::Error);
    EXPECT_NE(line.text.find(db.string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(aside.string()), std::string::npos) << line.text;

    // The game goes on with an empty store that saves again.
    EXPECT_FALSE(PlayerPrefs::HasKey("key_with_some_length_1"));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 0);
    PlayerPrefs::SetInt("OC", 9);
    // The second Open must accept the fresh file. If it were judged bad too, the value would be
    // gone and the count below would be 2.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 9);
    EXPECT_EQ(CountCorruptCopies(dir), 1);
}

// The same seed gives the same bytes on every run, so a failure can be repeated. Each draw
// supplies one byte, its low eight bits.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, PlayerPrefsCorruptTest,
    ::testing::Values(
        BadFile{"GarbageBytes", [](const fs::path&, const fs::path& db) { WriteBytes(db, RandomBytes(8192, 1)); }},
        BadFile{"TextFile", [](const fs::path&, const fs::path& db) { WriteBytes(db, "OC=1250\nDIFF=2\n"); }},
        BadFile{"TruncatedToHalf",
                [](const fs::path& dir, const fs::path& db) {
                    MakeStoreWithManyKeys(dir, 2000);
                    // The header survives but records more pages than the shortened file holds.
                    fs::resize_file(db, fs::file_size(db) / 2);
                }},
        BadFile{"TruncatedInsideTheHeader",
                [](const fs::path& dir, const fs::path& db) {
                    MakeStoreWithManyKeys(dir, 10);
                    // SQLite's file header is 100 bytes long, so a cut at 60 falls inside it.
                    fs::resize_file(db, 60);
                }},
        BadFile{"PagesOverwritten",
                [](const fs::path& dir, const fs::path& db) {
                    MakeStoreWithManyKeys(dir, 2000);
                    std::string bytes = ReadBytes(db);
                    std::string junk = RandomBytes(4096 * 3, 2);
                    // With 4096-byte pages this overwrites bytes 8192 to 20479, the third to fifth
                    // pages. The first page, with the header and schema, stays intact, so the
                    // damage is not visible at the start of the file. The 2000 keys alone take
                    // over 40000 bytes, so the range lies within the file and its length does not
                    // change.
                    bytes.replace(4096 * 2, junk.size(), junk);
                    WriteBytes(db, bytes);
                }},
        BadFile{"ForeignDatabase",
                [](const fs::path&, const fs::path& db) {
                    // A real SQLite file, but not ours: a prefs table of another shape.
                    sqlite3* h = nullptr;
                    sqlite3_open(db.string().c_str(), &h);
                    // Nothing is damaged here: SQLite itself would find the file sound, so it can
                    // be refused only by looking at the table's columns.
                    sqlite3_exec(h, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
                    sqlite3_close(h);
                }},
        BadFile{"TableWithoutItsPrimaryKey",
                [](const fs::path&, const fs::path& db) {
                    // The right columns but no key: every save would add a row, every read the oldest.
                    sqlite3* h = nullptr;
                    sqlite3_open(db.string().c_str(), &h);
                    // The row uses the key the test later expects to be absent, so simply adopting
                    // this table would be caught.
                    sqlite3_exec(h, "CREATE TABLE prefs(key TEXT, type INTEGER NOT NULL, value); "
                                    "INSERT INTO prefs VALUES('key_with_some_length_1', 0, 1)", nullptr, nullptr, nullptr);
                    sqlite3_close(h);
                }},
        BadFile{"DirectoryInItsPlace", [](const fs::path&, const fs::path& db) { fs::create_directory(db); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPrefsTest, RepeatedCorruptionKeepsEveryBadCopyAndItsSidecars) {
    const std::string staleLog = RandomBytes(500, 4);
    WriteBytes(db, RandomBytes(3000, 3));
    // SQLite keeps its write-ahead log under this name beside the database. The fresh store may
    // create one of its own, so the check below compares content and not just existence.
    WriteBytes(dir / "progress.db-wal", staleLog);
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(fs::exists(dir / "progress.db.corrupt-1"));
    // A log left by the bad file must never be replayed into the fresh store.
    EXPECT_FALSE(fs::exists(dir / "progress.db-wal") && ReadBytes(dir / "progress.db-wal") == staleLog);
    PlayerPrefs::SetInt("OC", 1);

    PlayerPrefs::Close();
    // A second bad file in the same folder: corrupt-1 is taken, so this one must get number 2.
    WriteBytes(db, RandomBytes(3000, 5));
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_TRUE(fs::exists(dir / "progress.db.corrupt-2"));
    EXPECT_TRUE(log.Contains("progress.db.corrupt-2"));
}

TEST_F(PlayerPrefsTest, AStoreLockedByAnotherProgramIsLeftAloneAndTheRunGoesOnInMemory) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("OC", 77);
    PlayerPrefs::Close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode shuts
    // readers out too. The transaction stays open, so the lock lasts until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(dir.string()));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(log.Contains("in use by another program")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(CountCorruptCopies(dir), 0) << "a busy file is not a bad one";
    PlayerPrefs::SetInt("OC", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 1);

    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // 77 and not 1: the value set while the file was locked belonged to the in-memory store and
    // must not reach the file afterwards.
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 77);
}

// ---- writes the disk refuses are kept, reported once and retried; the file is never replaced

/// Runs `body` in a child process (for resource limits and user switches that must not leak into
/// the test program); returns the child's exit code, or -1 when it did not exit.
template <class Body>
int InChild(Body&& body) {
    PlayerPrefs::Close();  // the child must not inherit an open connection
    pid_t pid = fork();
    // A fork that fails gives -2, apart from the -1 for a child ended by a signal.
    if (pid < 0) return -2;
    if (pid == 0) {
        // By default this signal ends the process when a write passes the file size limit.
        // Ignored, it lets the write fail with an error, which is the refusal these tests need.
        signal(SIGXFSZ, SIG_IGN);
        engine::Log::SetStderr(getenv("RUMBLE_TEST_CHILD_LOG") != nullptr);
        // _exit skips static destructors and exit handlers that belong to the parent's test run.
        // Test failures recorded in the child would be lost with it, so the body reports through
        // its return value, which has to fit in 0 to 255.
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Lowers only the soft limit; the hard limit stays unlimited so that the soft one can be raised
// again later. It holds for the whole process, so call it only inside InChild.
void LimitFileSize(rlim_t bytes) {
    rlimit limit{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(PlayerPrefsTest, ARefusedWriteIsKeptReportedOnceAndSavedAtTheNextSave) {
    const int code = InChild([&] {
        int notices = 0;
        std::string reason;
        PlayerPrefs::SetWriteFailureHandler([&](const std::string& r) { ++notices, reason = r; });
        if (!PlayerPrefs::Open(dir.string())) return 10;
        if (!PlayerPrefs::SetInt("OC", 5)) return 11;
        // Capture starts after the first good save, so the counts below cover only the refused
        // writes.
        LogCapture log;
        LimitFileSize(0);  // from here on no file may grow: the next commit cannot be written
        // One key that already exists and one that is new, so both an update and an insert have to
        // be kept.
        if (PlayerPrefs::SetInt("OC", 6) || PlayerPrefs::SetInt("DIFF", 2)) return 12;
        if (PlayerPrefs::GetInt("OC") != 6 || PlayerPrefs::GetInt("DIFF") != 2) return 13;  // this run still sees them
        // Two writes were refused, yet the handler ran once: a lasting fault is announced at its
        // start and not for each save.
        if (notices != 1 || reason.empty()) return 14;
        if (log.Count("cannot save") != 1 || !log.Contains("'OC'") || !log.Contains(db.string())) return 15;
        LimitFileSize(RLIM_INFINITY);  // space again: the next save takes everything kept
        // Saving X also writes the kept OC = 6 and DIFF = 2, which is why nothing may be left
        // unsaved.
        if (!PlayerPrefs::SetInt("X", 1) || PlayerPrefs::HasUnsavedWrites()) return 16;
        PlayerPrefs::Close();
        // Values read before Close could have come from memory; after reopening they can only come
        // from the file.
        if (!PlayerPrefs::Open(dir.string())) return 17;
        if (PlayerPrefs::GetInt("OC") != 6 || PlayerPrefs::GetInt("DIFF") != 2 || PlayerPrefs::GetInt("X") != 1) return 18;
        return 0;
    });
    EXPECT_EQ(code, 0) << "10 open, 11 first save, 12 refused write reported success, 13 value lost in the run, "
                          "14 notice not given exactly once, 15 log, 16 retry, 17 reopen, 18 values on disk";
    EXPECT_EQ(CountCorruptCopies(dir), 0);
}

TEST_F(PlayerPrefsTest, AHealthyStoreOnAFullDiskIsReadAndKeptNotMovedAside) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("OC", 77);
    PlayerPrefs::Close();
    const std::string before = ReadBytes(db);
    const int code = InChild([&] {
        // Set before Open, so even opening has to manage without any file growing.
        LimitFileSize(0);
        if (!PlayerPrefs::Open(dir.string())) return 10;
        if (PlayerPrefs::GetInt("OC") != 77) return 11;
        if (PlayerPrefs::SetInt("OC", 78)) return 12;
        if (PlayerPrefs::GetInt("OC") != 78) return 13;
        // Closes with 78 still unsaved. That value ends with the child, and the parent finds 77 in
        // unchanged bytes.
        PlayerPrefs::Close();
        return 0;
    });
    EXPECT_EQ(code, 0) << "10 not opened, 11 progress not read, 12 refused write reported success, 13 value lost in the run";
    EXPECT_EQ(CountCorruptCopies(dir), 0) << "a full disk is not a bad file";
    EXPECT_TRUE(ReadBytes(db) == before) << "the file is left as it was";
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 77);
}

TEST_F(PlayerPrefsTest, AReadOnlyStoreIsReadAndKeptNotMovedAside) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("OC", 77);
    PlayerPrefs::Close();
    // The folder stays writable; only the file is read-only. Root may write anything, so the
    // child drops to an ordinary user first.
    fs::permissions(dir, fs::perms::all);
    // mkdtemp made the folder for its owner alone, so it had to be opened up for the user the
    // child switches to. The file becomes readable by all and writable by nobody.
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int code = InChild([&] {
        // The group goes first: once the user is changed the process has no right to change its
        // group. When the tests do not run as root, no switch is made.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 9;
        LogCapture log;
        if (!PlayerPrefs::Open(dir.string())) return 10;
        if (PlayerPrefs::GetInt("OC") != 77) return 11;
        if (PlayerPrefs::SetInt("OC", 78) || PlayerPrefs::GetInt("OC") != 78) return 12;
        if (!log.Contains("cannot be written")) return 13;
        return 0;
    });
    EXPECT_EQ(code, 0) << "9 no ordinary user, 10 not opened, 11 progress not read, 12 write, 13 no error naming the cause";
    EXPECT_EQ(CountCorruptCopies(dir), 0) << "a read-only file is not a bad one";
    // Write permission is given back so that the parent's Open meets an ordinary store.
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 77);
}

TEST_F(PlayerPrefsTest, AStoreAnotherProgramIsWritingNeverThrowsAndSavesOnceItIsFree) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("OC", 77);
    int notices = 0;
    // Runs in the test process itself and holds a reference to a local, so it has to be cleared
    // before the test ends.
    PlayerPrefs::SetWriteFailureHandler([&](const std::string&) { ++notices; });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and keeps it, so saves from the store fail until the
    // COMMIT. The extra row later shows whether the other program's work survives.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('other', 0, 1);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::SetInt("OC", 80));
    EXPECT_FALSE(PlayerPrefs::SetInt("DIFF", 1));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 80);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(log.Count("cannot save"), 1);
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone, so this save succeeds and takes the kept OC = 80 and DIFF = 1 with it.
    EXPECT_TRUE(PlayerPrefs::SetInt("Z", 3));
    PlayerPrefs::SetWriteFailureHandler(nullptr);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(PlayerPrefs::GetInt("OC"), 80);
    EXPECT_EQ(PlayerPrefs::GetInt("DIFF"), 1);
    // The retry adds the kept keys to the file as it now stands and does not put back an older
    // copy of the table.
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 1);
    EXPECT_EQ(CountCorruptCopies(dir), 0);
}

TEST_F(PlayerPrefsTest, ABatchReachesTheDiskWholeAtItsCommit) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    std::vector<std::string> lines;
    engine::Trace::SetListener([](const std::string& line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                               &lines);
    sqlite3* other = nullptr;
    // A separate connection sees committed data only, so it shows what is on disk while the
    // store's own reads show the batch.
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &other), SQLITE_OK);
    // Gives 1 if the key is committed and 0 if not. SQLITE_STATIC means the text is not copied, so
    // key must stay valid until the statement is finalized, which also ends the read.
    auto onDisk = [&](const char* key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    {
        PlayerPrefs::Batch batch;
        PlayerPrefs::SetInt("MAP_LEVEL_Stars_SF_MapLevel_0_1", 3);
        PlayerPrefs::SetInt("OC", 120);
        EXPECT_EQ(PlayerPrefs::GetInt("OC"), 120) << "reads see a batch at once";
        // The sum is 0 before the commit and 2 after it; 1 would mean that half a batch got
        // through.
        EXPECT_EQ(onDisk("OC") + onDisk("MAP_LEVEL_Stars_SF_MapLevel_0_1"), 0);
        EXPECT_TRUE(lines.empty()) << "nothing is traced as saved before it is";
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(onDisk("OC") + onDisk("MAP_LEVEL_Stars_SF_MapLevel_0_1"), 2);
    EXPECT_EQ(lines.size(), 2u);
    // Cleared while the vector still exists, since the listener holds its address.
    engine::Trace::SetListener(nullptr, nullptr);
    sqlite3_close(other);
}

// ---- stored values the game cannot use are named and read as the nearest usable value

struct BadRow {
    const char* name;
    const char* sql;  // the row for key 'k'
    // What GetInt must return for the spoiled row.
    int readsAs;
    // A piece of text the log line must contain, giving the reason or the stored number.
    const char* logged;
};

void PrintTo(const BadRow& r, std::ostream* os) { *os << r.name; }

class PlayerPrefsBadRowTest : public PlayerPrefsTest, public ::testing::WithParamInterface<BadRow> {};

TEST_P(PlayerPrefsBadRowTest, IsReadAsTheNearestUsableValueWithTheKeyNamedOnce) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    // The store writes a good row first, so that each case spoils exactly one column of it.
    PlayerPrefs::SetInt("k", 5);
    PlayerPrefs::Close();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.string().c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    // Read twice on purpose: both reads must agree, and the second must not log the key again.
    EXPECT_EQ(PlayerPrefs::GetInt("k"), GetParam().readsAs);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), GetParam().readsAs);
    EXPECT_EQ(log.Count("'k'"), 1) << "named once, not on every read";
    EXPECT_TRUE(log.Contains(GetParam().logged)) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(CountCorruptCopies(dir), 0) << "one bad value is not a bad file";
}

// Only whole numbers out of range have a nearest int. 4294967297 is 2^32 + 1, which a plain cast
// would turn into 1 but which must read as 2147483647. Text, 2.5 and an unknown tag read as 0. The
// lowest int is written as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    BadRows, PlayerPrefsBadRowTest,
    ::testing::Values(BadRow{"TextWhereAnIntBelongs", "UPDATE prefs SET value = 'lots' WHERE key = 'k'", 0, "holds text"},
                      BadRow{"FloatWhereAnIntBelongs", "UPDATE prefs SET value = 2.5 WHERE key = 'k'", 0, "with a fraction"},
                      BadRow{"AboveInt", "UPDATE prefs SET value = 4294967297 WHERE key = 'k'", 2147483647, "4294967297"},
                      BadRow{"BelowInt", "UPDATE prefs SET value = -9000000000 WHERE key = 'k'", -2147483647 - 1, "-9000000000"},
                      BadRow{"UnknownTypeTag", "UPDATE prefs SET type = 7 WHERE key = 'k'", 0, "unknown value type"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a writer killed at any moment loses nothing that it was told was saved

/// Reads the writer's reports until one reaches `target` (0: none wanted), the pipe ends or ten
/// seconds pass. Returns the last value read.
int ReadReportsUntil(int fd, int target, int last) {
    int value = 0;
    // With a target of 0 the loop is skipped. With the largest int as target it runs until the
    // pipe is empty and closed.
    while (last < target) {
        pollfd p{fd, POLLIN, 0};
        // The wait starts anew for each report. A closed pipe counts as ready, and the read below
        // then returns 0 and ends the loop.
        if (poll(&p, 1, 10000) <= 0) break;
        // Writes this small go into a pipe whole, so a killed writer cannot leave half a number
        // behind.
        if (read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) break;
        last = value;
    }
    return last;
}

TEST_F(PlayerPrefsTest, AWriterKilledAtRandomMomentsNeverLosesAReturnedWrite) {
    // The fixed seed repeats the chosen counts and delays, though not the exact moment at which a
    // kill lands.
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> writesBeforeKill(1, 8);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    constexpr int kTrials = 40;
    int totalReported = 0;

    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // A folder per trial, so each writer also goes through creating the file.
        fs::path trialDir = dir / std::to_string(trial);
        PlayerPrefs::Close();  // the child must not inherit an open connection
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            if (!PlayerPrefs::Open(trialDir.string())) _exit(1);
            // The bound is far more than a writer gets through before its kill; one that did
            // finish would fail the WIFSIGNALED check.
            for (int i = 1; i < 1000000; ++i) {
                PlayerPrefs::SetInt("k" + std::to_string(i), i);
                PlayerPrefs::SetFloat("last", static_cast<float>(i) * 0.5f);  // one key rewritten each time
                // Sent only after both calls have returned, so a report of i stands for key i and
                // for the matching value of "last".
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
            }
            _exit(0);
        }
        // The parent's copy of the write end must go, or the pipe would never end after the
        // child's death and draining it would wait for the timeout.
        close(fds[1]);
        // The kill lands a random moment after a random number of writes, whatever the machine's
        // speed; every eighth trial kills at once, while the child may still be creating the file.
        int reported = 0;
        // Trials 0, 8, 16, 24 and 32 skip the wait, so 5 of the 40 are killed right after the
        // fork.
        if (trial % 8 != 0) {
            reported = ReadReportsUntil(fds[0], writesBeforeKill(rng), 0);
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child is reaped no more reports can arrive and its locks on the file are gone.
        // What it had already sent stays readable in the pipe.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with " << WEXITSTATUS(status);
        // Collects the reports sent between the last read and the kill; without them the test
        // would ask for fewer writes than the child was told were saved.
        reported = ReadReportsUntil(fds[0], std::numeric_limits<int>::max(), reported);
        close(fds[0]);
        totalReported += reported;

        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(trialDir.string()));
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        EXPECT_EQ(CountCorruptCopies(trialDir), 0);
        for (int j = 1; j <= reported; ++j) {
            ASSERT_EQ(PlayerPrefs::GetInt("k" + std::to_string(j)), j) << "write " << j << " of " << reported << " lost";
        }
        // The rewritten key holds the last reported value, or the one written just before the kill.
        float last = PlayerPrefs::GetFloat("last");
        if (reported > 0 || PlayerPrefs::HasKey("last")) {
            // After 10 reports the value is 5.0, or 5.5 if the kill came after write 11 reached
            // the file but before its report.
            EXPECT_TRUE(last == reported * 0.5f || last == (reported + 1) * 0.5f) << last << " after " << reported;
        }
        PlayerPrefs::Close();
    }
    // Asks for more than one report per trial on average, so the test cannot pass on runs in which
    // nothing was written.
    EXPECT_GT(totalReported, kTrials) << "the writers hardly got a write done before being killed";
}

}  // namespace
