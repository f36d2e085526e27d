#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class btCollisionShape;

namespace engine {

struct BodyProxy;
class Rigidbody;

/// A world-space axis-aligned box.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
};

/// Base of the collider shapes. A collider belongs to the nearest enabled Rigidbody on its
/// object or above it; with none, it is a static collider that still follows its transform
/// when moved. A trigger collider never collides and sends no contact events, but queries
/// find it. Sizes are scaled by the object's world scale.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    static void Reflect(FieldList<Collider>& f);

    /// Centre of the shape in the object's local space.
    glm::vec3 center() const { return _center; }
    void SetCenter(const glm::vec3& c);
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool on);

    /// The body this collider is part of, or null for a static collider or while inactive.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounds as the physics world sees them (zero-size at the centre while inactive).
    Bounds bounds() const;
    /// Creation order of physics components; queries sort by it.
    uint64_t serial() const { return _serial; }

    void OnEnable() override;
    void OnDisable() override;

    /// Engine internal: a Bullet shape of this collider at the given absolute world scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    /// Engine internal: volume at that scale, to weight the centre of mass of a compound body.
    virtual float Volume(const glm::vec3& scale) const = 0;

protected:
    /// Call from a setter whose change alters the shape.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    glm::vec3 _center{0.0f};
    bool _isTrigger = false;

    uint64_t _serial;
    bool _registered = false;
    bool _live = false;
    BodyProxy* _proxy = nullptr;
    int _childIndex = -1;
};

}  // namespace engine
