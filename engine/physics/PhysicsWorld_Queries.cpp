// Overlap boxes, ray casts and the layer collision matrix.
#include <algorithm>
#include <cmath>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"

namespace engine {
namespace {

// Longer rays lose precision in Bullet's hit fraction; nothing in a street is this far away.
constexpr float kMaxRayLength = 1.0e5f;

// Returns null both for a null object and for one whose user pointer was not set, so callers need
// only test the result.
BodyProxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<BodyProxy*>(o->getUserPointer()) : nullptr; }

bool InMask(const Collider* c, uint32_t mask) { return LayerMask{mask}.Contains(c->gameObject().layer); }

// Coarse test for a whole body, whose children may sit on different layers. A true answer does not
// mean every child matches, so callers still run InMask on the collider they end up with.
bool AnyInMask(const BodyProxy& p, uint32_t mask) {
    for (const auto& ch : p.children)
        if (ch.collider && InMask(ch.collider, mask)) return true;
    return false;
}

// Bodies whose boxes overlap the query box: a walk of the broadphase's two trees with a stack
// of our own (Bullet's aabbTest makes a new one each call).
struct CandidateCollector : btDbvt::ICollide {
    // Borrowed list that must be set before the walk, since Process writes through it without a
    // test.
    std::vector<BodyProxy*>* found = nullptr;
    // Runs for each tree leaf whose box meets the query box. The leaf holds a broadphase proxy,
    // and that proxy's client object is the collision object.
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        if (BodyProxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))) found->push_back(p);
    }
};

// Child shapes of one body that truly overlap the query box.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    // The body under test. It must be set before contactPairTest, because it is how
    // addSingleResult tells the body's side of the pair from the query box.
    const btCollisionObject* body = nullptr;
    // Refers to the caller's list, which receives one child index per accepted contact point, so
    // the same index can appear several times.
    std::vector<int>& children;
    explicit OverlapCollector(std::vector<int>& into) : children(into) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points where the shapes are close but still apart, with a positive
        // distance. Zero or less is a real touch or overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may hand over the pair in either order, so the index is taken from whichever side
        // is the body, and -1 is stored if neither is.
        children.push_back(w0->getCollisionObject() == body ? index0 : w1->getCollisionObject() == body ? index1 : -1);
        return 0;
    }
};

// Keeps the nearest hit whose collider is in the mask. Whole bodies are filtered in
// needsCollision, and single children in addSingleResult.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    Collider* collider = nullptr;
    BodyProxy* proxy = nullptr;
    btVector3 normal{0, 0, 0};

    // Replaces Bullet's group and mask filter, so a ray's mask works on the layers of the
    // colliders and not on the collision matrix.
    bool needsCollision(btBroadphaseProxy* p) const override {
        const BodyProxy* bp = ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return bp && AnyInMask(*bp, mask);
    }
    // The returned fraction is how far Bullet still has to look. A refused hit returns the old
    // limit, so it cannot hide what lies behind it: with the limit at 1, a refused child at 0.3
    // still lets a matching one at 0.6 through.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        BodyProxy* bp = ProxyOf(r.m_collisionObject);
        // For a compound shape Bullet puts the child index in m_triangleIndex. Without shape info
        // there is no index, and -1 is passed on.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = bp ? bp->ColliderAt(child) : nullptr;
        if (!c || !InMask(c, mask) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        proxy = bp;
        // Bullet may give the normal in the body's own space, where it has to be turned by the
        // body's rotation to be a world direction.
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

// Convenience form that builds a new list on each call; the overload below lets a caller reuse
// one.
std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, uint32_t mask) {
    std::vector<Collider*> out;
    OverlapBox(centre, halfExtents, mask, out);
    return out;
}

