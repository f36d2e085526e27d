#include "engine/render/ShaderSources.h"

#include <cassert>

namespace engine {
namespace {

// Instanced primitives. Per instance: the 3 x 4 object-to-world rows (size already folded in),
// colour, emission (a = material: 0 lit, 1 unlit, 2 glow, 3 grey) and params (uv scale,
// capsule stretch). The normal matrix is rebuilt from the rows, assuming no shear.
constexpr std::string_view kMeshVert = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in float a_stretch;
layout(location = 4) in vec4 i_row0;
layout(location = 5) in vec4 i_row1;
layout(location = 6) in vec4 i_row2;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_emission;
layout(location = 9) in vec4 i_params;

uniform mat4 u_viewProj;
uniform float u_outline;  // > 0: metres to inflate the shape by (glow outline pass)

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_emission;

void main() {
    vec4 p = vec4(a_position + vec3(0.0, a_stretch * i_params.z, 0.0), 1.0);
    vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
    vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
    vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
    vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
    vec3 n = a_normal / max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-8));
    vec3 normal = normalize(c0 * n.x + c1 * n.y + c2 * n.z);
    // The outline pushes each vertex out from the centre along the object's own axes (corners
    // of a box move diagonally), so faces with split normals stay joined.
    vec3 d = a_position * 2.0;
    world += (c0 / max(length(c0), 1e-6) * d.x + c1 / max(length(c1), 1e-6) * d.y +
              c2 / max(length(c2), 1e-6) * d.z) * u_outline;
    v_world = world;
    v_normal = normal;
    v_uv = a_uv * i_params.xy;
    v_color = i_color;
    v_emission = i_emission;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// Soft wrapped diffuse from one directional light, hemisphere ambient, a rim light that keeps
// silhouettes readable against the street, emission, the material switch and distance fog.
constexpr std::string_view kMeshFrag = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_emission;

uniform sampler2D u_texture;
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;  // the direction the light travels
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_rimColor;
uniform vec2 u_rim;       // strength, power
uniform vec3 u_fogColor;
uniform vec3 u_fog;       // start, 1 / (end - start), max
uniform float u_time;

out vec4 o_color;

void main() {
    vec4 base = texture(u_texture, v_uv) * v_color;
    float material = v_emission.a;
    vec3 N = normalize(v_normal);
    vec3 toCamera = u_cameraPos - v_world;
    float dist = length(toCamera);
    vec3 V = toCamera / max(dist, 1e-4);
    vec3 color = base.rgb;
    if (material < 0.5 || material > 1.5) {
        float wrap = clamp((dot(N, -u_lightDir) + 0.35) / 1.35, 0.0, 1.0);
        vec3 ambient = mix(u_ambientGround, u_ambientSky, N.y * 0.5 + 0.5);
        color = base.rgb * (ambient + u_lightColor * wrap);
        float facing = clamp(dot(N, V), 0.0, 1.0);
        // Upward faces (floors) get no rim: at grazing angles they would glow in the distance.
        float rim = pow(1.0 - facing, u_rim.y) * u_rim.x * clamp(1.0 - N.y, 0.0, 1.0);
        color += u_rimColor * rim * (0.4 + 0.6 * wrap);
    }
    color += v_emission.rgb;
    if (material > 1.5 && material < 2.5) {
        float pulse = 0.5 + 0.5 * sin(u_time * 6.0);
        float edge = pow(1.0 - clamp(dot(N, V), 0.0, 1.0), 2.0);
        color += vec3(1.0, 0.78, 0.25) * (0.12 + 0.25 * pulse + edge * (0.4 + 0.6 * pulse));
    }
    if (material > 2.5) {
        float grey = dot(color, vec3(0.299, 0.587, 0.114));
        color = vec3(grey * 0.8 + 0.05);
    }
    float fog = clamp((dist - u_fog.x) * u_fog.y, 0.0, u_fog.z);
    o_color = vec4(mix(color, u_fogColor, fog), base.a);
}
)";

// The golden outline of glowing weapons: the inflated back faces, pulsing.
constexpr std::string_view kOutlineFrag = R"(#version 300 es
precision mediump float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_emission;
uniform float u_time;
out vec4 o_color;
void main() {
    float pulse = 0.5 + 0.5 * sin(u_time * 6.0);
    o_color = vec4(mix(vec3(1.0, 0.62, 0.12), vec3(1.0, 0.92, 0.45), pulse), 1.0);
}
)";

