#include "engine/app/Application.h"

#include <SDL_hints.h>
#include <signal.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/app/CommandLine.h"
#include "engine/app/RunRecording.h"
#include "engine/app/TouchOverlay.h"
#include "engine/app/Window.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/FrameProbe.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/input/TouchLayoutStore.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/Device.h"
#include "engine/services/LocalAdsSdk.h"
#include "engine/storage/PlayerPrefs.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct AppState {
    bool headless = false;
    bool quitting = false;
    int exitCode = 0;
    std::string dataDir;
    Clock::time_point started = Clock::now();
    double firstFrameMs = -1.0;       ///< start of Main to the first frame on screen
    std::vector<double> frameWorkMs;  ///< per frame: game, render and swap, without the pacing sleep
};

AppState& State() {
    static AppState s;
    return s;
}

// A stop asked for from outside (Ctrl-C, a service manager's SIGTERM) ends the run like closing
// the window: the frame finishes, the store and the trace are closed, nothing is cut mid-line.
volatile sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int sig) {
    g_stopSignal = sig;
    // A second one is not waited on: the default action ends the process at once.
    signal(sig, SIG_DFL);
}

void InstallStopSignals() {
    // SDL would turn these into a window close and the run could not tell it was stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

/// True (once the frame in progress has ended) when a stop signal came in.
bool StopRequested() {
    if (!g_stopSignal || State().quitting) return g_stopSignal != 0;
    const int sig = g_stopSignal;
    Log::Info(std::string("application: stopped by ") + (sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP") +
              "; closing down");
    Application::Quit(Application::kExitStopped + sig);
    return true;
}

/// The resources the engine itself needs: without them the folder is the wrong one.
bool CheckResourceFolder() {
    std::error_code ec;
    const std::string& root = Resources::Root();
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "rumble: the resources folder '%s' does not exist (set RUMBLE_RESOURCES to the game's resources folder)\n",
                     root.c_str());
        return false;
    }
    if (!Resources::Exists("Physics/CollisionMatrix")) {
        std::fprintf(stderr, "rumble: '%s' is not the game's resources folder: it has no %s (set RUMBLE_RESOURCES to the game's "
                     "resources folder)\n", root.c_str(), Resources::FilePath("Physics/CollisionMatrix").c_str());
        return false;
    }
    return true;
}

/// Closes the recording and the trace; one that could not be written whole makes a clean run a
/// failed one.
int CloseTrace(int code) {
    if (!InputRecorder::Stop()) {
        std::fprintf(stderr, "rumble: the --record file could not be written whole\n");
        if (code == 0) code = 1;
    }
    if (!Trace::Close()) {
        std::fprintf(stderr, "rumble: the trace could not be written whole\n");
        if (code == 0) code = 1;
    }
    return code;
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
    CommandLine::Declare({"input", K::String, "FILE", "replay scripted key, axis and button events, or a --record file (JSON lines)"});
    CommandLine::Declare({"record", K::String, "FILE", "write every key, axis, touch, pointer and time step of the run to FILE (replay with --input)"});
    CommandLine::Declare({"touch", K::Switch, "", "show the on-screen touch controls on desktop"});
    CommandLine::Declare({"screenshot", K::String, "FILE", "write a PNG of frame --at-frame (also headless, under Xvfb)"});
    CommandLine::Declare({"at-frame", K::Int, "N", "frame of the screenshot (default 1)", false, 1, INT32_MAX});
    CommandLine::Declare({"audio-out", K::String, "FILE", "record the mixed sound of the run to a WAV file"});
    CommandLine::Declare({"fullscreen", K::Switch, "", "start in fullscreen (F11 toggles)"});
    CommandLine::Declare({"frame-stats", K::Switch, "", "print start-up and frame times at exit (also to the trace)"});
    CommandLine::Declare({"ads", K::String, "SPEC",
                          "test ads: comma-separated fill=F (0..1, default 1), latency=S (0.5), reward=S (5), offline"});
}

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

