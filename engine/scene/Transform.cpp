/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters write the local
 * values and call Invalidate, which marks the whole subtree; the next localToWorldMatrix call
 * rebuilds the cached matrix, dirty ancestors first. World-space setters convert through the
 * parent's inverse and store the result as local values, so the local pose stays the single
 * source. SetParent and DetachFromParent keep the parent pointer and the parent's child list in
 * step.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

const std::string& Transform::name() const { return _gameObject->name; }

glm::quat Transform::FromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);  // z first, then x, then y
}

// Angles come back in [0, 360) and need not be the ones given to FromEuler: (100, 0, 0) reads back
// as (80, 180, 180), which is the same rotation.
glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    // Inverse of FromEuler (R = Ry * Rx * Rz): m[2][1] = -sin(x) in column-major terms.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = -m[2][1];
    float x, y, z;
    // Near x = 90 or -90 degrees cos(x) vanishes, and with it both arguments of the atan2 calls
    // for y and z.
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put everything into y
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // At x = 90 only y - z is defined: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        // A tiny negative angle plus 360 rounds to exactly 360 in float; this brings it back to 0.
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

// Walks the whole subtree even where it is already dirty, because _version and hasChanged must
// record each change, not just the first since the matrix was last read.
void Transform::Invalidate() {
    _worldDirty = true;
    hasChanged = true;
    ++_version;
    for (Transform* c : _children) c->Invalidate();
}

glm::vec3 Transform::localEulerAngles() const { return ToEuler(_localRotation); }

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    Invalidate();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Kept at unit length, since rotation() multiplies these up the chain without normalising the
    // product.
    _localRotation = glm::normalize(q);
    Invalidate();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    Invalidate();
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(FromEuler(d)); }
// Both fields are written before a single Invalidate, so the version goes up by one, not two.
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    Invalidate();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (_worldDirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(glm::mat4(1.0f), _localScale);
        // The recursive call refreshes dirty ancestors first. With column vectors the rightmost
        // factor acts first: scale, rotation, translation, then the parent's world matrix.
        _world = _parent ? _parent->localToWorldMatrix() * local : local;
        _worldDirty = false;
    }
    return _world;
}

// Inverted anew on each call. It needs a non-zero scale on each axis up the chain, as a singular
// matrix has no inverse.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

// Built from the local rotations rather than from the matrix, so scale, even a negative one, does
// not disturb it. The walk costs one product per ancestor.
glm::quat Transform::rotation() const {
    glm::quat q = _localRotation;
    for (const Transform* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
    return q;
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }

// Multiplies the scales axis by axis and ignores rotations between levels, so it is only an
// approximation when a rotated child sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    if (_parent)
        SetLocalPosition(glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f)));
    else
        SetLocalPosition(p);
}

// World rotation is parent * local, so the local one is inverse(parent) * world.
void Transform::SetRotation(const glm::quat& q) {
    if (_parent)
        SetLocalRotation(glm::inverse(_parent->rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(FromEuler(d)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (_parent) {
        // Both conversions read only the parent, so the order of these two writes does not matter.
        _localPosition = glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f));
        _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * q);
    } else {
        _localPosition = p;
        _localRotation = glm::normalize(q);
    }
    Invalidate();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& l) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(l, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& w) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(w, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& l) const { return rotation() * l; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& w) const { return glm::inverse(rotation()) * w; }
glm::vec3 Transform::TransformVector(const glm::vec3& l) const {
    // A w of 0 drops the translation.
    return glm::vec3(localToWorldMatrix() * glm::vec4(l, 0.0f));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const glm::vec3& d) { SetLocalRotation(_localRotation * FromEuler(d)); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 f = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(f) < 1e-6f) return;
    f = glm::normalize(f);
    // The order of the cross products keeps the basis right-handed: up (0, 1, 0) and forward (0,
    // 0, 1) give right (1, 0, 0).
    glm::vec3 r = glm::cross(worldUp, f);
    // Looking along worldUp leaves no sideways direction; with the default up, world x is
    // perpendicular to the view and serves instead.
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    SetRotation(glm::quat_cast(m));
}

// Only unlinks. The caller must call Invalidate, since the cached world matrix still includes the
// old parent.
void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    // The world pose must be read before the links change, as these getters walk the current
    // parent chain.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        if (parent->_gameObject->scene() != _gameObject->scene() && parent->_gameObject->scene() &&
            _gameObject->scene())
            _gameObject->scene()->MoveSubtree(_gameObject, *parent->_gameObject->scene());
    }
    if (worldPositionStays) {
        if (parent) {
            _localPosition = glm::vec3(parent->worldToLocalMatrix() * glm::vec4(wp, 1.0f));
            _localRotation = glm::normalize(glm::inverse(parent->rotation()) * wr);
            const glm::vec3 ps = parent->lossyScale();
            // World scale 4 under a parent of scale 2 becomes local scale 2. An axis on which the
            // parent's scale is 0 keeps the world value, avoiding a division by zero.
            _localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                    ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            _localPosition = wp;
            _localRotation = wr;
            _localScale = ws;
        }
    }
    Invalidate();
    // A root has nothing above it that could be inactive, hence true.
    _gameObject->UpdateActiveInHierarchy(parent ? parent->_gameObject->activeInHierarchy() : true);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

// An empty path returns this transform. The first live child with a matching name wins and there
// is no backtracking: with two children "A", "A/B" looks for B only under the first.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (!c->_gameObject->IsDestroyed() && c->_gameObject->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which SetParent's cycle check builds on; a null
// ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* p = this; p; p = p->_parent)
        if (p == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) {
        if (!_gameObject->scene()) return 0;
        auto roots = _gameObject->scene()->GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == _gameObject) return static_cast<int>(i);
        return 0;
    }
    auto& sib = _parent->_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts positions with this child already taken out: in [A, B, C], moving A to 1 gives
// [B, A, C]. Values out of range go to the nearest end, and a root is left alone.
void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size is one past the last slot once this child is removed; SetSiblingIndex clamps it.
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
