#pragma once
#include <glm/glm.hpp>

#include "engine/animation/AnimationTargets.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Camera;
}

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

/// The root of an interface tree. A root canvas covers the whole game view; canvases draw in
/// ascending `sortingOrder` (ties in scene order), and within a canvas in hierarchy order.
/// In camera mode the canvas still covers the screen; `worldCamera` records the camera that
/// draws it (the 3D renderer may use it to put the canvas behind 3D effects of that camera).
class Canvas : public Component {
    RUMBLE_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    /// A nested canvas sorts on its own only with this set; otherwise it draws with its parent.
    bool overrideSorting = false;

    static void Reflect(FieldList<Canvas>& f);

    /// True when no canvas sits above this one.
    bool isRootCanvas() const;
    /// Screen pixels per canvas unit (from the CanvasScaler on the root canvas; 1 without one).
    float scaleFactor() const;
    /// The root rectangle's size in canvas units: the game view divided by the scale factor.
    glm::vec2 size() const;
    /// The root canvas above (or this one).
    Canvas* rootCanvas() const;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

/// Scales a root canvas with the screen: reference 1280 x 720 by default; with MatchWidthOrHeight
/// the factor is 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight), so 0 keeps the
/// reference width across the screen and 1 keeps the reference height.
class CanvasScaler : public Component {
    RUMBLE_COMPONENT(CanvasScaler)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;  ///< ConstantPixelSize only
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  ///< 0 width .. 1 height

    static void Reflect(FieldList<CanvasScaler>& f);

    /// Screen pixels per canvas unit for a screen of `width` x `height` pixels.
    float ComputeScaleFactor(float width, float height) const;
    static float ScaleWithScreenSize(glm::vec2 screen, glm::vec2 reference, float match,
                                     ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
};

/// A transparency group: its alpha multiplies down the tree; it can make everything below it
/// non-interactable or transparent to pointer hits.
class CanvasGroup : public Component, public AnimatedPropertyReceiver {
    RUMBLE_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Stops the groups above from applying here.
    bool ignoreParentGroups = false;

    static void Reflect(FieldList<CanvasGroup>& f);
    void SetAlpha(float a) { alpha = a; }
    /// Clips animate "alpha".
    bool SetAnimatedProperty(std::string_view name, const AnimatedValue& value) override {
        if (name != "alpha" || value.count < 1) return false;
        alpha = value[0];
        return true;
    }
};

/// Clips everything below it to its rectangle (a scissor box in screen pixels); pointer hits
/// outside it are ignored for its descendants.
class RectMask2D : public Component {
    RUMBLE_COMPONENT(RectMask2D)
public:
    static void Reflect(FieldList<RectMask2D>&) {}
};

/// Group effects on an object: combined alpha, interactable and blocks-raycasts of every group
/// from the object up to the first that ignores its parents.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);

}  // namespace engine::ui

RUMBLE_ENUM(engine::ui::RenderMode, {engine::ui::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
            {engine::ui::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"});
RUMBLE_ENUM(engine::ui::ScaleMode, {engine::ui::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
            {engine::ui::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});
RUMBLE_ENUM(engine::ui::ScreenMatchMode, {engine::ui::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
            {engine::ui::ScreenMatchMode::Expand, "Expand"}, {engine::ui::ScreenMatchMode::Shrink, "Shrink"});
