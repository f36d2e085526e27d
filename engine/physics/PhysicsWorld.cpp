#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

constinit bool g_alive = false;

// Bullet's memory: freed blocks are kept by size class (multiples of 16 bytes up to 2 KiB) and
// handed out again, so that a body rebuilt when a weapon is picked up or thrown (its shapes,
// rigid body, broadphase proxy and tree nodes) and the pair arrays growing back to a size they
// had take nothing from the heap. Bigger blocks go straight to the heap. Blocks come from
// operator new. Under the address sanitizer every block is its own allocation, so that a use
// after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define RUMBLE_PHYSICS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUMBLE_PHYSICS_ASAN 1
#endif
#endif
#ifndef RUMBLE_PHYSICS_ASAN
constexpr std::size_t kBlockGrain = 16;
constexpr std::size_t kBlockClasses = 128;
constexpr std::size_t kHeader = 16;  // the size class, keeping the block 16-byte aligned

struct BlockPool {
    std::mutex lock;  // Bullet runs on the game's thread; the lock is for anything else
    void* free[kBlockClasses + 1] = {};
    std::size_t out[kBlockClasses + 1] = {};  // blocks of each class handed out now
};
constexpr std::size_t kSmallClasses = 32;    // up to 512 bytes
constexpr std::size_t kStockedClasses = 64;  // up to 1 KiB

// `count` new blocks of class `cls` onto its free list.
void Stock(BlockPool& pool, std::size_t cls, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        void* f = static_cast<unsigned char*>(::operator new(kHeader + cls * kBlockGrain)) + kHeader;
        *static_cast<void**>(f) = pool.free[cls];
        pool.free[cls] = f;
    }
}

BlockPool* MakeBlocks() {
    // The pool starts with eight blocks of each class up to 512 bytes and two of each up to
    // 1 KiB (about 125 kB in all), so that a rare query or step (a hit check on a fighter lying
    // down, a pile-up) finds the scratch blocks Bullet makes for it.
    auto* pool = new BlockPool;
    for (std::size_t cls = 1; cls <= kStockedClasses; ++cls) Stock(*pool, cls, cls <= kSmallClasses ? 8 : 2);
    return pool;
}
BlockPool& Blocks() {
    static BlockPool* pool = MakeBlocks();  // never torn down: Bullet frees during exit too
    return *pool;
}

void* BulletTake(std::size_t n) {
    const std::size_t cls = std::max<std::size_t>(1, (n + kBlockGrain - 1) / kBlockGrain);
    unsigned char* block = nullptr;
    if (cls <= kBlockClasses) {
        BlockPool& pool = Blocks();
        std::lock_guard guard(pool.lock);
        // A class that runs dry takes three blocks and a quarter of what it has out in one go,
        // so that the working set's peaks are met in the first moments of a battle, not one
        // block at a time whenever a busy frame goes past the last peak.
        if (!pool.free[cls]) Stock(pool, cls, 3 + pool.out[cls] / 4);
        if (void* f = pool.free[cls]) {
            pool.free[cls] = *static_cast<void**>(f);
            block = static_cast<unsigned char*>(f) - kHeader;
        }
        ++pool.out[cls];
    }
    if (!block) block = static_cast<unsigned char*>(::operator new(kHeader + (cls <= kBlockClasses ? cls * kBlockGrain : n)));
    *reinterpret_cast<std::size_t*>(block) = cls;
    return block + kHeader;
}

void BulletGive(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    const std::size_t cls = *reinterpret_cast<std::size_t*>(block);
    if (cls > kBlockClasses) {
        ::operator delete(block);
        return;
    }
    BlockPool& pool = Blocks();
    std::lock_guard guard(pool.lock);
    *static_cast<void**>(p) = pool.free[cls];
    pool.free[cls] = p;
    --pool.out[cls];
}

// Installed before main, ahead of anything Bullet allocates.
[[maybe_unused]] const bool g_bulletPool = (btAlignedAllocSetCustom(BulletTake, BulletGive), true);
#endif
constinit uint64_t g_serial = 0;

