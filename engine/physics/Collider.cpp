/*
 * Passes a collider's changes to the physics world and reads its body and bounds back. OnEnable
 * registers it, setters report through ShapeChanged, and the two getters call Sync before they
 * read the proxy. The proxy, child index and registered flag are only read here; PhysicsWorld is a
 * friend and has access to them.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Collider::Reflect(FieldList<Collider>& f) {
    f.Add("center", &Collider::_center).Add("isTrigger", &Collider::_isTrigger);
}

Collider::Collider() : _serial(NextPhysicsSerial()) {}

Collider::~Collider() {
    // A collider can outlive the world, so Get is called only while it is alive.
    if (_registered && PhysicsWorld::Alive()) PhysicsWorld::Get().Unregister(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(this); }

void Collider::OnDisable() {
    // Does not unregister; the destructor does that if the collider is still registered.
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().MarkStructureDirty();
}

void Collider::ShapeChanged() {
    // Before registration a setter only stores its value.
    if (_registered && PhysicsWorld::Alive()) PhysicsWorld::Get().ColliderShapeChanged(this);
}

void Collider::SetCenter(const glm::vec3& c) {
    _center = c;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool on) {
    if (_isTrigger == on) return;
    _isTrigger = on;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (_registered && PhysicsWorld::Alive()) PhysicsWorld::Get().Sync();
    return _proxy ? _proxy->rigidbody : nullptr;
}

Bounds Collider::bounds() const {
    if (_registered && PhysicsWorld::Alive()) PhysicsWorld::Get().Sync();
    if (!_proxy || !_proxy->body || _childIndex < 0) {
        const glm::vec3 p = transform().TransformPoint(_center);
        return {p, p};
    }
    const BodyProxy& p = *_proxy;
    btTransform t = p.body->getWorldTransform();
    const btCollisionShape* shape = p.body->getCollisionShape();
    // A compound's shape spans all its colliders, so this one's child shape is measured, with its
    // pose in the body turned into a world pose.
    if (p.compound) {
        t = t * p.compound->getChildTransform(_childIndex);
        shape = p.compound->getChildShape(_childIndex);
    }
    btVector3 lo, hi;
    shape->getAabb(t, lo, hi);
    return {ToGlm(lo), ToGlm(hi)};
}

}  // namespace engine
