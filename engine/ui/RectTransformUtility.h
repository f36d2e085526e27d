#pragma once
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}

namespace engine::ui {

/// Conversions between the 3D world, the screen and interface rectangles. Screen points are
/// pixels of the game view with the origin at the top left and y down.
class RectTransformUtility {
public:
    /// Where `world` appears on screen through `camera`'s perspective (its object's +z forward,
    /// +y up, +x to the right of the picture); z of the result is the distance in front of the
    /// camera (negative behind it). Without a camera, world x and y are taken as the screen point.
    static glm::vec3 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
    /// The screen point in `rect`'s local space (y up, origin at its pivot). Both canvas modes
    /// cover the screen, so the camera is accepted for symmetry and not needed.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screen,
                                                   const Camera* camera, glm::vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screen,
                                             const Camera* camera = nullptr);
};

}  // namespace engine::ui