// Bullet multiplies the two bodies' frictions; 0.6 between any two surfaces takes √0.6 each.
constexpr float kFriction = 0.7745967f;
// Below these a body may fall asleep (Bullet's 0.8 m/s stops slow slides short).
constexpr float kSleepLinear = 0.1f, kSleepAngular = 0.1f;
constexpr float kPoseEpsilon = 1e-5f;
constexpr std::size_t kContactRoom = 256;
const glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

BodyProxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<BodyProxy*>(o->getUserPointer()) : nullptr; }

// Pairs that never interact: triggers, two bodies that nothing moves, and a body carried in
// another's hierarchy (a weapon in a hand) with its carrier.
bool ShouldPair(const BodyProxy& a, const BodyProxy& b) {
    if (a.trigger || b.trigger) return false;
    if (!a.dynamic && !b.dynamic) return false;
    if (a.root == b.root && (a.driver->IsChildOf(b.driver) || b.driver->IsChildOf(a.driver))) return false;
    return true;
}

class LayerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const BodyProxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodyProxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return ShouldPair(*a, *b);
    }
};

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(kPoseEpsilon))); }
bool Near(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) >= 1.0f - kPoseEpsilon; }

}  // namespace

uint64_t NextPhysicsSerial() { return ++g_serial; }

Collider* BodyProxy::ColliderAt(int childIndex) const {
    if (children.size() == 1) return children[0].collider;
    if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<size_t>(childIndex)].collider;
}

// ------------------------------------------------------------------ lifetime

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld world;
    return world;
}

bool PhysicsWorld::Alive() { return g_alive; }

PhysicsWorld::PhysicsWorld() {
    // Room for a crowded street's touching pairs (a battle has a few dozen), so that a busy step
    // does not grow the lists.
    _contacts.reserve(kContactRoom);
    _contactsNow.reserve(kContactRoom);
    CreateBullet();
    LoadDataMatrix();
    g_alive = true;
    FrameLoop::AddSubsystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Process exit: components that die after us must not call back in.
    g_alive = false;
    for (auto& p : _proxies) {
        DetachColliders(*p);
        if (p->rigidbody) p->rigidbody->_proxy = nullptr;
        RemoveFromWorld(*p);
    }
    _proxies.clear();
    for (Collider* c : _colliders) c->_registered = false;
    for (Rigidbody* rb : _rigidbodies) rb->_registered = false;
    DestroyBullet();
}

void PhysicsWorld::CreateBullet() {
    // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (4.4 MB,
    // resident from the start); a battle has a few dozen touching pairs. Past the pool Bullet
    // allocates, so a crowd still works.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _filter = std::make_unique<LayerFilter>();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    // Bodies that rest keep their boxes; whatever moves them updates the box itself.
    _world->setForceUpdateAllAabbs(false);
    _appliedGravity = Physics::gravity;
    _world->setGravity(ToBt(_appliedGravity));
}

void PhysicsWorld::DestroyBullet() {
    _world.reset();
    _solver.reset();
    _broadphase.reset();
    _filter.reset();
    _dispatcher.reset();
    _config.reset();
}

void PhysicsWorld::OnReset() {
    for (auto& p : _proxies) {
        DetachColliders(*p);
        if (p->rigidbody) p->rigidbody->_proxy = nullptr;
        RemoveFromWorld(*p);
    }
    _proxies.clear();
    _contacts.clear();
    DestroyBullet();
    Physics::gravity = kDefaultGravity;
    CreateBullet();
    _matrix = _dataMatrix;  // what a test changed goes; the data is not read again
    for (Rigidbody* rb : _rigidbodies) {
        rb->_force = rb->_torque = glm::vec3(0.0f);
        rb->_live = false;
    }
    for (Collider* c : _colliders) c->_live = false;
    _structureDirty = true;
}

void PhysicsWorld::OnSceneUnload(Scene& scene) {
    // The scene's objects are about to go: forget their contacts without exit events.
    std::erase_if(_contacts, [&scene](const auto& entry) {
        const Collider* a = entry.second.a.get();
        const Collider* b = entry.second.b.get();
        return !a || !b || a->gameObject().scene() == &scene || b->gameObject().scene() == &scene;
    });
}

