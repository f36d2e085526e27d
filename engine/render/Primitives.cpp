#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// Segments around the y axis and rings pole to pole (even, so capsules split at the equator),
// per level of detail: near and far.
constexpr int kSegmentsFor[kPrimitiveLods] = {14, 8};
constexpr int kRingsFor[kPrimitiveLods] = {10, 6};

void AddQuad(PrimitiveMesh& m, const glm::vec3& c, const glm::vec3& u, const glm::vec3& v, const glm::vec3& n) {
    // Corners c - u - v .. c + u + v; uv (0,0) at the top left (v = image rows top down).
    const auto base = static_cast<uint16_t>(m.vertices.size());
    m.vertices.push_back({c - u + v, n, {0, 0}, 0});
    m.vertices.push_back({c + u + v, n, {1, 0}, 0});
    m.vertices.push_back({c + u - v, n, {1, 1}, 0});
    m.vertices.push_back({c - u - v, n, {0, 1}, 0});
    // Counter-clockwise seen from the side `n` points to.
    const bool ccw = glm::dot(glm::cross(u, v), n) > 0.0f;
    if (ccw) {
        for (uint16_t i : {0, 2, 1, 0, 3, 2}) m.indices.push_back(static_cast<uint16_t>(base + i));
    } else {
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
    }
}

PrimitiveMesh MakeBox() {
    PrimitiveMesh m;
    const float h = 0.5f;
    AddQuad(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});   // front (faces a camera looking along +z)
    AddQuad(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});    // back
    AddQuad(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});
    AddQuad(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});
    AddQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});     // top
    AddQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});  // bottom
    return m;
}

// Latitude rings from the north pole (ring 0) to the south pole (ring kRings). For a capsule the
// equator ring is doubled: the northern copy stretches up, the southern copy down.
PrimitiveMesh MakeRoundBody(bool capsule, int lod) {
    const int kSegments = kSegmentsFor[lod], kRings = kRingsFor[lod];
    PrimitiveMesh m;
    std::vector<int> ringStart;
    std::vector<float> ringStretch;
    auto addRing = [&](float phi, float stretch, float vCoord) {
        ringStart.push_back(static_cast<int>(m.vertices.size()));
        ringStretch.push_back(stretch);
        for (int s = 0; s <= kSegments; ++s) {
            const float theta = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            const glm::vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.vertices.push_back({n * 0.5f, n, {static_cast<float>(s) / kSegments, vCoord}, stretch});
        }
    };
    for (int r = 0; r <= kRings; ++r) {
        const float phi = glm::pi<float>() * static_cast<float>(r) / kRings;
        const float v = static_cast<float>(r) / kRings;
        if (capsule) {
            if (r * 2 == kRings) {
                addRing(phi, 0.5f, v);
                addRing(phi, -0.5f, v);
                continue;
            }
            addRing(phi, r * 2 < kRings ? 0.5f : -0.5f, v);
        } else {
            addRing(phi, 0.0f, v);
        }
    }
    for (size_t r = 0; r + 1 < ringStart.size(); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<uint16_t>(ringStart[r] + s);
            const auto b = static_cast<uint16_t>(ringStart[r] + s + 1);
            const auto c = static_cast<uint16_t>(ringStart[r + 1] + s);
            const auto d = static_cast<uint16_t>(ringStart[r + 1] + s + 1);
            // Seen from outside, going round with theta runs clockwise from above; this order
            // makes each quad counter-clockwise from outside.
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    }
    return m;
}

PrimitiveMesh MakeCylinder(int lod) {
    PrimitiveMesh m;
    const int n = kSegmentsFor[lod] + (lod == 0 ? 4 : 0);  // straight sides show their facets more
    // Side: two rings with outward normals.
    for (int ring = 0; ring < 2; ++ring) {
        const float y = ring == 0 ? 0.5f : -0.5f;
        for (int s = 0; s <= n; ++s) {
            const float t = glm::two_pi<float>() * static_cast<float>(s) / n;
            const glm::vec3 dir{std::cos(t), 0, std::sin(t)};
            m.vertices.push_back({dir * 0.5f + glm::vec3(0, y, 0), dir, {static_cast<float>(s) / n, float(ring)}, 0});
        }
    }
    for (int s = 0; s < n; ++s) {
        const auto a = static_cast<uint16_t>(s), b = static_cast<uint16_t>(s + 1);
        const auto c = static_cast<uint16_t>(n + 1 + s), d = static_cast<uint16_t>(n + 2 + s);
        m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
    }
    // Caps: a centre vertex and a fan.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? 0.5f : -0.5f;
        const glm::vec3 normal{0, cap == 0 ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<uint16_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}, 0});
        for (int s = 0; s <= n; ++s) {
            const float t = glm::two_pi<float>() * static_cast<float>(s) / n;
            const glm::vec3 p{std::cos(t) * 0.5f, y, std::sin(t) * 0.5f};
            m.vertices.push_back({p, normal, {0.5f + p.x, 0.5f + p.z}, 0});
        }
        for (int s = 0; s < n; ++s) {
            const auto a = static_cast<uint16_t>(centre + 1 + s), b = static_cast<uint16_t>(centre + 2 + s);
            if (cap == 0)
                m.indices.insert(m.indices.end(), {centre, b, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
    return m;
}

PrimitiveMesh MakePlane() {
    PrimitiveMesh m;
    AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
    return m;
}

PrimitiveMesh MakeQuad() {
    PrimitiveMesh m;
    AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

const PrimitiveMesh& GetPrimitiveMesh(PrimitiveShape shape, int lod) {
    static const std::array<std::array<PrimitiveMesh, 6>, kPrimitiveLods> meshes = [] {
        std::array<std::array<PrimitiveMesh, 6>, kPrimitiveLods> all;
        for (int l = 0; l < kPrimitiveLods; ++l)
            all[static_cast<size_t>(l)] = {MakeBox(), MakeRoundBody(false, l), MakeRoundBody(true, l), MakeCylinder(l),
                                           MakePlane(), MakeQuad()};
        return all;
    }();
    return meshes[static_cast<size_t>(std::clamp(lod, 0, kPrimitiveLods - 1))][static_cast<size_t>(shape)];
}

PrimitiveFit FitPrimitive(PrimitiveShape shape, const glm::vec3& size) {
    PrimitiveFit fit;
    switch (shape) {
        case PrimitiveShape::Box:
        case PrimitiveShape::Cylinder:
            fit.scale = size;
            break;
        case PrimitiveShape::Sphere:
            fit.scale = size;
            break;
        case PrimitiveShape::Capsule: {
            // x is the diameter, y the full height; z (when it differs from 1) flattens the body.
            const float d = std::max(size.x, 1e-4f);
            const float depth = size.z == 1.0f ? d : std::max(size.z, 1e-4f);
            fit.scale = {d, d, depth};
            fit.stretch = std::max(size.y - d, 0.0f) / d;
            if (size.y < d) fit.scale.y = std::max(size.y, 1e-4f);  // a squashed capsule is a flat ball
            break;
        }
        case PrimitiveShape::Plane:
            fit.scale = {size.x, 1.0f, size.z};
            break;
        case PrimitiveShape::Quad:
            fit.scale = {size.x, size.y, 1.0f};
            break;
    }
    return fit;
}

}  // namespace engine
