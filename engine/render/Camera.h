#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace engine {

/// A perspective view from its object's transform. The camera looks along its object's +z with
/// +y up and +x to the right of the picture (the game's left-handed convention; see ViewMatrix).
/// The main camera is the first enabled Camera in the loaded scenes.
class Camera : public Component {
    RUMBLE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 250.0f;
    Color backgroundColor{0.42f, 0.55f, 0.70f, 1.0f};
    /// Fills the background with a vertical gradient (top to bottom) instead of the flat colour.
    bool backgroundGradient = true;
    Color backgroundTop{0.30f, 0.45f, 0.68f, 1.0f};
    Color backgroundBottom{0.78f, 0.80f, 0.82f, 1.0f};
    /// Layers this camera draws (bit n = layer n).
    uint32_t cullingMask = 0xFFFFFFFFu;

    static void Reflect(FieldList<Camera>& f);

    /// The first enabled camera on an active object, or null.
    static Camera* main();

    /// World to eye space. GL's eye space looks down -z with x right, so the camera's +z maps
    /// to -z; that one reflection keeps world +x on the right when the camera looks along +z.
    glm::mat4 ViewMatrix() const;
    /// GL clip-space projection for a picture of `aspect` = width / height.
    glm::mat4 ProjectionMatrix(float aspect) const;

    /// Screen pixels of the current game view, origin top left, y down; z is the distance in
    /// front of the camera (negative: behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// Inverse of WorldToScreenPoint: a pixel and a distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// Viewport coordinates: (0, 0) bottom left, (1, 1) top right; z the distance in front.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

    /// Width / height of the picture this camera currently renders into.
    float aspect() const;
};

}  // namespace engine
