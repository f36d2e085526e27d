/*
 * Projects world points to screen pixels and tests screen points against interface rectangles. The
 * projection is computed by hand from the camera's transform and vertical field of view, while the
 * rectangle queries delegate to RectTransform and ignore the camera.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

glm::vec3 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (!camera) return world;
    const glm::vec2 screen(UiSystem::ScreenSize());
    const Transform& t = camera->transform();
    // Camera space: +z ahead, +y up, +x to the right of the picture.
    const glm::vec3 p = glm::inverse(t.rotation()) * (world - t.position());
    const float f = 1.0f / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float aspect = screen.x / screen.y;
    // A point level with the camera gets a tiny positive depth so the divisions below stay finite.
    // A point behind keeps its negative depth, which mirrors x and y, so test the returned z
    // before using them.
    const float depth = std::abs(p.z) < 1e-6f ? 1e-6f : p.z;
    const float ndcX = p.x * f / aspect / depth;
    const float ndcY = p.y * f / depth;
    return {(ndcX + 1.0f) * 0.5f * screen.x, (1.0f - ndcY) * 0.5f * screen.y, p.z};
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, glm::vec2 screen,
                                                              const Camera*, glm::vec2& localPoint) {
    if (!rect) return false;
    return rect->ScreenToLocal(screen, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, glm::vec2 screen, const Camera*) {
    glm::vec2 local;
    return rect && rect->ScreenToLocal(screen, local) && rect->rect().Contains(local);
}

}  // namespace engine::ui
