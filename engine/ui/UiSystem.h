#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/FrameLoop.h"
#include "engine/ui/RectTransform.h"

namespace engine {
struct UiDrawList;
}

namespace engine::ui {

class Canvas;
class Graphic;

/// One drawable or hittable element of this frame's interface, in draw order.
struct UiElement {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;       ///< null for elements without one
    Canvas* canvas = nullptr;         ///< the sorting canvas it draws with
    Rect rect;                        ///< local rectangle
    glm::mat4 toScreen{1.0f};         ///< local space to screen pixels
    float alpha = 1.0f;               ///< product of the transparency groups above
    bool blocksRaycasts = true;
    bool clipped = false;             ///< under a RectMask2D
    Rect clip;                        ///< screen-pixel clip box (when clipped)
};

/// The interface's engine system. Each frame, in OnInput it delivers queued pointer events; in
/// OnRender it lays out every canvas and fills engine::UiDrawList::Current() (screen pixels of
/// the game view, back to front). The renderer draws that list after the 3D scene — in its own
/// OnEndOfFrame, or by calling BuildDrawList() itself right before drawing (a second build in
/// the same frame gives the same list).
class UiSystem : public Subsystem {
public:
    static UiSystem& Get();

    /// The game view's size in pixels, which the canvases cover (1280 x 720 until told).
    /// The platform layer calls it at start and on every resize.
    static void SetScreenSize(int width, int height);
    static glm::ivec2 ScreenSize();

    /// Lays out the canvases and fills engine::UiDrawList::Current().
    static void BuildDrawList();
    /// Lays out the canvases and lists every element under an enabled canvas in draw order.
    static std::vector<UiElement> CollectElements();

    void OnInput() override;
    void OnRender() override;
    void OnReset() override;
};

}  // namespace engine::ui
