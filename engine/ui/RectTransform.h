#pragma once
#include <glm/glm.hpp>

#include "engine/animation/AnimationTargets.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace engine::ui {

/// An axis-aligned rectangle: x, y the minimum corner, then width and height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

/// Layout of an interface element inside its parent's rectangle, next to the object's Transform.
/// Local interface space has y up and its origin at the element's pivot; units are canvas units
/// (screen pixels divided by the canvas scale factor). Position comes from the anchors and
/// `anchoredPosition`; rotation and scale come from the Transform. Code that moves the Transform's
/// local position moves the element too (the offset is folded into `anchoredPosition` at layout).
class RectTransform : public Component, public AnimatedPropertyReceiver {
    RUMBLE_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};   ///< fraction of the parent rectangle, (0, 0) its bottom left
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};       ///< fraction of this rectangle that sits at its position
    glm::vec2 anchoredPosition{0.0f};  ///< pivot relative to the anchors' reference point
    glm::vec2 sizeDelta{100.0f, 100.0f};  ///< size minus the anchors' span of the parent

    static void Reflect(FieldList<RectTransform>& f);

    /// This element's rectangle in its own local space (relative to the pivot).
    Rect rect() const;
    /// This element's rectangle for a given parent rectangle.
    Rect RectIn(const Rect& parentRect) const;
    /// The parent's rectangle in the parent's local space (the canvas size for a canvas root).
    Rect ParentRect() const;
    RectTransform* parentRect() const;

    void SetAnchoredPosition(glm::vec2 p);
    glm::vec2 GetAnchoredPosition() const;
    void SetSizeDelta(glm::vec2 s) { sizeDelta = s; }
    /// Clips animate "anchoredPosition", "sizeDelta", "anchorMin", "anchorMax" and "pivot" (2 values).
    bool SetAnimatedProperty(std::string_view name, const AnimatedValue& value) override;
    /// Offsets of the lower-left and upper-right corners from their anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    /// Sets the width (axis 0) or height (axis 1) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Stretches to fill the parent (anchors 0..1, no offsets).
    void StretchToParent();

    /// Pivot position in the parent's local space, as the layout places it.
    glm::vec2 LayoutLocalPosition() const;
    /// Local interface space to screen pixels (origin top left, y down).
    glm::mat4 LocalToScreenMatrix() const;
    /// Corners in screen pixels: bottom left, top left, top right, bottom right (of the local rect).
    void GetWorldCorners(glm::vec3 corners[4]) const;
    /// The screen-pixel box around the corners (origin top left, y down).
    Rect GetScreenRect() const;
    /// A screen point (top left origin) in this element's local space; false if it cannot be mapped.
    bool ScreenToLocal(glm::vec2 screen, glm::vec2& local) const;

    /// Layout pass: folds a move of the Transform into anchoredPosition and writes the laid-out
    /// position back to the Transform, so both always agree after the pass.
    void SyncTransform(const Rect& parentRect);
    /// Local matrix from the parent's local space (position from layout, rotation and scale from the Transform).
    glm::mat4 LocalMatrix(const Rect& parentRect) const;

    /// The matrix of a root canvas: canvas units around the screen centre to screen pixels.
    static glm::mat4 CanvasRootMatrix(float scaleFactor);

private:
    glm::vec2 PendingTransformMove() const;
    glm::vec2 AnchorReference(const Rect& parentRect) const;

    glm::vec2 _lastWritten{0.0f};
    bool _synced = false;
};

/// The layout helpers of an element that may lack a RectTransform (a plain grouping object under
/// a canvas fills its parent and keeps its Transform's position).
Rect ElementRect(const GameObject& object);
glm::mat4 ElementLocalToScreen(const GameObject& object);
/// A screen point in the local space of the element whose matrix is `toScreen`; false if degenerate.
bool ScreenToLocalWith(const glm::mat4& toScreen, glm::vec2 screen, glm::vec2& local);

}  // namespace engine::ui
