// Contact episodes: which collider pairs touch after a step, and the begin and end events.
#include <algorithm>
#include <vector>

#include "engine/core/ScratchList.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Bullet keeps a manifold point while the shapes are within its breaking distance (0.02 m);
// a point nearer than this counts as touching. Using the first point, not the first
// penetration, reports the impact at the speed the body arrived with, before the solver
// slowed it for the coming contact.
constexpr float kTouchDistance = 0.03f;

BodyProxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<BodyProxy*>(o->getUserPointer()) : nullptr; }

// The components a contact event goes to, copied before any of them runs: a callback may add
// components, destroy objects or switch things off.
class Receivers {
public:
    explicit Receivers(Collider* self) {
        // Every component on the collider's object and, when the body's object is another one, there.
        GameObject* objects[2] = {&self->gameObject(), nullptr};
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0]) objects[1] = &rb->gameObject();
        for (GameObject* o : objects) {
            if (!o || o->IsDestroyed() || !o->activeInHierarchy()) continue;
            for (const auto& c : o->components()) _list->emplace_back(c.get());
        }
    }
    const std::vector<Ref<Component>>& components() const { return *_list; }

private:
    struct Site;
    ScratchList<Ref<Component>, Site> _list;
};

void Send(Collider* self, Collider* other, const glm::vec3& selfVelocity, const glm::vec3& otherVelocity,
          const glm::vec3& point, const glm::vec3& normalTowardsSelf, bool enter) {
    if (self->IsDestroyed() || other->IsDestroyed() || !self->gameObject().activeInHierarchy()) return;
    Collision c;
    c.collider = other;
    c.gameObject = &other->gameObject();
    c.layer = other->gameObject().layer;
    c.relativeVelocity = otherVelocity - selfVelocity;
    c.point = point;
    c.normal = normalTowardsSelf;
    const Receivers r(self);
    for (const Ref<Component>& ref : r.components()) {
        Component* comp = ref.get();
        if (!comp || !comp->isActiveAndEnabled() || other->IsDestroyed()) continue;
        if (enter)
            comp->OnCollisionEnter(c);
        else
            comp->OnCollisionExit(c);
    }
}

}  // namespace

void PhysicsWorld::CollectContacts(ContactList& now) const {
    const int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const BodyProxy* p0 = ProxyOf(m->getBody0());
        const BodyProxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const float distance = pt.getDistance();
            if (distance > kTouchDistance) continue;
            Collider* c0 = p0->ColliderAt(pt.m_index0);
            Collider* c1 = p1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || !c0->_live || !c1->_live) continue;
            const bool swap = c0->serial() > c1->serial();
            const ContactKey key{swap ? c1->serial() : c0->serial(), swap ? c0->serial() : c1->serial()};
            auto at = std::lower_bound(now.begin(), now.end(), key, [](const auto& e, const ContactKey& k) { return e.first < k; });
            if (at == now.end() || !(at->first == key)) at = now.insert(at, {key, Contact{}});
            Contact& c = at->second;
            if (distance >= c.distance) continue;
            // Bullet's normal on body 1 points from 1 towards 0.
            const glm::vec3 normalTowards0 = ToGlm(pt.m_normalWorldOnB);
            c.distance = distance;
            c.a = swap ? c1 : c0;
            c.b = swap ? c0 : c1;
            c.point = ToGlm(pt.getPositionWorldOnB());
            c.normalOnB = swap ? -normalTowards0 : normalTowards0;
            c.velocityA = swap ? p1->preStepVelocity : p0->preStepVelocity;
            c.velocityB = swap ? p0->preStepVelocity : p1->preStepVelocity;
        }
    }
}

namespace {
template <class List, class Key>
bool HasKey(const List& list, const Key& key) {
    auto at = std::lower_bound(list.begin(), list.end(), key, [](const auto& e, const Key& k) { return e.first < k; });
    return at != list.end() && at->first == key;
}
}  // namespace

void PhysicsWorld::DeliverContacts() {
    struct Site;
    ScratchList<ContactEvent, Site> scratch;
    std::vector<ContactEvent>& events = *scratch;
    for (const auto& [key, c] : _contacts)
        if (!HasKey(_contactsNow, key)) events.push_back({false, c});
    for (const auto& [key, c] : _contactsNow)
        if (!HasKey(_contacts, key)) events.push_back({true, c});
    // Settle the state before any callback runs: callbacks may destroy colliders, which
    // erases their pairs from _contacts.
    _contacts.swap(_contactsNow);
    _contactsNow.clear();

    for (const ContactEvent& e : events) {
        const Contact& c = e.contact;
        // A destroyed collider gets nothing and is named to nobody.
        if (!c.a || !c.b) continue;
        Send(c.a.get(), c.b.get(), c.velocityA, c.velocityB, c.point, c.normalOnB, e.enter);
        if (!c.a || !c.b) continue;
        Send(c.b.get(), c.a.get(), c.velocityB, c.velocityA, c.point, -c.normalOnB, e.enter);
    }
}

}  // namespace engine