// Appends to out and leaves what was there untouched. It goes from coarse to fine: the trees give
// bodies whose boxes meet, the layer mask drops some, and contactPairTest finds the children that
// really overlap.
void PhysicsWorld::OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, uint32_t mask, std::vector<Collider*>& out) {
    Sync();
    // Marks where this call's results begin. If out arrives with 3 entries, only those from index
    // 3 on are sorted and stripped of repeats.
    const size_t from = out.size();
    // Negative extents are taken by size and flat ones get a little thickness, so (-0.5, 0, 2)
    // becomes (0.5, 0.0001, 2) and the box keeps a volume.
    const glm::vec3 half = glm::max(glm::abs(halfExtents), glm::vec3(1e-4f));
    btBoxShape box(ToBt(half));
    // The margin is a fifth of the thinnest half extent, capped at 0.04, so it never swallows a
    // thin box: a half extent of 0.1 gives 0.02, and 1 gives the cap.
    box.setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    btCollisionObject query;
    query.setCollisionShape(&box);
    // No rotation, so the query box is aligned with the world axes.
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));

    // The same walk as btDbvtBroadphase::aabbTest: moving bodies' tree, then the resting one.
    _queryCandidates.clear();
    CandidateCollector candidates;
    candidates.found = &_queryCandidates;
    auto& broadphase = static_cast<btDbvtBroadphase&>(*_broadphase);
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(ToBt(centre - half), ToBt(centre + half));
    for (btDbvt& tree : broadphase.m_sets)
        if (tree.m_root) tree.collideTVNoStackAlloc(tree.m_root, bounds, _queryStack, candidates);
    for (BodyProxy* p : _queryCandidates) {
        // Spares the costly pair test for bodies with no child in the mask.
        if (!AnyInMask(*p, mask)) continue;
        // The list is a member reused for each body, so it must be emptied here or the last body's
        // indices would be looked up on this one.
        _queryChildren.clear();
        OverlapCollector hits(_queryChildren);
        hits.body = p->body.get();
        _world->contactPairTest(&query, p->body.get(), hits);
        for (int child : _queryChildren) {
            Collider* c = p->ColliderAt(child);
            // The body passed because some child matched; this child may be on another layer, so
            // it is checked by itself.
            if (c && InMask(c, mask)) out.push_back(c);
        }
    }
    // Creation order, never addresses: the same scene answers the same on every run.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
    // std::unique drops only neighbours that are equal, so it depends on the sort above to bring
    // repeats of a collider together.
    out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(from), out.end()), out.end());
}

// Finds the nearest collider in the mask. hit may be null when only the yes or no matters, and it
// is left unwritten when nothing is hit.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float length, uint32_t mask,
                           RaycastHit* hit) {
    const float dirLength = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too, since every comparison with NaN
    // is false. An infinite length passes and is cut to kMaxRayLength below.
    if (!(length > 0.0f) || !(dirLength > 1e-12f) || !std::isfinite(dirLength)) return false;
    Sync();
    // Only the heading of direction counts, not its size: (0, 0, 2) with length 10 still reaches
    // 10 units.
    const glm::vec3 dir = direction / dirLength;
    const float reach = std::min(length, kMaxRayLength);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    ClosestRay ray;
    ray.mask = mask;
    _world->rayTest(from, to, ray);
    if (!ray.collider) return false;
    if (hit) {
        // The fraction runs over the clamped ray, so it is scaled by reach and not by length: 0.25
        // of a reach of 40 is 10.
        hit->distance = ray.m_closestHitFraction * reach;
        hit->point = origin + dir * hit->distance;
        hit->normal = glm::normalize(ToGlm(ray.normal));
        hit->collider = ray.collider;
        hit->rigidbody = ray.proxy->rigidbody;
    }
    return true;
}

// ------------------------------------------------------------------ collision matrix

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // A layer outside 0 to 31 has no row or bit, so the call changes nothing.
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    const uint32_t ba = 1u << a, bb = 1u << b;
    auto& ma = _matrix[static_cast<size_t>(a)];
    auto& mb = _matrix[static_cast<size_t>(b)];
    // Both rows are written to keep the matrix symmetric: joining layers 2 and 5 sets bit 5 in row
    // 2 and bit 2 in row 5.
    ma = collide ? (ma | bb) : (ma & ~bb);
    mb = collide ? (mb | ba) : (mb & ~ba);
    RefreshFilters();
}

