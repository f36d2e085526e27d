// A battle killed (SIGKILL: no handler runs) at random moments around its victory never leaves a
// store that will not open, fails its integrity check, lost a save the trace reported as made, or
// holds the stars of the victory without its diamonds. ctest runs a quick 40 trials; scripts/soak
// runs 1,000 (RUMBLE_KILL_TRIALS). The menu's shopping after a battle is killed the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kStars = "MAP_LEVEL_Stars_SF_MapLevel_0_1";
constexpr int kOldStars = 0, kOldDiamonds = 1000;

/// Progress from before the battle: the level not won yet and some diamonds, so that the victory
/// writes both keys.
void MakeBaseStore(const fs::path& dir) {
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir.string()));
    engine::PlayerPrefs::SetFloat("Setting_STMusic", 0.7f);
    engine::PlayerPrefs::SetFloat("Setting_STSound", 1.0f);
    engine::PlayerPrefs::SetInt("Setting_Music_Sound_Bool", 1);
    engine::PlayerPrefs::SetInt(kStars, kOldStars);
    engine::PlayerPrefs::SetInt("OC", kOldDiamonds);
    engine::PlayerPrefs::Close();
}

pid_t StartBattle(const fs::path& data, const fs::path& trace, const char* battles = "1") {
    const game_run::GameCommand game{"--headless", "--autoplay", "--battles", battles, "--seed", "3",
                                     "--data-dir", data.string(), "--trace", trace.string()};
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stderr);
        game.Exec();
        _exit(127);
    }
    return pid;
}