// ------------------------------------------------------------------ registration

void PhysicsWorld::Register(Collider* c) {
    if (c->_registered) return;
    c->_registered = true;
    _colliders.push_back(c);
    _structureDirty = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    if (!c->_registered) return;
    c->_registered = false;
    std::erase(_colliders, c);
    if (c->_proxy) DropProxy(c->_proxy);
    std::erase_if(_contacts, [c](const auto& entry) { return entry.first.a == c->_serial || entry.first.b == c->_serial; });
    _structureDirty = true;
}

void PhysicsWorld::Register(Rigidbody* rb) {
    if (rb->_registered) return;
    rb->_registered = true;
    _rigidbodies.push_back(rb);
    _structureDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    if (!rb->_registered) return;
    rb->_registered = false;
    std::erase(_rigidbodies, rb);
    if (rb->_proxy) DropProxy(rb->_proxy);
    _structureDirty = true;
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
    if (c->_proxy) c->_proxy->shapeDirty = true;
    _structureDirty = true;
}

void PhysicsWorld::RigidbodyChanged(Rigidbody* rb, bool rebuild) {
    BodyProxy* p = rb->_proxy;
    if (!p) return;  // taken up when the body is made
    if (rebuild) {
        std::vector<Collider*>& colliders = _rebuildColliders;
        colliders.clear();
        for (auto& ch : p->children) colliders.push_back(ch.collider);
        rb->_velocity = rb->_angularVelocity = glm::vec3(0.0f);
        BuildProxy(*p, colliders, false);
    } else if (p->dynamic) {
        ConfigureBody(*p, true);
    }
}

// ------------------------------------------------------------------ structure

Rigidbody* PhysicsWorld::FindOwner(Collider* c) const {
    for (Transform* t = &c->transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* rb = comp->IsDestroyed() ? nullptr : dynamic_cast<Rigidbody*>(comp.get()); rb && rb->_registered && rb->_live)
                return rb;
    return nullptr;
}

void PhysicsWorld::Rebuild() {
    _structureDirty = false;
    // What each body should be: a live rigidbody with the colliders it owns, or a collider of
    // its own. Keyed by serial, never by address: Bullet sees bodies in the same order on every
    // run. Flat lists kept between rebuilds: sorted by body, then by collider.
    std::vector<WantEntry>& entries = _wantEntries;
    entries.clear();
    for (Rigidbody* rb : _rigidbodies) {
        rb->_live = rb->isActiveAndEnabled();
        if (rb->_live) entries.push_back({rb->_serial, 0, rb, nullptr});
    }
    for (Collider* c : _colliders) {
        c->_live = c->isActiveAndEnabled();
        if (!c->_live) continue;
        Rigidbody* owner = c->isTrigger() ? nullptr : FindOwner(c);
        entries.push_back({owner ? owner->_serial : c->_serial, c->_serial, nullptr, c});
    }
    std::sort(entries.begin(), entries.end(), [](const WantEntry& x, const WantEntry& y) {
        if (x.body != y.body) return x.body < y.body;
        if ((x.c != nullptr) != (y.c != nullptr)) return x.c == nullptr;  // the rigidbody first
        return x.collider < y.collider;
    });
    std::vector<WantBody>& bodies = _wantBodies;
    bodies.clear();
    for (size_t i = 0; i < entries.size();) {
        WantBody w{entries[i].body, nullptr, i, i, false};
        for (; i < entries.size() && entries[i].body == w.serial; ++i) {
            if (entries[i].rb) w.rb = entries[i].rb;
            if (entries[i].c) {
                if (w.first == w.last) w.first = i;
                w.last = i + 1;
            }
        }
        if (w.first == w.last) w.first = w.last = i;  // a rigidbody without colliders
        bodies.push_back(w);
    }
    auto collidersOf = [this, &entries](const WantBody& w) -> const std::vector<Collider*>& {
        _wantColliders.clear();
        for (size_t k = w.first; k < w.last; ++k) _wantColliders.push_back(entries[k].c);
        return _wantColliders;
    };
    auto find = [&bodies](uint64_t serial) {
        auto it = std::lower_bound(bodies.begin(), bodies.end(), serial, [](const WantBody& w, uint64_t s) { return w.serial < s; });
        return it != bodies.end() && it->serial == serial && !it->taken ? it : bodies.end();
    };

    for (size_t i = 0; i < _proxies.size();) {
        BodyProxy& p = *_proxies[i];
        auto it = find(p.serial);
        if (it == bodies.end() || it->rb != p.rigidbody) {
            DropProxy(&p);  // erases _proxies[i]
            continue;
        }
        const size_t count = it->last - it->first;
        bool same = !p.shapeDirty && p.children.size() == count;
        for (size_t k = 0; same && k < count; ++k) same = p.children[k].collider == entries[it->first + k].c;
        if (p.rigidbody && p.kinematic != p.rigidbody->_isKinematic) same = false;
        if (!same) BuildProxy(p, collidersOf(*it), true);
        it->taken = true;
        ++i;
    }
    for (const WantBody& w : bodies) {
        if (w.taken) continue;
        auto p = std::make_unique<BodyProxy>();
        p->serial = w.serial;
        p->rigidbody = w.rb;
        BodyProxy& ref = *p;
        _proxies.push_back(std::move(p));
        BuildProxy(ref, collidersOf(w), true);
    }
}

