#pragma once
#include <memory>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/scene/FrameLoop.h"

namespace engine {

/// Brings input into the frame: applies the input script and everything the sources queued,
/// then settles the frame's key edges, before any component runs.
class InputSystem : public Subsystem {
public:
    static InputSystem& Instance();

    /// Replays `script` from now on (the --input file).
    void SetScript(std::unique_ptr<InputScript> script) { _script = std::move(script); }
    InputScript* script() const { return _script.get(); }

    void OnInput() override;
    /// Hands the script's pointer events of the next frame to the interface's queue, which the
    /// interface empties at the start of that frame as it does with the window's.
    void OnEndOfFrame() override;
    void OnReset() override;

private:
    std::unique_ptr<InputScript> _script;
};

}  // namespace engine
