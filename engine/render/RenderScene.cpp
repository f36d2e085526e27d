#include "engine/render/RenderScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numeric>
#include <unordered_map>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kMaxBlobFootprint = 3.5f;  // a hierarchy wider than this is no single body

float MaterialId(const std::string& material) {
    if (material.empty()) return 0.0f;
    if (material == "Unlit") return 1.0f;
    if (material == "Glow") return 2.0f;
    if (material == "Grey") return 3.0f;
    return 0.0f;
}

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
        for (auto& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-6f);
    }
    bool Sees(const glm::vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

struct BlobGroup {
    glm::vec3 min{1e9f}, max{-1e9f};
    bool any = false;
    std::vector<std::pair<glm::vec3, glm::vec3>> parts;  // centre, half extents
};

void ResolveLighting(SceneLighting& L, const Camera& camera, const Light* light, const RenderSettings* settings) {
    static const RenderSettings defaults;
    const RenderSettings& s = settings ? *settings : defaults;
    if (light) {
        L.lightDir = glm::normalize(light->transform().forward());
        L.lightColor = Rgb(light->color) * light->intensity;
    } else {
        L.lightDir = glm::normalize(glm::vec3(-0.45f, -0.78f, 0.35f));
        L.lightColor = glm::vec3(1.0f, 0.95f, 0.86f) * 0.9f;
    }
    L.ambientSky = Rgb(s.ambientSky);
    L.ambientGround = Rgb(s.ambientGround);
    L.rimColor = Rgb(s.rimColor);
    L.rim = {s.rimStrength, std::max(s.rimPower, 0.5f)};
    L.fogColor = Rgb(s.fogColor);
    const float span = std::max(s.fogEnd - s.fogStart, 0.01f);
    L.fog = s.fog ? glm::vec3(s.fogStart, 1.0f / span, std::clamp(s.fogMax, 0.0f, 1.0f)) : glm::vec3(0.0f, 0.0f, 0.0f);
    L.shadowGroundY = s.shadowGroundY;
    L.shadowStrength = std::clamp(s.shadowStrength, 0.0f, 1.0f);
    L.clearColor = Rgb(camera.backgroundColor);
    if (settings && settings->sky) {
        L.gradient = true;
        L.skyTop = Rgb(settings->skyTop);
        L.skyBottom = Rgb(settings->skyHorizon);
    } else {
        L.gradient = camera.backgroundGradient;
        L.skyTop = Rgb(camera.backgroundTop);
        L.skyBottom = Rgb(camera.backgroundBottom);
    }
}

glm::vec4 UvCell(ParticleLook look) {
    switch (look) {
        case ParticleLook::Dot: return {0.0f, 0.0f, 0.5f, 0.5f};
        case ParticleLook::Ring: return {0.5f, 0.0f, 1.0f, 0.5f};
        case ParticleLook::Spark: return {0.0f, 0.5f, 0.5f, 1.0f};
        case ParticleLook::Puff: return {0.5f, 0.5f, 1.0f, 1.0f};
    }
    return {0.0f, 0.0f, 0.5f, 0.5f};
}

}  // namespace

RenderScene::Slot& RenderScene::SlotFor(PrimitiveShape shape, const std::string& texture, BatchPass pass, bool mirrored,
                                        int lod, bool grey) {
    Key key{static_cast<int>(shape), texture, static_cast<int>(pass), mirrored, lod, grey};
    auto it = _slotIndex.find(key);
    if (it != _slotIndex.end()) return _slots[it->second];
    _slotIndex.emplace(key, _slots.size());
    _slots.push_back({key, {}, {}});
    return _slots.back();
}

