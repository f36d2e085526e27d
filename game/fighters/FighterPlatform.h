#pragma once
// Thin helpers over the physics and animation systems, shared by fighters, weapons, props and
// pickups, so each call site reads as the game's own step.
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/fighters/FighterTypes.h"

namespace game::platform {

/// Room for every particle effect under `root`, active or not (see ParticleSystem::ReserveRoom).
inline void ReserveParticles(engine::GameObject& root) {
    for (engine::ParticleSystem* p : root.GetComponentsInChildren<engine::ParticleSystem>(true)) p->ReserveRoom();
}

inline engine::Rigidbody* FindBody(engine::GameObject& go) { return go.GetComponent<engine::Rigidbody>(); }

/// The first animator among the object's children (the model), or one on the object itself.
inline engine::Animator* FindAnimator(engine::GameObject& root) { return root.GetComponentInChildren<engine::Animator>(true); }

inline void SetVelocity(engine::Rigidbody* b, const glm::vec3& v) {
    if (b && !b->isKinematic()) b->SetVelocity(v);
}
inline void SetAngularVelocity(engine::Rigidbody* b, const glm::vec3& w) {
    if (b && !b->isKinematic()) b->SetAngularVelocity(w);
}
/// A continuous force acting during the next physics step.
inline void AddForce(engine::Rigidbody* b, const glm::vec3& f) {
    if (b) b->AddForce(f, engine::ForceMode::Force);
}
inline void AddTorque(engine::Rigidbody* b, const glm::vec3& t) {
    if (b) b->AddTorque(t, engine::ForceMode::Force);
}
inline void SetKinematic(engine::Rigidbody* b, bool on) {
    if (b) b->SetIsKinematic(on);
}

struct OverlapFoundSite;
using OverlapFound = engine::ScratchList<engine::Collider*, OverlapFoundSite>;

/// Colliders overlapping an axis-aligned box, as components, in the physics system's stable order.
inline HitList OverlapBox(const glm::vec3& centre, const glm::vec3& half, uint32_t mask) {
    OverlapFound found;
    engine::Physics::OverlapBox(centre, half, mask, *found);
    HitList out;
    out->assign(found->begin(), found->end());
    return out;
}

/// Room, made when a fighter, weapon or prop wakes, for the hit checks of a whole street: a few
/// hit lists out at once and the overlap queries behind them, each reaching every collider
/// nearby, so that a swing that reaches more than any before allocates nothing.
inline void KeepHitRoom() {
    constexpr size_t kLists = 4, kReach = 64;
    HitList::Keep(kLists, kReach);
    OverlapFound::Keep(2, kReach);
}

/// True the first time a blow or a thrown thing reaches `c` (recorded in `seen`); false for a
/// component already reached, or gone since the overlap query (an earlier hit may destroy it).
inline bool FirstTouch(engine::Component* c, std::vector<engine::Ref<engine::Component>>& seen) {
    if (!c || c->IsDestroyed()) return false;
    for (const auto& h : seen)
        if (h.get() == c) return false;
    seen.emplace_back(c);
    return true;
}

inline bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float length, uint32_t mask, float& distance,
                    glm::vec3& point) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, dir, length, mask, hit)) return false;
    distance = hit.distance;
    point = hit.point;
    return true;
}

}  // namespace game::platform
