/*
 * Sends the renderer a vignette colour and strength once a frame, after the normal updates. The
 * forced setting overrides the canvas group's alpha, and disabling the component switches the
 * effect off.
 */
#include "game/level/VignetteOverlay.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/level/ColorEffectScript.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(VignetteOverlay);

void VignetteOverlay::LateUpdate() {
    if (forced == Forced::Off) {
        engine::Renderer::SetVignette(false, engine::Color::White(), 0.0f);
        return;
    }
    const ImageEffectt* fx = GetComponent<ImageEffectt>();
    const engine::ui::CanvasGroup* group = GetComponent<engine::ui::CanvasGroup>();
    const float alpha = forced == Forced::On ? 1.0f : group ? group->alpha : 1.0f;
    engine::Color c = engine::Color::White();
    if (fx) {
        // Folds time into a back-and-forth ramp: u of 0.5, 1 and 1.5 gives 0.5, 1 and 0.5, so the
        // gradient never jumps.
        const float u = std::fmod(static_cast<float>(engine::Time::time) * fx->speed, 2.0f);
        c = fx->ColorTransition.Evaluate(1.0f - std::abs(u - 1.0f));
    }
    engine::Renderer::SetVignette(alpha > 0.0f, c, intensity * alpha);
}

void VignetteOverlay::OnDisable() { engine::Renderer::SetVignette(false, engine::Color::White(), 0.0f); }

}  // namespace game