/// Start-up and frame work figures, for performance checks on real runs.
void ReportFrameStats() {
    AppState& app = State();
    std::vector<double> v = app.frameWorkMs;
    if (v.empty()) {
        Log::Info("frame stats: no frame was run");
        return;
    }
    // The first frames pay for uploads and shader compiles; they are the start-up's, not the loop's.
    const size_t skip = v.size() > 20 ? 10 : 0;
    std::vector<double> steady(v.begin() + static_cast<std::ptrdiff_t>(skip), v.end());
    std::sort(steady.begin(), steady.end());
    auto at = [&](double q) { return steady[std::min(steady.size() - 1, static_cast<size_t>(q * static_cast<double>(steady.size())))]; };
    double sum = 0.0;
    for (double x : steady) sum += x;
    const double mean = sum / static_cast<double>(steady.size());
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame stats: %zu frames, work mean %.2f ms, median %.2f ms, p95 %.2f ms, max %.2f ms; "
                  "first frame %.0f ms after start",
                  steady.size(), mean, at(0.5), at(0.95), steady.back(), app.firstFrameMs);
    Log::Info(line);
    Trace::Emit("frame_stats", {{"frames", static_cast<int64_t>(steady.size())},
                                {"mean_ms", mean},
                                {"median_ms", at(0.5)},
                                {"p95_ms", at(0.95)},
                                {"max_ms", steady.back()},
                                {"first_frame_ms", app.firstFrameMs}});
}

/// Called once a frame has been run (and shown): its work time, and the start-up time once.
void CountFrame(Clock::time_point frameStart) {
    AppState& app = State();
    if (app.firstFrameMs < 0.0) app.firstFrameMs = MsSince(app.started);
    app.frameWorkMs.push_back(MsSince(frameStart));
}

/// RUMBLE_FRAME_LOG=FILE: one line a frame with its work split into game, render and swap, and
/// what else happened in it (textures uploaded, sounds made on the audio worker, a scene switch),
/// to tie a slow frame to its cause.
void LogFrame(Clock::time_point frameStart, Clock::time_point beforeSwap, bool switched) {
    static FILE* out = [] {
        const char* path = std::getenv("RUMBLE_FRAME_LOG");
        FILE* f = path && *path ? std::fopen(path, "w") : nullptr;
        if (f) std::fprintf(f, "frame work_ms game_ms render_ms swap_ms uploads upload_kb synth synth_ms switch scene_ms ui_ms\n");
        return f;
    }();
    const double renderMs = static_cast<double>(FrameProbe::renderNs.exchange(0)) / 1e6;
    const int uploads = FrameProbe::uploads.exchange(0);
    const int64_t bytes = FrameProbe::uploadBytes.exchange(0);
    const int synth = FrameProbe::synthCount.exchange(0);
    const double synthMs = static_cast<double>(FrameProbe::synthNs.exchange(0)) / 1e6;
    const double sceneMs = static_cast<double>(FrameProbe::sceneNs.exchange(0)) / 1e6;
    const double uiMs = static_cast<double>(FrameProbe::uiNs.exchange(0)) / 1e6;
    if (!out) return;
    const double work = MsSince(frameStart), swap = MsSince(beforeSwap);
    const double beforeSwapMs = std::chrono::duration<double, std::milli>(beforeSwap - frameStart).count();
    std::fprintf(out, "%d %.2f %.2f %.2f %.2f %d %lld %d %.2f %d %.2f %.2f\n", Time::frameCount, work, beforeSwapMs - renderMs, renderMs,
                 swap, uploads, static_cast<long long>(bytes / 1024), synth, synthMs, switched ? 1 : 0, sceneMs, uiMs);
}

