// --record and replaying a recording with --input: a windowed run driven by real X key events
// and its headless replay, the refusals, and a recording cut short by a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/SourcePaths.h"
#include "engine/input/InputScript.h"
#include "support/GameRun.h"

namespace {

// Runs the game as a separate process with --record, replays the recording headless with --input,
// and compares the traces of the two runs. The first test plays a windowed battle with X key
// events, the second records a scripted headless run and tries flags that contradict the
// recording, and the third kills the game while it records. Each test works in files under the
// fixture's run folder: the recording must be complete on disk before the replay reads it. Traces
// are compared by chosen events, through EventLines and Count, not as whole files.
class RecordReplayTest : public ::testing::Test {
protected:
    game_run::RunFolder run{"record"};
    const std::string bin = std::string(engine::kBinaryDir) + "/bin/rumble";
};

bool HaveTool(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0; }

/// The trace's lines of these events, in order (each with its frame and game time).
std::string EventLines(const std::string& trace, std::initializer_list<const char*> events) {
    // The outer loop goes over the trace, so the lines keep their trace order whatever order the
    // events are listed in. The closing quote is part of the match, so asking for "wave" does not
    // pick up an event whose name merely starts with it.
    std::istringstream lines(trace);
    std::string line, out;
    while (std::getline(lines, line))
        for (const char* e : events)
            if (line.find("\"event\":\"" + std::string(e) + "\"") != std::string::npos) out += line + "\n";
    return out;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(RecordReplayTest, AWindowedRunPlayedWithXKeysReplaysHeadlessToTheSameBattle) {
    constexpr int kFrames = 6000;  // a cap: the run ends two seconds after the win (frame 900-2000 in trials)
    if (!HaveTool("xvfb-run") || !HaveTool("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";
    if (!game_run::RunFolder::Runner().empty()) GTEST_SKIP() << "a windowed run under an emulator is not timed like the player's";
    // The player walks into the first wave, then punches and kicks, turning round now and then
    // for the enemies behind, through the X test extension, until the level is won (about 20 s);
    // two seconds later the run is ended as a player closing the game would.
    const std::string rec = (run / "run.jsonl").string();
    // The script gets the game's path as $1, the recording as $2 and the run folder as $3. It
    // waits up to 100 x 0.1 s for the window, then sends keys until the trace shows a victory or
    // the game is gone. In 16 rounds that is one Right, one Left, two x and twelve z. It accepts
    // exit status 0, or 143, which is 128 + 15 for SIGTERM. The stream is a temporary, so the file
    // is flushed and closed at the end of this statement, before bash reads it.
    std::ofstream(run / "play.sh") << "#!/bin/bash\n"
                                      "\"$1\" --scene Level --map 0 --level 1 --seed 5 --frames " << kFrames << " --record \"$2\" \\\n"
                                      "    --data-dir \"$3/window-data\" --trace \"$3/window.jsonl\" >\"$3/window.out\" 2>&1 &\n"
                                      "game=$!\n"
                                      "for i in $(seq 100); do\n"
                                      "  w=$(xdotool search --name 'Backstreet Rumble' 2>/dev/null | head -1); [ -n \"$w\" ] && break; sleep 0.1\n"
                                      "done\n"
                                      "[ -n \"$w\" ] || { kill $game; echo 'no game window'; exit 3; }\n"
                                      "xdotool mousemove --window \"$w\" 20 20; xdotool windowfocus \"$w\" 2>/dev/null\n"
                                      "xdotool keydown Right; sleep 1.2; xdotool keyup Right\n"
                                      "n=0\n"
                                      "while kill -0 $game 2>/dev/null && ! grep -q '\"event\":\"victory\"' \"$3/window.jsonl\" 2>/dev/null; do\n"
                                      "  n=$((n + 1))\n"
                                      "  case $((n % 16)) in\n"
                                      "    0) xdotool key --delay 150 Right ;;\n"
                                      "    8) xdotool key --delay 150 Left ;;\n"
                                      "    5|13) xdotool key x ;;\n"
                                      "    *) xdotool key z ;;\n"
                                      "  esac\n"
                                      "  sleep 0.05\n"
                                      "done\n"
                                      "sleep 2; kill -TERM $game 2>/dev/null\n"
                                      "wait $game; rc=$?\n"
                                      "[ $rc -eq 0 ] || [ $rc -eq 143 ]\n";
    // With -a, xvfb-run looks for a free display number, so another X server on the machine does
    // not get in the way.
    const std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' bash " + (run / "play.sh").string() + " " + bin + " " + rec +
                            " " + run.dir().string() + " >" + (run / "xvfb.out").string() + " 2>&1";
    // std::system returns a wait status, not the exit code, so it has to be unpacked with
    // WIFEXITED and WEXITSTATUS.
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << game_run::Slurp(run / "xvfb.out") << game_run::Slurp(run / "window.out");
    const std::string recording = game_run::Slurp(run / "run.jsonl");
    // These two checks come before the replay: a recording without key presses or time steps would
    // say nothing about replaying a played battle.
    ASSERT_GT(Count(recording, "\"key\":\"Z\",\"down\":true,\"source\":\"keyboard\""), 10) << "the X key presses reached the game";
    ASSERT_GT(Count(recording, "\"dt\":"), 600) << "every frame of the run has its time step";

    // The replay takes the seed, the battle's flags and the frame count from the recording.
    ASSERT_EQ(run.RunTraced("--headless --input " + rec, "replay"), 0) << run.Output();
    const std::string window = run.Trace("window"), replay = run.Trace("replay");
    const std::string fought = EventLines(window, {"damage", "death", "victory"});
    // At least one damage line is required, so that the comparison with the replay cannot succeed
    // on two empty texts.
    EXPECT_GE(Count(fought, "\"event\":\"damage\""), 1) << window;
    EXPECT_EQ(Count(fought, "\"event\":\"victory\""), 1) << "the recorded player won the level\n" << window;
    // Each line holds its frame and game time, so equal text means that the same things happened
    // at the same moments, not just equally often.
    EXPECT_EQ(EventLines(replay, {"damage", "death", "victory"}), fought);
    // Not only the fight: what was picked up and saved, frame for frame.
    EXPECT_EQ(EventLines(replay, {"pickup", "save", "wave", "stars"}), EventLines(window, {"pickup", "save", "wave", "stars"}));
    std::printf("the recorded battle: %d damage, %d deaths, %d victory\n", Count(fought, "\"event\":\"damage\""),
                Count(fought, "\"event\":\"death\""), Count(fought, "\"event\":\"victory\""));
}

TEST_F(RecordReplayTest, AHeadlessRecordingReplaysToTheSameTraceAndRefusesOtherFlags) {
    // The axis goes to 1 at frame 2 and no later line sets it back. Z is then pressed twice, at
    // frames 70 and 90, and let go two frames later each time.
    std::ofstream(run / "walk.jsonl") << "{\"frame\": 2, \"axis\": \"Keyboard Left-Right\", \"value\": 1}\n"
                                         "{\"frame\": 70, \"key\": \"Z\", \"down\": true}\n{\"frame\": 72, \"key\": \"Z\", \"down\": false}\n"
                                         "{\"frame\": 90, \"key\": \"Z\", \"down\": true}\n{\"frame\": 92, \"key\": \"Z\", \"down\": false}\n";
    const std::string rec = (run / "rec.jsonl").string();
    // This run reads one input script and records at the same time, so the recording comes from
    // scripted input and needs no window.
    ASSERT_EQ(run.RunTraced("--headless --scene Level --map 0 --level 1 --seed 11 --frames 400 --input " +
                                (run / "walk.jsonl").string() + " --record " + rec,
                            "first"),
              0)
        << run.Output();
    // No scene, map, level, seed or frame count is given here: they have to come from the
    // recording.
    ASSERT_EQ(run.RunTraced("--headless --input " + rec, "again"), 0) << run.Output();
    const std::string first = run.Trace("first");
    EXPECT_GE(Count(first, "\"event\":\"damage\""), 1);
    EXPECT_EQ(EventLines(run.Trace("again"), {"damage", "death", "pickup", "save", "state", "attack"}),
              EventLines(first, {"damage", "death", "pickup", "save", "state", "attack"}));
    EXPECT_EQ(Count(run.Trace("again"), "\"event\":\"scene\""), Count(first, "\"event\":\"scene\""));

    // The first two cases name the same file, the second through an extra "." in the path, so
    // comparing the path texts alone would miss it. The next two cannot be opened for writing: one
    // lies in a folder that does not exist, the other is a folder itself. The last three
    // contradict the recording, which was made with map 0, seed 11 and no autoplay.
    const struct {
        std::string args;
        const char* says;
    } refused[] = {
        {"--input " + rec + " --record " + rec, "is also the --input file"},
        {"--input " + rec + " --record " + (run / "." / "rec.jsonl").string(), "is also the --input file"},
        {"--record " + (run / "no-such-folder" / "r.jsonl").string(), "--record: cannot write"},
        {"--record " + run.dir().string(), "--record: cannot write"},
        {"--input " + rec + " --map 1", "--map is 1 here but 0 in the recording"},
        {"--input " + rec + " --seed 12", "--seed is 12 here but 11 in the recording"},
        {"--input " + rec + " --autoplay", "gives --autoplay, which the recording was not started with"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args);
        // The frame limit keeps a run short if it is started when it should have been refused.
        EXPECT_EQ(run.Run("--headless --frames 5 --data-dir " + (run / "refused").string() + " " + r.args), 2);
        EXPECT_NE(run.Output().find(r.says), std::string::npos) << run.Output();
    }
    // Two of the refused runs named this file as their --record target, so its header must still
    // be there afterwards.
    EXPECT_NE(game_run::Slurp(rec).find("\"recording\":1,\"seed\":11"), std::string::npos) << "a refused run leaves the recording alone";
}

TEST_F(RecordReplayTest, ARunThatCrashesKeepsItsRecordingWholeAndReplayable) {
    for (int sig : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(sig);
        const std::string rec = (run / ("crash" + std::to_string(sig) + ".jsonl")).string();
        const std::string data = (run / ("crash-data" + std::to_string(sig))).string();
        // No --frames is given, so that the signal ends the run and not a frame count.
        const game_run::GameCommand game{"--headless", "--autoplay", "--data-dir", data, "--record", rec};
        pid_t pid = fork();
        if (pid == 0) {
            const rlimit noCore{0, 0};  // the crash is the point: no core file left behind
            setrlimit(RLIMIT_CORE, &noCore);
            std::freopen((run / "crash.out").string().c_str(), "w", stderr);
            game.Exec();
            // Reached only if Exec returns, that is when the game did not start. _exit skips the
            // exit handlers the child inherited from the test process. The parent then sees a
            // normal exit and fails at WIFSIGNALED.
            _exit(127);
        }
        // Polls for up to 200 x 20 ms, 4 s in all, until the recording has 20000 bytes, so that
        // the signal arrives in the middle of recording.
        for (int i = 0; i < 200 && game_run::Slurp(rec).size() < 20000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        // The process must die of the signal itself. If the game caught it and exited normally,
        // WIFSIGNALED would be false.
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string text = game_run::Slurp(rec);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << "the last line is whole";
        engine::InputScript script;
        std::string error;
        EXPECT_TRUE(script.Parse(text, rec, error)) << error;
        // Parsing alone could succeed on very little text, so the time steps must also reach past
        // frame 10.
        EXPECT_GT(script.LastStepFrame(), 10);
        // The replay plays up to where the crash cut the recording, then ends.
        EXPECT_EQ(run.Run("--headless --input " + rec + " --data-dir " + data + "-replay"), 0) << run.Output();
    }
}

}  // namespace
