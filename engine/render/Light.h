#pragma once
#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace engine {

/// The scene's directional light: it shines along its object's +z. The first enabled one wins.
class Light : public Component {
    RUMBLE_COMPONENT(Light)
public:
    Color color{1.0f, 0.95f, 0.86f, 1.0f};
    float intensity = 0.9f;

    static void Reflect(FieldList<Light>& f);
};

/// Scene-wide look: hemisphere ambient, distance fog, the rim light that keeps silhouettes
/// readable, the optional sky gradient and the blob shadows. The first enabled one wins;
/// without one the defaults below apply.
class RenderSettings : public Component {
    RUMBLE_COMPONENT(RenderSettings)
public:
    Color ambientSky{0.42f, 0.45f, 0.52f, 1.0f};     ///< ambient from above
    Color ambientGround{0.24f, 0.21f, 0.20f, 1.0f};  ///< ambient from below
    bool fog = true;
    Color fogColor{0.70f, 0.74f, 0.80f, 1.0f};
    float fogStart = 22.0f;  ///< distance from the camera where fog begins
    float fogEnd = 90.0f;    ///< distance where it is full
    float fogMax = 0.85f;    ///< strongest fog (1: distant things vanish into it)
    Color rimColor{1.0f, 0.97f, 0.90f, 1.0f};
    float rimStrength = 0.45f;
    float rimPower = 3.0f;
    /// When set, the sky gradient here replaces the main camera's background.
    bool sky = false;
    Color skyTop{0.25f, 0.40f, 0.65f, 1.0f};
    Color skyHorizon{0.85f, 0.80f, 0.72f, 1.0f};
    /// Height of the floor that blob shadows lie on, and how dark they are at the centre.
    float shadowGroundY = 0.0f;
    float shadowStrength = 0.55f;

    static void Reflect(FieldList<RenderSettings>& f);
};

}  // namespace engine
