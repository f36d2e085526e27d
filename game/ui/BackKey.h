#pragma once
// One window answers a press of the back key (Escape, the pad's START, the phone's back button):
// the first to take it in a frame. A window that closes on it must not let the one below it,
// which becomes the top in the same frame, act on the same press.
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace game {

inline bool TakeBackPress() {
    static int takenAt = -1;
    if (!engine::Input::BackPressed() || takenAt == engine::Time::frameCount) return false;
    takenAt = engine::Time::frameCount;
    return true;
}

}  // namespace game
