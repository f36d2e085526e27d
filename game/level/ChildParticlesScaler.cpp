#include "game/level/ChildParticlesScaler.h"

#include "engine/scene/GameObject.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(ChildParticlesScaler);

void ChildParticlesScaler::OnEnable() {
    scale = transform().localScale().x;
    particles.clear();
    for (engine::ParticleSystem* p : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        particles.emplace_back(p);
        p->transform().SetLocalScale(p->transform().localScale() * scale);
    }
    transform().hasChanged = false;
}

void ChildParticlesScaler::Update() {
    if (!transform().hasChanged) return;
    const float s = transform().localScale().x;
    // From a zero scale there is no ratio to apply (the particles' own scale is gone with it).
    if (scale != 0.0f && s != scale)
        for (const auto& p : particles)
            if (p) p->transform().SetLocalScale(p->transform().localScale() * (s / scale));
    scale = s;
    transform().hasChanged = false;
}

}  // namespace game