void PhysicsWorld::DetachColliders(BodyProxy& p) {
    for (auto& ch : p.children)
        if (ch.collider && ch.collider->_proxy == &p) {
            ch.collider->_proxy = nullptr;
            ch.collider->_childIndex = -1;
        }
}

void PhysicsWorld::DropProxy(BodyProxy* p) {
    if (p->rigidbody && p->body && p->dynamic) {
        p->rigidbody->_velocity = ToGlm(p->body->getLinearVelocity());
        p->rigidbody->_angularVelocity = ToGlm(p->body->getAngularVelocity());
    }
    if (p->rigidbody) p->rigidbody->_proxy = nullptr;
    DetachColliders(*p);
    RemoveFromWorld(*p);
    auto it = std::find_if(_proxies.begin(), _proxies.end(), [p](auto& x) { return x.get() == p; });
    if (it != _proxies.end()) _proxies.erase(it);
    _structureDirty = true;
}

void PhysicsWorld::TakeChildPose(const BodyProxy& p, ProxyChild& ch) const {
    const Transform& d = *p.driver;
    const Transform& ct = ch.collider->transform();
    const glm::quat inv = glm::inverse(d.rotation());
    ch.position = inv * (ct.TransformPoint(ch.collider->center()) - d.position());
    ch.rotation = glm::normalize(inv * ct.rotation());
    ch.scale = glm::abs(ct.lossyScale());
    ch.version = ct.version();
    ch.parent = ct.parent();
}

void PhysicsWorld::BuildShapes(BodyProxy& p) {
    p.compound.reset();
    p.emptyShape.reset();
    p.hasDescendantColliders = false;
    float volume = 0.0f;
    glm::vec3 weighted(0.0f);
    for (auto& ch : p.children) {
        ch.shape = ch.collider->CreateShape(ch.scale);
        const float v = std::max(ch.collider->Volume(ch.scale), 1e-9f);
        weighted += ch.position * v;
        volume += v;
        if (&ch.collider->transform() != p.driver) p.hasDescendantColliders = true;
    }
    p.com = glm::vec3(0.0f);
    p.comRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (p.children.size() == 1) {
        // One shape: the body sits on it, so no compound is needed.
        p.com = p.children[0].position;
        p.comRotation = p.children[0].rotation;
        return;
    }
    if (p.children.empty()) {
        p.emptyShape = std::make_unique<btEmptyShape>();
        return;
    }
    if (p.rigidbody) p.com = weighted / volume;
    p.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p.children.size()));
    for (auto& ch : p.children) {
        btTransform local(ToBt(ch.rotation), ToBt(ch.position - p.com));
        p.compound->addChildShape(local, ch.shape.get());
    }
}

