#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/SourcePaths.h"
#include "engine/core/Trace.h"

#include "support/GameRun.h"

namespace {

class HeadlessRunTest : public ::testing::Test {
protected:
    game_run::RunFolder run{"headless"};
    int Run(const std::string& args) { return run.Run(args); }
};

TEST_F(HeadlessRunTest, SameSeedGivesIdenticalTraces) {
    // Each run starts from its own fresh data folder, as two first starts on two phones would.
    const std::string args = "--headless --frames 120 --seed 7";
    ASSERT_EQ(run.RunTraced(args, "a"), 0) << run.Output();
    ASSERT_EQ(run.RunTraced(args, "b"), 0) << run.Output();
    const std::string a = run.Trace("a");
    EXPECT_FALSE(a.empty());
    // Start-up figures are real milliseconds, the one thing two runs cannot share.
    const std::regex wallClock("\"(wall_ms|splash_ms)\":[0-9.e+-]+");
    EXPECT_EQ(std::regex_replace(a, wallClock, "\"$1\":0"), std::regex_replace(run.Trace("b"), wallClock, "\"$1\":0"));
    // Every line carries the frame, the game time and the event name first.
    std::istringstream lines(a);
    std::string line;
    bool sawScene = false;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
        EXPECT_NE(line.find(",\"t\":"), std::string::npos) << line;
        EXPECT_NE(line.find(",\"event\":"), std::string::npos) << line;
        sawScene |= line.find("\"event\":\"scene\"") != std::string::npos;
    }
    EXPECT_TRUE(sawScene);
}

TEST_F(HeadlessRunTest, BadCommandLinesExitWithUsage) {
    const char* bad[] = {"--headless --frames", "--headless --frames ten", "--headless --no-such-flag",
                         "--headless --seed -3", "--headless --scene NoSuchScene", "stray"};
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 2);
    }
}

struct Refusal {
    const char* what;
    std::string args;
    const char* resources;  // RUMBLE_RESOURCES for the run, or null for the game's own
    const char* says;
};

TEST_F(HeadlessRunTest, StartUpRefusalsStopWithAnErrorInsteadOfRunning) {
    namespace fs = std::filesystem;
    fs::create_directories(run / "aFolder");
    std::ofstream(run / "longline.jsonl") << std::string(5000, ' ') << "{\"frame\": 1, \"key\": \"Z\", \"down\": true}\n";
    std::ofstream(run / "huge.jsonl") << "{\"frame\": 1e999, \"key\": \"Z\", \"down\": true}\n";
    fs::create_directories(run / "empty");
    fs::create_directories(run / "engineOnly/Physics");
    fs::create_directories(run / "engineOnly/Heroes");
    for (const char* f : {"Physics/CollisionMatrix.json", "Heroes/HeroList.json"})
        fs::copy_file(std::string(engine::kSourceResources) + "/" + f, run / "engineOnly" / f, fs::copy_options::overwrite_existing);
    const std::string engineOnly = (run / "engineOnly").string(), empty = (run / "empty").string();
    const Refusal cases[] = {
        {"the coming-soon hero", "--hero 5", nullptr, "coming-soon placeholder"},
        {"a hero past the list", "--hero 99", nullptr, "the hero list has 6 entries"},
        {"a folder as input", "--input " + (run / "aFolder").string(), nullptr, "is a folder"},
        {"an input line past the limit", "--input " + (run / "longline.jsonl").string(), nullptr, "limit of 4096"},
        {"a number out of range in the input", "--input " + (run / "huge.jsonl").string(), nullptr, "outside the range"},
        {"no resources folder", "", "/no/such/folder", "does not exist"},
        {"a folder that is not the game's", "", empty.c_str(), "not the game's resources folder"},
        {"a missing scene file", "--scene Level", engineOnly.c_str(), "needs its file"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.resources) setenv("RUMBLE_RESOURCES", c.resources, 1);
        const int code = Run("--headless --frames 600 --data-dir " + (run / "data").string() + " " + c.args);
        unsetenv("RUMBLE_RESOURCES");
        EXPECT_EQ(code, 2) << run.Output();
        EXPECT_NE(run.Output().find(c.says), std::string::npos) << run.Output();
    }
}

