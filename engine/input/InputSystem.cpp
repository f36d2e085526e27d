/*
 * Ties the optional input script and Input to the steps of a frame.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

InputSystem& InputSystem::Instance() {
    static InputSystem system;
    return system;
}

void InputSystem::OnInput() {
    // The script goes first, so its events are in before BeginFrame runs.
    if (_script) _script->ApplyUpTo(Time::frameCount);
    Input::BeginFrame();
}

void InputSystem::OnEndOfFrame() {
    if (_script) _script->ApplyPointersUpTo(Time::frameCount + 1);
}

void InputSystem::OnReset() {
    Input::Reset();
    _script.reset();
}

}  // namespace engine
