/*
 * Builds a fresh picture of the on-screen touch controls at each render and hands it to
 * DrawTouchControls. While the layout editor is active it shows the layout being edited; otherwise
 * it shows the controls' own layout with the live stick and presses. Both paths start from
 * StateOf, and neither changes the controls or the editor.
 */
#include "engine/app/TouchOverlay.h"

#include "engine/input/TouchControls.h"
#include "engine/input/TouchLayoutEditor.h"
#include "engine/render/TouchOverlayDraw.h"
#include "engine/ui/UiSystem.h"

namespace engine {

TouchOverlay& TouchOverlay::Instance() {
    static TouchOverlay overlay;
    return overlay;
}

TouchControlsState TouchOverlay::StateOf(const TouchLayout& layout) {
    const TouchControls& tc = TouchControls::Instance();
    const glm::ivec2 screen = ui::UiSystem::ScreenSize();
    // The default layout supplies a value for whatever is not overwritten below.
    TouchControlsState state = DefaultTouchLayout(screen.x, screen.y);
    // Index i reads this list and tc.buttons() alike, so both must keep the same order.
    const TouchButton kinds[] = {TouchButton::Punch, TouchButton::Kick, TouchButton::Jump, TouchButton::Grab,
                                 TouchButton::Guard};
    const auto& buttons = tc.buttons();
    state.opacity = layout.opacity;
    state.stickCentre = tc.PlacedCentre(layout, TouchLayout::kStick);
    state.stickRadius = tc.PlacedRadius(layout, TouchLayout::kStick);
    for (size_t i = 0; i < state.buttons.size() && i < buttons.size(); ++i) {
        // Buttons are numbered from 1 as layout elements: index 0 is element 1.
        const int element = static_cast<int>(i) + 1;
        state.buttons[i].kind = kinds[i];
        state.buttons[i].centre = tc.PlacedCentre(layout, element);
        state.buttons[i].radius = tc.PlacedRadius(layout, element);
        // A negative finger means that nothing holds the button.
        state.buttons[i].pressed = buttons[i].finger >= 0;
    }
    return state;
}

void TouchOverlay::OnRender() {
    const TouchControls& tc = TouchControls::Instance();
    const TouchLayoutEditor& editor = TouchLayoutEditor::Instance();
    if (editor.active()) {
        const TouchLayout& layout = editor.layout();
        TouchControlsState state = StateOf(layout);
        // StateOf takes presses from the live controls, which must not show on a layout being
        // edited.
        for (auto& b : state.buttons) b.pressed = false;
        UiDrawList& list = UiDrawList::Current();
        DrawTouchControls(list, state);
        if (editor.selected() >= 0) {
            // The chosen element wears a gold ring, outside its own rim.
            const glm::vec2 c = tc.PlacedCentre(layout, editor.selected());
            const float r = tc.PlacedRadius(layout, editor.selected()) + 8.0f * tc.scale();
            UiShapes::AddRing(list, c, r, 4.0f * tc.scale(), {1.0f, 0.824f, 0.227f, 1.0f});
        }
        return;
    }
    // Tested after the editor, so a layout can be edited while the controls are not live.
    if (!tc.live()) return;
    TouchControlsState state = StateOf(tc.layout());
    const auto& stick = tc.stick();
    state.stickActive = stick.active;
    if (stick.active) {
        // The stick rises under the thumb, wherever it landed in the stick area.
        state.stickCentre = stick.origin;
        glm::vec2 off = stick.current - stick.origin;
        // Keeps the knob within the stick's radius: an offset of (30, 40) has length 50 and
        // becomes (15, 20) for radius 25. Normalising only past the radius also keeps a zero
        // offset out of the division.
        if (glm::length(off) > state.stickRadius) off = glm::normalize(off) * state.stickRadius;
        state.knobOffset = off;
    }
    DrawTouchControls(UiDrawList::Current(), state);
}

}  // namespace engine
