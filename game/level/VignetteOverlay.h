#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// Shows the colour effect's vignette through the renderer's screen-edge vignette: while its
/// object is shown, the pulsing colour of the ImageEffectt on the same object at the strength
/// of the object's transparency group; off while the object is hidden.
class VignetteOverlay : public engine::Component {
    RUMBLE_COMPONENT(VignetteOverlay)
public:
    /// --vignette: a battle shows the vignette as the level wants, all the time (at full strength,
    /// in the power-up colours unless the level has its own), or never. For measuring frames.
    enum class Forced { No, On, Off };
    static inline Forced forced = Forced::No;

    float intensity = 0.85f;  ///< strength at full opacity

    static void Reflect(engine::FieldList<VignetteOverlay>& f) { f.Add("intensity", &VignetteOverlay::intensity); }
    void LateUpdate() override;
    void OnDisable() override;
};

}  // namespace game
