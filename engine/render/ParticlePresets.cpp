/*
 * Fills a ParticleSystem with the settings of a named effect. Apply picks the preset by name and
 * the preset function overwrites fields in place; it starts nothing itself. Fields a preset does
 * not assign keep the value they had, so presets set even zeros explicitly.
 */
#include "engine/render/ParticleSystem.h"

namespace engine::ParticlePresets {

void HitSparks(ParticleSystem& ps) {
    ps.duration = 0.3f;
    ps.looping = false;
    // All 22 particles come from one burst at time 0; the continuous rate is zero.
    ps.bursts = {{0.0f, 22}};
    ps.emissionRate = 0.0f;
    ps.startLifetime = {0.12f, 0.3f};
    ps.startSpeed = {4.0f, 9.0f};
    ps.startSize = {0.08f, 0.16f};
    ps.startColor = {1.0f, 1.0f, 0.92f, 1.0f};
    ps.startColorB = {1.0f, 0.86f, 0.32f, 1.0f};
    // The last colour has zero alpha, so sparks fade out as they turn from white to orange.
    ps.colorOverLife = {Color::White(), {1.0f, 0.85f, 0.4f, 1.0f}, {1.0f, 0.5f, 0.1f, 0.0f}};
    ps.sizeOverLife = {1.0f, 0.4f};
    ps.gravity = 0.6f;
    ps.drag = 3.0f;
    ps.shape = ParticleEmitShape::Sphere;
    ps.radius = 0.05f;
    ps.look = ParticleLook::Spark;
    ps.additive = true;
    ps.stretch = 0.05f;
}

void BlockRing(ParticleSystem& ps) {
    ps.duration = 0.3f;
    ps.looping = false;
    // Two single rings, the second 0.08 after the first and well inside the 0.3 duration.
    ps.bursts = {{0.0f, 1}, {0.08f, 1}};
    ps.emissionRate = 0.0f;
    // Both ends of the lifetime, speed and size ranges are equal, so the two rings match. With
    // zero speed and radius they stay at the centre, and sizeOverLife alone spreads them.
    ps.startLifetime = {0.3f, 0.3f};
    ps.startSpeed = {0.0f, 0.0f};
    ps.startSize = {0.55f, 0.55f};
    ps.startColor = {0.45f, 0.72f, 1.0f, 1.0f};
    ps.startColorB = {0.6f, 0.85f, 1.0f, 1.0f};
    ps.colorOverLife = {Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    ps.sizeOverLife = {0.3f, 2.2f};
    ps.gravity = 0.0f;
    ps.drag = 0.0f;
    ps.shape = ParticleEmitShape::Sphere;
    ps.radius = 0.0f;
    ps.look = ParticleLook::Ring;
    ps.additive = true;
    ps.stretch = 0.0f;
}

void DustPuff(ParticleSystem& ps) {
    ps.duration = 0.3f;
    ps.looping = false;
    ps.bursts = {{0.0f, 8}};
    ps.emissionRate = 0.0f;
    ps.startLifetime = {0.5f, 0.9f};
    ps.startSpeed = {0.6f, 1.4f};
    ps.startSize = {0.25f, 0.45f};
    ps.startColor = {0.62f, 0.60f, 0.58f, 0.7f};
    ps.startColorB = {0.76f, 0.74f, 0.70f, 0.6f};
    ps.colorOverLife = {{1.0f, 1.0f, 1.0f, 0.9f}, {1.0f, 1.0f, 1.0f, 0.0f}};
    ps.sizeOverLife = {0.6f, 1.8f};
    // Slightly negative, so the dust drifts up instead of falling.
    ps.gravity = -0.02f;
    ps.drag = 2.5f;
    ps.shape = ParticleEmitShape::Circle;
    ps.radius = 0.2f;
    ps.look = ParticleLook::Puff;
    ps.additive = false;
    ps.stretch = 0.0f;
}

void PowerUpGlow(ParticleSystem& ps) {
    ps.duration = 1.0f;
    ps.looping = true;
    // Emptied rather than left alone, since the system may still carry bursts from an earlier
    // preset.
    ps.bursts.clear();
    ps.emissionRate = 30.0f;
    ps.startLifetime = {0.6f, 1.1f};
    ps.startSpeed = {0.4f, 1.2f};
    ps.startSize = {0.12f, 0.28f};
    ps.startColor = {1.0f, 0.55f, 0.1f, 1.0f};
    ps.startColorB = {1.0f, 0.86f, 0.3f, 1.0f};
    // Zero alpha at both ends makes particles fade in as well as out, so a looping glow shows no
    // popping.
    ps.colorOverLife = {{1.0f, 1.0f, 1.0f, 0.0f}, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}};
    ps.sizeOverLife = {0.5f, 1.0f, 0.3f};
    ps.gravity = -0.25f;
    ps.drag = 0.5f;
    ps.shape = ParticleEmitShape::Cone;
    ps.coneAngle = 20.0f;
    ps.radius = 0.45f;
    ps.look = ParticleLook::Dot;
    ps.additive = true;
    ps.stretch = 0.0f;
    // Well above need: 30 a second living at most 1.1 seconds gives about 33 alive at once.
    ps.maxParticles = 120;
}

// Names match exactly, case included. An unknown name returns false and leaves the system
// unchanged.
bool Apply(ParticleSystem& ps, std::string_view name) {
    if (name == "HitSparks") HitSparks(ps);
    else if (name == "BlockRing") BlockRing(ps);
    else if (name == "DustPuff") DustPuff(ps);
    else if (name == "PowerUpGlow") PowerUpGlow(ps);
    else return false;
    return true;
}

}  // namespace engine::ParticlePresets
