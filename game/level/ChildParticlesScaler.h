#pragma once
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// Keeps the particle effects under an object scaled with that object (a big boss's dust, a
/// shrunk prop's sparks).
class ChildParticlesScaler : public engine::Component {
    RUMBLE_COMPONENT(ChildParticlesScaler)
public:
    float scale = 1.0f;  ///< the owner's local x scale last applied
    std::vector<engine::Ref<engine::ParticleSystem>> particles;

    static void Reflect(engine::FieldList<ChildParticlesScaler>& f) {
        f.Add("scale", &ChildParticlesScaler::scale).Add("particles", &ChildParticlesScaler::particles);
    }
    void OnEnable() override;
    void Update() override;
};

}  // namespace game
