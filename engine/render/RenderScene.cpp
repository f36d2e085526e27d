#include "engine/render/RenderScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numeric>

#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kMaxBlobFootprint = 3.5f;  // a hierarchy wider than this is no single body

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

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

MeshMaterial MeshMaterialFromName(std::string_view name) {
    if (name == "Unlit") return MeshMaterial::Unlit;
    if (name == "Glow") return MeshMaterial::Glow;
    if (name == "Grey") return MeshMaterial::Grey;
    return MeshMaterial::Lit;
}

uint64_t RenderScene::SlotKey(PrimitiveShape shape, int texture, BatchPass pass, bool mirrored, int lod, bool grey) {
    return static_cast<uint64_t>(shape) | static_cast<uint64_t>(pass) << 4 | static_cast<uint64_t>(mirrored) << 6 |
           static_cast<uint64_t>(lod & 1) << 7 | static_cast<uint64_t>(grey) << 8 | static_cast<uint64_t>(texture) << 16;
}

int RenderScene::TextureIndex(const std::string& name) {
    if (_textureNames.empty()) _textureNames.emplace_back();  // index 0: no texture
    if (name.empty()) return 0;
    auto it = _textureIndex.find(name);
    if (it != _textureIndex.end()) return it->second;
    const int index = static_cast<int>(_textureNames.size());
    _textureNames.push_back(name);
    _textureIndex.emplace(name, index);
    return index;
}

RenderScene::Slot& RenderScene::SlotFor(PrimitiveShape shape, const std::string& texture, BatchPass pass, bool mirrored,
                                        int lod, bool grey) {
    const int tex = TextureIndex(texture);
    const uint64_t key = SlotKey(shape, tex, pass, mirrored, lod, grey);
    auto it = _slotIndex.find(key);
    if (it != _slotIndex.end()) return _slots[it->second];
    _slotIndex.emplace(key, _slots.size());
    Slot& s = _slots.emplace_back();
    s.key = key;
    s.shape = shape;
    s.texture = tex;
    s.pass = pass;
    s.mirrored = mirrored;
    s.lod = lod;
    s.grey = grey;
    return s;
}

RenderScene::BlobGroup& RenderScene::GroupFor(const Transform* root) {
    auto [it, fresh] = _groupIndex.try_emplace(root, _groupsUsed);
    if (!fresh) return _groups[it->second];
    if (_groupsUsed == _groups.size()) _groups.emplace_back();
    BlobGroup& g = _groups[_groupsUsed++];
    g.root = root;
    g.min = glm::vec3(1e9f);
    g.max = glm::vec3(-1e9f);
    g.parts.clear();
    return g;
}

