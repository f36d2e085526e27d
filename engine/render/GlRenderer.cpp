#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/FrameProbe.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageWrite.h"
#include "engine/render/Primitives.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    GLuint s = glCreateShader(stage);
    const char* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(s, 1, &text, &length);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Error("renderer: " + std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of " +
                   name + " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

/// A vertex array over one static buffer of floats, `components` per vertex in attribute 0.
void MakeStaticVertexArray(const std::vector<float>& data, GLint components, GLuint& vao, GLuint& vbo) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

}  // namespace

GLint GlRenderer::Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

GlRenderer::GlRenderer() = default;

// The context may be gone by the time the renderer is dropped: Release deletes the names
// while it is still current.
GlRenderer::~GlRenderer() = default;

void GlRenderer::Release() {
    if (_ready) DeleteObjects();
}

bool GlRenderer::BuildProgram(Program& p, std::string_view vertName, std::string_view fragName, std::string_view defines) {
    const std::string what = std::string(vertName) + " + " + std::string(fragName) +
                             (defines.empty() ? "" : " (" + std::string(defines) + ")");
    const std::string vertText = WithDefines(ShaderText(vertName), defines);
    const std::string fragText = WithDefines(ShaderText(fragName), defines);
    p.uniforms.clear();
    const uint64_t key = _programCache.Enabled() ? ProgramCache::Key(_driver, vertText, fragText) : 0;
    if (key) {
        p.id = glCreateProgram();
        if (_programCache.Load(p.id, key)) return true;
        glDeleteProgram(p.id);
        p.id = 0;
    }
    GLuint vs = Compile(GL_VERTEX_SHADER, vertText, what);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragText, what);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    if (key) glProgramParameteri(p.id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p.id);
    // Detached, the stages go at once: the driver keeps each one's compiled text and code
    // while a program holds it, and the linked program needs neither.
    glDetachShader(p.id, vs);
    glDetachShader(p.id, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof(log) - 1, nullptr, log);
        Log::Error("renderer: program " + what + " does not link: " + log);
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    if (key) _programCache.Store(p.id, key);
    return true;
}

void GlRenderer::EnsureBuffer(GLuint& buffer, GLenum target, size_t& capacity, size_t bytes) {
    if (!buffer) glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
}

