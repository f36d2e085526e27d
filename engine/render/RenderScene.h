#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

class Camera;

/// How mesh.vert lights a primitive; the numbers are what the shader reads.
enum class MeshMaterial : uint8_t { Lit = 0, Unlit = 1, Glow = 2, Grey = 3 };

/// The material a MeshRenderer names: "" (lit), "Unlit", "Glow", "Grey"; anything else is lit.
MeshMaterial MeshMaterialFromName(std::string_view name);

/// One primitive as the GPU gets it: 24 floats (see mesh.vert).
struct MeshInstance {
    glm::vec4 row0, row1, row2;  // object-to-world rows, unit mesh to world
    glm::vec4 color;
    glm::vec4 emission;          // rgb, a = the MeshMaterial as a float (the shader's switch)
    glm::vec4 params;            // uv scale x, y; capsule stretch; unused

    MeshMaterial material() const { return static_cast<MeshMaterial>(static_cast<int>(emission.a + 0.5f)); }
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
    bool grey = false;      // MeshMaterial::Grey: drawn by the desaturating shader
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
    /// The bands of the picture the sky can show through, bottom up, in normalised device y (-1
    /// the bottom row as drawn, 1 the top): between them opaque boxes, planes and quads cover
    /// every pixel across the whole width, so the sky is not painted there. Empty: the street
    /// hides the sky. At most kMaxSkyBands.
    std::vector<glm::vec2> skyBands;
    static constexpr size_t kMaxSkyBands = 3;

private:
    // The steps of Build, in order.
    void BeginFrame(const Camera& camera, float aspect, bool flipY, int heightPixels);
    void CollectScenes(uint32_t cullingMask, const Light*& light, const RenderSettings*& settings);
    void AddParticles(const ParticleSystem& ps);
    void AddMeshInstance(const GameObject& obj, const MeshRenderer& mr);
    void BuildShadowBlobs();
    void SortBatches();
    void AddCover(const glm::mat4& model, PrimitiveShape shape, float radius, float depth);
    void ResolveSky();

    bool Sees(const glm::vec3& centre, float radius) const;

    // A batch's key packed in one number: shape, pass, mirrored, detail, grey and the texture's
    // index in _textureNames. Looking one up costs no string compare and no allocation.
    static uint64_t SlotKey(PrimitiveShape shape, int texture, BatchPass pass, bool mirrored, int lod, bool grey);
    struct Slot {
        uint64_t key = 0;
        PrimitiveShape shape = PrimitiveShape::Box;
        int texture = 0;
        BatchPass pass = BatchPass::Opaque;
        bool mirrored = false;
        int lod = 0;
        bool grey = false;
        std::vector<MeshInstance> items;
        std::vector<float> depth;  // along the view, for sorting
        float nearest = 0.0f;
    };
    Slot& SlotFor(PrimitiveShape shape, const std::string& texture, BatchPass pass, bool mirrored, int lod,
                  bool grey = false);
    int TextureIndex(const std::string& name);

    // Per shadow-casting hierarchy (its root): the bounds of its parts.
    struct BlobGroup {
        const Transform* root = nullptr;
        glm::vec3 min{1e9f}, max{-1e9f};
        std::vector<std::pair<glm::vec3, glm::vec3>> parts;  // centre, half extents
    };
    BlobGroup& GroupFor(const Transform* root);

    // This frame's view, set by BeginFrame.
    glm::vec4 _planes[6]{};
    glm::vec3 _camRight{1.0f, 0.0f, 0.0f}, _camUp{0.0f, 1.0f, 0.0f};
    float _pixelsPerMetre = 1.0f;
    float _rowHeight = 2.0f / 720.0f;  // one pixel row in device y

    // Kept between frames, so a steady frame allocates nothing.
    std::unordered_map<uint64_t, size_t> _slotIndex;
    std::vector<Slot> _slots;
    std::unordered_map<std::string, int> _textureIndex;
    std::vector<std::string> _textureNames;
    std::unordered_map<const Transform*, size_t> _groupIndex;
    std::vector<BlobGroup> _groups;
    size_t _groupsUsed = 0;
    std::vector<ParticleVertex> _additive;
    std::vector<ParticleSystem::View> _views;
    std::vector<Slot*> _order;
    std::vector<uint32_t> _byDepth;
    std::vector<glm::vec2> _covers;  // device-y bands wholly covered by one opaque shape
};

}  // namespace engine
