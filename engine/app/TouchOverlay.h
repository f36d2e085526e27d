#pragma once
#include "engine/render/TouchOverlayDraw.h"
#include "engine/scene/FrameLoop.h"

namespace engine {

struct TouchLayout;

/// Draws the on-screen touch controls over the interface while they are enabled, from the
/// touch-controls state (where the stick sits, which buttons are held), and the layout being
/// edited while the layout editor is open.
class TouchOverlay : public Subsystem {
public:
    static TouchOverlay& Instance();
    void OnRender() override;

    /// The drawing of `layout` on the current screen, every button up and the stick at rest.
    static TouchControlsState StateOf(const TouchLayout& layout);
};

}  // namespace engine
