#include "engine/render/ShaderSources.h"

#include <cassert>
#include <string>

namespace engine {
namespace {

// Instanced primitives. Per instance: the 3 x 4 object-to-world rows (size already folded in),
// colour, emission (a = material: 0 lit, 1 unlit, 2 glow, 3 grey; grey objects are batched
// apart and drawn with the GREY fragment shader) and params (uv scale, capsule stretch). The normal matrix is rebuilt from the rows, assuming no shear.
// Lighting runs per vertex: soft wrapped diffuse from one directional light, hemisphere
// ambient and a rim light that keeps silhouettes readable against the street. The primitives
// are low-poly and lit by one directional light, so per-vertex light looks the same as per
// pixel. The fog is worked out per vertex too and folded into the light (see the end of
// main), so an untextured pixel costs one interpolated colour and a textured one a fetch and a
// multiply-add: what a phone's (or a software rasteriser's) fill rate can afford.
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
uniform vec3 u_cameraPos;
uniform vec3 u_cameraForward;
uniform vec3 u_lightDir;  // the direction the light travels
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_rimColor;
uniform vec2 u_rim;       // strength, power
uniform float u_time;
uniform float u_outline;  // > 0: metres to inflate the shape by (glow outline pass)
uniform vec3 u_fog;       // start, 1 / (end - start), max
uniform vec3 u_fogColor;
uniform vec4 u_fade;      // a flat fade over the whole picture: rgb its colour times its strength, a 1 - strength

out vec2 v_uv;
out vec4 v_color;   // base colour times the light (untextured: the finished colour)
#if TEXTURED || GREY
out vec3 v_add;     // light added on top: rim, emission, glow (and the fog's colour)
#endif
#if GREY
out float v_fog;    // fog amount before clamping
#endif

void main() {
    vec4 p = vec4(a_position + vec3(0.0, a_stretch * i_params.z, 0.0), 1.0);
    vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
    vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
    vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
    vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
    vec3 n = a_normal / max(vec3(dot(c0, c0), dot(c1, c1), dot(c2, c2)), vec3(1e-8));
    vec3 N = normalize(c0 * n.x + c1 * n.y + c2 * n.z);
    // The outline pushes each vertex out from the centre along the object's own axes (corners
    // of a box move diagonally), so faces with split normals stay joined.
    vec3 d = a_position * 2.0;
    world += (c0 / max(length(c0), 1e-6) * d.x + c1 / max(length(c1), 1e-6) * d.y +
              c2 / max(length(c2), 1e-6) * d.z) * u_outline;

    float material = i_emission.a;
    vec3 V = normalize(u_cameraPos - world);
    float facing = clamp(dot(N, V), 0.0, 1.0);
    vec3 light = vec3(1.0);
    vec3 add = i_emission.rgb;
    if (material < 0.5 || material > 1.5) {
        float wrap = clamp((dot(N, -u_lightDir) + 0.35) / 1.35, 0.0, 1.0);
        light = mix(u_ambientGround, u_ambientSky, N.y * 0.5 + 0.5) + u_lightColor * wrap;
        // Upward faces (floors) get no rim: at grazing angles they would glow in the distance.
        float rim = pow(1.0 - facing, u_rim.y) * u_rim.x * clamp(1.0 - N.y, 0.0, 1.0);
        add += u_rimColor * rim * (0.4 + 0.6 * wrap);
    }
    if (material > 1.5 && material < 2.5) {
        float pulse = 0.5 + 0.5 * sin(u_time * 6.0);
        float edge = pow(1.0 - facing, 2.0);
        add += vec3(1.0, 0.78, 0.25) * (0.12 + 0.25 * pulse + edge * (0.4 + 0.6 * pulse));
    }
    v_uv = a_uv * i_params.xy;
    // The fog is linear in depth. Mixing towards the fog's colour is linear in the colour too, so
    // the mix is folded into what the pixel interpolates: texel * (light * (1 - fog)) +
    // (add * (1 - fog) + fogColour * fog). Exact wherever a triangle lies wholly inside or wholly
    // outside the fog's ramp, which holds for everything on the fighting lane; a large plane
    // through the start of the fog has its clamp interpolated, a few levels off on the
    // distant walls. The grey look desaturates after the mix, so it keeps the fog per pixel.
    float fog = (dot(world - u_cameraPos, u_cameraForward) - u_fog.x) * u_fog.y;
#if GREY
    v_color = vec4(i_color.rgb * light, i_color.a);
    v_add = add;
    v_fog = fog;
#else
    fog = clamp(fog, 0.0, u_fog.z);
    // A fade over the whole picture is linear in the colour as well and goes the same way. The
    // picture clamps a colour past white before the fade's blend would darken it, so a faded
    // frame clamps here, per vertex: exact on a shape lit past white all over (an emissive
    // strip), and never on an unfaded frame, where it would shift the colours along the
    // triangles that cross white.
#if TEXTURED
    v_color = vec4(i_color.rgb * light * ((1.0 - fog) * u_fade.a), i_color.a);
    v_add = (add * (1.0 - fog) + u_fogColor * fog) * u_fade.a + u_fade.rgb;
#else
    vec3 c = mix(i_color.rgb * light + add, u_fogColor, fog);
    if (u_fade.a < 1.0) c = min(c, 1.0);
    v_color = vec4(c * u_fade.a + u_fade.rgb, i_color.a);
#endif
#endif
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// Variants by #define, because a software rasteriser runs both sides of every branch and every
// instruction here runs for every pixel of the street: TEXTURED samples the image (untextured
// shapes take the vertex colour as it is); GREY desaturates (the "Grey" material, linked when
// first drawn) and mixes in the fog itself.
constexpr std::string_view kMeshFrag = R"(#version 300 es
precision mediump float;
in highp vec2 v_uv;  // mediump is a half float on phones: texels off across a tiled or large texture
in vec4 v_color;
#if TEXTURED || GREY
in vec3 v_add;
#endif
#if GREY
in float v_fog;
#endif

uniform sampler2D u_texture;
uniform highp vec3 u_fogColor;  // shared with mesh.vert, so the same precision
uniform highp vec3 u_fog;       // start, 1 / (end - start), max (likewise)
uniform highp vec4 u_fade;      // likewise: the fade over the whole picture

out vec4 o_color;

void main() {
#if TEXTURED
    vec4 t = texture(u_texture, v_uv);
    vec4 c = vec4(t.rgb * v_color.rgb + v_add, t.a * v_color.a);
#elif GREY
    vec4 c = vec4(v_color.rgb + v_add, v_color.a);
#else
    vec4 c = v_color;
#endif
#if GREY
    c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)) * 0.8 + 0.05);
    c.rgb = mix(c.rgb, u_fogColor, clamp(v_fog, 0.0, u_fog.z)) * u_fade.a + u_fade.rgb;
#endif
    o_color = c;
}
)";

