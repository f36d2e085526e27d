/*
 * Maps points between world, viewport and screen using the object's transform and the lens fields.
 * World to viewport goes through the view and projection matrices; the way back rebuilds the
 * offset from the field of view, so both must clamp that angle alike. The screen functions wrap
 * the viewport ones, flipping y and scaling by the renderer's size.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Renderer.h"

namespace engine {

void Camera::Reflect(FieldList<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("backgroundGradient", &Camera::backgroundGradient)
        .Add("backgroundTop", &Camera::backgroundTop)
        .Add("backgroundBottom", &Camera::backgroundBottom)
        .Add("cullingMask", &Camera::cullingMask);
}

Camera* Camera::main() {
    static std::vector<Camera*> cameras;  // kept for its room: asked every frame
    GameObject::FindObjectsOfType(cameras);
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The z flip comes after the inverse, in eye space: a point 5 ahead has local z 5 and becomes
    // -5, which GL's projection treats as in front.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    const float n = std::max(nearClipPlane, 1e-3f);
    // Keeps far beyond near so the depth range cannot collapse: near 0.3 with far 0.1 gives far
    // 0.303.
    const float f = std::max(farClipPlane, n * 1.01f);
    return glm::perspective(fov, std::max(aspectRatio, 1e-3f), n, f);
}

float Camera::aspect() const {
    const IRenderer& r = Renderer::Get();
    return r.ScreenHeight() > 0 ? static_cast<float>(r.ScreenWidth()) / static_cast<float>(r.ScreenHeight()) : 16.0f / 9.0f;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = ProjectionMatrix(aspect()) * ViewMatrix() * glm::vec4(world, 1.0f);
    // Avoids dividing by zero on the camera's own plane. Behind the camera w stays negative and
    // mirrors x and y, so callers should check z first.
    const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    const float depth = glm::dot(world - transform().position(), transform().forward());
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
    const float halfH = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // Half the picture's height at depth z is halfH × z: at 90 degrees and z = 10, vp.y = 1 lands
    // 10 above the axis.
    const glm::vec3 local{(vp.x * 2.0f - 1.0f) * halfH * aspect() * vp.z, (vp.y * 2.0f - 1.0f) * halfH * vp.z, vp.z};
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 vp = WorldToViewportPoint(world);
    const IRenderer& r = Renderer::Get();
    return {vp.x * r.ScreenWidth(), (1.0f - vp.y) * r.ScreenHeight(), vp.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const IRenderer& r = Renderer::Get();
    const float w = std::max(1, r.ScreenWidth()), h = std::max(1, r.ScreenHeight());
    return ViewportToWorldPoint({screen.x / w, 1.0f - screen.y / h, screen.z});
}

RUMBLE_REGISTER_COMPONENT(Camera);

}  // namespace engine
