#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

/// A vertex of the shared primitive meshes. `stretch` moves capsule caps apart: the vertex
/// shader adds stretch * the capsule's extra length along y.
struct PrimitiveVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    float stretch;
};

/// Unit primitives, centred on the origin, triangles counter-clockwise seen from outside:
/// box 1 x 1 x 1; sphere diameter 1; capsule diameter 1 with caps touching (stretched per
/// instance); cylinder diameter 1, height 1 along y; plane 1 x 1 on xz facing +y; quad 1 x 1
/// on xy facing -z (towards a camera looking along +z).
struct PrimitiveMesh {
    std::vector<PrimitiveVertex> vertices;
    std::vector<uint16_t> indices;
};

/// Levels of detail: 0 for shapes big on screen, 1 for small ones (round shapes only differ).
constexpr int kPrimitiveLods = 2;
/// Below this radius of its curve on screen (pixels) a round shape is drawn with the far mesh:
/// its eight segments keep the silhouette within 1.2 pixels of the circle there.
constexpr float kFarLodPixels = 16.0f;

const PrimitiveMesh& GetPrimitiveMesh(PrimitiveShape shape, int lod = 0);

/// The scale that maps the unit mesh onto a renderer's `size`, and the capsule stretch
/// (in unit-mesh units) that makes its straight part.
struct PrimitiveFit {
    glm::vec3 scale{1.0f};
    float stretch = 0.0f;
};
PrimitiveFit FitPrimitive(PrimitiveShape shape, const glm::vec3& size);

}  // namespace engine
