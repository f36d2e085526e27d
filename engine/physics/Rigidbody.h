#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

struct BodyProxy;

/// How AddForce and AddTorque treat their argument.
enum class ForceMode {
    Force,           ///< newtons, acting over the next step: Δv = f × fixedDeltaTime / mass
    Acceleration,    ///< m/s², acting over the next step, mass ignored: Δv = a × fixedDeltaTime
    Impulse,         ///< N·s, at once: Δv = f / mass
    VelocityChange,  ///< m/s, at once, mass ignored: Δv = f
};

/// Bits of Rigidbody::constraints(): axes the simulation may not move or turn the body along
/// (0: free). RigidbodyConstraints::FreezeRotation keeps a fighter upright.
struct RigidbodyConstraints {
    enum : uint32_t {
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

/// Puts its object under the simulation. The colliders on this object and on descendants that
/// have no body of their own make up its shape. A dynamic body writes its pose to the transform
/// after every step; moving the transform teleports the body (keeping its velocity). A
/// kinematic body follows its transform (also when a parent such as a hand bone moves it),
/// is not moved by forces or gravity, pushes nothing and still reports contacts.
class Rigidbody : public Component {
    RUMBLE_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;
    static void Reflect(FieldList<Rigidbody>& f);

    float mass() const { return _mass; }
    void SetMass(float kilograms);
    /// Linear drag: every step the velocity is multiplied by 1 / (1 + drag × fixedDeltaTime).
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return _isKinematic; }
    /// Switching either way starts the body at rest.
    void SetIsKinematic(bool on);

    /// Spin limit in rad/s, applied every step (a negative value: no limit).
    float maxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond) { _maxAngularVelocity = radiansPerSecond; }

    /// True when all three rotation axes are locked.
    bool freezeRotation() const;
    void SetFreezeRotation(bool on);
    uint32_t constraints() const;
    void SetConstraints(uint32_t bits);

    /// World-space velocity of the centre of mass, m/s.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    /// World-space angular velocity, rad/s.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    /// Adds a force at the centre of mass. Force and Acceleration act during the next step
    /// (so Force f for one step changes the velocity by f × fixedDeltaTime / mass); Impulse and
    /// VelocityChange change the velocity at once. Ignored by kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// World-space torque, same modes (Impulse: Δω = I⁻¹ × t).
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// World-space centre of mass.
    glm::vec3 worldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void PropertiesChanged(bool rebuild);

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    float _maxAngularVelocity = 7.0f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _freezeRotation = false;
    bool _freezeRotationX = false, _freezeRotationY = false, _freezeRotationZ = false;
    bool _freezePositionX = false, _freezePositionY = false, _freezePositionZ = false;

    // Kept here while no body exists, and handed over when it is made.
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    // Continuous forces and torques of the coming step, in newtons (cleared after each step).
    glm::vec3 _force{0.0f};
    glm::vec3 _torque{0.0f};

    uint64_t _serial;
    bool _registered = false;
    bool _live = false;
    BodyProxy* _proxy = nullptr;
};

}  // namespace engine