// Blob shadows: a flat disc on the floor per caster, darkest in the middle.
constexpr std::string_view kBlobVert = R"(#version 300 es
layout(location = 0) in vec2 a_corner;   // -1..1
layout(location = 1) in vec4 i_blob;     // centre x, y, z, strength
layout(location = 2) in vec2 i_radius;   // radius along x and z
uniform mat4 u_viewProj;
out vec2 v_local;
out float v_strength;
out vec3 v_world;
void main() {
    vec3 world = i_blob.xyz + vec3(a_corner.x * i_radius.x, 0.0, a_corner.y * i_radius.y);
    v_local = a_corner;
    v_strength = i_blob.w;
    v_world = world;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

constexpr std::string_view kBlobFrag = R"(#version 300 es
precision highp float;
in vec2 v_local;
in float v_strength;
in vec3 v_world;
uniform vec3 u_cameraPos;
uniform vec3 u_fog;
uniform vec3 u_shadowColor;
out vec4 o_color;
void main() {
    float r = length(v_local);
    float a = (1.0 - smoothstep(0.35, 1.0, r)) * v_strength;
    float fog = clamp((length(u_cameraPos - v_world) - u_fog.x) * u_fog.y, 0.0, u_fog.z);
    a *= 1.0 - fog;
    if (a < 0.004) discard;
    o_color = vec4(u_shadowColor, a);
}
)";

// Particles: quads built on the CPU, facing the camera.
constexpr std::string_view kParticleVert = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

constexpr std::string_view kParticleFrag = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    float a = texture(u_texture, v_uv).a * v_color.a;
    if (a < 0.004) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// The interface: screen pixels, origin top left.
constexpr std::string_view kUiVert = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

constexpr std::string_view kUiFrag = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_alphaOnly;  // 1: the image's alpha masks the vertex colour (glyphs)
uniform float u_grey;       // 1: desaturated (dead portraits)
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    vec4 c = v_color * mix(t, vec4(1.0, 1.0, 1.0, t.a), u_alphaOnly);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114)) * 0.8 + 0.05;
    o_color = vec4(mix(c.rgb, vec3(grey), u_grey), c.a);
}
)";

// Full-screen passes: the sky behind everything (drawn at the far plane) and the overlays.
constexpr std::string_view kScreenVert = R"(#version 300 es
layout(location = 0) in vec2 a_corner;  // -1..1
uniform float u_depth;
out vec2 v_uv;  // 0..1, y up
void main() {
    v_uv = a_corner * 0.5 + 0.5;
    gl_Position = vec4(a_corner, u_depth, 1.0);
}
)";

constexpr std::string_view kSkyFrag = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform vec3 u_top;
uniform vec3 u_bottom;
uniform float u_flipY;  // 1 when the picture is drawn upside down (render targets)
out vec4 o_color;
void main() {
    float t = smoothstep(0.0, 1.0, mix(v_uv.y, 1.0 - v_uv.y, u_flipY));
    o_color = vec4(mix(u_bottom, u_top, t), 1.0);
}
)";

// Vignette (clear in the middle, tinted towards the edges) under a flat tint/flash.
constexpr std::string_view kOverlayFrag = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform vec4 u_vignette;  // rgb, strength
uniform vec4 u_tint;      // rgb, strength
uniform float u_aspect;
out vec4 o_color;
void main() {
    vec2 d = (v_uv - 0.5) * vec2(u_aspect / 1.7778, 1.0) * 2.0;
    float edge = smoothstep(0.45, 1.35, length(d));
    float a1 = edge * u_vignette.a;
    float a2 = u_tint.a;
    float a = a2 + a1 * (1.0 - a2);
    if (a < 0.002) discard;
    vec3 rgb = (u_tint.rgb * a2 + u_vignette.rgb * a1 * (1.0 - a2)) / a;
    o_color = vec4(rgb, a);
}
)";

}  // namespace

const std::vector<ShaderSource>& AllShaderSources() {
    static const std::vector<ShaderSource> all = {
        {"mesh.vert", ShaderStage::Vertex, kMeshVert},          {"mesh.frag", ShaderStage::Fragment, kMeshFrag},
        {"outline.frag", ShaderStage::Fragment, kOutlineFrag},  {"blob.vert", ShaderStage::Vertex, kBlobVert},
        {"blob.frag", ShaderStage::Fragment, kBlobFrag},        {"particle.vert", ShaderStage::Vertex, kParticleVert},
        {"particle.frag", ShaderStage::Fragment, kParticleFrag}, {"ui.vert", ShaderStage::Vertex, kUiVert},
        {"ui.frag", ShaderStage::Fragment, kUiFrag},            {"screen.vert", ShaderStage::Vertex, kScreenVert},
        {"sky.frag", ShaderStage::Fragment, kSkyFrag},          {"overlay.frag", ShaderStage::Fragment, kOverlayFrag},
    };
    return all;
}

std::string_view ShaderText(std::string_view name) {
    for (const auto& s : AllShaderSources())
        if (s.name == name) return s.text;
    assert(false && "ShaderText: unknown shader name");
    return {};
}

}  // namespace engine
