#pragma once
#include "engine/scene/FrameLoop.h"

namespace engine {

/// Draws the on-screen touch controls over the interface while they are enabled, from the
/// touch-controls state (where the stick sits, which buttons are held).
class TouchOverlay : public Subsystem {
public:
    static TouchOverlay& Instance();
    void OnRender() override;
};

}  // namespace engine
