#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/FrameLoop.h"
#include "engine/ui/UiElement.h"

namespace engine {
struct UiDrawList;
}

namespace engine::ui {

/// The interface's engine system. Each frame, in OnInput it hands each queued pointer event to
/// EventSystem with the interface as laid out at that moment; in OnRender it lays out every
/// canvas and fills engine::UiDrawList::Current() (screen pixels of the game view, back to
/// front), which the renderer draws after the 3D scene in its OnEndOfFrame. A second build in
/// the same frame (a screenshot, a test) gives the same list.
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
    /// The interface as it stands now, hit-tested at `screen` (view pixels): EventSystem's
    /// raycasts over CollectElements().
    static std::vector<GameObject*> RaycastAll(glm::vec2 screen);
    static GameObject* Raycast(glm::vec2 screen);

    void OnInput() override;
    void OnRender() override;
    void OnSceneUnload(Scene& scene) override;
    void OnReset() override;
};

}  // namespace engine::ui