bool RenderScene::Sees(const glm::vec3& c, float r) const {
    for (const auto& p : _planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void RenderScene::Build(const Camera& camera, float aspect, bool flipY, int heightPixels) {
    BeginFrame(camera, aspect, flipY, heightPixels);
    const Light* light = nullptr;
    const RenderSettings* settings = nullptr;
    CollectScenes(camera.cullingMask, light, settings);
    ResolveLighting(lighting, camera, light, settings);
    ResolveSky();
    SortBatches();
    BuildShadowBlobs();
    // Ordinary particles first, the ones that add light after them.
    alphaParticleQuads = static_cast<uint32_t>(particleVertices.size() / 4);
    additiveParticleQuads = static_cast<uint32_t>(_additive.size() / 4);
    particleVertices.insert(particleVertices.end(), _additive.begin(), _additive.end());
}

void RenderScene::BeginFrame(const Camera& camera, float aspect, bool flipY, int heightPixels) {
    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix(aspect);
    if (flipY) projection = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * projection;
    viewProj = projection * view;
    const Transform& ct = camera.transform();
    cameraPosition = ct.position();
    cameraForward = ct.forward();
    _camRight = ct.right();
    _camUp = ct.up();
    // The frustum's planes from the rows of the view-projection matrix, normalised so the
    // distance test takes a radius in metres.
    auto row = [&](int i) { return glm::vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
    _planes[0] = row(3) + row(0);
    _planes[1] = row(3) - row(0);
    _planes[2] = row(3) + row(1);
    _planes[3] = row(3) - row(1);
    _planes[4] = row(3) + row(2);
    _planes[5] = row(3) - row(2);
    for (auto& p : _planes) p /= std::max(glm::length(glm::vec3(p)), 1e-6f);
    // Pixels per metre at one metre's distance, for the level of detail.
    _pixelsPerMetre = static_cast<float>(std::max(heightPixels, 1)) * 0.5f * projection[1][1] * (flipY ? -1.0f : 1.0f);

    _rowHeight = 2.0f / static_cast<float>(std::max(heightPixels, 1));

    for (Slot& s : _slots) {
        s.items.clear();
        s.depth.clear();
    }
    _groupIndex.clear();
    _groupsUsed = 0;
    _additive.clear();
    instances.clear();
    batches.clear();
    blobs.clear();
    particleVertices.clear();
    culledInstances = 0;
    _covers.clear();
}

void RenderScene::CollectScenes(uint32_t mask, const Light*& light, const RenderSettings*& settings) {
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
                } else if (type == &settingsType) {
                    if (!settings) settings = static_cast<const RenderSettings*>(comp.get());
                } else if (!layerVisible) {
                    continue;
                } else if (type == &particleType) {
                    AddParticles(*static_cast<const ParticleSystem*>(comp.get()));
                } else if (type == &meshType) {
                    AddMeshInstance(*obj, *static_cast<const MeshRenderer*>(comp.get()));
                }
            }
        }
    }
}

void RenderScene::AddParticles(const ParticleSystem& ps) {
    if (ps.particleCount() == 0) return;
    _views.clear();
    ps.Collect(_views);
    const glm::vec4 cell = UvCell(ps.look);
    std::vector<ParticleVertex>& out = ps.additive ? _additive : particleVertices;
    for (const auto& v : _views) {
        if (v.color.a <= 0.003f || v.size <= 0.0f) continue;
        glm::vec3 ax = _camRight * (v.size * 0.5f), ay = _camUp * (v.size * 0.5f);
        if (ps.stretch > 0.0f) {
            glm::vec3 along = v.velocity - cameraForward * glm::dot(v.velocity, cameraForward);
            const float speed = glm::length(along);
            if (speed > 1e-3f) {
                along /= speed;
                const glm::vec3 across = glm::normalize(glm::cross(cameraForward, along));
                ax = along * (0.5f * (v.size + speed * ps.stretch));
                ay = across * (v.size * 0.25f);
            }
        }
        const glm::vec4 col{v.color.r, v.color.g, v.color.b, v.color.a};
        out.push_back({v.position - ax + ay, {cell.x, cell.y}, col});
        out.push_back({v.position + ax + ay, {cell.z, cell.y}, col});
        out.push_back({v.position + ax - ay, {cell.z, cell.w}, col});
        out.push_back({v.position - ax - ay, {cell.x, cell.w}, col});
    }
}