void GlRenderer::BuildMeshes() {
    glGenBuffers(1, &_instanceVbo);
    _instanceCapacity = 0;
    for (int i = 0; i < 6 * kPrimitiveLods; ++i) {
        const PrimitiveMesh& pm = GetPrimitiveMesh(static_cast<PrimitiveShape>(i % 6), i / 6);
        Mesh& m = _meshes[static_cast<size_t>(i)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pm.vertices.size() * sizeof(PrimitiveVertex)),
                     pm.vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(PrimitiveVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PrimitiveVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PrimitiveVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PrimitiveVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PrimitiveVertex, stretch)));
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pm.indices.size() * sizeof(uint16_t)),
                     pm.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(pm.indices.size());
        m.triangles = static_cast<int>(pm.indices.size() / 3);
        // Instance attributes: pointers are set per batch (no base-instance draws in ES 3.0).
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    // -1..1 corners as a triangle strip: the blobs' quad (instanced, see below).
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &_quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

    // The sky: rows from the bottom of the screen to the top; 12 bands keep the smoothstep
    // curve of the gradient without visible steps.
    {
        constexpr int kBands = 12;
        std::vector<float> rows;
        for (int k = 0; k <= kBands; ++k) {
            const float t = static_cast<float>(k) / kBands;
            rows.insert(rows.end(), {-1.0f, t, 1.0f, t});
        }
        MakeStaticVertexArray(rows, 2, _skyVao, _skyVbo);
        _skyVertices = static_cast<GLsizei>(rows.size() / 2);
    }

    // The vignette ring: bands from where it starts to beyond the corners of the widest screens
    // (radius 1 reaches the middle of each edge), weighted by a smoothstep from 0.65 to 1.35
    // taken at the band edges. It is blended over everything it covers, and a software
    // rasteriser pays for each of its pixels and again for the blocks along each thin triangle's
    // edges, so it is kept lean where that cannot be seen:
    // - it starts at 0.8, where the curve is still under an eighth of the strength, and ramps
    //   from nothing to the curve at 0.95: the clear oval keeps half the screen out of the pass;
    // - 32 steps around: a chord falls short of its circle by half a percent of the radius,
    //   a few levels of the tint at most.
    {
        constexpr int kAround = 32;
        constexpr float kCurveStart = 0.65f, kFull = 1.35f;
        constexpr float kRadii[] = {0.8f, 0.95f, 1.05f, 1.15f, 1.25f, kFull, 2.2f};
        constexpr int kBands = static_cast<int>(std::size(kRadii));
        std::vector<float> verts;
        for (float r : kRadii) {
            const float t = std::clamp((r - kCurveStart) / (kFull - kCurveStart), 0.0f, 1.0f);
            const float weight = r == kRadii[0] ? 0.0f : t * t * (3.0f - 2.0f * t);
            for (int a = 0; a <= kAround; ++a)
                verts.insert(verts.end(), {r, 6.2831853f * static_cast<float>(a) / kAround, weight});
        }
        std::vector<uint16_t> idx;
        for (int b = 0; b + 1 < kBands; ++b)
            for (int a = 0; a < kAround; ++a) {
                const auto i0 = static_cast<uint16_t>(b * (kAround + 1) + a), i1 = static_cast<uint16_t>(i0 + 1);
                const auto j0 = static_cast<uint16_t>(i0 + kAround + 1), j1 = static_cast<uint16_t>(j0 + 1);
                idx.insert(idx.end(), {i0, j0, i1, i1, j0, j1});
            }
        // Then the screen tint and flash: a quad past the screen's corners at full weight, drawn
        // by the same program with the same blend, so it costs no program or driver state of its own.
        _overlayFirstVertex = static_cast<GLint>(verts.size() / 3);
        for (float angle : {-2.3561945f, -0.7853982f, 2.3561945f, 0.7853982f}) verts.insert(verts.end(), {1.5f, angle, 1.0f});
        MakeStaticVertexArray(verts, 3, _vignetteVao, _vignetteVbo);
        glGenBuffers(1, &_vignetteEbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _vignetteEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                     GL_STATIC_DRAW);
        _vignetteIndices = static_cast<GLsizei>(idx.size());
    }

    glGenVertexArrays(1, &_blobVao);
    glBindVertexArray(_blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &_blobVbo);
    _blobCapacity = 0;
    glBindBuffer(GL_ARRAY_BUFFER, _blobVbo);
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &_particleVao);
    glBindVertexArray(_particleVao);
    glGenBuffers(1, &_particleVbo);
    glGenBuffers(1, &_particleEbo);
    _particleCapacity = 0;
    _particleIndexQuads = 0;

    glGenVertexArrays(1, &_uiVao);
    glBindVertexArray(_uiVao);
    glGenBuffers(1, &_uiVbo);
    glGenBuffers(1, &_uiEbo);
    _uiVertexCapacity = _uiIndexCapacity = 0;
    glBindVertexArray(0);
}

bool GlRenderer::EnsureObjects() {
    if (_ready) return true;
    if (_failed) return false;
    // In the order of AllShaderPrograms, which the shader test links as well.
    std::vector<Program*> programs = AllPrograms();
    const auto& sources = AllShaderPrograms();
    _programCache = ProgramCache(_programCacheFolder);
    _programCache.CheckDriver();
    _driver = _programCache.Enabled() ? ProgramCache::CurrentDriver() : std::string();
    bool ok = sources.size() == programs.size();
    int built = 0;
    for (size_t i = 0; ok && i < sources.size(); ++i) {
        if (sources[i].onFirstUse) continue;
        ok = BuildProgram(*programs[i], sources[i].vertex, sources[i].fragment, sources[i].defines);
        ++built;
    }
    if (!ok) {
        Log::Error("renderer: the GL ES 3 shaders do not build on this driver; nothing will be drawn");
        _failed = true;
        return false;
    }
    if (_programCache.loaded + _programCache.stored > 0)
        Log::Info("renderer: " + std::to_string(_programCache.loaded) + " of " + std::to_string(built) +
                  " shader programs from " + _programCache.Folder() + ", " + std::to_string(_programCache.stored) +
                  " linked and kept there");
    BuildMeshes();
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _flushOpaqueEarly = IsSoftwareRasteriser(rendererName ? rendererName : "");

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    Image atlas;
    ProceduralTextures::FillParticleAtlas(atlas);
    _particleAtlas = Upload(atlas, 0);

    if (GLenum err = glGetError(); err != GL_NO_ERROR)
        Log::Error("renderer: GL error " + std::to_string(err) + " while creating objects");
    _ready = true;
    _warmUpIn = 2;  // not in the first frame, which start-up waits for
    return true;
}

