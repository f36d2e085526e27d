#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace engine {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

/// Draws one lit primitive at its object's transform: rigs' bones, streets, props, weapons, pickups.
/// `size` is the primitive's full extent before the object's scale (capsule: x = diameter, y = height).
class MeshRenderer : public Component {
    RUMBLE_COMPONENT(MeshRenderer)
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 size{1.0f};
    glm::vec3 offset{0.0f};        ///< local offset of the primitive's centre
    Color color = Color::White();
    std::string texture;            ///< ImageLibrary name; empty for flat colour
    glm::vec2 textureScale{1.0f};  ///< UV repeat
    Color emission = Color::Clear();  ///< added light (glowing free weapons, neon signs)
    bool castShadow = true;         ///< blob shadow on the ground under it
    bool visible = true;
    /// Material switch the game uses: "" (lit), "Unlit", "Glow" (pulsing outline), "Grey" (desaturated).
    std::string material;

    static void Reflect(FieldList<MeshRenderer>& f);
};

}  // namespace engine

RUMBLE_ENUM(engine::PrimitiveShape, {engine::PrimitiveShape::Box, "Box"}, {engine::PrimitiveShape::Sphere, "Sphere"},
            {engine::PrimitiveShape::Capsule, "Capsule"}, {engine::PrimitiveShape::Cylinder, "Cylinder"},
            {engine::PrimitiveShape::Plane, "Plane"}, {engine::PrimitiveShape::Quad, "Quad"});
