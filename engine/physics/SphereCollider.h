#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A ball of `radius` around `center`; scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
    RUMBLE_COMPONENT(SphereCollider)
public:
    static void Reflect(FieldList<SphereCollider>& f);

    float radius() const { return _radius; }
    void SetRadius(float r);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    float Volume(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
