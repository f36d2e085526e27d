#pragma once
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// A curve over the shake's parameter: keys (time, value), linear between them, held at the ends.
struct ShakeCurve {
    std::vector<glm::vec2> keys;
    float Evaluate(float t) const;
    static void Reflect(engine::FieldList<ShakeCurve>& f) { f.Add("keys", &ShakeCurve::keys); }
};

/// Shakes its own object (a node of the camera rig) around local (0, 0, 0) for a short time.
class CamShake : public engine::Component {
    RUMBLE_COMPONENT(CamShake)
public:
    ShakeCurve camShakeY;
    ShakeCurve camShakeX;
    ShakeCurve camShakeZ;
    float multiplier = 1.0f;
    bool randomize = false;
    float time = 0.5f;

    static void Reflect(engine::FieldList<CamShake>& f);
    engine::Routine DoShake(float scale);
    /// Starts DoShake(intensity) on this component.
    void Shake(float intensity);
    void Awake() override;
};

}  // namespace game
