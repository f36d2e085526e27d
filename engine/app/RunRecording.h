#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input/InputScript.h"

namespace engine {

/// What --record and --input do to a run: the recording's first line (seed, flags, device), a
/// replay taking them back, and the frame's time step and view size recorded or replayed.
class RunRecording {
public:
    /// Reads --input when given. A recording brings the flags and the seed its run was started
    /// with: they are taken for this run, and a battle-shaping flag that differs from them (or
    /// that the recording was not started with) is refused. False with `error` for the message.
    static bool LoadInput(std::unique_ptr<InputScript>& script, std::string& error);
    /// A replayed recording plays on the virtual device, with the recorded run's wall clock and
    /// network; call after Device::SetReal.
    static void SetUpReplayDevice(const InputScript& script);
    /// Checks --record against --input and starts the recording with its first line. False with
    /// `error` when the file is the --input file or cannot be written.
    static bool StartRecording(uint64_t seed, std::string& error);

    /// The window size (points) to open with: the recording's first view, or the default.
    static void WindowSizeFor(const InputScript* script, int& width, int& height);
    /// Before frame `frame` runs: the replayed view size when it changes (the window is resized,
    /// or without one the renderer and interface are told), and the view recorded.
    static void BeforeFrame(int frame);
    /// The time step of `frame`: the replayed one when the script gives it (`replayed` set),
    /// else `measured`; recorded either way.
    static double StepFor(int frame, double measured, bool* replayed = nullptr);
    /// The frames a run replaying a recording stops after (its last recorded frame), or 0.
    static int RecordedFrames();
};

}  // namespace engine