// The golden outline of glowing weapons: the inflated back faces, pulsing.
constexpr std::string_view kOutlineFrag = R"(#version 300 es
precision mediump float;
uniform highp float u_time;  // shared with mesh.vert, so the same precision
uniform highp vec4 u_fade;   // likewise
out vec4 o_color;
void main() {
    float pulse = 0.5 + 0.5 * sin(u_time * 6.0);
    o_color = vec4(mix(vec3(1.0, 0.62, 0.12), vec3(1.0, 0.92, 0.45), pulse) * u_fade.a + u_fade.rgb, 1.0);
}
)";

// Blob shadows: a flat disc on the floor per caster, darkest in the middle.
constexpr std::string_view kBlobVert = R"(#version 300 es
layout(location = 0) in vec2 a_corner;   // -1..1
layout(location = 1) in vec4 i_blob;     // centre x, y, z, strength
layout(location = 2) in vec2 i_radius;   // radius along x and z
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_fog;
out vec2 v_local;
out float v_strength;
void main() {
    vec3 world = i_blob.xyz + vec3(a_corner.x * i_radius.x, 0.0, a_corner.y * i_radius.y);
    v_local = a_corner;
    // The fog fades the shadow out; a blob is a metre or two across, so its corners' fog is the
    // pixels' to well under a level.
    float fog = clamp((length(u_cameraPos - world) - u_fog.x) * u_fog.y, 0.0, u_fog.z);
    v_strength = i_blob.w * (1.0 - fog);
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

constexpr std::string_view kBlobFrag = R"(#version 300 es
precision highp float;
in vec2 v_local;
in float v_strength;
uniform vec3 u_shadowColor;
out vec4 o_color;
void main() {
    float r = length(v_local);
    float a = (1.0 - smoothstep(0.35, 1.0, r)) * v_strength;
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
uniform vec4 u_fade;  // as in mesh.vert (an additive draw gets no colour of its own: rgb 0)
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = vec4((u_fade.a < 1.0 ? min(a_color.rgb, 1.0) : a_color.rgb) * u_fade.a + u_fade.rgb, a_color.a);
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

constexpr std::string_view kParticleFrag = R"(#version 300 es
precision mediump float;
in highp vec2 v_uv;  // as in mesh.frag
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

// Variants: UNTEXTURED (flat shapes: no fetch); COVERAGE (a glyph atlas: only the image's alpha,
// masking the vertex colour); GREY (desaturated: the dead heroes' portraits, linked when first
// drawn); plain images otherwise. Programs rather than uniforms that switch the mixes off: a
// software rasteriser runs every instruction for every pixel of the interface, a mix by 0 too,
// and on llvmpipe those mixes were about a third of the interface's time.
constexpr std::string_view kUiFrag = R"(#version 300 es
precision mediump float;
in highp vec2 v_uv;  // as in mesh.frag
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
#if UNTEXTURED
    o_color = v_color;
#elif COVERAGE
    o_color = vec4(v_color.rgb, v_color.a * texture(u_texture, v_uv).a);
#else
    vec4 c = v_color * texture(u_texture, v_uv);
#if GREY
    c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)) * 0.8 + 0.05);
#endif
    o_color = c;
#endif
}
)";

