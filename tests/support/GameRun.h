#pragma once
// Runs the built game program from a test: headless command lines, their output and traces.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/SourcePaths.h"

namespace game_run {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A scratch folder for one test's runs, removed with the object.
class RunFolder {
public:
    explicit RunFolder(const std::string& tag)
        : _dir(fs::temp_directory_path() / ("rumble-" + tag + "-" + std::to_string(::getpid()))) {
        fs::create_directories(_dir);
    }
    ~RunFolder() {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    const fs::path& dir() const { return _dir; }
    fs::path operator/(const std::string& name) const { return _dir / name; }

    /// Runs `rumble ARGS` with stdout and stderr in out.txt; returns the exit code (-1 if killed).
    int Run(const std::string& args) const {
        const std::string cmd = Runner() + GameProgram() + " " + args + " >" + (_dir / "out.txt").string() + " 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    /// Runs `rumble ARGS` in a fresh data folder of its own, tracing to NAME.jsonl; returns the exit code.
    int RunTraced(const std::string& args, const std::string& name) const {
        return Run(args + " --data-dir " + (_dir / (name + "-data")).string() + " --trace " + (_dir / (name + ".jsonl")).string());
    }
    /// What starts a program of this build: nothing, or the emulator of a cross build
    /// (RUMBLE_TEST_RUNNER=qemu-aarch64, set by scripts/cross-arm64).
    static std::string Runner() {
        const std::string r = RunnerName();
        return r.empty() ? r : r + " ";
    }
    static std::string RunnerName() {
        const char* r = std::getenv("RUMBLE_TEST_RUNNER");
        return r ? r : "";
    }
    /// The game program of this build.
    static std::string GameProgram() { return std::string(engine::kBinaryDir) + "/bin/rumble"; }
    std::string Trace(const std::string& name) const { return Slurp(_dir / (name + ".jsonl")); }
    std::string Output() const { return Slurp(_dir / "out.txt"); }

private:
    fs::path _dir;
};

/// The game program's command line for a forked child to exec, through the runner of a cross
/// build like RunFolder::Run. Made before the fork, so that the child only calls exec.
class GameCommand {
public:
    GameCommand(std::initializer_list<std::string> args) {
        if (const std::string runner = RunFolder::RunnerName(); !runner.empty()) _words.push_back(runner);
        _words.push_back(RunFolder::GameProgram());
        _words.insert(_words.end(), args);
        for (std::string& w : _words) _argv.push_back(w.data());
        _argv.push_back(nullptr);
    }
    GameCommand(const GameCommand&) = delete;  // the argument pointers point into this one's words
    GameCommand& operator=(const GameCommand&) = delete;
    /// In the child: becomes the game (returns only if that fails).
    void Exec() const { execvp(_argv[0], _argv.data()); }

private:
    std::vector<std::string> _words;
    std::vector<char*> _argv;
};

}  // namespace game_run
