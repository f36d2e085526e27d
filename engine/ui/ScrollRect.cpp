/*
 * Moves a content rectangle by drag, glide and spring, writing its anchored position. The drag
 * handlers place the content relative to where the press began, and LateUpdate moves it once the
 * drag is over, estimates velocity during a drag and reports changes of the normalized position.
 * Both paths measure content and view in the viewport's local space and ask CalculateOffset how
 * far the content is out of bounds. Writes go through SetContentAnchoredPosition, which drops
 * movement on disabled axes.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine::ui {

void ScrollRect::Reflect(FieldList<ScrollRect>& f) {
    f.Add("content", &ScrollRect::content)
        .Add("viewport", &ScrollRect::viewport)
        .Add("horizontal", &ScrollRect::horizontal)
        .Add("vertical", &ScrollRect::vertical)
        .Add("movementType", &ScrollRect::movementType)
        .Add("elasticity", &ScrollRect::elasticity)
        .Add("inertia", &ScrollRect::inertia)
        .Add("decelerationRate", &ScrollRect::decelerationRate);
}
RUMBLE_REGISTER_COMPONENT(ScrollRect);

namespace {

// Critically damped spring step: velocity is read and written back, so the caller must carry it
// from frame to frame. The polynomial approximates the exponential decay, which keeps the step
// stable for long frames, and the floor on smoothTime avoids dividing by zero.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (out > target)) {  // overshot: settle exactly
        out = target;
        velocity = 0.0f;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Bounds b;
    if (RectTransform* v = View()) {
        const Rect r = v->rect();
        b.min = r.min();
        b.max = r.max();
    }
    return b;
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    Bounds b;
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return b;
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    // Corners travel through screen pixels because content and viewport may differ in scale or
    // rotation; the result is an axis-aligned box in the viewport's own units.
    const glm::mat4 viewToScreen = v->LocalToScreenMatrix();
    bool first = true;
    for (const glm::vec3& corner : corners) {
        glm::vec2 local;
        if (!ScreenToLocalWith(viewToScreen, glm::vec2(corner), local)) continue;
        b.min = first ? local : glm::min(b.min, local);
        b.max = first ? local : glm::max(b.max, local);
        first = false;
    }
    // Content smaller than the view behaves as if it filled the view around its pivot.
    const Bounds view = ViewBounds();
    // For example, content 60 high in a view 100 high has an excess of 40. With pivot y 1 all of
    // it is added below, so the top edge stays the reference and short content rests at the top.
    const glm::vec2 excess = view.size() - b.size();
    for (int axis = 0; axis < 2; ++axis)
        if (excess[axis] > 0) {
            b.min[axis] -= excess[axis] * c->pivot[axis];
            b.max[axis] += excess[axis] * (1.0f - c->pivot[axis]);
        }
    return b;
}

// Returns the correction that brings the content back to cover the view after a move by delta, or
// zero when it already does. With a view from 0 to 100 and content from 10 to 210, the gap at the
// low end gives -10. The low end is tested first, and the small tolerance keeps rounding noise
// from counting as overscroll.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float lo = c.min[axis] + delta[axis], hi = c.max[axis] + delta[axis];
        const float maxOffset = view.max[axis] - hi;
        const float minOffset = view.min[axis] - lo;
        if (minOffset < -0.001f) offset[axis] = minOffset;
        else if (maxOffset > 0.001f) offset[axis] = maxOffset;
    }
    return offset;
}

// Turns an overshoot into a damped one that approaches viewSize but never reaches it. In a view of
// 100, pulling 100 too far shows about 35.5; the sign of the pull is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0.0f;
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    const glm::vec2 now = c->GetAnchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) c->SetAnchoredPosition(p);
}

glm::vec2 ScrollRect::normalizedPosition() const {
    const Bounds view = ViewBounds(), c = ContentBounds();
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = c.size()[axis] - view.size()[axis];
        // Content that fits has no travel to divide by, so the result is just one end or the
        // other.
        if (hidden <= 0.001f) out[axis] = view.min[axis] > c.min[axis] + 0.001f ? 1.0f : 0.0f;
        else out[axis] = (view.min[axis] - c.min[axis]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    RectTransform* ct = content.get();
    if (!ct) return;
    const Bounds view = ViewBounds(), c = ContentBounds();
    glm::vec2 pos = ct->GetAnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = c.size()[axis] - view.size()[axis];
        // With 200 units hidden, p of 0.25 puts the content's low edge 50 units below the view's.
        // The anchored position then shifts by the difference from the present edge.
        const float wantMin = view.min[axis] - p[axis] * hidden;
        pos[axis] += wantMin - c.min[axis];
    }
    SetContentAnchoredPosition(pos);
    // Leftover velocity would carry the content away from the requested position in the next
    // LateUpdate.
    velocity = glm::vec2(0.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = glm::vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!content || !v || !isActiveAndEnabled()) return;
    // From where the finger went down, so the threshold's worth of movement is not lost.
    if (!v->ScreenToLocal(e.pressPosition, _pointerStartLocal)) return;
    _contentStartPosition = content->GetAnchoredPosition();
    // Set only after the press point was mapped, since OnDrag relies on both stored start values.
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!_dragging || !content || !v) return;
    glm::vec2 local;
    if (!v->ScreenToLocal(e.position, local)) return;
    // Measured from the start of the drag, not the previous event, so the rubber resistance does
    // not compound and moving the finger back retraces the same positions.
    glm::vec2 pos = _contentStartPosition + (local - _pointerStartLocal);
    // ContentBounds sees the content where it is now, so the offset needs the move from the
    // current position, not from the start.
    const glm::vec2 offset = CalculateOffset(pos - content->GetAnchoredPosition());
    pos += offset;
    if (movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) pos[axis] -= RubberDelta(offset[axis], view.size()[axis]);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnDisable() {
    _dragging = false;
    velocity = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime;
    if (dt <= 0) return;
    // Taken before any movement, so the spring acts on the overscroll left by the previous frame
    // or the drag.
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!_dragging && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        glm::vec2 pos = c->GetAnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                pos[axis] = SmoothDamp(pos[axis], pos[axis] + offset[axis], speed, elasticity, dt);
                velocity[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                // Raising to dt makes the slowdown independent of frame rate: at the default rate,
                // 1000 units per second becomes 135 after one second, however many frames that
                // took.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
                pos[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->GetAnchoredPosition());
        SetContentAnchoredPosition(pos);
    }
    if (_dragging && inertia) {
        // Blended over several frames so one jerky frame does not decide the release speed: a
        // frame of 0.016 s contributes 16 percent. This must run before _prevPosition is refreshed
        // below.
        const glm::vec2 v = (c->GetAnchoredPosition() - _prevPosition) / dt;
        velocity = velocity + (v - velocity) * std::min(1.0f, dt * 10.0f);
    }
    if (!horizontal) velocity.x = 0.0f;
    if (!vertical) velocity.y = 0.0f;
    _prevPosition = c->GetAnchoredPosition();
    const glm::vec2 n = normalizedPosition();
    // Overscroll can take the values outside 0 to 1.
    if (n != _lastNotified) {
        _lastNotified = n;
        const auto callbacks = onValueChanged;
        for (const auto& fn : callbacks)
            if (fn) fn(n);
    }
}

}  // namespace engine::ui