btTransform PhysicsWorld::BodyTransformFromDriver(const BodyProxy& p) const {
    const glm::quat r = p.driver->rotation();
    return btTransform(ToBt(glm::normalize(r * p.comRotation)), ToBt(p.driver->position() + r * p.com));
}

void PhysicsWorld::BuildProxy(BodyProxy& p, const std::vector<Collider*>& colliders, bool keepMotion) {
    Rigidbody* rb = p.rigidbody;
    if (rb && p.body && p.dynamic && keepMotion) {
        rb->_velocity = ToGlm(p.body->getLinearVelocity());
        rb->_angularVelocity = ToGlm(p.body->getAngularVelocity());
    }
    if (rb && !keepMotion) rb->_velocity = rb->_angularVelocity = glm::vec3(0.0f);
    RemoveFromWorld(p);
    DetachColliders(p);
    p.body.reset();
    p.children.clear();
    p.compound.reset();

    p.driver = rb ? &rb->transform() : &colliders.front()->transform();
    p.root = p.driver->root();
    p.driverParent = p.driver->parent();
    p.layer = p.driver->gameObject().layer & 31;
    p.trigger = !rb && colliders.front()->isTrigger();
    p.kinematic = rb && rb->_isKinematic;
    p.dynamic = rb && !rb->_isKinematic;
    p.children.resize(colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i) {
        ProxyChild& ch = p.children[i];
        ch.collider = colliders[i];
        TakeChildPose(p, ch);
        ch.collider->_proxy = &p;
        ch.collider->_childIndex = static_cast<int>(i);
    }
    BuildShapes(p);

    btCollisionShape* shape = p.compound ? p.compound.get()
                              : p.emptyShape ? p.emptyShape.get()
                                             : p.children[0].shape.get();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape, btVector3(0, 0, 0));
    info.m_friction = kFriction;
    info.m_restitution = 0.0f;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    info.m_startWorldTransform = BodyTransformFromDriver(p);
    p.body = std::make_unique<btRigidBody>(info);
    p.body->setUserPointer(&p);
    ConfigureBody(p, false);
    if (p.dynamic) {
        p.body->setLinearVelocity(ToBt(rb->_velocity));
        p.body->setAngularVelocity(ToBt(rb->_angularVelocity));
    }
    p.driverVersion = p.driver->version();
    p.driverScale = p.driver->lossyScale();
    p.shapeDirty = false;
    if (rb) rb->_proxy = &p;
    AddToWorld(p);
}