// The sky: a strip of horizontal bands whose rows carry the gradient, so a pixel costs one
// interpolated colour; drawn first, over the whole view, with no depth test (see DrawSky).
constexpr std::string_view kSkyVert = R"(#version 300 es
layout(location = 0) in vec2 a_row;  // x (-1 or 1), height 0..1 from the bottom of the screen
uniform vec3 u_top;
uniform vec3 u_bottom;
uniform float u_flipY;  // 1 when the picture is drawn upside down (render targets)
out vec3 v_color;
void main() {
    float t = smoothstep(0.0, 1.0, mix(a_row.y, 1.0 - a_row.y, u_flipY));
    v_color = mix(u_bottom, u_top, t);
    gl_Position = vec4(a_row.x, a_row.y * 2.0 - 1.0, 1.0, 1.0);
}
)";

constexpr std::string_view kSkyFrag = R"(#version 300 es
precision mediump float;
in vec3 v_color;
out vec4 o_color;
void main() {
    o_color = vec4(v_color, 1.0);
}
)";

// A flat full-screen tint (flashes, fades).
// The vignette: a ring mesh over the screen's edges only, its fall-off in the vertex alphas,
// so the clear middle costs nothing and the rest is one flat blend. The screen's tint and flash
// are a quad past its corners at full weight (u_aspect 1), drawn by the same program.
constexpr std::string_view kVignetteVert = R"(#version 300 es
layout(location = 0) in vec3 a_polar;  // radius, angle, weight
uniform float u_aspect;  // (width / height) / (16 / 9): keeps the ring round on wider screens
out float v_weight;
void main() {
    v_weight = a_polar.z;
    gl_Position = vec4(a_polar.x * cos(a_polar.y) / u_aspect, a_polar.x * sin(a_polar.y), 0.0, 1.0);
}
)";

constexpr std::string_view kVignetteFrag = R"(#version 300 es
precision mediump float;
in float v_weight;
uniform vec4 u_color;  // rgb, strength
out vec4 o_color;
void main() {
    o_color = vec4(u_color.rgb, u_color.a * v_weight);
}
)";

}  // namespace

const std::vector<ShaderSource>& AllShaderSources() {
    static const std::vector<ShaderSource> all = {
        {"mesh.vert", ShaderStage::Vertex, kMeshVert},          {"mesh.frag", ShaderStage::Fragment, kMeshFrag},
        {"outline.frag", ShaderStage::Fragment, kOutlineFrag},  {"blob.vert", ShaderStage::Vertex, kBlobVert},
        {"blob.frag", ShaderStage::Fragment, kBlobFrag},        {"particle.vert", ShaderStage::Vertex, kParticleVert},
        {"particle.frag", ShaderStage::Fragment, kParticleFrag}, {"ui.vert", ShaderStage::Vertex, kUiVert},
        {"ui.frag", ShaderStage::Fragment, kUiFrag},
        {"sky.vert", ShaderStage::Vertex, kSkyVert},
        {"sky.frag", ShaderStage::Fragment, kSkyFrag},
        {"vignette.vert", ShaderStage::Vertex, kVignetteVert},  {"vignette.frag", ShaderStage::Fragment, kVignetteFrag},
    };
    return all;
}

const std::vector<ShaderProgramSources>& AllShaderPrograms() {
    static const std::vector<ShaderProgramSources> all = {
        {"mesh.vert", "mesh.frag", ""},
        {"mesh.vert", "mesh.frag", "TEXTURED"},
        {"mesh.vert", "mesh.frag", "GREY", true},
        {"mesh.vert", "mesh.frag", "TEXTURED GREY", true},
        {"mesh.vert", "outline.frag", ""},
        {"blob.vert", "blob.frag", ""},
        {"particle.vert", "particle.frag", ""},
        {"ui.vert", "ui.frag", ""},
        {"ui.vert", "ui.frag", "UNTEXTURED"},
        {"ui.vert", "ui.frag", "COVERAGE"},
        {"ui.vert", "ui.frag", "GREY", true},
        {"sky.vert", "sky.frag", ""},
        {"vignette.vert", "vignette.frag", ""},
    };
    return all;
}

std::string WithDefines(std::string_view text, std::string_view defines) {
    // Every switch the sources test is defined, to 1 or 0, right after the #version line.
    static constexpr std::string_view kSwitches[] = {"TEXTURED", "GREY", "UNTEXTURED", "COVERAGE"};
    const size_t eol = text.find('\n');
    std::string out(text.substr(0, eol + 1));
    for (std::string_view name : kSwitches) {
        bool on = false;
        for (size_t pos = defines.find(name); pos != std::string_view::npos; pos = defines.find(name, pos + 1)) {
            const bool startOk = pos == 0 || defines[pos - 1] == ' ';
            const size_t end = pos + name.size();
            if (startOk && (end == defines.size() || defines[end] == ' ')) on = true;
        }
        out += "#define " + std::string(name) + (on ? " 1\n" : " 0\n");
    }
    out += text.substr(eol + 1);
    return out;
}

std::string_view ShaderText(std::string_view name) {
    for (const auto& s : AllShaderSources())
        if (s.name == name) return s.text;
    assert(false && "ShaderText: unknown shader name");
    return {};
}

}  // namespace engine
