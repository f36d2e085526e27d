#pragma once
// Engine-internal: the Bullet world behind Physics, Rigidbody and the colliders. The renderer's
// debug view may read BulletWorld(); game code goes through Physics and the components.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/FrameLoop.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Scene;
class Transform;

/// Creation order shared by colliders and bodies: the stable sort key of queries and contacts.
uint64_t NextPhysicsSerial();

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

/// One shape of a body: a collider and its pose in the body's driver frame (unscaled).
struct ProxyChild {
    Collider* collider = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    uint32_t version = 0;  // collider object's transform version when the pose was taken
    Transform* parent = nullptr;  // collider object's parent then: a change means a new owner
    std::unique_ptr<btCollisionShape> shape;
};

/// One Bullet collision object: a Rigidbody with its colliders, or a lone static or trigger collider.
struct BodyProxy {
    uint64_t serial = 0;             // of the Rigidbody, or of the lone collider
    Rigidbody* rigidbody = nullptr;  // null: static collider or trigger
    Transform* driver = nullptr;     // the transform whose pose the body follows or writes
    Transform* root = nullptr;       // top of the driver's hierarchy, for carried-body checks
    Transform* driverParent = nullptr;
    std::vector<ProxyChild> children;
    std::unique_ptr<btCompoundShape> compound;  // only with several children or a turned one
    std::unique_ptr<btCollisionShape> emptyShape;
    std::unique_ptr<btRigidBody> body;
    glm::vec3 com{0.0f};       // the body's origin in the driver frame: its centre of mass
    glm::quat comRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the body's axes in the driver frame
    glm::vec3 driverScale{1.0f};
    uint32_t driverVersion = 0;
    int layer = 0;
    bool dynamic = false, kinematic = false, trigger = false;
    bool shapeDirty = false;
    bool hasDescendantColliders = false;
    glm::vec3 preStepVelocity{0.0f};

    Collider* ColliderAt(int childIndex) const;
};

/// The simulation: owns the Bullet world and every proxy, keeps proxies in step with the
/// components, steps at each fixed step and delivers contact events.
class PhysicsWorld : public Subsystem {
public:
    static PhysicsWorld& Get();
    /// False once the process is tearing the world down (components dying late skip it).
    static bool Alive();

    btDiscreteDynamicsWorld& BulletWorld() { return *_world; }

    // Component hooks.
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);
    void MarkStructureDirty() { _structureDirty = true; }
    void ColliderShapeChanged(Collider* c);
    void RigidbodyChanged(Rigidbody* rb, bool rebuild);

    /// Brings proxies up to date with components and transforms.
    void Sync();
    void Step(float dt);

    // Queries (Physics forwards here).
    std::vector<Collider*> OverlapBox(const glm::vec3& centre, const glm::vec3& half, uint32_t mask);
    void OverlapBox(const glm::vec3& centre, const glm::vec3& half, uint32_t mask, std::vector<Collider*>& out);
    bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float length, uint32_t mask, struct RaycastHit* hit);
    std::vector<struct PhysicsDebugShape> DebugShapes();

    // Collision matrix.
    uint32_t LayerMaskFor(int layer) const { return _matrix[static_cast<size_t>(layer & 31)]; }
    void SetLayerCollision(int a, int b, bool collide);
    bool LoadMatrix(std::string_view resourcePath);
    /// The game's matrix from resources/Physics/CollisionMatrix.json, kept for FrameLoop::Reset.
    void LoadDataMatrix();
    void RefreshFilters();

    void OnFixedStep() override;
    void OnSceneUnload(Scene& scene) override;
    void OnReset() override;

    ~PhysicsWorld() override;

private:
    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    struct ContactKey {
        uint64_t a, b;  // collider serials, a < b
        bool operator<(const ContactKey& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const ContactKey& o) const { return a == o.a && b == o.b; }
    };
    struct Contact {
        Ref<Collider> a, b;
        glm::vec3 point{0.0f};
        glm::vec3 normalOnB{0.0f};  // points from b towards a
        glm::vec3 velocityA{0.0f}, velocityB{0.0f};
        float distance = 1e9f;
    };
    /// Touching pairs ordered by key (a flat map: kept between steps, it allocates nothing once
    /// it has grown to the battle's size).
    using ContactList = std::vector<std::pair<ContactKey, Contact>>;
    struct ContactEvent {
        bool enter;
        Contact contact;
    };

    void CreateBullet();
    void DestroyBullet();
    void Rebuild();
    Rigidbody* FindOwner(Collider* c) const;
    void BuildProxy(BodyProxy& p, const std::vector<Collider*>& colliders, bool keepMotion);
    void BuildShapes(BodyProxy& p);
    void ConfigureBody(BodyProxy& p, bool inWorld);
    void AddToWorld(BodyProxy& p);
    void RemoveFromWorld(BodyProxy& p);
    void DropProxy(BodyProxy* p);
    void DetachColliders(BodyProxy& p);
    void SyncPose(BodyProxy& p);
    enum class ChildChange { None, Moved, Reshape };
    ChildChange UpdateChildPoses(BodyProxy& p);
    void TakeChildPose(const BodyProxy& p, ProxyChild& ch) const;
    btTransform BodyTransformFromDriver(const BodyProxy& p) const;
    void WriteBack(BodyProxy& p);
    void ApplyPendingForces(BodyProxy& p, float dt);
    void CollectContacts(ContactList& now) const;
    void DeliverContacts();
    void WakeTouching(btCollisionObject* obj);

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    std::vector<Collider*> _colliders;    // registered, in registration order
    std::vector<Rigidbody*> _rigidbodies;
    std::vector<std::unique_ptr<BodyProxy>> _proxies;  // in creation order: Bullet's order too
    ContactList _contacts;     // touching pairs after the last step
    ContactList _contactsNow;  // scratch: the pairs of the step being delivered
    // Scratch of Rebuild, kept for its room.
    struct WantEntry {
        uint64_t body;      // serial of the body: the owning rigidbody's, or the lone collider's
        uint64_t collider;  // the collider's serial (0 for the rigidbody's own entry)
        Rigidbody* rb;
        Collider* c;
    };
    struct WantBody {
        uint64_t serial;
        Rigidbody* rb;
        size_t first, last;  // its colliders in _wantEntries
        bool taken;          // an existing proxy matched it
    };
    // Scratch of the queries.
    std::vector<BodyProxy*> _queryCandidates;
    std::vector<int> _queryChildren;
    btAlignedObjectArray<const btDbvtNode*> _queryStack;
    std::vector<WantEntry> _wantEntries;
    std::vector<WantBody> _wantBodies;
    std::vector<Collider*> _wantColliders;
    std::vector<Collider*> _rebuildColliders;  // RigidbodyChanged's list, kept between calls
    std::array<uint32_t, 32> _matrix{};
    std::array<uint32_t, 32> _dataMatrix{};
    glm::vec3 _appliedGravity{0.0f};
    bool _structureDirty = false;
    bool _stepping = false;
};

}  // namespace engine