// Keeps the interface, the touch controls and the pointer mapping in step with the window.
void SyncScreenGeometry() {
    int vx = 0, vy = 0, vw = 1280, vh = 720;
    Window::GameView(vx, vy, vw, vh);
    static int last[4] = {-1, -1, -1, -1};
    if (last[0] == vx && last[1] == vy && last[2] == vw && last[3] == vh) return;
    last[0] = vx, last[1] = vy, last[2] = vw, last[3] = vh;
    ui::UiSystem::SetScreenSize(vw, vh);
    TouchControls::Instance().SetScreenSize(vw, vh);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(Window::Handle(), &ww, &wh);
    ui::UiInput::SetWindowGeometry(ww, wh, Window::DrawableWidth(), Window::DrawableHeight(), vx, vy);
}

// Window events: keys and pads to the input system, touches to the touch controls or the
// interface, and with --touch the mouse acts as one finger on the touch controls.
void HandleWindowEvent(const SDL_Event& e) {
    Input::HandleEvent(e);
    TouchControls& tc = TouchControls::Instance();
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            float vx, vy;
            Window::TouchToView(e.tfinger.x, e.tfinger.y, vx, vy);
            const int finger = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN && !ui::UiSystem::Raycast({vx, vy})) tc.FingerDown(finger, vx, vy);
            if (e.type == SDL_FINGERMOTION) tc.FingerMove(finger, vx, vy);
            if (e.type == SDL_FINGERUP) tc.FingerUp(finger);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: {
            if (!tc.live() || e.button.which == SDL_TOUCH_MOUSEID) break;
            float vx, vy;
            Window::WindowToView(static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x),
                                 static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y), vx, vy);
            constexpr int kMouseFinger = 1 << 30;
            if (e.type == SDL_MOUSEBUTTONDOWN && !ui::UiSystem::Raycast({vx, vy})) tc.FingerDown(kMouseFinger, vx, vy);
            if (e.type == SDL_MOUSEMOTION) tc.FingerMove(kMouseFinger, vx, vy);
            if (e.type == SDL_MOUSEBUTTONUP) tc.FingerUp(kMouseFinger);
            break;
        }
        default: break;
    }
    ui::UiInput::HandleEvent(e);
}

// A replayed pointer event joins the interface's queue as the window's would have: game-view
// pixels back to window points (the same numbers when the view fills an unscaled window).
void ReplayPointer(InputScript::PointerOp op, int id, float x, float y) {
    const glm::vec2 origin = ui::UiInput::WindowToView({0.0f, 0.0f});
    const glm::vec2 scale = ui::UiInput::WindowToView({1.0f, 1.0f}) - origin;
    const glm::vec2 w = (glm::vec2(x, y) - origin) / scale;
    switch (op) {
        case InputScript::PointerOp::Down: ui::UiInput::PointerDown(id, w.x, w.y); break;
        case InputScript::PointerOp::Move: ui::UiInput::PointerMove(id, w.x, w.y); break;
        case InputScript::PointerOp::Up: ui::UiInput::PointerUp(id, w.x, w.y); break;
    }
}

void RunHeadless(int maxFrames) {
    const double frame = 1.0 / 60.0;
    int frames = 0;
    while (!State().quitting && !StopRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        // A headless run with a screenshot renders into a hidden window; nothing else reads it.
        if (Window::IsOpen()) {
            Window::PumpEvents();
            SyncScreenGeometry();
        }
        const int next = Time::frameCount + 1;
        RunRecording::BeforeFrame(next);
        const double dt = RunRecording::StepFor(next, frame);
        const auto start = Clock::now();
        const uint64_t switches = SceneManager::SwitchCount();
        FrameLoop::RunFrame(dt);
        // The hidden window's frame is presented like a shown one's: the driver only lets go of
        // a frame's work when it is, and a run of frames never presented grows by hundreds of
        // megabytes.
        if (Window::IsOpen()) Window::Swap();
        CountFrame(start);
        LogFrame(start, Clock::now(), SceneManager::SwitchCount() != switches);
        ++frames;
    }
}

