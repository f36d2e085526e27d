/*
 * Builds a Bullet box from the edge lengths times the world scale, and reports a new size through
 * ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

RUMBLE_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::Reflect(FieldList<BoxCollider>& f) { f.Inherit<Collider>().Add("size", &BoxCollider::_size); }

void BoxCollider::SetSize(const glm::vec3& s) {
    _size = s;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    // Bullet takes half extents: size 2 at scale 3 gives 3. A negative size counts as positive,
    // and a zero edge becomes 0.0001 so the box keeps some thickness.
    const glm::vec3 half = glm::max(glm::abs(_size) * scale * 0.5f, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps its margin inside the box; a thin box needs a thinner one.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

float BoxCollider::Volume(const glm::vec3& scale) const {
    // Without the minimum used in CreateShape, a flat box has volume 0.
    const glm::vec3 s = glm::abs(_size) * scale;
    return s.x * s.y * s.z;
}

}  // namespace engine