namespace {

// Reads {"collidesWith": {"<layer>": ["<layer>", ...], ...}}; throws ResourceError naming the path.
std::array<uint32_t, 32> ParseMatrix(const Json& j, const std::string& file) {
    // Tracks the place in the file for error messages. The checks below rely on Fail throwing: a
    // negative layer must not get as far as the indexing and shifting.
    LoadContext ctx(file);
    if (!j.is_object()) ctx.Fail("a collision matrix is an object with \"collidesWith\"");
    RequireKnownKeys(j, {"collidesWith"}, "a collision matrix", ctx);
    if (!j.contains("collidesWith") || !j["collidesWith"].is_object())
        ctx.Fail("\"collidesWith\" must map layer names to lists of layer names");
    PathScope s(ctx, "collidesWith");
    // Starts with no pairs, so a layer without a row collides with nothing, and another row naming
    // it fails the symmetry check.
    std::array<uint32_t, 32> m{};
    const Json& rows = j["collidesWith"];
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        PathScope row(ctx, it.key());
        const int layer = LayerMask::NameToLayer(it.key());
        if (layer < 0) ctx.Fail("unknown layer name '" + it.key() + "'");
        if (!it.value().is_array()) ctx.Fail("expected a list of layer names, got " + JsonTypeName(it.value()));
        for (size_t i = 0; i < it.value().size(); ++i) {
            PathScope entry(ctx, i);
            const Json& name = it.value()[i];
            if (!name.is_string()) ctx.Fail("expected a layer name, got " + JsonTypeName(name));
            const int other = LayerMask::NameToLayer(name.get<std::string>());
            if (other < 0) ctx.Fail("unknown layer name '" + name.get<std::string>() + "'");
            // Setting a bit twice changes nothing, so a name repeated in a list does no harm.
            m[static_cast<size_t>(layer)] |= 1u << other;
        }
    }
    // Visits each pair once with b above a; a layer against itself cannot be asymmetric.
    for (int a = 0; a < 32; ++a)
        for (int b = a + 1; b < 32; ++b) {
            const bool ab = (m[static_cast<size_t>(a)] >> b) & 1u, ba = (m[static_cast<size_t>(b)] >> a) & 1u;
            if (ab == ba) continue;
            // If row 3 lists 7 but row 7 does not list 3, then 3 is the lister and 7 the listed,
            // and the error path points to row 7, where the entry is absent.
            const std::string lister = LayerMask::LayerToName(ab ? a : b), listed = LayerMask::LayerToName(ab ? b : a);
            PathScope row(ctx, listed);
            ctx.Fail("'" + lister + "' collides with '" + listed + "' but '" + listed + "' does not list '" + lister +
                     "': the matrix must be symmetric");
        }
    return m;
}

constexpr const char* kMatrixResource = "Physics/CollisionMatrix";

}  // namespace

bool PhysicsWorld::LoadMatrix(std::string_view resourcePath) {
    try {
        // The assignment happens only after parsing succeeds, so a bad file leaves the current
        // matrix and filters as they were.
        _matrix = ParseMatrix(Resources::ReadJson(resourcePath), Resources::FilePath(resourcePath));
        RefreshFilters();
        return true;
    } catch (const ResourceError& e) {
        Log::Error(std::string("physics: collision matrix not loaded: ") + e.what());
        return false;
    }
}

void PhysicsWorld::LoadDataMatrix() {
    // The matrix is data of the resources in use; a folder without one is a broken install, not
    // a reason to read some other tree's copy.
    try {
        _dataMatrix = ParseMatrix(Resources::ReadJson(kMatrixResource), Resources::FilePath(kMatrixResource));
    } catch (const ResourceError& e) {
        Log::Error(std::string("physics: collision matrix not loaded, every layer collides: ") + e.what());
        // Overwrites every row, so the fallback is also symmetric.
        _dataMatrix.fill(Physics::AllLayers);
    }
    // Runs after success and failure alike, and replaces any changes made to _matrix through
    // SetLayerCollision or LoadMatrix.
    _matrix = _dataMatrix;
    RefreshFilters();
}