void PhysicsWorld::ConfigureBody(BodyProxy& p, bool inWorld) {
    btRigidBody& b = *p.body;
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (p.dynamic) {
        const Rigidbody& rb = *p.rigidbody;
        const float mass = std::max(rb._mass, 1e-4f);
        btVector3 inertia(mass * 0.1f, mass * 0.1f, mass * 0.1f);  // a body without colliders
        if (!p.emptyShape) b.getCollisionShape()->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        const uint32_t bits = rb.constraints();
        b.setLinearFactor(btVector3(bits & RigidbodyConstraints::FreezePositionX ? 0 : 1, bits & RigidbodyConstraints::FreezePositionY ? 0 : 1, bits & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
        b.setAngularFactor(btVector3(bits & RigidbodyConstraints::FreezeRotationX ? 0 : 1, bits & RigidbodyConstraints::FreezeRotationY ? 0 : 1, bits & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
        if (rb._useGravity) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(ToBt(_appliedGravity));
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
        b.updateInertiaTensor();
        // Thrown weapons and pickups are small and fast: sweep them so they cannot tunnel.
        btVector3 lo, hi;
        b.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = hi - lo;
        const float smallest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
        b.setCcdMotionThreshold(smallest * 0.5f);
        b.setCcdSweptSphereRadius(smallest * 0.4f);
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
        if (inWorld) b.activate(true);
    } else if (p.kinematic) {
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    b.setCollisionFlags(flags);
}

void PhysicsWorld::AddToWorld(BodyProxy& p) {
    if (!p.body || p.body->isInWorld()) return;
    const int group = static_cast<int>(1u << p.layer);
    const int mask = p.trigger ? 0 : static_cast<int>(LayerMaskFor(p.layer));
    _world->addRigidBody(p.body.get(), group, mask);
}

void PhysicsWorld::RemoveFromWorld(BodyProxy& p) {
    if (!p.body || !p.body->isInWorld() || !_world) return;
    WakeTouching(p.body.get());
    _world->removeRigidBody(p.body.get());
}

void PhysicsWorld::WakeTouching(btCollisionObject* obj) {
    const int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == obj ? m->getBody1() : m->getBody1() == obj ? m->getBody0() : nullptr;
        if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void PhysicsWorld::RefreshFilters() {
    for (auto& p : _proxies) {
        RemoveFromWorld(*p);
        AddToWorld(*p);
    }
}

// ------------------------------------------------------------------ keeping in step

PhysicsWorld::ChildChange PhysicsWorld::UpdateChildPoses(BodyProxy& p) {
    ChildChange change = ChildChange::None;
    for (size_t i = 0; i < p.children.size(); ++i) {
        ProxyChild& ch = p.children[i];
        const Transform& ct = ch.collider->transform();
        if (&ct == p.driver || ct.version() == ch.version) continue;
        ProxyChild fresh;
        fresh.collider = ch.collider;
        TakeChildPose(p, fresh);
        ch.version = fresh.version;
        if (!Near(fresh.scale, ch.scale)) return ChildChange::Reshape;
        if (Near(fresh.position, ch.position) && Near(fresh.rotation, ch.rotation)) continue;
        // A collider on an animated bone: move its shape within the body, keeping the mass where it was.
        ch.position = fresh.position;
        ch.rotation = fresh.rotation;
        if (p.compound) {
            p.compound->updateChildTransform(static_cast<int>(i), btTransform(ToBt(ch.rotation), ToBt(ch.position - p.com)), false);
        } else {
            p.com = ch.position;
            p.comRotation = ch.rotation;
        }
        change = ChildChange::Moved;
    }
    if (change == ChildChange::Moved && p.compound) p.compound->recalculateLocalAabb();
    return change;
}

void PhysicsWorld::SyncPose(BodyProxy& p) {
    Transform& d = *p.driver;
    const int layer = d.gameObject().layer & 31;
    if (layer != p.layer) {
        RemoveFromWorld(p);
        p.layer = layer;
        AddToWorld(p);
    }
    const bool moved = d.version() != p.driverVersion;
    const ChildChange child = p.hasDescendantColliders ? UpdateChildPoses(p) : ChildChange::None;
    if (!moved && child == ChildChange::None) return;
    if (child == ChildChange::Reshape || (moved && !Near(d.lossyScale(), p.driverScale))) {
        std::vector<Collider*> colliders;
        for (auto& ch : p.children) colliders.push_back(ch.collider);
        BuildProxy(p, colliders, true);
        return;
    }
    if (Transform* root = d.root(); root != p.root) {
        // Carried somewhere else (a grandparent changed hands): the carrier rule must be re-applied.
        p.root = root;
        RemoveFromWorld(p);
        AddToWorld(p);
    }
    const btTransform t = BodyTransformFromDriver(p);
    btRigidBody& b = *p.body;
    b.setWorldTransform(t);
    if (p.dynamic) {
        b.setInterpolationWorldTransform(t);
        b.activate(true);
    } else if (!p.kinematic) {
        // Kinematic bodies keep last step's pose as the interpolation start: Bullet derives
        // their velocity from the difference. Static ones just jump.
        b.setInterpolationWorldTransform(t);
        WakeTouching(&b);
    }
    if (b.isInWorld()) _world->updateSingleAabb(&b);
    p.driverVersion = d.version();
}

void PhysicsWorld::Sync() {
    if (_stepping) return;
    for (Rigidbody* rb : _rigidbodies)
        if (rb->_live != rb->isActiveAndEnabled()) _structureDirty = true;
    for (Collider* c : _colliders)
        if (c->_live != c->isActiveAndEnabled()) _structureDirty = true;
    for (auto& p : _proxies) {
        if (p->driver->parent() != p->driverParent) {
            p->shapeDirty = true;
            _structureDirty = true;
        }
        for (auto& ch : p->children)
            if (ch.collider->transform().parent() != ch.parent) {
                p->shapeDirty = true;
                _structureDirty = true;
            }
    }
    if (_structureDirty) Rebuild();
    for (size_t i = 0; i < _proxies.size(); ++i) SyncPose(*_proxies[i]);
    if (Physics::gravity != _appliedGravity) {
        _appliedGravity = Physics::gravity;
        _world->setGravity(ToBt(_appliedGravity));
    }
}

void PhysicsWorld::ApplyPendingForces(BodyProxy& p, float dt) {
    Rigidbody& rb = *p.rigidbody;
    btRigidBody& b = *p.body;
    if (rb._force != glm::vec3(0.0f)) {
        b.applyCentralForce(ToBt(rb._force));
        b.activate(true);
    }
    if (rb._torque != glm::vec3(0.0f)) {
        // Integrate the torque here rather than in Bullet, so the spin limit sees the result.
        const btVector3 dw = b.getInvInertiaTensorWorld() * (ToBt(rb._torque) * b.getAngularFactor()) * dt;
        b.setAngularVelocity(b.getAngularVelocity() + dw);
        b.activate(true);
    }
}

void PhysicsWorld::WriteBack(BodyProxy& p) {
    btRigidBody& b = *p.body;
    if (!b.isActive()) return;  // asleep: nothing moved
    const btTransform& t = b.getWorldTransform();
    Transform& d = *p.driver;
    if ((p.rigidbody->constraints() & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation) {
        d.SetPosition(ToGlm(t.getOrigin()) - d.rotation() * p.com);
    } else {
        const glm::quat rot = glm::normalize(ToGlm(t.getRotation()) * glm::inverse(p.comRotation));
        d.SetPositionAndRotation(ToGlm(t.getOrigin()) - rot * p.com, rot);
    }
    p.driverVersion = d.version();
}

void PhysicsWorld::OnFixedStep() { Step(Time::fixedDeltaTime); }

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    Sync();
    for (auto& p : _proxies) {
        if (!p->dynamic) continue;
        btRigidBody& b = *p->body;
        const Rigidbody& rb = *p->rigidbody;
        p->preStepVelocity = ToGlm(b.getLinearVelocity());
        if (b.isActive()) {
            if (rb._drag > 0.0f) b.setLinearVelocity(b.getLinearVelocity() * (1.0f / (1.0f + rb._drag * dt)));
            if (rb._angularDrag > 0.0f)
                b.setAngularVelocity(b.getAngularVelocity() * (1.0f / (1.0f + rb._angularDrag * dt)));
        }
        ApplyPendingForces(*p, dt);
        const float maxSpin = rb._maxAngularVelocity;
        const btScalar spin = b.getAngularVelocity().length();
        if (maxSpin >= 0.0f && spin > maxSpin) b.setAngularVelocity(b.getAngularVelocity() * (maxSpin / spin));
    }
    for (Rigidbody* rb : _rigidbodies) rb->_force = rb->_torque = glm::vec3(0.0f);

    _stepping = true;
    _world->stepSimulation(dt, 0, dt);
    _stepping = false;
    // Bullet boxes bodies before it moves them; queries until the next step need the new boxes.
    _world->updateAabbs();

    for (size_t i = 0; i < _proxies.size(); ++i) {
        BodyProxy& p = *_proxies[i];
        if (p.dynamic)
            WriteBack(p);
        else
            p.preStepVelocity = p.kinematic ? ToGlm(p.body->getLinearVelocity()) : glm::vec3(0.0f);
    }
    _contactsNow.clear();
    CollectContacts(_contactsNow);
    DeliverContacts();
}

}  // namespace engine