bool GlRenderer::IsSoftwareRasteriser(std::string_view rendererName) {
    for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader"})
        if (rendererName.find(name) != std::string_view::npos) return true;
    return false;
}

void GlRenderer::DeleteObjects() {
    for (Program* p : AllPrograms())
        if (p->id) glDeleteProgram(p->id);
    for (Mesh& m : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    GLuint vaos[] = {_skyVao, _blobVao, _particleVao, _uiVao, _vignetteVao};
    glDeleteVertexArrays(static_cast<GLsizei>(std::size(vaos)), vaos);
    GLuint buffers[] = {_instanceVbo, _quadVbo, _skyVbo, _blobVbo, _particleVbo, _particleEbo, _uiVbo, _uiEbo, _vignetteVbo, _vignetteEbo};
    glDeleteBuffers(static_cast<GLsizei>(std::size(buffers)), buffers);
    for (auto& [name, t] : _textures)
        if (t.id && !t.renderTarget) glDeleteTextures(1, &t.id);
    for (auto& [name, rt] : _targets) {
        glDeleteFramebuffers(1, &rt.fbo);
        glDeleteTextures(1, &rt.color);
        glDeleteRenderbuffers(1, &rt.depth);
    }
    glDeleteTextures(1, &_whiteTexture);
    glDeleteTextures(1, &_particleAtlas);
    OnContextLost();
}

std::vector<GlRenderer::Program*> GlRenderer::AllPrograms() {
    // In the order of AllShaderPrograms.
    return {&_mesh[0], &_mesh[1], &_mesh[2], &_mesh[3], &_outline, &_blob, &_particle, &_ui[0], &_ui[1], &_ui[2], &_ui[3],
            &_sky, &_vignetteProgram};
}

bool GlRenderer::EnsureProgram(Program& p) {
    if (p.id) return true;
    if (p.refused) return false;
    const std::vector<Program*> programs = AllPrograms();
    const auto& sources = AllShaderPrograms();
    for (size_t i = 0; i < programs.size() && i < sources.size(); ++i) {
        if (programs[i] != &p) continue;
        if (BuildProgram(p, sources[i].vertex, sources[i].fragment, sources[i].defines)) return true;
        break;  // BuildProgram said why
    }
    p.refused = true;
    return false;
}

void GlRenderer::OnContextLost() {
    // Every name died with the context: forget them all; EnsureObjects rebuilds on demand.
    for (Program* p : AllPrograms()) {
        p->id = 0;
        p->uniforms.clear();
        p->refused = false;
    }
    _meshes = {};
    _instanceVbo = _quadVbo = _blobVao = _blobVbo = 0;
    _particleVao = _particleVbo = _particleEbo = _uiVao = _uiVbo = _uiEbo = 0;
    _vignetteVao = _vignetteVbo = _vignetteEbo = 0;
    _vignetteIndices = 0;
    _skyVao = _skyVbo = 0;
    _skyVertices = 0;
    _instanceCapacity = _blobCapacity = _particleCapacity = _particleIndexQuads = 0;
    _uiVertexCapacity = _uiIndexCapacity = 0;
    _whiteTexture = _particleAtlas = 0;
    _textures.clear();  // render targets come back from their CPU copies
    _targets.clear();
    _ready = false;
    _failed = false;
}

int GlRenderer::TrimCaches() {
    int freed = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        Texture& t = it->second;
        if (t.renderTarget) {
            // A picture rendered here and still in the library keeps its target: its texture is
            // the only copy the GPU has, and drawing it again is what costs.
            if (t.source && ImageLibrary::Find(it->first) == t.source) {
                ++it;
                continue;
            }
            if (auto rt = _targets.find(it->first); rt != _targets.end()) {
                glDeleteFramebuffers(1, &rt->second.fbo);
                glDeleteTextures(1, &rt->second.color);
                glDeleteRenderbuffers(1, &rt->second.depth);
                _targets.erase(rt);
                ++freed;
            }
        } else if (t.id) {
            glDeleteTextures(1, &t.id);
            ++freed;
        }
        it = _textures.erase(it);
    }
    return freed;
}

void GlRenderer::OnContextRestored() {
    OnContextLost();
    EnsureObjects();
}

