/*
 * Turns radius, height and axis into a Bullet capsule and its volume. Both go through Dimensions,
 * so shape and weight agree at any scale, and each setter reports its change through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

RUMBLE_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::Reflect(FieldList<CapsuleCollider>& f) {
    f.Inherit<Collider>()
        .Add("radius", &CapsuleCollider::_radius)
        .Add("height", &CapsuleCollider::_height)
        .Add("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetRadius(float r) {
    _radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    _height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection d) {
    _direction = d;
    ShapeChanged();
}

void CapsuleCollider::Dimensions(const glm::vec3& scale, float& radius, float& cylinder) const {
    // Indexes `scale`, so the enum must keep the order X, Y, Z.
    const int axis = static_cast<int>(_direction);
    // A capsule stays round, so the larger scale across the axis wins: along Y at scale (2, 1, 3),
    // radius 0.5 becomes 1.5.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    radius = std::max(std::abs(_radius) * across, 1e-4f);
    // Both caps come off the height. Height 2 in that example gives 2 - 3, raised to 0, which
    // leaves a sphere.
    cylinder = std::max(std::abs(_height) * scale[axis] - 2.0f * radius, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
    float r, cyl;
    Dimensions(scale, r, cyl);
    switch (_direction) {
        case CapsuleDirection::X: return std::make_unique<btCapsuleShapeX>(r, cyl);
        case CapsuleDirection::Z: return std::make_unique<btCapsuleShapeZ>(r, cyl);
        // Bullet's plain capsule already runs along Y.
        case CapsuleDirection::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, cyl);
}

float CapsuleCollider::Volume(const glm::vec3& scale) const {
    float r, cyl;
    Dimensions(scale, r, cyl);
    // The two caps make one full sphere, added to the cylinder with pi r² taken out of both.
    return glm::pi<float>() * r * r * (cyl + 4.0f / 3.0f * r);
}

}  // namespace engine