void RenderScene::Build(const Camera& camera, float aspect, bool flipY, int heightPixels) {
    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix(aspect);
    if (flipY) projection = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * projection;
    viewProj = projection * view;
    const Transform& ct = camera.transform();
    cameraPosition = ct.position();
    const glm::vec3 camForward = ct.forward(), camRight = ct.right(), camUp = ct.up();
    cameraForward = camForward;
    const Frustum frustum(viewProj);
    // Pixels per metre at one metre's distance, for the level of detail.
    const float pixelsPerMetre = static_cast<float>(std::max(heightPixels, 1)) * 0.5f * projection[1][1] *
                                 (flipY ? -1.0f : 1.0f);
    const uint32_t mask = camera.cullingMask;

    for (Slot& s : _slots) {
        s.items.clear();
        s.depth.clear();
    }
    instances.clear();
    batches.clear();
    blobs.clear();
    particleVertices.clear();
    culledInstances = 0;

    const Light* light = nullptr;
    const RenderSettings* settings = nullptr;
    std::unordered_map<const Transform*, BlobGroup> groups;
    std::vector<const Transform*> groupOrder;
    std::vector<ParticleVertex> additive;
    std::vector<ParticleSystem::View> views;

    const TypeInfo& meshType = MeshRenderer::StaticType();
    const TypeInfo& particleType = ParticleSystem::StaticType();
    const TypeInfo& lightType = Light::StaticType();
    const TypeInfo& settingsType = RenderSettings::StaticType();

    for (Scene* scene : SceneManager::LoadedScenes()) {
        for (const auto& obj : scene->objects()) {
            if (obj->IsDestroyed() || !obj->activeInHierarchy()) continue;
            const bool layerVisible = obj->layer >= 0 && obj->layer < 32 && ((mask >> obj->layer) & 1u);
            for (const auto& comp : obj->components()) {
                if (comp->IsDestroyed() || !comp->enabled()) continue;
                const TypeInfo* type = &comp->GetType();
                if (type == &lightType) {
                    if (!light) light = static_cast<const Light*>(comp.get());
                    continue;
                }
                if (type == &settingsType) {
                    if (!settings) settings = static_cast<const RenderSettings*>(comp.get());
                    continue;
                }
                if (!layerVisible) continue;
                if (type == &particleType) {
                    const auto* ps = static_cast<const ParticleSystem*>(comp.get());
                    if (ps->particleCount() == 0) continue;
                    views.clear();
                    ps->Collect(views);
                    const glm::vec4 cell = UvCell(ps->look);
                    std::vector<ParticleVertex>& out = ps->additive ? additive : particleVertices;
                    for (const auto& v : views) {
                        if (v.color.a <= 0.003f || v.size <= 0.0f) continue;
                        glm::vec3 ax = camRight * (v.size * 0.5f), ay = camUp * (v.size * 0.5f);
                        if (ps->stretch > 0.0f) {
                            glm::vec3 along = v.velocity - camForward * glm::dot(v.velocity, camForward);
                            const float speed = glm::length(along);
                            if (speed > 1e-3f) {
                                along /= speed;
                                const glm::vec3 across = glm::normalize(glm::cross(camForward, along));
                                ax = along * (0.5f * (v.size + speed * ps->stretch));
                                ay = across * (v.size * 0.25f);
                            }
                        }
                        const glm::vec4 col{v.color.r, v.color.g, v.color.b, v.color.a};
                        out.push_back({v.position - ax + ay, {cell.x, cell.y}, col});
                        out.push_back({v.position + ax + ay, {cell.z, cell.y}, col});
                        out.push_back({v.position + ax - ay, {cell.z, cell.w}, col});
                        out.push_back({v.position - ax - ay, {cell.x, cell.w}, col});
                    }
                    continue;
                }
                if (type != &meshType) continue;
                const auto* mr = static_cast<const MeshRenderer*>(comp.get());
                if (!mr->visible) continue;

                const PrimitiveFit fit = FitPrimitive(mr->shape, mr->size);
                const glm::mat4 m = obj->transform().localToWorldMatrix() *
                                    glm::scale(glm::translate(glm::mat4(1.0f), mr->offset), fit.scale);
                const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]), centre(m[3]);
                const float stretchY = 1.0f + fit.stretch;
                const glm::vec3 half = 0.5f * (glm::abs(c0) + glm::abs(c1) * stretchY + glm::abs(c2));
                const float radius = glm::length(half);

                if (mr->castShadow) {
                    const Transform* root = &obj->transform();
                    while (root->parent()) root = root->parent();
                    auto [it, fresh] = groups.try_emplace(root);
                    if (fresh) groupOrder.push_back(root);
                    BlobGroup& g = it->second;
                    g.min = glm::min(g.min, centre - half);
                    g.max = glm::max(g.max, centre + half);
                    g.any = true;
                    g.parts.emplace_back(centre, half);
                }
                if (!frustum.Sees(centre, radius)) {
                    ++culledInstances;
                    continue;
                }
                MeshInstance inst;
                inst.row0 = {m[0][0], m[1][0], m[2][0], m[3][0]};
                inst.row1 = {m[0][1], m[1][1], m[2][1], m[3][1]};
                inst.row2 = {m[0][2], m[1][2], m[2][2], m[3][2]};
                inst.color = mr->color.vec();
                const float material = MaterialId(mr->material);
                inst.emission = {mr->emission.r * mr->emission.a, mr->emission.g * mr->emission.a,
                                 mr->emission.b * mr->emission.a, material};
                inst.params = {mr->textureScale.x, mr->textureScale.y, fit.stretch, 0.0f};
                const bool mirrored = glm::dot(glm::cross(c0, c1), c2) < 0.0f;
                const bool transparent = mr->color.a < 0.995f;
                const bool round = mr->shape == PrimitiveShape::Sphere || mr->shape == PrimitiveShape::Capsule ||
                                   mr->shape == PrimitiveShape::Cylinder;
                const float distance = std::max(glm::dot(centre - cameraPosition, camForward), 0.01f);
                const int lod = round && radius / distance * pixelsPerMetre < kFarLodPixels ? 1 : 0;
                Slot& slot = SlotFor(mr->shape, mr->texture, transparent ? BatchPass::Transparent : BatchPass::Opaque,
                                     mirrored, lod, material == 3.0f);
                slot.items.push_back(inst);
                slot.depth.push_back(glm::dot(centre - cameraPosition, camForward));
                // Flat shapes have no inside to show an outline from.
                const bool solid = mr->shape != PrimitiveShape::Plane && mr->shape != PrimitiveShape::Quad;
                if (material == 2.0f && solid) SlotFor(mr->shape, "", BatchPass::Outline, mirrored, lod).items.push_back(inst);
            }
        }
    }

    ResolveLighting(lighting, camera, light, settings);

    // Batches in pass order. Opaque ones go nearest first, their instances front to back, so
    // the depth test throws away hidden pixels before they are shaded; transparent instances go
    // back to front inside their batch.
    std::vector<Slot*> order;
    for (Slot& s : _slots)
        if (!s.items.empty()) order.push_back(&s);
    auto nearest = [](const Slot* s) { return s->depth.empty() ? 0.0f : *std::min_element(s->depth.begin(), s->depth.end()); };
    std::stable_sort(order.begin(), order.end(), [&](const Slot* a, const Slot* b) { return nearest(a) < nearest(b); });
    for (int pass = 0; pass < 3; ++pass)
        for (Slot* slot : order) {
            Slot& s = *slot;
            if (std::get<2>(s.key) != pass) continue;
            MeshBatch b;
            b.shape = static_cast<PrimitiveShape>(std::get<0>(s.key));
            b.texture = std::get<1>(s.key);
            b.pass = static_cast<BatchPass>(pass);
            b.mirrored = std::get<3>(s.key);
            b.lod = std::get<4>(s.key);
            b.grey = std::get<5>(s.key);
            b.first = static_cast<uint32_t>(instances.size());
            b.count = static_cast<uint32_t>(s.items.size());
            if (b.pass == BatchPass::Outline || s.depth.size() != s.items.size()) {
                instances.insert(instances.end(), s.items.begin(), s.items.end());
            } else {
                const bool backToFront = b.pass == BatchPass::Transparent;
                std::vector<size_t> byDepth(s.items.size());
                std::iota(byDepth.begin(), byDepth.end(), 0);
                std::stable_sort(byDepth.begin(), byDepth.end(), [&](size_t a, size_t c) {
                    return backToFront ? s.depth[a] > s.depth[c] : s.depth[a] < s.depth[c];
                });
                for (size_t i : byDepth) instances.push_back(s.items[i]);
            }
            batches.push_back(std::move(b));
        }

    // One soft blob per body (the hierarchy's root), or per part for wide hierarchies.
    const float groundY = lighting.shadowGroundY;
    auto addBlob = [&](const glm::vec3& min, const glm::vec3& max) {
        if (max.y < groundY - 0.05f) return;
        const float height = std::max(0.0f, min.y - groundY);
        const float strength = lighting.shadowStrength * std::clamp(1.0f - height / 2.5f, 0.15f, 1.0f);
        const glm::vec2 r{std::max(0.18f, (max.x - min.x) * 0.8f), std::max(0.18f, (max.z - min.z) * 0.8f)};
        const glm::vec3 c{(min.x + max.x) * 0.5f, groundY + 0.015f, (min.z + max.z) * 0.5f};
        if (!frustum.Sees(c, std::max(r.x, r.y))) return;
        blobs.push_back({{c, strength}, r});
    };
    for (const Transform* root : groupOrder) {
        const BlobGroup& g = groups[root];
        const glm::vec3 size = g.max - g.min;
        if (std::max(size.x, size.z) <= kMaxBlobFootprint) {
            addBlob(g.min, g.max);
            continue;
        }
        for (const auto& [c, h] : g.parts)
            if (std::max(h.x, h.z) * 2.0f <= kMaxBlobFootprint) addBlob(c - h, c + h);
    }

    alphaParticleQuads = static_cast<uint32_t>(particleVertices.size() / 4);
    additiveParticleQuads = static_cast<uint32_t>(additive.size() / 4);
    particleVertices.insert(particleVertices.end(), additive.begin(), additive.end());
}

}  // namespace engine
