#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// Local axis a capsule's length runs along.
enum class CapsuleDirection { X, Y, Z };

/// A capsule of `radius` whose total length, caps included, is `height`, along `direction`
/// through `center`. A fighter's is radius 0.35, height 1.8, centre (0, 0.9, 0), along Y.
class CapsuleCollider : public Collider {
    RUMBLE_COMPONENT(CapsuleCollider)
public:
    static void Reflect(FieldList<CapsuleCollider>& f);

    float radius() const { return _radius; }
    void SetRadius(float r);
    float height() const { return _height; }
    void SetHeight(float h);
    CapsuleDirection direction() const { return _direction; }
    void SetDirection(CapsuleDirection d);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    float Volume(const glm::vec3& scale) const override;

private:
    // World radius and cylinder length (height without the caps) at a scale.
    void Dimensions(const glm::vec3& scale, float& radius, float& cylinder) const;

    float _radius = 0.5f;
    float _height = 2.0f;
    CapsuleDirection _direction = CapsuleDirection::Y;
};

}  // namespace engine

RUMBLE_ENUM(engine::CapsuleDirection, {engine::CapsuleDirection::X, "X"}, {engine::CapsuleDirection::Y, "Y"},
            {engine::CapsuleDirection::Z, "Z"});