TEST_F(HeadlessRunTest, ATraceThatCannotBeWrittenFailsTheRunAndSaysSo) {
    EXPECT_EQ(Run("--headless --frames 60 --data-dir " + (run / "data").string() + " --trace /dev/full"), 1) << run.Output();
    EXPECT_NE(run.Output().find("trace: cannot write to '/dev/full'"), std::string::npos) << run.Output();
}

TEST_F(HeadlessRunTest, AStoreAnotherProgramHoldsNeitherStopsTheStartNorLosesItsProgress) {
    const std::string data = (run / "locked").string();
    ASSERT_EQ(Run("--headless --frames 2 --data-dir " + data), 0) << run.Output();  // a first start makes the store
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((run / "locked" / "progress.db").string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('OC', 0, 1250);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The run's first write (the difficulty) cannot be made while the other program writes.
    EXPECT_EQ(Run("--headless --frames 30 --difficulty 2 --data-dir " + data), 0) << run.Output();
    EXPECT_NE(run.Output().find("cannot save 'DIFF'"), std::string::npos) << run.Output();
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(game_run::Slurp(run / "locked" / "progress.db").empty(), false);
    EXPECT_FALSE(std::filesystem::exists(run / "locked" / "progress.db.corrupt-1"));
}

/// Starts the game headless until told to stop, waits until it plays, sends `sig`, returns the
/// exit status (-1 when it did not exit by itself).
int StopWith(int sig, const game_run::RunFolder& run, const std::string& name) {
    const std::string trace = (run / (name + ".jsonl")).string(), data = (run / (name + "-data")).string();
    // Nobody plays the hero: the battle runs until the signal.
    const game_run::GameCommand game{"--headless", "--data-dir", data, "--trace", trace};
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen((run / (name + ".out")).string().c_str(), "w", stderr);
        game.Exec();
        _exit(127);
    }
    // Until the first saves of a first start are in the trace (they are flushed at once), then
    // long enough for the battle to be running.
    for (int i = 0; i < 200 && game_run::Slurp(trace).find("\"event\":\"save\"") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HeadlessRunTest, AStopSignalEndsTheRunAsClosingTheWindowDoesAndSaysItWasStopped) {
    for (int sig : {SIGTERM, SIGINT}) {
        const std::string name = sig == SIGTERM ? "term" : "int";
        SCOPED_TRACE(name);
        EXPECT_EQ(StopWith(sig, run, name), 128 + sig);
        const std::string trace = run.Trace(name);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n') << "the last line is whole";
        std::istringstream lines(trace);
        std::string line, last;
        while (std::getline(lines, line)) {
            EXPECT_TRUE(engine::Json::accept(line)) << line;
            last = line;
        }
        EXPECT_NE(trace.find(sig == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"), std::string::npos);
        // The store was closed: its write-ahead log is folded back into the file and removed.
        EXPECT_FALSE(std::filesystem::exists(run / (name + "-data") / "progress.db-wal"));
    }
}

}  // namespace

TEST(FrameLogTest, RumbleFrameLogWritesOneLineAFrameWhoseSplitAddsUpToItsWork) {
    game_run::RunFolder run{"framelog"};
    const std::string log = (run / "frames.txt").string();
    setenv("RUMBLE_FRAME_LOG", log.c_str(), 1);
    const int code = run.RunTraced("--headless --scene Level --map 0 --level 1 --autoplay --frames 40", "a");
    unsetenv("RUMBLE_FRAME_LOG");
    ASSERT_EQ(code, 0) << run.Output();
    std::ifstream in(log);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "frame work_ms game_ms render_ms swap_ms uploads upload_kb synth synth_ms switch scene_ms ui_ms");
    int expected = 1;
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        std::istringstream fields(line);
        int frame = 0, uploads = -1, synth = -1, switched = -1;
        double work = -1, game = -1, render = -1, swap = -1, synthMs = -1, scene = -1, ui = -1;
        long long kb = -1;
        ASSERT_TRUE(fields >> frame >> work >> game >> render >> swap >> uploads >> kb >> synth >> synthMs >> switched >> scene >> ui);
        EXPECT_EQ(frame, expected++);
        // Rounded to 0.01 ms each: the parts make the whole.
        EXPECT_NEAR(game + render + swap, work, 0.05);
        EXPECT_GE(render + 0.01, scene + ui);
        EXPECT_EQ(uploads, 0);  // headless: nothing is handed to GL
        EXPECT_TRUE(switched == 0 || switched == 1);
        EXPECT_GE(synth, 0);
    }
    EXPECT_EQ(expected, 41);
}
