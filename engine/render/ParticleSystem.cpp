/*
 * Simulates a CPU particle effect and turns its particle list into world-space views for drawing.
 * LateUpdate drives Simulate, which ages, moves and removes the live particles first, then
 * advances the emission clock and adds new ones through Spawn. Emission runs on _playing, _time
 * and _emitCarry, which Play resets, while particles already alive carry on after emission ends.
 * Collect reads the list without changing it, so it can run at any point after the step.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Time.h"

namespace engine {
namespace {

// Particles draw from their own generator so that effects never shift the game's random stream.
uint32_t NextSeed() {
    // One counter serves all systems, so each gets a different starting point in the order they
    // first need one. The low bit is forced on because Rand01 takes 0 as "not seeded yet" and its
    // shifts could never leave 0.
    static uint32_t counter = 0x9E3779B9u;
    counter = counter * 1664525u + 1013904223u;
    return counter | 1u;
}

template <class T>
T EvaluateKeys(const std::vector<T>& keys, float t, const T& fallback) {
    if (keys.empty()) return fallback;
    if (keys.size() == 1) return keys[0];
    // With 3 keys and t = 0.75, x is 1.5, so the result lies halfway between keys 1 and 2.
    const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    // At t = 1, x is the last index; capping i one below it keeps keys[i + 1] in range, and f
    // becomes 1.
    const size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
    const float f = x - static_cast<float>(i);
    if constexpr (std::is_same_v<T, Color>)
        return Color::Lerp(keys[i], keys[i + 1], f);
    else
        return keys[i] + (keys[i + 1] - keys[i]) * f;
}

}  // namespace

void ParticleBurst::Reflect(FieldList<ParticleBurst>& f) {
    f.Add("time", &ParticleBurst::time).Add("count", &ParticleBurst::count);
}

void ParticleSystem::Reflect(FieldList<ParticleSystem>& f) {
    f.Add("duration", &ParticleSystem::duration)
        .Add("looping", &ParticleSystem::looping)
        .Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("startLifetime", &ParticleSystem::startLifetime)
        .Add("startSpeed", &ParticleSystem::startSpeed)
        .Add("startSize", &ParticleSystem::startSize)
        .Add("startColor", &ParticleSystem::startColor)
        .Add("startColorB", &ParticleSystem::startColorB)
        .Add("colorOverLife", &ParticleSystem::colorOverLife)
        .Add("sizeOverLife", &ParticleSystem::sizeOverLife)
        .Add("gravity", &ParticleSystem::gravity)
        .Add("drag", &ParticleSystem::drag)
        .Add("emissionRate", &ParticleSystem::emissionRate)
        .Add("bursts", &ParticleSystem::bursts)
        .Add("shape", &ParticleSystem::shape)
        .Add("radius", &ParticleSystem::radius)
        .Add("coneAngle", &ParticleSystem::coneAngle)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Add("simulationSpace", &ParticleSystem::simulationSpace)
        .Add("simulationSpeed", &ParticleSystem::simulationSpeed)
        .Add("scalingFactor", &ParticleSystem::scalingFactor)
        .Add("look", &ParticleSystem::look)
        .Add("additive", &ParticleSystem::additive)
        .Add("stretch", &ParticleSystem::stretch);
}

void ParticleSystem::OnEnable() {
    // The particle list gets its full size when the effect comes in, not on a later frame.
    ReserveRoom();
    if (playOnAwake) Play();
}

// Sizes the reserve only; Spawn enforces the real limit. With 20 particles per second, a 1 second
// cycle, no bursts and lives up to 2.5 seconds, that is 21 per cycle over 4 cycles, so 84.
// Particles from Emit are not counted. The sum is a double so that large rates are clamped before
// the cast to int.
int ParticleSystem::MostAlive() const {
    const float cycle = std::max(duration, 1e-3f);
    const float life = std::max({0.01f, startLifetime.x, startLifetime.y});
    double perCycle = std::ceil(std::max(0.0f, emissionRate) * cycle) + 1.0;
    for (const ParticleBurst& b : bursts) perCycle += std::max(0, b.count);
    const double cycles = std::ceil(life / cycle) + 1.0;
    return static_cast<int>(std::clamp(perCycle * cycles, 0.0, static_cast<double>(std::max(0, maxParticles))));
}

void ParticleSystem::LateUpdate() {
    // Runs on after emission stops until the last particle dies, then costs nothing.
    if (!_playing && _particles.empty()) return;
    Simulate(Time::deltaTime);
}

// Restarts the cycle from zero, so early bursts fire again, but keeps live particles. Room is
// reserved again because the fields may have changed since OnEnable.
void ParticleSystem::Play() {
    ReserveRoom();
    _playing = true;
    _time = 0.0f;
    _emitCarry = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

bool ParticleSystem::isPlaying() const { return _playing || !_particles.empty(); }

void ParticleSystem::Emit(int count) { Spawn(count); }

// Only the x scale counts, so uneven scaling follows x. The absolute value keeps sizes positive on
// mirrored objects.
float ParticleSystem::EffectiveScale() const {
    return std::abs(transform().lossyScale().x) * scalingFactor;
}

float ParticleSystem::Rand01() {
    if (_rng == 0) _rng = NextSeed();
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result is in [0, 1) and never rounds up to 1.
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Spawn(int count) {
    // maxParticles may have been lowered below the current count, which would make the room
    // negative.
    const int room = std::max(0, maxParticles - static_cast<int>(_particles.size()));
    count = std::min(count, room);
    if (count <= 0) return;
    const float s = EffectiveScale();
    const bool world = simulationSpace == ParticleSpace::World;
    // World particles take the emitter's pose once, here, and stay behind when it moves. Local
    // ones are stored unrotated around zero, and Collect applies the current pose.
    const glm::vec3 origin = world ? transform().position() : glm::vec3(0.0f);
    const glm::quat rot = world ? transform().rotation() : glm::quat(1, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        glm::vec3 dir{0.0f, 1.0f, 0.0f};
        float dist = radius;
        switch (shape) {
            case ParticleEmitShape::Sphere:
            case ParticleEmitShape::Hemisphere: {
                // An even spread along the axis gives an even spread over the sphere's surface;
                // picking the polar angle evenly would crowd the poles.
                const float z = Rand01() * 2.0f - 1.0f;
                const float a = Rand01() * glm::two_pi<float>();
                const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = {r * std::cos(a), z, r * std::sin(a)};
                if (shape == ParticleEmitShape::Hemisphere) dir.y = std::abs(dir.y);
                dist = radius * Rand01();
                break;
            }
            case ParticleEmitShape::Cone: {
                const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
                // Picking the cosine evenly spreads directions evenly over the cone's cap. At 25
                // degrees a draw of 0.5 gives a cosine of about 0.953, or 17.6 degrees off the
                // axis.
                const float cosT = 1.0f - Rand01() * (1.0f - std::cos(maxAngle));
                const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
                const float a = Rand01() * glm::two_pi<float>();
                dir = {sinT * std::cos(a), cosT, sinT * std::sin(a)};
                dist = radius * Rand01();
                break;
            }
            // dist stays at radius, so particles start on the rim and fly outwards.
            case ParticleEmitShape::Circle: {
                const float a = Rand01() * glm::two_pi<float>();
                dir = {std::cos(a), 0.0f, std::sin(a)};
                break;
            }
        }
        Particle p;
        const float speed = glm::mix(startSpeed.x, startSpeed.y, Rand01()) * s;
        p.position = origin + rot * (dir * dist * s);
        p.velocity = rot * (dir * speed);
        p.age = 0.0f;
        // The minimum keeps Collect from dividing by zero.
        p.life = std::max(0.01f, glm::mix(startLifetime.x, startLifetime.y, Rand01()));
        p.size = glm::mix(startSize.x, startSize.y, Rand01()) * s;
        p.color = Color::Lerp(startColor, startColorB, Rand01());
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    const float sdt = std::max(0.0f, dt * simulationSpeed);
    if (sdt <= 0.0f) return;

    // Age and move the live ones first, so this step's new particles start fresh.
    const glm::vec3 g{0.0f, -9.81f * gravity * EffectiveScale(), 0.0f};
    // Drag 2 over 0.1 seconds keeps 0.8 of the velocity. The floor at 0 stops a long step from
    // reversing the motion.
    const float keep = std::max(0.0f, 1.0f - drag * sdt);
    for (Particle& p : _particles) {
        p.age += sdt;
        p.velocity = (p.velocity + g * sdt) * keep;
        p.position += p.velocity * sdt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });

    if (!_playing) return;
    const float cycle = std::max(duration, 1e-3f);
    float t0 = _time;
    float t1 = _time + sdt;
    // The range includes a but not b, so a burst on the border of two steps fires once. The carry
    // saves fractions: 30 per second at 60 steps per second adds 0.5 a step, one particle every
    // second step.
    auto emitBetween = [&](float a, float b) {
        for (const ParticleBurst& burst : bursts)
            if (burst.time >= a && burst.time < b) Spawn(burst.count);
        _emitCarry += emissionRate * (b - a);
        const int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        Spawn(n);
    };
    // A long step may cross several cycles. With a 1 second cycle, _time 0.9 and a step of 1.3, it
    // emits over 0.9 to 1, 0 to 1 and 0 to 0.2.
    while (t1 >= cycle) {
        emitBetween(t0, cycle);
        if (!looping) {
            _playing = false;
            _time = cycle;
            return;
        }
        t1 -= cycle;
        t0 = 0.0f;
    }
    emitBetween(t0, t1);
    _time = t1;
}

void ParticleSystem::Collect(std::vector<View>& out) const {
    const bool local = simulationSpace == ParticleSpace::Local;
    const glm::vec3 origin = local ? transform().position() : glm::vec3(0.0f);
    const glm::quat rot = local ? transform().rotation() : glm::quat(1, 0, 0, 0);
    for (const Particle& p : _particles) {
        const float t = p.age / p.life;
        View v;
        // No scale here: Spawn already applied it to position, speed and size.
        v.position = origin + rot * p.position;
        v.velocity = rot * p.velocity;
        v.size = p.size * EvaluateKeys(sizeOverLife, t, 1.0f);
        const Color k = EvaluateKeys(colorOverLife, t, Color::White());
        v.color = {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
        out.push_back(v);
    }
}

RUMBLE_REGISTER_COMPONENT(ParticleSystem);

}  // namespace engine
