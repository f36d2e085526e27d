// CPU-side rendering logic: primitive meshes, the camera's handedness, batching and shadows.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Prefab.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/Layers.h"

using namespace engine;
using namespace rendertest;

namespace {

// Every triangle must wind counter-clockwise seen from outside (its face normal agrees with
// the vertex normals), or back-face culling would eat the visible side.
TEST(Primitives, EveryShapeIsWoundOutward) {
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(EnumToString(static_cast<PrimitiveShape>(s)));
        const PrimitiveMesh& m = GetPrimitiveMesh(static_cast<PrimitiveShape>(s));
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        int wrong = 0, degenerate = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const auto& a = m.vertices.at(m.indices[i]);
            const auto& b = m.vertices.at(m.indices[i + 1]);
            const auto& c = m.vertices.at(m.indices[i + 2]);
            // Capsule caps are stretched apart per instance; judge them at a typical stretch.
            auto at = [](const PrimitiveVertex& v) { return v.position + glm::vec3(0, v.stretch * 1.5f, 0); };
            const glm::vec3 n = glm::cross(at(b) - at(a), at(c) - at(a));
            if (glm::length(n) < 1e-7f) {
                ++degenerate;  // pole triangles of the sphere collapse to a point
                continue;
            }
            if (glm::dot(n, a.normal + b.normal + c.normal) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_LE(degenerate, static_cast<int>(m.indices.size() / 3) / 4);
    }
}

TEST(Primitives, FitMapsSizeOntoUnitMesh) {
    struct Case {
        PrimitiveShape shape;
        glm::vec3 size;
        glm::vec3 scale;
        float stretch;
    } cases[] = {
        {PrimitiveShape::Box, {2, 3, 4}, {2, 3, 4}, 0},
        {PrimitiveShape::Capsule, {0.5f, 2.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, 3.0f},  // caps 0.25 + 1.5 straight + 0.25
        {PrimitiveShape::Capsule, {0.4f, 1.0f, 0.3f}, {0.4f, 0.4f, 0.3f}, 1.5f},   // flattened body
        {PrimitiveShape::Capsule, {1.0f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}, 0.0f},   // shorter than wide: a flat ball
        {PrimitiveShape::Plane, {5, 9, 7}, {5, 1, 7}, 0},
        {PrimitiveShape::Quad, {2, 1, 9}, {2, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        const PrimitiveFit fit = FitPrimitive(c.shape, c.size);
        EXPECT_NEAR(glm::length(fit.scale - c.scale), 0.0f, 1e-5f) << EnumToString(c.shape);
        EXPECT_NEAR(fit.stretch, c.stretch, 1e-5f) << EnumToString(c.shape);
    }
}

class CameraTest : public EngineTest {};

// The game's transforms are left-handed: looking along +z, +x is on the right.
TEST_F(CameraTest, WorldRightIsScreenRightLookingAlongZ) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 60.0f);
    const glm::vec3 right = cam->WorldToScreenPoint({1, 0, 0});
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
    const glm::vec3 up = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_GT(right.x, centre.x);
    EXPECT_LT(up.y, centre.y);  // screen y runs down
    EXPECT_NEAR(centre.x, Renderer::Get().ScreenWidth() / 2.0f, 0.5f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
}

// The street's side view: the camera at +x turned -90° about y sees +z on the right.
TEST_F(CameraTest, SideViewShowsTheStreetRunningRight) {
    Camera* cam = MakeSideCamera();
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 3}).x, cam->WorldToScreenPoint({0, 0, -3}).x);
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, 0}).z, 10.5f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Camera* cam = MakeCamera({3, 2, -7}, {10, 25, 0}, 50.0f);
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, 1, 4), glm::vec3(-3, 0.5f, 1)}) {
        const glm::vec3 s = cam->WorldToScreenPoint(p);
        ASSERT_GT(s.z, 0.0f);
        EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(s) - p), 0.0f, 1e-3f);
        const glm::vec3 v = cam->WorldToViewportPoint(p);
        EXPECT_NEAR(glm::length(cam->ViewportToWorldPoint(v) - p), 0.0f, 1e-3f);
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOne) {
    Camera* off = MakeCamera({0, 0, 0}, {0, 0, 0});
    off->SetEnabled(false);
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

class RenderSceneTest : public EngineTest {
protected:
    RenderScene scene;
    void Build(Camera* cam) { scene.Build(*cam, 16.0f / 9.0f, false); }
    size_t BatchesOf(BatchPass pass) const {
        size_t n = 0;
        for (const auto& b : scene.batches) n += b.pass == pass;
        return n;
    }
};

// Many fighters of the same shapes cost a handful of draws, not one per bone.
TEST_F(RenderSceneTest, SameShapesShareOneBatch) {
    Camera* cam = MakeSideCamera();
    for (int f = 0; f < 9; ++f)
        for (int bone = 0; bone < 20; ++bone) {
            const auto shape = bone % 3 == 0 ? PrimitiveShape::Sphere : bone % 3 == 1 ? PrimitiveShape::Capsule
                                                                                      : PrimitiveShape::Box;
            MakeShape("Bone", shape, {0, 0.1f * bone, -4.0f + f}, {0.2f, 0.3f, 0.2f},
                      {0.1f * (f % 10), 0.5f, 0.5f, 1.0f});
        }
    Build(cam);
    EXPECT_EQ(scene.instances.size(), 180u);
    EXPECT_EQ(scene.batches.size(), 3u);
    uint32_t total = 0;
    for (const auto& b : scene.batches) total += b.count;
    EXPECT_EQ(total, 180u);
}

TEST_F(RenderSceneTest, HiddenInactiveAndMaskedRenderersAreSkipped) {
    Camera* cam = MakeSideCamera();
    MakeShape("Shown", PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, Color::White());
    MakeShape("Invisible", PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, Color::White())->visible = false;
    MakeShape("Disabled", PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, Color::White())->SetEnabled(false);
    MakeShape("Inactive", PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, Color::White())->gameObject().SetActive(false);
    MakeShape("OtherLayer", PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, Color::White())->gameObject().layer = 5;
    MakeShape("Behind", PrimitiveShape::Box, {30, 0, 0}, {1, 1, 1}, Color::White());
    cam->cullingMask = ~(1u << 5);
    Build(cam);
    EXPECT_EQ(scene.instances.size(), 1u);
    EXPECT_EQ(scene.culledInstances, 1);
}

TEST_F(RenderSceneTest, MaterialsAndTransparencyChooseTheirPasses) {
    Camera* cam = MakeSideCamera();
    MakeShape("Weapon", PrimitiveShape::Box, {0, 0, 0}, {1, 0.1f, 0.1f}, Color::White())->material = "Glow";
    MakeShape("Ghost", PrimitiveShape::Sphere, {0, 0, 1}, {1, 1, 1}, {1, 1, 1, 0.5f});
    MakeShape("Near", PrimitiveShape::Sphere, {2, 0, -1}, {1, 1, 1}, {1, 1, 1, 0.5f});
    auto* dead = MakeShape("Dead", PrimitiveShape::Box, {0, 0, -1}, {1, 1, 1}, Color::White());
    dead->material = "Grey";
    Build(cam);
    // The grey one is drawn by its own shader, so it gets its own batch.
    ASSERT_EQ(BatchesOf(BatchPass::Opaque), 2u);
    EXPECT_EQ(BatchesOf(BatchPass::Outline), 1u);
    ASSERT_EQ(BatchesOf(BatchPass::Transparent), 1u);
    const MeshBatch& t = scene.batches.back();
    ASSERT_EQ(t.count, 2u);
    // Back to front: the far one (x = 0) first, the near one (x = 2, closer to the camera) last.
    EXPECT_NEAR(scene.instances[t.first].row0.w, 0.0f, 1e-4f);
    EXPECT_NEAR(scene.instances[t.first + 1].row0.w, 2.0f, 1e-4f);
    for (const MeshBatch& b : scene.batches) {
        if (b.pass != BatchPass::Opaque) continue;
        ASSERT_EQ(b.count, 1u);
        EXPECT_EQ(scene.instances[b.first].material(), b.grey ? MeshMaterial::Grey : MeshMaterial::Glow);
    }
}

// The sky is painted only in the rows no opaque shape covers from edge to edge. A claim too
// many would leave the clear colour showing, so every claim here is checked against where the
// wall's edges land on the picture, and the cases that must claim nothing claim nothing.
TEST_F(RenderSceneTest, SkyIsPaintedOnlyWhereTheStreetLeavesItOpen) {
    // The side camera at x = 10 looks along -x; the street's wall stands behind the lane.
    auto deviceY = [&](const glm::vec3& world) {
        const glm::vec4 c = scene.viewProj * glm::vec4(world, 1.0f);
        return c.y / c.w;
    };
    struct Case {
        const char* name;
        bool wall, ground, ghostWall, narrowWall, insideRoom;
        size_t bands;  // open bands expected
    } cases[] = {
        {"an empty street", false, false, false, false, false, 1},
        {"a wall: open below and above it", true, false, false, false, false, 2},
        {"a wall on the ground: open above it", true, true, false, false, false, 1},
        {"a see-through wall covers nothing", false, false, true, false, false, 1},
        {"a wall narrower than the view covers nothing", false, false, false, true, false, 1},
        {"seen from inside a box, its faces are culled", false, false, false, false, true, 1},
    };
    Camera* cam = MakeSideCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MeshRenderer*> made;
        auto make = [&](bool wanted, const char* name, glm::vec3 at, glm::vec3 size, Color colour) {
            if (wanted) made.push_back(MakeShape(name, PrimitiveShape::Box, at, size, colour));
        };
        make(c.wall, "Wall", {-6, 2, 0}, {1, 4, 80}, Color::White());
        make(c.ground, "Ground", {0, -0.5f, 0}, {30, 1, 80}, Color::White());
        make(c.ghostWall, "Ghost", {-6, 2, 0}, {1, 4, 80}, {1, 1, 1, 0.5f});
        make(c.narrowWall, "Narrow", {-6, 2, 0}, {1, 4, 2}, Color::White());
        make(c.insideRoom, "Room", {10, 1.5f, 0}, {8, 8, 8}, Color::White());
        Build(cam);
        for (MeshRenderer* mr : made) mr->gameObject().SetActive(false);
        ASSERT_EQ(scene.skyBands.size(), c.bands);
        if (!c.wall) {
            EXPECT_FLOAT_EQ(scene.skyBands[0].x, -1.0f);
            EXPECT_FLOAT_EQ(scene.skyBands[0].y, 1.0f);
            continue;
        }
        // The wall's front face spans the rows between its bottom and top edges; a claim may fall
        // short of them by a couple of rows, never past them.
        const float row = 2.0f / 720.0f;
        const float top = deviceY({-5.5f, 4, 0}), bottom = deviceY({-5.5f, 0, 0});
        const glm::vec2 above = scene.skyBands.back();
        EXPECT_FLOAT_EQ(above.y, 1.0f);
        EXPECT_GE(above.x, top - 3 * row);
        EXPECT_LE(above.x, top);
        if (c.ground) continue;
        const glm::vec2 below = scene.skyBands.front();
        EXPECT_FLOAT_EQ(below.x, -1.0f);
        EXPECT_GE(below.y, bottom);
        EXPECT_LE(below.y, bottom + 3 * row);
    }
}

