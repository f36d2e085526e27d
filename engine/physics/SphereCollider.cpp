/*
 * Turns the reflected radius and the object's scale into a Bullet sphere and its volume; the
 * largest scale axis applies to both, so radius 0.5 at scale (1, 2, 3) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

RUMBLE_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::Reflect(FieldList<SphereCollider>& f) { f.Inherit<Collider>().Add("radius", &SphereCollider::_radius); }

void SphereCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    // A zero radius still gets a tiny ball of 1e-4, while Volume returns 0 for it.
    const float r = std::max(std::abs(_radius) * std::max({scale.x, scale.y, scale.z}), 1e-4f);
    return std::make_unique<btSphereShape>(r);
}

float SphereCollider::Volume(const glm::vec3& scale) const {
    const float r = std::abs(_radius) * std::max({scale.x, scale.y, scale.z});
    return 4.0f / 3.0f * glm::pi<float>() * r * r * r;
}

}  // namespace engine