void RenderScene::AddMeshInstance(const GameObject& obj, const MeshRenderer& mr) {
    if (!mr.visible) return;
    const PrimitiveFit fit = FitPrimitive(mr.shape, mr.size);
    const glm::mat4 m =
        obj.transform().localToWorldMatrix() * glm::scale(glm::translate(glm::mat4(1.0f), mr.offset), fit.scale);
    const glm::vec3 c0(m[0]), c1(m[1]), c2(m[2]), centre(m[3]);
    const float stretchY = 1.0f + fit.stretch;
    const glm::vec3 half = 0.5f * (glm::abs(c0) + glm::abs(c1) * stretchY + glm::abs(c2));
    const float radius = glm::length(half);

    // Shadows are gathered before culling: a body just out of view still darkens the floor in it.
    if (mr.castShadow) {
        const Transform* root = &obj.transform();
        while (root->parent()) root = root->parent();
        BlobGroup& g = GroupFor(root);
        g.min = glm::min(g.min, centre - half);
        g.max = glm::max(g.max, centre + half);
        g.parts.emplace_back(centre, half);
    }
    if (!Sees(centre, radius)) {
        ++culledInstances;
        return;
    }
    const MeshMaterial material = MeshMaterialFromName(mr.material);
    MeshInstance inst;
    inst.row0 = {m[0][0], m[1][0], m[2][0], m[3][0]};
    inst.row1 = {m[0][1], m[1][1], m[2][1], m[3][1]};
    inst.row2 = {m[0][2], m[1][2], m[2][2], m[3][2]};
    inst.color = mr.color.vec();
    inst.emission = {mr.emission.r * mr.emission.a, mr.emission.g * mr.emission.a, mr.emission.b * mr.emission.a,
                     static_cast<float>(material)};
    inst.params = {mr.textureScale.x, mr.textureScale.y, fit.stretch, 0.0f};
    const bool mirrored = glm::dot(glm::cross(c0, c1), c2) < 0.0f;
    const bool transparent = mr.color.a < 0.995f;
    const bool round =
        mr.shape == PrimitiveShape::Sphere || mr.shape == PrimitiveShape::Capsule || mr.shape == PrimitiveShape::Cylinder;
    const float depth = glm::dot(centre - cameraPosition, cameraForward);
    // How round a silhouette looks depends on the radius of its curve, not on the shape's length:
    // a long thin limb is as coarse a circle across as a small ball. Capsules and cylinders curve
    // around their x and z axes; a sphere around all three.
    int lod = 0;
    if (round) {
        float curve = std::max(glm::length(c0), glm::length(c2));
        if (mr.shape == PrimitiveShape::Sphere) curve = std::max(curve, glm::length(c1));
        lod = 0.5f * curve / std::max(depth, 0.01f) * _pixelsPerMetre < kFarLodPixels ? 1 : 0;
    }
    Slot& slot = SlotFor(mr.shape, mr.texture, transparent ? BatchPass::Transparent : BatchPass::Opaque, mirrored, lod,
                         material == MeshMaterial::Grey);
    if (!transparent && !round) AddCover(m, mr.shape, radius, depth);
    slot.items.push_back(inst);
    slot.depth.push_back(depth);
    // Flat shapes have no inside to show an outline from.
    const bool solid = mr.shape != PrimitiveShape::Plane && mr.shape != PrimitiveShape::Quad;
    if (material == MeshMaterial::Glow && solid) {
        static const std::string kNoTexture;
        SlotFor(mr.shape, kNoTexture, BatchPass::Outline, mirrored, lod).items.push_back(inst);
    }
}