void GlRenderer::SetDrawableSize(int dw, int dh, int vx, int vy, int vw, int vh) {
    _drawWidth = std::max(dw, 1);
    _drawHeight = std::max(dh, 1);
    _viewWidth = std::clamp(vw, 1, _drawWidth);
    _viewHeight = std::clamp(vh, 1, _drawHeight);
    _viewX = std::clamp(vx, 0, _drawWidth - _viewWidth);
    // Callers give the top-left origin; GL counts from the bottom.
    _viewY = std::clamp(_drawHeight - vy - _viewHeight, 0, _drawHeight - _viewHeight);
}

namespace {
// A mip level: each texel the mean of 2 x 2 of the level above (an odd edge repeats its last).
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& texels, size_t width, size_t height, size_t channels,
                              size_t& w, size_t& h) {
    w = std::max<size_t>(1, width / 2);
    h = std::max<size_t>(1, height / 2);
    std::vector<uint8_t> out(w * h * channels);
    const auto at = [&](size_t x, size_t y, size_t c) { return texels[(y * width + x) * channels + c]; };
    for (size_t y = 0; y < h; ++y) {
        const size_t y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (size_t x = 0; x < w; ++x) {
            const size_t x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            for (size_t c = 0; c < channels; ++c)
                out[(y * w + x) * channels + c] =
                    static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
        }
    }
    return out;
}
}  // namespace

void GlRenderer::UploadMipLevels(const Image& image) {
    // Made here rather than by glGenerateMipmap: a software rasteriser builds the levels with a
    // blit of its own, whose pixel code it compiles and keeps for the context's life.
    const size_t channels = image.alphaOnly ? 1 : 4;
    const GLenum internal = image.alphaOnly ? GL_R8 : GL_RGBA8, format = image.alphaOnly ? GL_RED : GL_RGBA;
    auto w = static_cast<size_t>(std::max(image.width, 1)), h = static_cast<size_t>(std::max(image.height, 1));
    if (image.rgba.size() < w * h * channels) return;
    std::vector<uint8_t> level;
    for (GLint n = 1; w > 1 || h > 1; ++n) {
        size_t hw = 0, hh = 0;
        level = HalfSize(n == 1 ? image.rgba : level, w, h, channels, hw, hh);
        w = hw;
        h = hh;
        glTexImage2D(GL_TEXTURE_2D, n, static_cast<GLint>(internal), static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                     format, GL_UNSIGNED_BYTE, level.data());
    }
}

