/*
 * Keeps a body's settings and sends motion calls either to its live Bullet body or to fields on
 * the component. While there is a dynamic proxy, velocity changes go straight to Bullet and wake
 * the body; without one they wait in _velocity and _angularVelocity. Continuous forces and torques
 * add up in _force and _torque instead. Setters that alter mass, gravity, constraints or the
 * kinematic state report to PhysicsWorld through PropertiesChanged. Enabling registers the
 * component with the world, and destruction unregisters it.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

RUMBLE_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::Reflect(FieldList<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::_mass)
        .Add("drag", &Rigidbody::_drag)
        .Add("angularDrag", &Rigidbody::_angularDrag)
        .Add("maxAngularVelocity", &Rigidbody::_maxAngularVelocity)
        .Add("useGravity", &Rigidbody::_useGravity)
        .Add("isKinematic", &Rigidbody::_isKinematic)
        .Add("freezeRotation", &Rigidbody::_freezeRotation)
        .Add("freezeRotationX", &Rigidbody::_freezeRotationX)
        .Add("freezeRotationY", &Rigidbody::_freezeRotationY)
        .Add("freezeRotationZ", &Rigidbody::_freezeRotationZ)
        .Add("freezePositionX", &Rigidbody::_freezePositionX)
        .Add("freezePositionY", &Rigidbody::_freezePositionY)
        .Add("freezePositionZ", &Rigidbody::_freezePositionZ);
}

Rigidbody::Rigidbody() : _serial(NextPhysicsSerial()) {}

Rigidbody::~Rigidbody() {
    // Alive() is asked first because the component may be destroyed after the world has gone.
    if (_registered && PhysicsWorld::Alive()) PhysicsWorld::Get().Unregister(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(this); }

// Does not unregister: the world is only told that its structure is out of date, and the
// destructor does the removal.
void Rigidbody::OnDisable() {
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().MarkStructureDirty();
}

// Does nothing for a component that is not registered; the changed field simply stays stored. Only
// SetIsKinematic passes rebuild as true.
void Rigidbody::PropertiesChanged(bool rebuild) {
    if (_registered && PhysicsWorld::Alive()) PhysicsWorld::Get().RigidbodyChanged(this, rebuild);
}

void Rigidbody::SetMass(float kilograms) {
    // The floor keeps the mass above zero, which AddForce needs when it divides an impulse by it.
    _mass = std::max(kilograms, 1e-4f);
    PropertiesChanged(false);
}

void Rigidbody::SetDrag(float d) { _drag = std::max(d, 0.0f); }
void Rigidbody::SetAngularDrag(float d) { _angularDrag = std::max(d, 0.0f); }

void Rigidbody::SetUseGravity(bool on) {
    if (_useGravity == on) return;
    _useGravity = on;
    PropertiesChanged(false);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (_isKinematic == on) return;
    _isKinematic = on;
    // Speeds and forces gathered in the old mode are dropped before the rebuild, so they do not
    // carry over into the new one. Setting the same value returns earlier and keeps them.
    _velocity = _angularVelocity = glm::vec3(0.0f);
    _force = _torque = glm::vec3(0.0f);
    PropertiesChanged(true);
}

// Compares with the full mask, so one or two frozen axes are not enough, while three frozen one by
// one count the same as the single flag.
bool Rigidbody::freezeRotation() const { return (constraints() & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation; }

void Rigidbody::SetFreezeRotation(bool on) {
    _freezeRotation = on;
    // Switching off also clears the single axes, or constraints() would still report them as
    // frozen. Switching on leaves them alone.
    if (!on) _freezeRotationX = _freezeRotationY = _freezeRotationZ = false;
    PropertiesChanged(false);
}

// Merges the overall rotation flag with the per-axis ones; code that needs to know what is frozen
// should ask here and not read a single field.
uint32_t Rigidbody::constraints() const {
    uint32_t bits = 0;
    if (_freezePositionX) bits |= RigidbodyConstraints::FreezePositionX;
    if (_freezePositionY) bits |= RigidbodyConstraints::FreezePositionY;
    if (_freezePositionZ) bits |= RigidbodyConstraints::FreezePositionZ;
    if (_freezeRotation || _freezeRotationX) bits |= RigidbodyConstraints::FreezeRotationX;
    if (_freezeRotation || _freezeRotationY) bits |= RigidbodyConstraints::FreezeRotationY;
    if (_freezeRotation || _freezeRotationZ) bits |= RigidbodyConstraints::FreezeRotationZ;
    return bits;
}

void Rigidbody::SetConstraints(uint32_t bits) {
    // Must be cleared, since constraints() combines it with every rotation axis: left on, a
    // request for X alone would still freeze Y and Z.
    _freezeRotation = false;
    _freezePositionX = bits & RigidbodyConstraints::FreezePositionX;
    _freezePositionY = bits & RigidbodyConstraints::FreezePositionY;
    _freezePositionZ = bits & RigidbodyConstraints::FreezePositionZ;
    _freezeRotationX = bits & RigidbodyConstraints::FreezeRotationX;
    _freezeRotationY = bits & RigidbodyConstraints::FreezeRotationY;
    _freezeRotationZ = bits & RigidbodyConstraints::FreezeRotationZ;
    PropertiesChanged(false);
}

// Reads the live body when there is one, as the solver changes its speed during a step; the stored
// field serves only while no such body exists.
glm::vec3 Rigidbody::velocity() const {
    if (_proxy && _proxy->body && !_proxy->trigger && (_proxy->dynamic || _proxy->kinematic))
        return ToGlm(_proxy->body->getLinearVelocity());
    return _isKinematic ? glm::vec3(0.0f) : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (_isKinematic) return;  // a kinematic body's velocity comes from its motion
    if (_proxy && _proxy->dynamic) {
        _proxy->body->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so a new velocity would have no effect without
        // waking it.
        _proxy->body->activate(true);
    } else {
        _velocity = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (_proxy && _proxy->body && (_proxy->dynamic || _proxy->kinematic)) return ToGlm(_proxy->body->getAngularVelocity());
    return _isKinematic ? glm::vec3(0.0f) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (_isKinematic) return;
    if (_proxy && _proxy->dynamic) {
        _proxy->body->setAngularVelocity(ToBt(w));
        _proxy->body->activate(true);
    } else {
        _angularVelocity = w;
    }
}

// Force and Acceleration add up in _force, while Impulse and VelocityChange alter the velocity at
// once. With mass 2, an impulse of 10 adds 5 to the speed, and an acceleration of 3 is stored as a
// force of 6.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (_isKinematic) return;
    const uint32_t bits = constraints();
    // One factor per axis, 0 where the position is frozen, so the instant modes add no speed
    // there.
    const glm::vec3 axes(bits & RigidbodyConstraints::FreezePositionX ? 0.0f : 1.0f, bits & RigidbodyConstraints::FreezePositionY ? 0.0f : 1.0f,
                         bits & RigidbodyConstraints::FreezePositionZ ? 0.0f : 1.0f);
    switch (mode) {
        case ForceMode::Force: _force += force; return;
        case ForceMode::Acceleration: _force += force * _mass; return;
        case ForceMode::Impulse: SetVelocity(velocity() + force * axes / _mass); return;
        case ForceMode::VelocityChange: SetVelocity(velocity() + force * axes); return;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (_isKinematic) return;
    // Falls back to 0.02 s so the division for a stored impulse below never has a zero step.
    const float dt = Time::fixedDeltaTime > 0.0f ? Time::fixedDeltaTime : 0.02f;
    switch (mode) {
        case ForceMode::Force: _torque += torque; return;
        case ForceMode::Impulse:
            if (_proxy && _proxy->dynamic) {
                _proxy->body->applyTorqueImpulse(ToBt(torque));
                _proxy->body->activate(true);
            } else {
                // An impulse of 1 with a step of 0.02 is stored as a torque of 50.
                _torque += torque / dt;  // the same turn, spread over the coming step
            }
            return;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            const uint32_t bits = constraints();
            const glm::vec3 axes(bits & RigidbodyConstraints::FreezeRotationX ? 0.0f : 1.0f, bits & RigidbodyConstraints::FreezeRotationY ? 0.0f : 1.0f,
                                 bits & RigidbodyConstraints::FreezeRotationZ ? 0.0f : 1.0f);
            // Both modes change the spin directly, whatever the body's inertia. An acceleration of
            // 10 over a step of 0.02 adds 0.2, while a velocity change of 10 adds all 10.
            const glm::vec3 dw = torque * axes * (mode == ForceMode::Acceleration ? dt : 1.0f);
            SetAngularVelocity(angularVelocity() + dw);
            return;
        }
    }
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    // Bullet keeps a body's origin at its centre of mass, so no offset is needed; without a body
    // the object's position stands in.
    if (_proxy && _proxy->body) return ToGlm(_proxy->body->getWorldTransform().getOrigin());
    return transform().position();
}

bool Rigidbody::IsSleeping() const { return _proxy && _proxy->dynamic && !_proxy->body->isActive(); }

void Rigidbody::WakeUp() {
    if (_proxy && _proxy->dynamic) _proxy->body->activate(true);
}

void Rigidbody::Sleep() {
    if (!_proxy || !_proxy->dynamic) return;
    // The speeds are cleared first, so the body does not resume its old motion when something
    // wakes it.
    _proxy->body->setLinearVelocity(btVector3(0, 0, 0));
    _proxy->body->setAngularVelocity(btVector3(0, 0, 0));
    _proxy->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