/// Opens the store of a killed run and checks it: it opens without a complaint, passes SQLite's
/// integrity check, was never moved aside and holds every save the trace reported. A kill can land
/// between a save's commit and its trace line, so one key may hold a newer value than the trace
/// says when `newerAllowed` (a count bought once more, a diamond count paid from); never an older.
void CheckKilledStore(const fs::path& data, const std::map<std::string, int>& traced, bool newerAllowed = false) {
    engine::LogCapture log;
    ASSERT_TRUE(engine::PlayerPrefs::Open(data.string()));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    int newer = 0;
    for (const auto& [key, value] : traced) {
        const int stored = engine::PlayerPrefs::GetInt(key);
        if (stored == value) continue;
        const bool boughtOnceMore = key != "OC" && stored == value + 1, paidFrom = key == "OC" && stored < value;
        if (newerAllowed && (boughtOnceMore || paidFrom)) {
            ++newer;
            continue;
        }
        ADD_FAILURE() << key << " lost: the trace saved " << value << ", the store holds " << stored;
    }
    EXPECT_LE(newer, 1) << "only the save in flight at the kill can be newer than the trace";
    engine::PlayerPrefs::Close();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data / "progress.db").string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(h);
    for (const auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

/// The saves the trace reports as made (whole lines only: the kill may cut the last one).
std::map<std::string, int> TracedSaves(const fs::path& trace, bool& sawVictory) {
    std::map<std::string, int> saves;
    std::istringstream lines(game_run::Slurp(trace));
    std::string line;
    sawVictory = false;
    while (std::getline(lines, line)) {
        if (lines.eof() || !engine::Json::accept(line)) break;  // no newline yet: not whole
        const engine::Json e = engine::Json::parse(line);
        if (e.value("event", "") == "victory") sawVictory = true;
        if (e.value("event", "") == "save" && e["value"].is_number_integer()) saves[e["key"]] = e["value"].get<int>();
    }
    return saves;
}

/// Seconds from the start of a run until its victory's save is in the trace.
double TimeToVictorySave(const fs::path& dir) {
    const fs::path data = dir / "calibrate", trace = dir / "calibrate.jsonl";
    MakeBaseStore(data);
    const auto start = Clock::now();
    pid_t pid = StartBattle(data, trace);
    double found = -1.0;
    while (found < 0.0 && std::chrono::duration<double>(Clock::now() - start).count() < 60.0) {
        if (game_run::Slurp(trace).find("\"key\":\"OC\"") != std::string::npos)
            found = std::chrono::duration<double>(Clock::now() - start).count();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return found;
}

struct Trial {
    fs::path data, trace;
    pid_t pid = -1;
    Clock::time_point start, killAt;
};

int Trials() {
    const char* env = std::getenv("RUMBLE_KILL_TRIALS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 40;
}

TEST(KillDuringVictoryTest, NoKillLosesAReportedSaveOrSplitsAVictory) {
    engine::Log::SetStderr(false);
    game_run::RunFolder run("kill");
    const double victory = TimeToVictorySave(run.dir());
    ASSERT_GT(victory, 0.0) << "the calibration battle never saved its victory";

    const int trials = Trials();
    constexpr int kSideBySide = 4;
    std::mt19937 rng(20240611);
    // Most kills land in a window around the victory's save; a quarter anywhere in the battle.
    // Runs side by side are slower than the calibration run alone, so the window follows what
    // the kills find: it moves later after a kill before the victory and earlier after one past it.
    std::uniform_real_distribution<double> jitter(-0.12, 0.12);
    std::uniform_real_distribution<double> anywhere(0.0, victory + 0.3);
    double shift = 0.0;
    int before = 0, after = 0;
    std::vector<Trial> running;
    int started = 0, finished = 0;
    while (finished < trials) {
        while (started < trials && static_cast<int>(running.size()) < kSideBySide) {
            Trial t;
            t.data = run / ("t" + std::to_string(started));
            t.trace = run / ("t" + std::to_string(started) + ".jsonl");
            MakeBaseStore(t.data);
            const double delay = started % 4 == 3 ? anywhere(rng) : std::max(0.0, victory + shift + jitter(rng));
            t.start = Clock::now();
            t.killAt = t.start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
            t.pid = StartBattle(t.data, t.trace);
            running.push_back(t);
            ++started;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        for (size_t i = 0; i < running.size();) {
            Trial& t = running[i];
            if (Clock::now() < t.killAt) {
                ++i;
                continue;
            }
            kill(t.pid, SIGKILL);
            int status = 0;
            waitpid(t.pid, &status, 0);
            SCOPED_TRACE("trial " + t.data.filename().string());

            bool sawVictory = false;
            const auto traced = TracedSaves(t.trace, sawVictory);
            CheckKilledStore(t.data, traced);
            ASSERT_TRUE(engine::PlayerPrefs::Open(t.data.string()));
            const int stars = engine::PlayerPrefs::GetInt(kStars), diamonds = engine::PlayerPrefs::GetInt("OC");
            const bool old = stars == kOldStars && diamonds == kOldDiamonds;
            const bool won = stars >= 1 && stars <= 3 && diamonds > kOldDiamonds;
            EXPECT_TRUE(old || won) << "stars " << stars << " with diamonds " << diamonds;
            (won ? after : before) += 1;
            shift += won ? -0.02 : 0.02;
            engine::PlayerPrefs::Close();
            fs::remove_all(t.data);
            fs::remove(t.trace);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            ++finished;
        }
    }
    std::printf("kill test: %d trials, victory save %.2f s into a run; killed before it %d, after it %d\n", trials, victory,
                before, after);
    RecordProperty("killedBeforeVictory", before);
    RecordProperty("killedAfterVictory", after);
}

/// Watches a running game's trace until its first "purchase" event: the seconds from `start`, or
/// -1 when none came within 90 s.
double SecondsToFirstPurchase(const fs::path& trace, Clock::time_point start) {
    for (;;) {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (game_run::Slurp(trace).find("\"event\":\"purchase\"") != std::string::npos) return now;
        if (now >= 90.0) return -1.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// After its first battle the menu bot spends its diamonds (several purchases, each an upgrade or
// unlock key and the new diamond count); runs killed while it shops keep every reported save.
TEST(KillDuringVictoryTest, KillsWhileTheMenuShopsLoseNoReportedSave) {
    engine::Log::SetStderr(false);
    game_run::RunFolder run("killshop");
    // When the first purchase is saved, in a run alone.
    const fs::path calData = run / "calibrate", calTrace = run / "calibrate.jsonl";
    MakeBaseStore(calData);
    const auto calStart = Clock::now();
    pid_t cal = StartBattle(calData, calTrace, "2");
    const double firstBuy = SecondsToFirstPurchase(calTrace, calStart);
    kill(cal, SIGKILL);
    int status = 0;
    waitpid(cal, &status, 0);
    ASSERT_GT(firstBuy, 0.0) << "the calibration run never bought anything";

    std::mt19937 rng(20261225);
    std::uniform_real_distribution<double> around(-0.2, 0.3);
    int withPurchases = 0;
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path data = run / ("t" + std::to_string(trial)), trace = run / ("t" + std::to_string(trial) + ".jsonl");
        MakeBaseStore(data);
        const auto start = Clock::now();
        pid_t pid = StartBattle(data, trace, "2");
        if (trial % 2 == 0) {
            // Around the calibrated moment: some kills land before the shopping, some in it.
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                                      std::max(0.0, firstBuy + around(rng)))));
        } else {
            // Just after this run's own first purchase, so that a loaded machine, whose runs are
            // slower than the calibration's, still kills some of them in the middle of the shopping.
            const double after = std::max(0.0, around(rng) + 0.2);
            SecondsToFirstPurchase(trace, start);
            std::this_thread::sleep_for(std::chrono::duration<double>(after));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        bool sawVictory = false;
        const auto traced = TracedSaves(trace, sawVictory);
        if (game_run::Slurp(trace).find("\"event\":\"purchase\"") != std::string::npos) ++withPurchases;
        CheckKilledStore(data, traced, true);
        fs::remove_all(data);
        fs::remove(trace);
    }
    EXPECT_GT(withPurchases, 0) << "no kill came after a purchase: the window missed the shopping";
}

}  // namespace
