#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (full edge lengths) around `center`, turned with its object.
class BoxCollider : public Collider {
    RUMBLE_COMPONENT(BoxCollider)
public:
    static void Reflect(FieldList<BoxCollider>& f);

    glm::vec3 size() const { return _size; }
    void SetSize(const glm::vec3& s);

    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    float Volume(const glm::vec3& scale) const override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace engine
