/*
 * Carries a run's starting conditions and frame timing into a recording and back out of one.
 * LoadInput puts a recording's flags and seed into CommandLine, so it has to run before those
 * flags are read; SetUpReplayDevice applies the recorded clock and network, and StartRecording
 * writes the same facts for the present run. During the loop, BeforeFrame and StepFor read the
 * script held by InputSystem, not the one LoadInput filled, and pass the size and step in use to
 * InputRecorder, so a replay can itself be recorded.
 */
#include "engine/app/RunRecording.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/CommandLine.h"
#include "engine/app/Window.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/render/Renderer.h"
#include "engine/services/Device.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Flags that change where and how a run is watched or written, not what happens in it.
bool ShapesTheRun(const std::string& flag) {
    // A flag missing from this list counts as shaping the run: it is written into recordings, and
    // a replay is refused when only one side has it and that side is the command line. "seed" is
    // listed because the header carries it in a field of its own.
    static const char* const kNot[] = {"help",       "headless", "seed",     "data-dir",  "frames",     "trace",      "input",
                                       "record",     "screenshot", "at-frame", "audio-out", "fullscreen", "frame-stats"};
    return std::none_of(std::begin(kNot), std::end(kNot), [&](const char* n) { return flag == n; });
}

// Null when no script is active; callers test for it.
const InputScript* Script() { return InputSystem::Instance().script(); }

}  // namespace

bool RunRecording::LoadInput(std::unique_ptr<InputScript>& script, std::string& error) {
    if (!CommandLine::Has("input")) return true;
    const std::string path = CommandLine::GetString("input");
    script = std::make_unique<InputScript>();
    if (!script->Load(path, error)) return false;
    const InputScript::Header& h = script->header();
    // A script without a header brings no flags or seed, so the command line stands as given.
    if (!h.present) return true;
    // Adopt only sees flags the header names, so flags given here in addition have to be caught by
    // this loop.
    for (const std::string& given : CommandLine::GivenNames()) {
        if (!ShapesTheRun(given)) continue;
        const bool recorded = std::any_of(h.flags.begin(), h.flags.end(), [&](const auto& f) { return f.first == given; });
        if (!recorded) {
            error = path + ": this run gives --" + given + ", which the recording was not started with (leave it out)";
            return false;
        }
    }
    for (const auto& [name, values] : h.flags) {
        // A header may not set flags such as "record" or "data-dir", which belong to the present
        // run.
        if (!ShapesTheRun(name)) {
            error = path + ": the recording's flags hold --" + name + ", which is not for a recording's first line";
            return false;
        }
        if (!CommandLine::Adopt(name, values, error)) {
            error = path + ": " + error;
            return false;
        }
    }
    // An explicit --seed passes only when its text equals the recorded number in plain decimal.
    if (h.seed && !CommandLine::Adopt("seed", {std::to_string(*h.seed)}, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void RunRecording::SetUpReplayDevice(const InputScript& script) {
    const InputScript::Header& h = script.header();
    if (!h.present) return;
    Device::SetReal(false);
    // The skip is the distance from the present clock to the recorded one, negative when the
    // recorded time is earlier.
    if (h.clock) Device::SkipTime(*h.clock - Device::Now());
    // Only a recorded "unreachable" is forced; a reachable or absent entry leaves the network
    // setting alone.
    if (h.network && !*h.network) Device::SetNetworkOverride(false);
}

bool RunRecording::StartRecording(uint64_t seed, std::string& error) {
    if (!CommandLine::Has("record")) return true;
    namespace fs = std::filesystem;
    const std::string path = CommandLine::GetString("record");
    if (CommandLine::Has("input")) {
        const std::string input = CommandLine::GetString("input");
        std::error_code ec1, ec2;
        // An existing target is compared by file identity, so another path or a link to the input
        // is caught too. A target that does not exist yet has no identity, so the normalised paths
        // are compared. This must precede InputRecorder::Start, which takes over the file.
        const bool same = fs::exists(path, ec1) ? fs::equivalent(path, input, ec2)
                                                : fs::weakly_canonical(path, ec1) == fs::weakly_canonical(input, ec2);
        if (same) {
            error = "'" + path + "' is also the --input file: recording into it would overwrite the run being replayed";
            return false;
        }
    }
    Json flags = Json::object();
    // On a replay these names include the adopted ones, so a new recording of it carries the same
    // flags.
    for (const std::string& name : CommandLine::GivenNames()) {
        if (!ShapesTheRun(name)) continue;
        const CommandLine::Flag* f = CommandLine::Find(name);
        const std::vector<std::string> values = CommandLine::GetAll(name);
        if (f && f->kind == CommandLine::Kind::Switch) flags[name] = true;
        else if (f && f->repeatable) flags[name] = values;
        else flags[name] = values.back();
    }
    Json header = Json::object();
    header["recording"] = 1;
    header["seed"] = seed;
    header["flags"] = flags;
    header["clock"] = Device::Now();
    header["network"] = Device::IsNetworkReachable();
    return InputRecorder::Start(path, header, error);
}

// Leaves width and height untouched without a script or a view for frame 1, so the caller must set
// its defaults first.
void RunRecording::WindowSizeFor(const InputScript* script, int& width, int& height) {
    if (!script) return;
    if (auto v = script->ViewAt(1)) {
        width = v->first;
        height = v->second;
    }
}

void RunRecording::BeforeFrame(int frame) {
    IRenderer& r = Renderer::Get();
    if (const InputScript* script = Script()) {
        const auto v = script->ViewAt(frame);
        if (v && (v->first != r.ScreenWidth() || v->second != r.ScreenHeight())) {
            if (Window::IsOpen()) {
                // The window follows on its resize event; a replay watched in a window may see
                // the change a frame late.
                const float scale = std::max(0.01f, Window::PixelScale());
                // Converts pixels to window points, rounded to nearest: 1171 pixels at scale 1.5
                // give 780.67, then 781. The 0.01 floor keeps a zero scale out of the division.
                Window::SetSize(static_cast<int>(static_cast<float>(v->first) / scale + 0.5f),
                                static_cast<int>(static_cast<float>(v->second) / scale + 0.5f));
            } else {
                // Without a window no resize event follows, so each holder of the size is told
                // here; one left out would go on using the old size.
                r.SetDrawableSize(v->first, v->second, 0, 0, v->first, v->second);
                ui::UiSystem::SetScreenSize(v->first, v->second);
                TouchControls::Instance().SetScreenSize(v->first, v->second);
            }
        }
    }
    InputRecorder::View(frame, r.ScreenWidth(), r.ScreenHeight());
}

// With a measured 0.016 and a scripted 0.020, the frame runs on 0.020 and that is what gets
// recorded. A frame without a scripted step falls back to the measured one.
double RunRecording::StepFor(int frame, double measured, bool* replayed) {
    const InputScript* script = Script();
    const std::optional<double> step = script ? script->StepFor(frame) : std::nullopt;
    if (replayed) *replayed = step.has_value();
    const double dt = step.value_or(measured);
    InputRecorder::Step(frame, dt);
    return dt;
}

int RunRecording::RecordedFrames() { return Script() ? Script()->LastStepFrame() : 0; }

}  // namespace engine
