#include "engine/app/Application.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {
namespace {

struct AppState {
    bool headless = false;
    bool quitting = false;
    int exitCode = 0;
    std::string dataDir;
};

AppState& State() {
    static AppState s;
    return s;
}

void DeclareEngineFlags() {
    using K = CommandLine::Kind;
    CommandLine::Declare({"help", K::Switch, "", "print this help and exit"});
    CommandLine::Declare({"headless", K::Switch, "", "run without window or sound device, as fast as possible"});
    CommandLine::Declare({"seed", K::Int, "N", "seed of the random generator (same seed, same run)", false, 0, INT32_MAX});
    CommandLine::Declare({"data-dir", K::String, "DIR", "folder for saved progress instead of the user's data folder"});
    CommandLine::Declare({"frames", K::Int, "N", "stop after N frames", false, 1, INT32_MAX});
    CommandLine::Declare({"scene", K::String, "NAME", "scene to open first"});
    CommandLine::Declare({"trace", K::String, "FILE", "write game events as JSON lines to FILE"});
    CommandLine::Declare({"input", K::String, "FILE", "replay scripted key, axis and button events (JSON lines)"});
    CommandLine::Declare({"touch", K::Switch, "", "show the on-screen touch controls on desktop"});
}

void RunHeadless(int maxFrames) {
    const double frame = 1.0 / 60.0;
    int frames = 0;
    while (!State().quitting && (maxFrames <= 0 || frames < maxFrames)) {
        FrameLoop::RunFrame(frame);
        ++frames;
    }
}

void RunWindowed(int maxFrames) {
    // Until the window exists the desktop run paces itself like the phone: real time, target rate.
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    while (!State().quitting && (maxFrames <= 0 || frames < maxFrames)) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        FrameLoop::RunFrame(dt > 0.0 ? dt : 1.0 / 60.0);
        ++frames;
        const double target = 1.0 / std::max(1, Time::targetFrameRate);
        auto spent = std::chrono::duration<double>(Clock::now() - now).count();
        if (spent < target) std::this_thread::sleep_for(std::chrono::duration<double>(target - spent));
    }
}

}  // namespace

bool Application::IsHeadless() { return State().headless; }
void Application::Quit(int exitCode) {
    State().quitting = true;
    State().exitCode = exitCode;
}
bool Application::IsQuitting() { return State().quitting; }
const std::string& Application::DataDir() { return State().dataDir; }

int Application::Main(int argc, char** argv, const GameHooks& game) {
    AppState& app = State();
    DeclareEngineFlags();
    if (game.declareFlags) game.declareFlags();
    std::string error;
    if (!CommandLine::Parse(argc, argv, error)) {
        std::fprintf(stderr, "rumble: %s\n%s", error.c_str(), CommandLine::Usage("rumble").c_str());
        return 2;
    }
    if (CommandLine::Has("help")) {
        std::fputs(CommandLine::Usage("rumble").c_str(), stdout);
        return 0;
    }
    app.headless = CommandLine::Has("headless");
    // A headless run is a test or a benchmark: without --seed it still repeats itself.
    const uint64_t seed = CommandLine::Has("seed") ? static_cast<uint64_t>(CommandLine::GetInt("seed"))
                          : app.headless         ? 1u
                                                 : static_cast<uint64_t>(std::time(nullptr));
    Random::InitState(seed);
    Time::Reset();
    if (CommandLine::Has("trace") && !Trace::Open(CommandLine::GetString("trace"))) return 2;
    app.dataDir = CommandLine::GetString("data-dir");
    if (app.dataDir.empty()) app.dataDir = DefaultDataFolder();
    // Without a usable folder the game still plays; progress then lives for this run only.
    if (!app.dataDir.empty()) PlayerPrefs::Open(app.dataDir);

    FrameLoop::AddSubsystem(&InputSystem::Instance());
    InputBindings::LoadDefaults(app.dataDir);
    TouchControls::Instance().enabled = CommandLine::Has("touch");
    if (CommandLine::Has("input")) {
        auto script = std::make_unique<InputScript>();
        if (!script->Load(CommandLine::GetString("input"), error)) {
            std::fprintf(stderr, "rumble: --input: %s\n", error.c_str());
            Trace::Close();
            return 2;
        }
        InputSystem::Instance().SetScript(std::move(script));
    }

    if (game.start && !game.start()) {
        Trace::Close();
        return 2;
    }
    const std::string first = CommandLine::GetString("scene", game.firstScene);
    if (!SceneManager::LoadSceneNow(first)) {
        Trace::Close();
        return 2;
    }
    const int maxFrames = CommandLine::GetInt("frames", 0);
    if (app.headless)
        RunHeadless(maxFrames);
    else
        RunWindowed(maxFrames);
    FrameLoop::Reset();
    PlayerPrefs::Close();
    Trace::Close();
    return app.exitCode;
}

}  // namespace engine