void RunWindowed(int maxFrames) {
    // Until the window exists the desktop run paces itself like the phone: real time, target rate.
    auto last = Clock::now();
    int frames = 0;
    while (!State().quitting && !StopRequested() && (maxFrames <= 0 || frames < maxFrames)) {
        if (Window::IsOpen()) {
            if (!Window::PumpEvents()) break;
            SyncScreenGeometry();
        }
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // Paused (focus lost, app in the background): the game clock stands still.
        if (Window::IsOpen() && Window::IsPaused()) {
            SDL_Delay(50);
            continue;
        }
        const uint64_t switches = SceneManager::SwitchCount();
        // A replayed recording brings its own steps: its real time is the recorded run's.
        const int next = Time::frameCount + 1;
        RunRecording::BeforeFrame(next);
        bool replayed = false;
        dt = RunRecording::StepFor(next, dt > 0.0 ? dt : 1.0 / 60.0, &replayed);
        FrameLoop::RunFrame(dt);
        const auto beforeSwap = Clock::now();
        if (Window::IsOpen()) Window::Swap();
        CountFrame(now);
        LogFrame(now, beforeSwap, SceneManager::SwitchCount() != switches);
        ++frames;
        // A scene that has just replaced the last one is drawn at once, not a frame's wait later.
        if (SceneManager::SwitchCount() != switches) continue;
        const double target = replayed ? dt : 1.0 / std::max(1, Time::targetFrameRate);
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
#if defined(__GLIBC__)
    // Fixed thresholds: big blocks (pictures, sounds, the driver's buffers) are mapped and go back
    // to the system when freed, rather than glibc raising the bar after the first large free and
    // keeping them in the heap. The heap's top is trimmed only past 8 MB: a frame's churn stays
    // (trimmed and faulted in again every frame it tripled the page faults of a battle); the
    // renderer trims the whole heap once, after its warm-up.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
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
    InstallStopSignals();
    if (!CheckResourceFolder()) return 2;
    // --input is read first: a recording brings the seed and the flags its run was started with.
    std::unique_ptr<InputScript> script;
    if (!RunRecording::LoadInput(script, error)) {
        std::fprintf(stderr, "rumble: --input: %s\n", error.c_str());
        return 2;
    }
    // A headless run is a test or a benchmark: without --seed it still repeats itself.
    const uint64_t seed = CommandLine::Has("seed") ? static_cast<uint64_t>(CommandLine::GetInt("seed"))
                          : app.headless         ? 1u
                                                 : static_cast<uint64_t>(std::time(nullptr));
    Random::InitState(seed);
    Time::Reset();
    LocalAdsOptions ads;
    ads.seed = seed;
    if (CommandLine::Has("ads") && !LocalAdsOptions::Parse(CommandLine::GetString("ads"), ads, error)) {
        std::fprintf(stderr, "rumble: --ads: %s\n%s", error.c_str(), CommandLine::Usage("rumble").c_str());
        return 2;
    }
    // Headless runs play on a virtual device (online, no store app, no rumble) so a seed repeats
    // them anywhere; --ads offline takes the network away on either.
    Device::SetReal(!app.headless);
    if (script) RunRecording::SetUpReplayDevice(*script);
    if (ads.offline) Device::SetNetworkOverride(false);
    if (!RunRecording::StartRecording(seed, error)) {
        std::fprintf(stderr, "rumble: --record: %s\n", error.c_str());
        return 2;
    }
    AdsSdk::Install(std::make_unique<LocalAdsSdk>(ads));
    if (CommandLine::Has("trace") && !Trace::Open(CommandLine::GetString("trace"))) {
        std::fprintf(stderr, "rumble: --trace: cannot write '%s'\n", CommandLine::GetString("trace").c_str());
        InputRecorder::Stop();
        return 2;
    }
    app.dataDir = CommandLine::GetString("data-dir");
    const bool wantScreenshot = CommandLine::Has("screenshot");
    if (!app.headless || wantScreenshot) {
        // A returning player's shaders come linked from the last run.
#if defined(__ANDROID__)
        Renderer::SetProgramCacheFolder(ProgramCache::DefaultFolder(DefaultDataFolder()));
#else
        Renderer::SetProgramCacheFolder(ProgramCache::DefaultFolder());
#endif
        WindowOptions options;
        options.hidden = app.headless;
        options.fullscreen = CommandLine::Has("fullscreen");
        options.vsync = !app.headless;
        RunRecording::WindowSizeFor(script.get(), options.width, options.height);
        if (!Window::Create(options)) {
            if (wantScreenshot) {
                std::fprintf(stderr, "rumble: --screenshot needs a display (try xvfb-run)\n");
                return CloseTrace(2);
            }
            Log::Error("window: none could be opened; the game runs without a picture");
        }
    }
    RenderSystem::Install();
    FrameLoop::AddSubsystem(&TouchOverlay::Instance());
    if (Window::IsOpen()) {
        Window::SetEventCallback(HandleWindowEvent);
        SyncScreenGeometry();
    }
    if (wantScreenshot) Renderer::RequestScreenshot(CommandLine::GetString("screenshot"), CommandLine::GetInt("at-frame", 1));
    Audio::Init(app.headless ? AudioMode::Null : AudioMode::Device);
    if (Window::IsOpen())
        Window::SetPauseCallback([](bool paused) {
            Audio::SetPaused(paused);
            Device::NotifyPause(paused);
        });
    if (CommandLine::Has("audio-out") && !Audio::StartRecording(CommandLine::GetString("audio-out"))) return CloseTrace(2);
    InputScript::SetButtonHandler([](const std::string& path) { return ui::EventSystem::Click(std::string_view(path)); });
    InputScript::SetPointerHandler(ReplayPointer);
    if (app.dataDir.empty()) app.dataDir = DefaultDataFolder();
    // Without a usable folder the game still plays; progress then lives for this run only.
    if (!app.dataDir.empty()) PlayerPrefs::Open(app.dataDir);

    FrameLoop::AddSubsystem(&InputSystem::Instance());
    InputBindings::LoadDefaults(app.dataDir);
    InputBindings::LoadPadMappings(app.dataDir);
    TouchLayoutStore::Instance().Open(app.dataDir);
    {
        // The player's layout for this screen's shape, now that the store is open.
        TouchControls& tc = TouchControls::Instance();
        tc.SetScreenSize(tc.screenSize().x, tc.screenSize().y);
        tc.enabled = CommandLine::Has("touch");
    }
    if (script) InputSystem::Instance().SetScript(std::move(script));

    // Without its data the game cannot show a single screen: say so instead of an empty window.
    if (!Resources::ShippedRootFound()) {
        std::fprintf(stderr, "rumble: the game's resources are missing (see the error above)\n");
        Trace::Close();
        return 2;
    }
    if (game.start && !game.start()) {
        PlayerPrefs::Close();
        return CloseTrace(2);
    }
    const std::string first = CommandLine::GetString("scene", game.firstScene);
    if (!SceneManager::LoadSceneNow(first)) {
        std::fprintf(stderr, "rumble: the first scene '%s' cannot be loaded (see the error above)\n", first.c_str());
        PlayerPrefs::Close();
        return CloseTrace(2);
    }
    // The sounds a scene asks for are made on the audio library's worker while its first frames
    // show; one played before it is ready waits for it, the same as it would have been.
    // A recording ends where its run ended, unless --frames says otherwise.
    const int maxFrames = CommandLine::GetInt("frames", RunRecording::RecordedFrames());
    if (app.headless)
        RunHeadless(maxFrames);
    else
        RunWindowed(maxFrames);
    int code = app.exitCode;
    if (CommandLine::Has("frame-stats")) ReportFrameStats();
    if (wantScreenshot) {
        bool ok = false;
        if (!Renderer::ScreenshotDone(&ok) || !ok) {
            std::fprintf(stderr, "rumble: the screenshot was not written (is --at-frame past the last frame?)\n");
            if (code == 0) code = 1;
        }
    }
    FrameLoop::Reset();
    AudioLibrary::WaitForSynthesis();
    Audio::Shutdown();
    Window::Destroy();
    PlayerPrefs::Close();
    return CloseTrace(code);
}

}  // namespace engine