// The shader reads the material as a number: each name keeps its number, unknown names light.
TEST(MeshMaterialTest, NamesMapToTheShadersNumbers) {
    const struct {
        const char* name;
        MeshMaterial material;
        float shaderValue;
    } cases[] = {{"", MeshMaterial::Lit, 0.0f},     {"Unlit", MeshMaterial::Unlit, 1.0f},
                 {"Glow", MeshMaterial::Glow, 2.0f}, {"Grey", MeshMaterial::Grey, 3.0f},
                 {"grey", MeshMaterial::Lit, 0.0f},  {"Chrome", MeshMaterial::Lit, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(MeshMaterialFromName(c.name), c.material) << c.name;
        EXPECT_EQ(static_cast<float>(MeshMaterialFromName(c.name)), c.shaderValue) << c.name;
    }
}

// The scene keeps its buffers: a second build of the same view gives the same batches, and a
// batch whose objects are gone leaves no empty draw behind.
TEST_F(RenderSceneTest, RebuildingReusesBatchesAndDropsEmptyOnes) {
    Camera* cam = MakeSideCamera();
    MakeShape("Crate", PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, Color::White())->texture = "Wood";
    auto* ball = MakeShape("Ball", PrimitiveShape::Sphere, {0, 0, 1}, {1, 1, 1}, Color::White());
    Build(cam);
    ASSERT_EQ(scene.batches.size(), 2u);
    const std::vector<MeshBatch> first = scene.batches;
    Build(cam);
    ASSERT_EQ(scene.batches.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(scene.batches[i].shape, first[i].shape);
        EXPECT_EQ(scene.batches[i].texture, first[i].texture);
        EXPECT_EQ(scene.batches[i].count, first[i].count);
    }
    ball->gameObject().SetActive(false);
    Build(cam);
    ASSERT_EQ(scene.batches.size(), 1u);
    EXPECT_EQ(scene.batches[0].texture, "Wood");
    EXPECT_EQ(scene.instances.size(), 1u);
}

// A fighter is one hierarchy: one blob under it, not one per bone. A jump shrinks and fades it.
TEST_F(RenderSceneTest, OneBlobShadowPerBodyFadingWithHeight) {
    Camera* cam = MakeSideCamera();
    GameObject* fighter = GameObject::Create("Fighter");
    for (int i = 0; i < 5; ++i) {
        auto* bone = MakeShape("Bone", PrimitiveShape::Capsule, {0, 0.3f + 0.3f * i, 0}, {0.3f, 0.4f, 1}, Color::White());
        bone->transform().SetParent(&fighter->transform());
    }
    auto* crate = MakeShape("Crate", PrimitiveShape::Box, {0, 0.5f, 3}, {1, 1, 1}, Color::White());
    MakeShape("Wall", PrimitiveShape::Box, {-3, 2, 0}, {1, 4, 40}, Color::White());  // too wide for a blob
    MakeShape("Ground", PrimitiveShape::Box, {0, -0.5f, 0}, {20, 1, 40}, Color::White())->castShadow = false;
    Build(cam);
    ASSERT_EQ(scene.blobs.size(), 2u);
    const BlobShadow standing = scene.blobs[0];
    EXPECT_NEAR(standing.centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(standing.centre.z, 0.0f, 1e-3f);
    EXPECT_NEAR(scene.blobs[1].centre.z, 3.0f, 1e-3f);

    fighter->transform().SetPosition({0, 1.5f, 0});
    crate->gameObject().SetActive(false);
    Build(cam);
    ASSERT_EQ(scene.blobs.size(), 1u);
    EXPECT_LT(scene.blobs[0].centre.w, standing.centre.w);
    EXPECT_NEAR(scene.blobs[0].centre.y, standing.centre.y, 1e-5f);  // still on the floor
}

// Round shapes switch to the far mesh by the radius of their curve on screen: a long thin limb is
// as coarse a circle across as a small ball, and a shape keeps its mesh as it turns. The side
// camera sees 99 pixels a metre at the shapes' depth of 10 m; the switch is below 16 pixels.
TEST_F(RenderSceneTest, RoundShapesPickTheirMeshByTheRadiusOfTheirCurve) {
    Camera* cam = MakeSideCamera();
    struct Case {
        const char* what;
        PrimitiveShape shape;
        glm::vec3 size, euler;
        int lod;
    } cases[] = {
        {"a ball 30 px across", PrimitiveShape::Sphere, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, 1},
        {"the same ball turned", PrimitiveShape::Sphere, {0.3f, 0.3f, 0.3f}, {35, 45, 20}, 1},
        {"a ball 60 px across", PrimitiveShape::Sphere, {0.6f, 0.6f, 0.6f}, {0, 0, 0}, 0},
        {"the same ball turned", PrimitiveShape::Sphere, {0.6f, 0.6f, 0.6f}, {35, 45, 20}, 0},
        {"a thin limb 2 m long", PrimitiveShape::Capsule, {0.15f, 2.0f, 0.15f}, {0, 0, 30}, 1},
        {"a thick limb as long", PrimitiveShape::Capsule, {0.6f, 2.0f, 0.6f}, {0, 0, 30}, 0},
        {"a thin pipe 2 m long", PrimitiveShape::Cylinder, {0.15f, 2.0f, 0.15f}, {0, 0, 0}, 1},
        {"a wide drum", PrimitiveShape::Cylinder, {0.8f, 0.3f, 0.8f}, {0, 0, 0}, 0},
        {"a box is never coarsened", PrimitiveShape::Box, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, 0},
    };
    MeshRenderer* previous = nullptr;
    for (const Case& c : cases) {
        if (previous) previous->visible = false;
        previous = MakeShape(c.what, c.shape, {0, 1.5f, 0}, c.size, Color::White());
        previous->transform().SetEulerAngles(c.euler);
        Build(cam);
        ASSERT_EQ(scene.batches.size(), 1u) << c.what;
        EXPECT_EQ(scene.batches[0].lod, c.lod) << c.what;
    }
}

TEST_F(RenderSceneTest, MirroredObjectsGetTheirOwnBatch) {
    Camera* cam = MakeSideCamera();
    MakeShape("A", PrimitiveShape::Box, {0, 0, 0}, {1, 1, 1}, Color::White());
    auto* b = MakeShape("B", PrimitiveShape::Box, {0, 0, 1}, {1, 1, 1}, Color::White());
    b->transform().SetLocalScale({-1, 1, 1});
    Build(cam);
    ASSERT_EQ(scene.batches.size(), 2u);
    EXPECT_NE(scene.batches[0].mirrored, scene.batches[1].mirrored);
}

TEST_F(RenderSceneTest, LightAndSettingsComeFromTheScene) {
    Camera* cam = MakeSideCamera();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({90, 0, 0});  // pointing straight down
    sun->AddComponent<Light>()->intensity = 2.0f;
    auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
    settings->fogStart = 10;
    settings->fogEnd = 30;
    settings->sky = true;
    settings->skyTop = {0, 0, 1, 1};
    Build(cam);
    EXPECT_NEAR(scene.lighting.lightDir.y, -1.0f, 1e-4f);
    EXPECT_NEAR(scene.lighting.lightColor.r, 2.0f * sun->GetComponent<Light>()->color.r, 1e-5f);
    EXPECT_NEAR(scene.lighting.fog.x, 10.0f, 1e-5f);
    EXPECT_NEAR(scene.lighting.fog.y, 1.0f / 20.0f, 1e-5f);
    EXPECT_EQ(scene.lighting.skyTop, glm::vec3(0, 0, 1));
    settings->fog = false;
    Build(cam);
    EXPECT_EQ(scene.lighting.fog.z, 0.0f);  // no fog at all
}

TEST_F(RenderSceneTest, ParticlesBecomeCameraFacingQuadsByBlendMode) {
    Camera* cam = MakeSideCamera();
    // The hit's sparks and flash add light; the landing dust is blended over the scene.
    std::vector<ParticleSystem*> hit = Instantiate("HitEffect", glm::vec3(0.0f))->GetComponentsInChildren<ParticleSystem>();
    ParticleSystem* dust = Instantiate("DustEffectLand", glm::vec3(0.0f))->GetComponent<ParticleSystem>();
    ASSERT_EQ(hit.size(), 2u);
    ASSERT_TRUE(dust);
    uint32_t additive = 0;
    for (ParticleSystem* ps : hit) {
        ps->Simulate(0.01f);
        additive += static_cast<uint32_t>(ps->particleCount());
    }
    dust->Simulate(0.01f);
    Build(cam);
    EXPECT_EQ(scene.alphaParticleQuads, static_cast<uint32_t>(dust->particleCount()));
    EXPECT_EQ(scene.additiveParticleQuads, additive);
    ASSERT_GT(scene.additiveParticleQuads, 0u);
    ASSERT_GT(scene.alphaParticleQuads, 0u);
    // A dust quad lies in the camera's picture plane.
    const auto& v = scene.particleVertices;
    const glm::vec3 n = glm::normalize(glm::cross(v[1].position - v[0].position, v[3].position - v[0].position));
    EXPECT_NEAR(std::abs(glm::dot(n, cam->transform().forward())), 1.0f, 1e-4f);
}

}  // namespace
