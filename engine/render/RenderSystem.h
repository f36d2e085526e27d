#pragma once
#include "engine/scene/FrameLoop.h"

namespace engine {

/// The frame loop's render step: fades the flash, draws the frame with the current renderer
/// (nothing with the null one) and takes a requested screenshot. It draws at the end of the
/// frame, after every subsystem's OnRender, so the interface's draw list for this frame is
/// complete whatever order the subsystems were added in. Particles simulate in their own
/// LateUpdate, so headless runs see the same effect lifetimes.
class RenderSystem : public Subsystem {
public:
    void OnEndOfFrame() override;
    void OnReset() override;

    /// Adds the render step to the frame loop (once; safe to call again).
    static void Install();
    static void Uninstall();
};

}  // namespace engine