void RenderScene::AddCover(const glm::mat4& model, PrimitiveShape shape, float radius, float depth) {
    // Only a shape at least as wide as the view can cover rows from edge to edge.
    if (depth > 0.0f && radius * std::abs(projection[0][0]) < depth) return;
    // Corners numbered x + 2y + 4z (the flat shapes use the first four); edges join corners
    // one bit apart.
    static constexpr glm::vec3 kBox[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                          {0.5f, 0.5f, -0.5f},   {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                          {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};
    static constexpr glm::vec3 kPlane[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}};
    static constexpr glm::vec3 kQuad[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    const glm::vec3* corners = kBox;
    int n = 8;
    if (shape == PrimitiveShape::Plane) {
        corners = kPlane;
        n = 4;
    } else if (shape == PrimitiveShape::Quad) {
        corners = kQuad;
        n = 4;
    } else if (shape != PrimitiveShape::Box) {
        return;
    }
    const glm::mat4 toClip = viewProj * model;
    glm::vec4 clip[8];
    for (int i = 0; i < n; ++i) clip[i] = toClip * glm::vec4(corners[i], 1.0f);

    // The shape as drawn is the part between the near and far planes. Its picture is the convex
    // hull of that part's corners, and its front faces fill the hull, except where the near
    // plane cuts the shape open: rows through that cut are never claimed. Past the far plane
    // nothing is missing that faces the eye.
    glm::vec2 p[32];
    int count = 0;
    float capLo = 2.0f, capHi = -2.0f;
    auto keep = [&](const glm::vec4& c) { p[count++] = glm::vec2(c) / c.w; };
    for (int i = 0; i < n; ++i) {
        const glm::vec4& c = clip[i];
        if (c.z >= -c.w && c.z <= c.w && c.w > 1e-6f) keep(c);
    }
    for (int i = 0; i < n; ++i)
        for (int bit = 1; bit < n; bit <<= 1) {
            if (i & bit) continue;
            const glm::vec4 &a = clip[i], &b = clip[i | bit];
            const float nearA = a.z + a.w, nearB = b.z + b.w;  // >= 0 in front of the near plane
            const float farA = a.w - a.z, farB = b.w - b.z;     // >= 0 before the far plane
            if ((nearA < 0.0f) != (nearB < 0.0f)) {
                const glm::vec4 c = a + (b - a) * (nearA / (nearA - nearB));
                if (c.w <= 1e-6f) return;
                keep(c);  // on the near plane (z = -w), so before the far one while w > 0
                capLo = std::min(capLo, p[count - 1].y);
                capHi = std::max(capHi, p[count - 1].y);
            }
            if ((farA < 0.0f) != (farB < 0.0f)) {
                const glm::vec4 c = a + (b - a) * (farA / (farA - farB));
                if (c.w > 1e-6f) keep(c);  // on the far plane (z = w), so past the near one
            }
        }
    if (count < 3) return;

    // Where the hull crosses the view's left and right edges: every hull point lies on a segment
    // between two of the points, so the crossings of all such segments span the hull's cut.
    auto cut = [&](float x, float& lo, float& hi) {
        lo = 2.0f;
        hi = -2.0f;
        for (int i = 0; i < count; ++i)
            for (int j = i; j < count; ++j) {
                const float dx = p[j].x - p[i].x;
                if (std::abs(dx) < 1e-7f) {
                    if (std::abs(p[i].x - x) < 1e-7f) {
                        lo = std::min({lo, p[i].y, p[j].y});
                        hi = std::max({hi, p[i].y, p[j].y});
                    }
                    continue;
                }
                const float t = (x - p[i].x) / dx;
                if (t < 0.0f || t > 1.0f) continue;
                const float y = p[i].y + t * (p[j].y - p[i].y);
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
        return lo < hi;
    };
    float lo0, hi0, lo1, hi1;
    if (!cut(-1.0f, lo0, hi0) || !cut(1.0f, lo1, hi1)) return;
    // The rectangle between those cuts has its four corners in the hull, so all of it is covered;
    // a row and a half off each end keeps a seam between two shapes from being claimed.
    const float margin = 1.5f * _rowHeight;
    const float from = std::max(lo0, lo1) + margin, to = std::min(hi0, hi1) - margin;
    if (capLo > capHi) {
        if (from < to) _covers.emplace_back(from, to);
        return;
    }
    if (from < capLo - margin) _covers.emplace_back(from, std::min(to, capLo - margin));
    if (capHi + margin < to) _covers.emplace_back(std::max(from, capHi + margin), to);
}

void RenderScene::ResolveSky() {
    skyBands.clear();
    std::sort(_covers.begin(), _covers.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    // The rows no cover reaches, from the bottom up.
    float open = -1.0f;  // rows below this are covered (or off the picture)
    for (const glm::vec2& c : _covers) {
        if (open >= 1.0f) break;
        if (c.x > open) skyBands.emplace_back(open, std::min(c.x, 1.0f));
        open = std::max(open, c.y);
    }
    if (open < 1.0f) skyBands.emplace_back(open, 1.0f);
    // A few draws at most: the narrowest gaps between bands are painted over.
    while (skyBands.size() > kMaxSkyBands) {
        size_t merge = 0;
        for (size_t i = 1; i + 1 < skyBands.size(); ++i)
            if (skyBands[i + 1].x - skyBands[i].y < skyBands[merge + 1].x - skyBands[merge].y) merge = i;
        skyBands[merge].y = skyBands[merge + 1].y;
        skyBands.erase(skyBands.begin() + static_cast<std::ptrdiff_t>(merge) + 1);
    }
}

void RenderScene::SortBatches() {
    // Batches in pass order. Opaque ones go nearest first, their instances front to back, so
    // the depth test throws away hidden pixels before they are shaded; transparent instances go
    // back to front inside their batch.
    _order.clear();
    for (Slot& s : _slots) {
        if (s.items.empty()) continue;
        s.nearest = s.depth.empty() ? 0.0f : *std::min_element(s.depth.begin(), s.depth.end());
        _order.push_back(&s);
    }
    std::stable_sort(_order.begin(), _order.end(), [](const Slot* a, const Slot* b) { return a->nearest < b->nearest; });
    for (BatchPass pass : {BatchPass::Opaque, BatchPass::Outline, BatchPass::Transparent})
        for (const Slot* slot : _order) {
            const Slot& s = *slot;
            if (s.pass != pass) continue;
            MeshBatch& b = batches.emplace_back();
            b.shape = s.shape;
            b.texture = _textureNames[static_cast<size_t>(s.texture)];
            b.pass = pass;
            b.mirrored = s.mirrored;
            b.lod = s.lod;
            b.grey = s.grey;
            b.first = static_cast<uint32_t>(instances.size());
            b.count = static_cast<uint32_t>(s.items.size());
            if (pass == BatchPass::Outline || s.depth.size() != s.items.size()) {
                instances.insert(instances.end(), s.items.begin(), s.items.end());
                continue;
            }
            const bool backToFront = pass == BatchPass::Transparent;
            _byDepth.resize(s.items.size());
            std::iota(_byDepth.begin(), _byDepth.end(), 0u);
            std::stable_sort(_byDepth.begin(), _byDepth.end(), [&](uint32_t a, uint32_t c) {
                return backToFront ? s.depth[a] > s.depth[c] : s.depth[a] < s.depth[c];
            });
            for (uint32_t i : _byDepth) instances.push_back(s.items[i]);
        }
}

void RenderScene::BuildShadowBlobs() {
    // One soft blob per body (the hierarchy's root), or per part for wide hierarchies.
    const float groundY = lighting.shadowGroundY;
    auto addBlob = [&](const glm::vec3& min, const glm::vec3& max) {
        if (max.y < groundY - 0.05f) return;
        const float height = std::max(0.0f, min.y - groundY);
        const float strength = lighting.shadowStrength * std::clamp(1.0f - height / 2.5f, 0.15f, 1.0f);
        const glm::vec2 r{std::max(0.18f, (max.x - min.x) * 0.8f), std::max(0.18f, (max.z - min.z) * 0.8f)};
        const glm::vec3 c{(min.x + max.x) * 0.5f, groundY + 0.015f, (min.z + max.z) * 0.5f};
        if (!Sees(c, std::max(r.x, r.y))) return;
        blobs.push_back({{c, strength}, r});
    };
    for (size_t i = 0; i < _groupsUsed; ++i) {
        const BlobGroup& g = _groups[i];
        const glm::vec3 size = g.max - g.min;
        if (std::max(size.x, size.z) <= kMaxBlobFootprint) {
            addBlob(g.min, g.max);
            continue;
        }
        for (const auto& [c, h] : g.parts)
            if (std::max(h.x, h.z) * 2.0f <= kMaxBlobFootprint) addBlob(c - h, c + h);
    }
}

}  // namespace engine
