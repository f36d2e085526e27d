#include "engine/app/TouchOverlay.h"

#include "engine/input/TouchControls.h"
#include "engine/render/TouchOverlayDraw.h"
#include "engine/ui/UiSystem.h"

namespace engine {

TouchOverlay& TouchOverlay::Instance() {
    static TouchOverlay overlay;
    return overlay;
}

void TouchOverlay::OnRender() {
    const TouchControls& tc = TouchControls::Instance();
    if (!tc.live()) return;
    const glm::ivec2 screen = ui::UiSystem::ScreenSize();
    TouchControlsState state = DefaultTouchLayout(screen.x, screen.y);
    const TouchButton kinds[] = {TouchButton::Punch, TouchButton::Kick, TouchButton::Jump, TouchButton::Grab,
                                 TouchButton::Guard};
    const auto& buttons = tc.buttons();
    for (size_t i = 0; i < state.buttons.size() && i < buttons.size(); ++i) {
        state.buttons[i].kind = kinds[i];
        state.buttons[i].centre = tc.ToWindow(buttons[i].centre);
        state.buttons[i].radius = buttons[i].radius * tc.scale();
        state.buttons[i].pressed = buttons[i].finger >= 0;
    }
    const auto& stick = tc.stick();
    state.stickActive = stick.active;
    if (stick.active) {
        state.stickCentre = stick.origin;
        state.stickRadius = stick.radius * tc.scale();
        glm::vec2 off = stick.current - stick.origin;
        if (glm::length(off) > state.stickRadius) off = glm::normalize(off) * state.stickRadius;
        state.knobOffset = off;
    }
    DrawTouchControls(UiDrawList::Current(), state);
}

}  // namespace engine
