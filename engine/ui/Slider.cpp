/*
 * Turns presses and drags along a bar into a clamped value and shows it by moving anchors. A
 * pointer position becomes a fraction of the drag area, then a value passed to Set, which stores
 * it, updates the visuals and notifies listeners on a change. Direction is reduced to an axis and
 * a reversed flag, so the same arithmetic serves all four directions.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransformUtility.h"

namespace engine::ui {

void Slider::Reflect(FieldList<Slider>& f) {
    f.Inherit<Selectable>()
        .Add("fillRect", &Slider::fillRect)
        .Add("handleRect", &Slider::handleRect)
        .Add("direction", &Slider::direction)
        .Add("minValue", &Slider::minValue)
        .Add("maxValue", &Slider::maxValue)
        .Add("wholeNumbers", &Slider::wholeNumbers)
        .Add("value", &Slider::_value);
}
RUMBLE_REGISTER_COMPONENT(Slider);

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
    // Sorted because std::clamp requires ordered limits, while minValue may exceed maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return ClampValue(_value); }

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction and would divide by zero. Swapped ends do work:
    // from 10 down to 0, a value of 7.5 gives 0.25.
    if (std::abs(maxValue - minValue) < 1e-6f) return 0.0f;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    const float old = value();
    _value = ClampValue(v);
    UpdateVisuals();
    if (!notify || _value == old) return;
    const auto callbacks = onValueChanged;
    // Reads _value for each call, so a callback that sets the slider changes what later ones
    // receive.
    for (const auto& fn : callbacks)
        if (fn) fn(_value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Awake() {
    Selectable::Awake();
    // Written directly rather than through Set, so bringing the initial value into range notifies
    // nobody.
    _value = ClampValue(_value);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Start() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. Only the slider's axis is
        // touched.
        fill->anchorMin[axis] = Reversed() ? 1.0f - n : 0.0f;
        fill->anchorMax[axis] = Reversed() ? 1.0f : n;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = Reversed() ? 1.0f - n : n;
    }
}

RectTransform* Slider::DragArea() const {
    // Anchors are fractions of the parent's rectangle, so the parent is the track to measure the
    // pointer against.
    if (RectTransform* h = handleRect.get(); h && h->parentRect()) return h->parentRect();
    if (RectTransform* f = fillRect.get(); f && f->parentRect()) return f->parentRect();
    return GetComponent<RectTransform>();
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Cleared first, so a press on the bar does not inherit the grip of an earlier handle drag.
    _offset = glm::vec2(0.0f);
    RectTransform* handle = handleRect.get();
    if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, e.position)) {
        // Grabbing the handle keeps it under the finger instead of jumping its centre there.
        glm::vec2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, nullptr, local))
            _offset = local - handle->rect().center();
        // Grabbing the handle leaves the value alone until a drag arrives.
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = DragArea();
    if (!area) return;
    const Rect r = area->rect();
    const int axis = Axis();
    if (r.size()[axis] <= 0) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, nullptr, local)) return;
    // On an area 200 wide with a centred pivot, a pointer at local 0 and a grip offset of 10 give
    // (0 - 10 + 100) / 200 = 0.45, or 0.55 when reversed.
    float n = std::clamp((local[axis] - _offset[axis] - r.min()[axis]) / r.size()[axis], 0.0f, 1.0f);
    if (Reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

}  // namespace engine::ui
