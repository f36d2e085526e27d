/*
 * Works out where interface elements lie. Rectangles come from the parent's rectangle through the
 * anchors, and matrices from the parent's matrix, both by recursion up to a root canvas or,
 * failing that, the screen. Position lives in two places: anchoredPosition, and the Transform that
 * SyncTransform writes it to. `_lastWritten` remembers that write, so a later move made directly
 * on the Transform shows up as a difference and is folded back in. Local space has y up with the
 * origin at the pivot; the canvas matrix flips it to the screen's y down.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void RectTransform::Reflect(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin)
        .Add("anchorMax", &RectTransform::anchorMax)
        .Add("pivot", &RectTransform::pivot)
        .Add("anchoredPosition", &RectTransform::anchoredPosition)
        .Add("sizeDelta", &RectTransform::sizeDelta);
}

RUMBLE_REGISTER_COMPONENT(RectTransform);

namespace {

// A nested canvas gives null here and is laid out like an ordinary element.
Canvas* RootCanvasOn(const GameObject& go) {
    Canvas* c = go.GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

Rect CanvasRect(const Canvas& c) {
    const glm::vec2 s = c.size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Rect ScreenRectCentered() {
    const glm::vec2 s = UiSystem::ScreenSize();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

GameObject* ParentObject(const GameObject& go) {
    Transform* p = go.transform().parent();
    return p ? &p->gameObject() : nullptr;
}

glm::mat4 TransformPart(const Transform& t) {
    return glm::toMat4(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
}

}  // namespace

// An object without a RectTransform passes on the rectangle of its nearest ancestor that has one,
// so elements below it still anchor to something. For a RectTransform, rect() comes back here
// through ParentRect, one level up.
Rect ElementRect(const GameObject& object) {
    if (Canvas* c = RootCanvasOn(object)) return CanvasRect(*c);
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->rect();
    GameObject* parent = ParentObject(object);
    return parent ? ElementRect(*parent) : ScreenRectCentered();
}

// A root canvas ends the climb, so its own Transform and anything above it have no effect. Each
// level also resolves its parent's rectangle by another climb, so the cost grows with the square
// of the depth.
glm::mat4 ElementLocalToScreen(const GameObject& object) {
    if (Canvas* c = RootCanvasOn(object)) return RectTransform::CanvasRootMatrix(c->scaleFactor());
    GameObject* parent = ParentObject(object);
    const glm::mat4 parentMatrix = parent ? ElementLocalToScreen(*parent) : RectTransform::CanvasRootMatrix(1.0f);
    const Rect parentRect = parent ? ElementRect(*parent) : ScreenRectCentered();
    if (auto* rt = object.GetComponent<RectTransform>()) return parentMatrix * rt->LocalMatrix(parentRect);
    const glm::vec3 p = object.transform().localPosition();
    return parentMatrix * glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, 0.0f)) * TransformPart(object.transform());
}

bool RectTransform::SetAnimatedProperty(std::string_view name, const AnimatedValue& value) {
    if (value.count < 2) return false;
    const glm::vec2 v(value[0], value[1]);
    // Goes through the setter so that a pending Transform move is not added on top of the animated
    // value.
    if (name == "anchoredPosition") SetAnchoredPosition(v);
    else if (name == "sizeDelta") sizeDelta = v;
    else if (name == "anchorMin") anchorMin = v;
    else if (name == "anchorMax") anchorMax = v;
    else if (name == "pivot") pivot = v;
    else return false;
    return true;
}

Rect RectTransform::ParentRect() const {
    GameObject* parent = ParentObject(gameObject());
    return parent ? ElementRect(*parent) : ScreenRectCentered();
}

// Looks at the direct parent only and may return null, whereas ParentRect climbs on until it finds
// a rectangle.
RectTransform* RectTransform::parentRect() const {
    GameObject* parent = ParentObject(gameObject());
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    if (Canvas* c = RootCanvasOn(gameObject())) return CanvasRect(*c);
    return RectIn(ParentRect());
}

// The share of the parent between the anchors plus sizeDelta, placed so that the pivot is at the
// origin. In a parent 800 wide, anchors 0 and 1 with sizeDelta -20 give 780, and pivot 0.5 puts x
// at -390.
Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 size = parent.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point anchoredPosition is measured from: for a parent from -400 to 400, anchors 0.25 and
// 0.75 lie at -200 and 200, and pivot 0.5 picks 0.
glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
    const glm::vec2 a = parent.min() + anchorMin * parent.size();
    const glm::vec2 b = parent.min() + anchorMax * parent.size();
    return a + (b - a) * pivot;
}

glm::vec2 RectTransform::PendingTransformMove() const {
    // Before the first sync there is no written position to compare with, so the Transform's own
    // value is ignored.
    if (!_synced) return glm::vec2(0.0f);
    const glm::vec3 p = transform().localPosition();
    return glm::vec2(p.x, p.y) - _lastWritten;
}

glm::vec2 RectTransform::GetAnchoredPosition() const { return anchoredPosition + PendingTransformMove(); }

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    anchoredPosition = p;
    // Taking the Transform's present position as the baseline drops any pending move, so `p` wins.
    // The Transform itself moves at the next SyncTransform.
    if (_synced) {
        const glm::vec3 t = transform().localPosition();
        _lastWritten = {t.x, t.y};
    }
}

glm::vec2 RectTransform::offsetMin() const { return GetAnchoredPosition() - sizeDelta * pivot; }
glm::vec2 RectTransform::offsetMax() const { return GetAnchoredPosition() + sizeDelta * (glm::vec2(1.0f) - pivot); }

// Moves the lower left corner while the upper right stays. With position 10, sizeDelta 100 and
// pivot 0.5 the offsets are -40 and 60; setting -50 gives change -10, sizeDelta 110 and position
// 5, and the upper offset is still 60. `change` must be taken first, as offsetMin reads sizeDelta.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 change = v - offsetMin();
    sizeDelta -= change;
    SetAnchoredPosition(GetAnchoredPosition() + change * (glm::vec2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 change = v - offsetMax();
    sizeDelta += change;
    SetAnchoredPosition(GetAnchoredPosition() + change * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Rect parent = ParentRect();
    const float span = parent.size()[axis] * (anchorMax[axis] - anchorMin[axis]);
    // sizeDelta is what the anchors do not supply: size 300 across a full 800 span stores -500.
    sizeDelta[axis] = size - span;
}

void RectTransform::StretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    SetAnchoredPosition(glm::vec2(0.0f));
}

glm::vec2 RectTransform::LayoutLocalPosition() const { return AnchorReference(ParentRect()) + GetAnchoredPosition(); }

void RectTransform::SyncTransform(const Rect& parent) {
    // Must come first: the lines below overwrite both the Transform and the baseline, and a direct
    // move would be lost.
    anchoredPosition += PendingTransformMove();
    const glm::vec2 pos = AnchorReference(parent) + anchoredPosition;
    const glm::vec3 t = transform().localPosition();
    // Writes only on a real change, and keeps z, which layout does not control.
    if (t.x != pos.x || t.y != pos.y) transform().SetLocalPosition({pos.x, pos.y, t.z});
    _lastWritten = pos;
    _synced = true;
}

glm::mat4 RectTransform::LocalMatrix(const Rect& parent) const {
    // Includes a pending Transform move, so the matrix is right even before the next sync.
    const glm::vec2 pos = AnchorReference(parent) + GetAnchoredPosition();
    return glm::translate(glm::mat4(1.0f), glm::vec3(pos, 0.0f)) * TransformPart(transform());
}

// Puts the local origin at the screen's centre. On a 1920 x 1080 screen with scale 2, local (100,
// 50) lands at (1160, 440).
glm::mat4 RectTransform::CanvasRootMatrix(float scaleFactor) {
    const glm::vec2 s = UiSystem::ScreenSize();
    return glm::translate(glm::mat4(1.0f), glm::vec3(s.x * 0.5f, s.y * 0.5f, 0.0f)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(scaleFactor, -scaleFactor, 1.0f));
}

glm::mat4 RectTransform::LocalToScreenMatrix() const { return ElementLocalToScreen(gameObject()); }

// The corners are in screen space, ordered bottom left, top left, top right, bottom right as seen
// in local space.
void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
    const Rect r = rect();
    const glm::mat4 m = LocalToScreenMatrix();
    const glm::vec2 local[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
}

// The upright box around all four corners, so a rotated element gets a box larger than itself.
Rect RectTransform::GetScreenRect() const {
    glm::vec3 c[4];
    GetWorldCorners(c);
    glm::vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, glm::vec2(c[i]));
        hi = glm::max(hi, glm::vec2(c[i]));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const {
    return ScreenToLocalWith(LocalToScreenMatrix(), screen, local);
}

/// Inverts the 2D part of an element's matrix (the interface is flat: z is dropped).
bool ScreenToLocalWith(const glm::mat4& m, glm::vec2 screen, glm::vec2& local) {
    // glm indexes by column first, so `b` is the first row's second entry.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // An element scaled to zero on an axis has no inverse; `local` is then left untouched.
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec2 q = screen - glm::vec2(m[3][0], m[3][1]);
    local = {(d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det};
    return true;
}

}  // namespace engine::ui
