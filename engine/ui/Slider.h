#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue set by pressing or dragging along the bar. The fill
/// rectangle's anchors stretch from the start to the value; the handle's anchors sit at the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    RUMBLE_COMPONENT(Slider)
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    std::vector<std::function<void(float)>> onValueChanged;

    static void Reflect(FieldList<Slider>& f);

    float value() const;
    /// Clamps (and rounds with wholeNumbers); listeners run only when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }
    void AddListener(std::function<void(float)> fn) { onValueChanged.push_back(std::move(fn)); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

    /// Puts the fill and handle anchors at the current value.
    void UpdateVisuals();

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    int Axis() const;
    bool Reversed() const;
    RectTransform* DragArea() const;

    float _value = 0.0f;
    glm::vec2 _offset{0.0f};
};

}  // namespace engine::ui

RUMBLE_ENUM(engine::ui::SliderDirection, {engine::ui::SliderDirection::LeftToRight, "LeftToRight"},
            {engine::ui::SliderDirection::RightToLeft, "RightToLeft"},
            {engine::ui::SliderDirection::BottomToTop, "BottomToTop"},
            {engine::ui::SliderDirection::TopToBottom, "TopToBottom"});
