#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// What a ray cast found. Pointers are valid until the end of the frame; keep a Ref to hold on.
struct RaycastHit {
    float distance = 0.0f;        ///< from the ray's origin to the hit point, in metres
    glm::vec3 point{0.0f};        ///< world-space hit point
    glm::vec3 normal{0.0f};       ///< world-space surface normal at the hit point
    Collider* collider = nullptr; ///< the collider the ray struck
    Rigidbody* rigidbody = nullptr;  ///< the body that collider belongs to; null for a static collider
    GameObject* gameObject() const;
};

/// One collider as the simulation sees it, for debug drawing. Sizes are full world sizes.
struct PhysicsDebugShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{0.0f};    ///< box: edge lengths; sphere: diameter on every axis
    float radius = 0.0f;     ///< sphere and capsule
    float height = 0.0f;     ///< capsule: total length, caps included
    int axis = 1;            ///< capsule: 0 x, 1 y, 2 z in its own axes
    int layer = 0;
    bool trigger = false, dynamic = false, kinematic = false, sleeping = false;
    Collider* collider = nullptr;
};

/// The physics world's public face: gravity, queries and the layer collision matrix.
/// The simulation steps once per fixed step of the frame loop (Time::fixedDeltaTime).
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    /// Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);

    /// World gravity in m/s², read at every step. Reset to (0, -9.81, 0) by FrameLoop::Reset.
    static inline glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    /// Enabled colliders (triggers included) on a layer of `mask` that overlap the axis-aligned
    /// box; sorted by creation order, so the same scene gives the same list on every run.
    static std::vector<Collider*> OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents,
                                             uint32_t mask = AllLayers);
    /// As above, appended to `out`: a caller that asks every frame keeps its list's room.
    static void OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, uint32_t mask, std::vector<Collider*>& out);
    /// Closest collider on a layer of `mask` along the ray within `length` metres. Returns false,
    /// leaving `hit` untouched, when nothing is hit. `direction` need not be normalised.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float length, uint32_t mask,
                        RaycastHit& hit);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                        uint32_t mask = DefaultRaycastLayers);

    /// Whether bodies on layers a and b collide (0..31), from the collision matrix.
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// Bits of the layers that layer `layer` collides with.
    static uint32_t GetLayerCollisionMask(int layer);
    /// Replaces the matrix from a resource ("Physics/CollisionMatrix"). On bad data logs the file
    /// and JSON path, keeps the current matrix and returns false.
    static bool LoadCollisionMatrix(std::string_view resourcePath);

    /// Moves bodies to transforms changed since the last step (queries do this themselves).
    static void SyncTransforms();
    /// Every enabled collider's shape and pose, in creation order (debug view of the world).
    static std::vector<PhysicsDebugShape> DebugShapes();
};

}  // namespace engine