GLuint GlRenderer::Upload(const Image& image, GLuint existing) {
    GLuint id = existing;
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image.alphaOnly) {
        // One channel, read as white with it for alpha: what the shaders see of an RGBA mask.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image.width, image.height, 0, GL_RED, GL_UNSIGNED_BYTE, image.rgba.data());
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    }
    ++FrameProbe::uploads;
    FrameProbe::uploadBytes += static_cast<int64_t>(image.rgba.size());
    const bool mips = image.filterLinear && image.repeat;
    if (mips) UploadMipLevels(image);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mips ? GL_LINEAR_MIPMAP_NEAREST : (image.filterLinear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, image.filterLinear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = image.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

GLuint GlRenderer::TextureFor(const std::string& name) {
    if (name.empty()) return _whiteTexture;
    Texture& t = _textures[name];
    auto img = ImageLibrary::Find(name);
    if (t.renderTarget && t.id) {
        if (img == t.source) return t.id;
        // The name now holds another image: the render target's texture stays with the target.
        t = Texture{};
    }
    const bool current = t.id && img && t.version == img->version && t.source == img;
    if (current) return t.id;
    if (img && img->fill && !img->HasPixels()) img->fill(*img);
    if (!img || !img->HasPixels()) {
        if (!t.missingLogged) {
            Log::Error("renderer: image '" + name + "' has no pixels yet; drawing it white");
            t.missingLogged = true;
        }
        return _whiteTexture;
    }
    t.id = Upload(*img, t.id);
    t.version = img->version;
    t.source = img;
    if (img->fill) std::vector<uint8_t>().swap(img->rgba);  // the texture has it; made again if lost
    return t.id;
}

void GlRenderer::RenderFrame() {
    _stats = {};
    if (!EnsureObjects()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _drawWidth, _drawHeight);
    const bool letterboxed = _viewWidth != _drawWidth || _viewHeight != _drawHeight;
    if (letterboxed) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glViewport(_viewX, _viewY, _viewWidth, _viewHeight);
    glEnable(GL_SCISSOR_TEST);
    glScissor(_viewX, _viewY, _viewWidth, _viewHeight);

    if (_warmUpIn > 0 && --_warmUpIn == 0) {
        WarmUpVariants();
#if defined(__GLIBC__)
        // Compiling left the driver's heap full of freed scraps: hand the whole pages back.
        malloc_trim(0);
#endif
    }
    const auto t0 = std::chrono::steady_clock::now();
    const UiDrawList& ui = UiDrawList::Current();
    bool folded = FoldFade(ui);
    Camera* cam = Camera::main();
    // A fade that hides everything is drawn like any other: the scene under it comes out in the
    // fade's colour, and its first draws (textures handed to GL, the driver's programs for them)
    // happen while nobody can see them, not in the frame the fade first lets through.
    if (cam) {
        _scene.Build(*cam, static_cast<float>(_viewWidth) / static_cast<float>(_viewHeight), false, _viewHeight);
        // Added light saturates at white before the fade would darken it, and a faded picture
        // cannot know where it saturated: with glowing particles the fade is blended after all.
        if (folded && _scene.additiveParticleQuads > 0) {
            folded = false;
            _fade = kNoFade;
        }
        DrawScene(_scene, false);
    } else {
        // No camera: the picture under the interface is one colour.
        const glm::vec3 c = Faded({0.08f, 0.08f, 0.1f});
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    const auto t1 = std::chrono::steady_clock::now();
    DrawScreenEffects();
    DrawUi(ui, folded ? 1 : 0);
    _fade = kNoFade;  // pictures drawn between frames (RenderToImage) are not faded
    const auto t2 = std::chrono::steady_clock::now();
    FrameProbe::sceneNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
    FrameProbe::uiNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count();
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        if (_glErrorsReported++ < 5) Log::Error("renderer: GL error " + std::to_string(err) + " during the frame");
    }
}

bool GlRenderer::RenderToImage(GameObject* cameraObject, int width, int height, std::string_view imageName, bool readBack) {
    Camera* cam = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
    if (!cam) {
        Log::Error("RenderToImage: '" + std::string(imageName) + "': " +
                   (cameraObject ? "object '" + cameraObject->name + "' has no Camera" : std::string("no camera object")));
        return false;
    }
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        Log::Error("RenderToImage: '" + std::string(imageName) + "': size " + std::to_string(width) + " x " +
                   std::to_string(height) + " is outside 1..4096");
        return false;
    }
    if (!EnsureObjects()) return false;
    const std::string name(imageName);
    RenderTarget& rt = _targets[name];
    if (rt.width != width || rt.height != height || !rt.fbo) {
        if (rt.fbo) {
            glDeleteFramebuffers(1, &rt.fbo);
            glDeleteTextures(1, &rt.color);
            glDeleteRenderbuffers(1, &rt.depth);
        }
        glGenTextures(1, &rt.color);
        glBindTexture(GL_TEXTURE_2D, rt.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &rt.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, rt.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &rt.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rt.depth);
        rt.width = width;
        rt.height = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("RenderToImage: '" + name + "': the driver refuses a " + std::to_string(width) + " x " +
                       std::to_string(height) + " render target");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &rt.fbo);
            glDeleteTextures(1, &rt.color);
            glDeleteRenderbuffers(1, &rt.depth);
            _targets.erase(name);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height);
    // Drawn upside down, so the texture's first row is the picture's top like every other image.
    _offscreenScene.Build(*cam, static_cast<float>(width) / static_cast<float>(height), true, height);
    const RenderStats frameStats = _stats;
    DrawScene(_offscreenScene, true);
    _stats = frameStats;

    auto img = ImageLibrary::Get(name);
    // A new size has no copy yet: it is read back whatever the caller asked.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    readBack = readBack || img->width != width || img->height != height || img->rgba.size() != bytes;
    img->width = width;
    img->height = height;
    img->rgba.resize(bytes);
    if (readBack) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
    }
    img->gpuOnly = true;
    img->alphaOnly = false;
    img->filterLinear = true;
    img->repeat = false;
    ++img->version;
    Texture& t = _textures[name];
    if (t.id && !t.renderTarget) glDeleteTextures(1, &t.id);
    t.id = rt.color;
    t.renderTarget = true;
    t.version = img->version;
    t.source = img;

    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(_viewX, _viewY, _viewWidth, _viewHeight);
    return true;
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!_ready) return false;
    width = _viewWidth;
    height = _viewHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(_viewX, _viewY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom up.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window has no alpha worth keeping
    return true;
}

bool GlRenderer::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("SaveScreenshot: " + path + ": nothing has been rendered yet");
        return false;
    }
    return WritePng(path, w, h, rgba);
}

}  // namespace engine
