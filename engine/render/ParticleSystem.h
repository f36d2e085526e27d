#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class ParticleSpace { World, Local };
/// Where new particles start and which way they fly (in the system's local axes).
enum class ParticleEmitShape { Sphere, Hemisphere, Cone, Circle };
/// The picture each particle shows (one cell of the shared particle atlas).
enum class ParticleLook { Dot, Ring, Spark, Puff };

/// `count` particles at `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    static void Reflect(FieldList<ParticleBurst>& f);
};

/// A CPU particle effect drawn as camera-facing quads: bursts and a steady rate, random lifetime,
/// speed and size, size and colour over each particle's life, gravity and drag. Simulated every
/// frame in LateUpdate with the game clock times `simulationSpeed`, so slow motion slows it too.
/// Sizes, speeds and the emitter radius scale with the object's world scale times
/// `scalingFactor` (the game's particle scaler changes the object's scale).
class ParticleSystem : public Component {
    RUMBLE_COMPONENT(ParticleSystem)
public:
    float duration = 1.0f;  ///< seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;  ///< plays whenever the component becomes enabled
    glm::vec2 startLifetime{0.4f, 0.8f};  ///< seconds, random in [x, y]
    glm::vec2 startSpeed{1.0f, 3.0f};     ///< metres per second
    glm::vec2 startSize{0.15f, 0.3f};     ///< metres
    Color startColor = Color::White();
    Color startColorB = Color::White();   ///< each particle picks a colour between the two
    /// Multipliers over a particle's life, keys evenly spaced from birth to death.
    std::vector<Color> colorOverLife{Color::White(), Color(1, 1, 1, 0)};
    std::vector<float> sizeOverLife{1.0f, 1.0f};
    float gravity = 0.0f;  ///< times 9.81 m/s² downwards
    float drag = 0.0f;     ///< fraction of speed lost per second
    float emissionRate = 0.0f;  ///< particles per second while the cycle runs
    std::vector<ParticleBurst> bursts;
    ParticleEmitShape shape = ParticleEmitShape::Sphere;
    float radius = 0.1f;      ///< emitter size
    float coneAngle = 25.0f;  ///< degrees around local +y (Cone)
    int maxParticles = 200;
    ParticleSpace simulationSpace = ParticleSpace::World;
    float simulationSpeed = 1.0f;
    float scalingFactor = 1.0f;
    ParticleLook look = ParticleLook::Dot;
    bool additive = true;   ///< adds light (sparks, glows); off: ordinary transparency (dust)
    float stretch = 0.0f;   ///< > 0: quads stretch along their motion by speed * stretch

    static void Reflect(FieldList<ParticleSystem>& f);

    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Still emitting, or particles of it still alive.
    bool isPlaying() const;
    bool isEmitting() const { return _playing; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    /// Room for the most particles the effect can have alive, now: an effect whose object starts
    /// inactive would otherwise get it the first time it comes in, mid-battle.
    void ReserveRoom() { _particles.reserve(static_cast<size_t>(MostAlive())); }
    float time() const { return _time; }

    /// Advances the effect by `dt` game seconds (before simulationSpeed). LateUpdate calls it.
    void Simulate(float dt);

    /// One live particle as it should be drawn, in world space.
    struct View {
        glm::vec3 position;
        glm::vec3 velocity;
        float size;
        Color color;
    };
    /// Appends every live particle, in world space.
    void Collect(std::vector<View>& out) const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Particle {
        glm::vec3 position;  // world or local, by simulationSpace
        glm::vec3 velocity;
        float age;
        float life;
        float size;
        Color color;
    };
    /// The most particles the emitter can have alive at once (bursts and rate over the
    /// longest life, and one cycle more for a restart), at most maxParticles.
    int MostAlive() const;
    float EffectiveScale() const;
    float Rand01();
    void Spawn(int count);

    std::vector<Particle> _particles;
    bool _playing = false;
    float _time = 0.0f;  // seconds into the current cycle
    float _emitCarry = 0.0f;
    uint32_t _rng = 0;
};

}  // namespace engine

RUMBLE_ENUM(engine::ParticleSpace, {engine::ParticleSpace::World, "World"}, {engine::ParticleSpace::Local, "Local"});
RUMBLE_ENUM(engine::ParticleEmitShape, {engine::ParticleEmitShape::Sphere, "Sphere"},
            {engine::ParticleEmitShape::Hemisphere, "Hemisphere"}, {engine::ParticleEmitShape::Cone, "Cone"},
            {engine::ParticleEmitShape::Circle, "Circle"});
RUMBLE_ENUM(engine::ParticleLook, {engine::ParticleLook::Dot, "Dot"}, {engine::ParticleLook::Ring, "Ring"},
            {engine::ParticleLook::Spark, "Spark"}, {engine::ParticleLook::Puff, "Puff"});
