#pragma once
#include <string>
#include <string_view>

#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"

namespace engine {

/// Writes what the player does to a file an InputScript replays (--record FILE): every key and
/// axis change of the keyboard, gamepad, touch and script sources at the frame it takes effect,
/// every pointer event the interface receives, interface buttons a script pressed, every frame's
/// time step and the game view's size. One JSON line per event, each flushed to the file as it is
/// written, so a run that crashes or is killed leaves every line written so far whole.
class InputRecorder {
public:
    /// Starts a recording at `path` (truncating) with `header` as its first line (the fields of
    /// InputScript::Header plus "recording": 1). False with `error` when the file cannot be written.
    static bool Start(const std::string& path, const Json& header, std::string& error);
    /// Closes the file. False when some line could not be written (the first failure is logged).
    static bool Stop();
    static bool Active();

    /// A change of a virtual key or axis that takes effect in `frame` (the bot's are not kept:
    /// --autoplay brings its own bot back on replay).
    static void Key(int frame, InputSource source, std::string_view key, bool down);
    static void Axis(int frame, InputSource source, std::string_view axis, float value);
    /// A pointer event delivered to the interface in `frame`, at game-view pixels.
    static void Pointer(int frame, InputScript::PointerOp op, int id, float x, float y);
    /// An interface button a script pressed by path in `frame`.
    static void Button(int frame, const std::string& path);
    /// The real time step of `frame`, seconds.
    static void Step(int frame, double dt);
    /// The game view's size (pixels) from `frame` on; only changes are written.
    static void View(int frame, int width, int height);
};

}  // namespace engine
