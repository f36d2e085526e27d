#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class Camera;

/// One primitive as the GPU gets it: 24 floats (see mesh.vert).
struct MeshInstance {
    glm::vec4 row0, row1, row2;  // object-to-world rows, unit mesh to world
    glm::vec4 color;
    glm::vec4 emission;          // rgb, a = material id
    glm::vec4 params;            // uv scale x, y; capsule stretch; unused
};
static_assert(sizeof(MeshInstance) == 96);

enum class BatchPass { Opaque, Outline, Transparent };

/// A run of instances drawn with one call: same mesh, texture and state.
struct MeshBatch {
    PrimitiveShape shape = PrimitiveShape::Box;
    std::string texture;
    BatchPass pass = BatchPass::Opaque;
    bool mirrored = false;  // negative-determinant transforms: faces wind the other way
    int lod = 0;            // mesh detail: 0 near, 1 far
    bool grey = false;      // the "Grey" material
    uint32_t first = 0;
    uint32_t count = 0;
};

struct BlobShadow {
    glm::vec4 centre;  // x, y, z, strength
    glm::vec2 radius;  // along x and z
};

struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

/// Lighting and background of a view, resolved from the scene's Light and RenderSettings.
struct SceneLighting {
    glm::vec3 lightDir{-0.45f, -0.78f, 0.35f};  // direction the light travels
    glm::vec3 lightColor{0.9f, 0.855f, 0.774f};
    glm::vec3 ambientSky{0.42f, 0.45f, 0.52f};
    glm::vec3 ambientGround{0.24f, 0.21f, 0.20f};
    glm::vec3 rimColor{1.0f, 0.97f, 0.9f};
    glm::vec2 rim{0.45f, 3.0f};
    glm::vec3 fogColor{0.7f, 0.74f, 0.8f};
    glm::vec3 fog{22.0f, 1.0f / 68.0f, 0.85f};  // start, 1 / (end - start), max
    float shadowGroundY = 0.0f;
    float shadowStrength = 0.55f;
    glm::vec3 clearColor{0.4f, 0.5f, 0.6f};
    bool gradient = true;
    glm::vec3 skyTop{0.3f, 0.45f, 0.68f};
    glm::vec3 skyBottom{0.78f, 0.8f, 0.82f};
};

/// Everything one camera sees this frame, sorted into batches. Built on the CPU without GL,
/// so batching and culling are testable headless. Keeps its buffers between frames.
class RenderScene {
public:
    /// Collects the active scenes' renderers, shadows and particles as seen by `camera` for a
    /// picture of `aspect` that is `heightPixels` tall (for the level of detail); `flipY` renders
    /// upside down (into textures read top row first).
    void Build(const Camera& camera, float aspect, bool flipY, int heightPixels = 720);

    glm::mat4 view{1.0f}, projection{1.0f}, viewProj{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    SceneLighting lighting;
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;  // opaque, then outline, then transparent
    std::vector<BlobShadow> blobs;
    std::vector<ParticleVertex> particleVertices;  // quads, 4 vertices each
    uint32_t alphaParticleQuads = 0;     // the first quads are ordinary transparency...
    uint32_t additiveParticleQuads = 0;  // ...the rest add light
    int culledInstances = 0;

private:
    using Key = std::tuple<int, std::string, int, bool, int, bool>;  // shape, texture, pass, mirrored, lod, grey
    struct Slot {
        Key key;
        std::vector<MeshInstance> items;
        std::vector<float> depth;  // transparent sorting
    };
    std::map<Key, size_t> _slotIndex;
    std::vector<Slot> _slots;
    Slot& SlotFor(PrimitiveShape shape, const std::string& texture, BatchPass pass, bool mirrored, int lod,
                  bool grey = false);
};

}  // namespace engine
