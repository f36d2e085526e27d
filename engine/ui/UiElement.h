#pragma once
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;
class Graphic;

/// One drawable or hittable element of this frame's interface, in draw order. UiSystem lays the
/// canvases out into these; the draw list is built from them and EventSystem hit-tests them.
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

}  // namespace engine::ui
