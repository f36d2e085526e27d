#pragma once
#include <functional>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

/// A scroll area: dragging moves `content` inside `viewport` (this object when not set); on
/// release it keeps gliding (inertia) and an overscrolled content springs back (elastic). Put a
/// RectMask2D on the viewport to clip the content. Runs on real time, so it works while paused.
class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler {
    RUMBLE_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  ///< seconds the spring takes to settle, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< velocity kept per second
    glm::vec2 velocity{0.0f};          ///< canvas units per second
    std::vector<std::function<void(glm::vec2)>> onValueChanged;

    static void Reflect(FieldList<ScrollRect>& f);

    /// 0 at the left (bottom) end, 1 at the right (top) end of the content's travel.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);
    void StopMovement() { velocity = glm::vec2(0.0f); }
    bool isDragging() const { return _dragging; }

    void LateUpdate() override;
    void OnDisable() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
    };
    RectTransform* View() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    void SetContentAnchoredPosition(glm::vec2 p);
    static float RubberDelta(float overStretching, float viewSize);

    bool _dragging = false;
    glm::vec2 _pointerStartLocal{0.0f};
    glm::vec2 _contentStartPosition{0.0f};
    glm::vec2 _prevPosition{0.0f};
    glm::vec2 _lastNotified{-1.0f};
};

}  // namespace engine::ui

RUMBLE_ENUM(engine::ui::MovementType, {engine::ui::MovementType::Unrestricted, "Unrestricted"},
            {engine::ui::MovementType::Elastic, "Elastic"}, {engine::ui::MovementType::Clamped, "Clamped"});