// ------------------------------------------------------------------ Physics

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, uint32_t mask) {
    return PhysicsWorld::Get().OverlapBox(centre, halfExtents, mask);
}

void Physics::OverlapBox(const glm::vec3& centre, const glm::vec3& halfExtents, uint32_t mask, std::vector<Collider*>& out) {
    PhysicsWorld::Get().OverlapBox(centre, halfExtents, mask, out);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float length, uint32_t mask, RaycastHit& hit) {
    return PhysicsWorld::Get().Raycast(origin, direction, length, mask, &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float length, uint32_t mask) {
    return PhysicsWorld::Get().Raycast(origin, direction, length, mask, nullptr);
}

// Asks the opposite of the stored bit, which is set when two layers do collide. Out-of-range
// layers count as ignored, in line with the empty mask from GetLayerCollisionMask.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return !((PhysicsWorld::Get().LayerMaskFor(a) >> b) & 1u);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().SetLayerCollision(a, b, !ignore); }

uint32_t Physics::GetLayerCollisionMask(int layer) {
    if (layer < 0 || layer > 31) return 0;
    return PhysicsWorld::Get().LayerMaskFor(layer);
}

bool Physics::LoadCollisionMatrix(std::string_view resourcePath) { return PhysicsWorld::Get().LoadMatrix(resourcePath); }

void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

std::vector<PhysicsDebugShape> Physics::DebugShapes() { return PhysicsWorld::Get().DebugShapes(); }

// Lists one entry per box, capsule or sphere child, with its world pose and full size.
std::vector<PhysicsDebugShape> PhysicsWorld::DebugShapes() {
    Sync();
    std::vector<PhysicsDebugShape> out;
    for (const auto& p : _proxies)
        for (size_t i = 0; i < p->children.size(); ++i) {
            const ProxyChild& ch = p->children[i];
            btTransform t = p->body->getWorldTransform();
            // In a compound each child has its own offset from the body, applied on the right
            // because it is in body space. Otherwise the shape sits at the body's own transform.
            if (p->compound) t = t * p->compound->getChildTransform(static_cast<int>(i));
            PhysicsDebugShape d;
            d.position = ToGlm(t.getOrigin());
            d.rotation = ToGlm(t.getRotation());
            d.layer = ch.collider->gameObject().layer;
            d.trigger = p->trigger;
            d.dynamic = p->dynamic;
            d.kinematic = p->kinematic;
            d.sleeping = p->dynamic && !p->body->isActive();
            d.collider = ch.collider;
            const btCollisionShape* shape = ch.shape.get();
            if (const auto* box = dynamic_cast<const btBoxShape*>(shape)) {
                d.kind = PhysicsDebugShape::Kind::Box;
                // Bullet stores half sizes with the margin kept apart; this gives the full outer
                // size.
                d.size = ToGlm(box->getHalfExtentsWithMargin()) * 2.0f;
            } else if (const auto* cap = dynamic_cast<const btCapsuleShape*>(shape)) {
                d.kind = PhysicsDebugShape::Kind::Capsule;
                d.radius = cap->getRadius();
                // Bullet's half height covers only the straight part, so the caps are added: half
                // height 0.5 and radius 0.5 give a height of 2.
                d.height = 2.0f * (cap->getHalfHeight() + d.radius);
                d.axis = cap->getUpAxis();
            } else if (const auto* ball = dynamic_cast<const btSphereShape*>(shape)) {
                d.kind = PhysicsDebugShape::Kind::Sphere;
                d.radius = ball->getRadius();
                d.size = glm::vec3(2.0f * d.radius);
            } else {
                // Other shape types have no matching kind here and are left out of the list.
                continue;
            }
            out.push_back(d);
        }
    // Ordering by serial keeps the result independent of the order of _proxies.
    std::sort(out.begin(), out.end(), [](const PhysicsDebugShape& a, const PhysicsDebugShape& b) {
        return a.collider->serial() < b.collider->serial();
    });
    return out;
}

}  // namespace engine
