/*
 * Lists the fields of the light and of the scene-wide look by name for the reflection system, and
 * registers both component types.
 */
#include "engine/render/Light.h"

namespace engine {

void Light::Reflect(FieldList<Light>& f) { f.Add("color", &Light::color).Add("intensity", &Light::intensity); }

// Covers every data field of the class; a new one has to be added here as well to be listed. Each
// Add returns the list, which is what lets the calls chain.
void RenderSettings::Reflect(FieldList<RenderSettings>& f) {
    f.Add("ambientSky", &RenderSettings::ambientSky)
        .Add("ambientGround", &RenderSettings::ambientGround)
        .Add("fog", &RenderSettings::fog)
        .Add("fogColor", &RenderSettings::fogColor)
        .Add("fogStart", &RenderSettings::fogStart)
        .Add("fogEnd", &RenderSettings::fogEnd)
        .Add("fogMax", &RenderSettings::fogMax)
        .Add("rimColor", &RenderSettings::rimColor)
        .Add("rimStrength", &RenderSettings::rimStrength)
        .Add("rimPower", &RenderSettings::rimPower)
        .Add("sky", &RenderSettings::sky)
        .Add("skyTop", &RenderSettings::skyTop)
        .Add("skyHorizon", &RenderSettings::skyHorizon)
        .Add("shadowGroundY", &RenderSettings::shadowGroundY)
        .Add("shadowStrength", &RenderSettings::shadowStrength);
}

RUMBLE_REGISTER_COMPONENT(Light);
RUMBLE_REGISTER_COMPONENT(RenderSettings);

}  // namespace engine
