#pragma once
#include <functional>
#include <string>

namespace engine {

/// What the game hands the application: its flags, its scenes and its first scene.
struct GameHooks {
    /// Declares the game's own command-line flags (CommandLine::Declare).
    std::function<void()> declareFlags;
    /// After the engine is up and the flags are parsed: register scenes, read game flags.
    /// Returns false (with an error logged) to stop with exit code 2.
    std::function<bool()> start;
    /// The scene to open when --scene is not given.
    std::string firstScene = "Splash";
};

/// The program: command line, clock, trace, stored settings, window or headless loop.
class Application {
public:
    /// Exit status of a run stopped by a signal: this plus the signal's number (130 for SIGINT,
    /// 143 for SIGTERM), as a shell reports a process the signal ended.
    static constexpr int kExitStopped = 128;

    /// Runs the game; returns the process exit code: 0 done, 1 failed (or its trace could not be
    /// written), 2 a usage or start-up error, kExitStopped + signal when stopped by SIGINT,
    /// SIGTERM or SIGHUP.
    static int Main(int argc, char** argv, const GameHooks& game);

    /// True for a run without window and sound device (--headless).
    static bool IsHeadless();
    /// Ends the main loop after this frame with `exitCode`.
    static void Quit(int exitCode = 0);
    static bool IsQuitting();
    /// The folder that holds progress.db and other per-user files.
    static const std::string& DataDir();
};

}  // namespace engine
