// The 3D view: sky, instanced primitives, glow outlines, blob shadows, particles.
#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Time.h"
#include "engine/render/GlRenderer.h"

namespace engine {
namespace {

constexpr float kOutlineWidth = 0.06f;  // metres the glow outline stands off the surface

bool Culls(PrimitiveShape s) { return s != PrimitiveShape::Plane && s != PrimitiveShape::Quad; }

}  // namespace

void GlRenderer::SetLightingUniforms(Program& p, const RenderScene& scene) {
    const SceneLighting& L = scene.lighting;
    glUniformMatrix4fv(p.U("u_viewProj"), 1, GL_FALSE, glm::value_ptr(scene.viewProj));
    glUniform3fv(p.U("u_cameraPos"), 1, glm::value_ptr(scene.cameraPosition));
    glUniform3fv(p.U("u_cameraForward"), 1, glm::value_ptr(scene.cameraForward));
    glUniform3fv(p.U("u_lightDir"), 1, glm::value_ptr(L.lightDir));
    glUniform3fv(p.U("u_lightColor"), 1, glm::value_ptr(L.lightColor));
    glUniform3fv(p.U("u_ambientSky"), 1, glm::value_ptr(L.ambientSky));
    glUniform3fv(p.U("u_ambientGround"), 1, glm::value_ptr(L.ambientGround));
    glUniform3fv(p.U("u_rimColor"), 1, glm::value_ptr(L.rimColor));
    glUniform2fv(p.U("u_rim"), 1, glm::value_ptr(L.rim));
    glUniform3fv(p.U("u_fogColor"), 1, glm::value_ptr(L.fogColor));
    glUniform3fv(p.U("u_fog"), 1, glm::value_ptr(L.fog));
    glUniform1f(p.U("u_time"), static_cast<float>(Time::time));
    glUniform1i(p.U("u_texture"), 0);
    glUniform4fv(p.U("u_fade"), 1, glm::value_ptr(_fade));
}

void GlRenderer::DrawScene(RenderScene& scene, bool flipY) {
    const SceneLighting& L = scene.lighting;
    const glm::vec3 clear = Faded({L.clearColor.r, L.clearColor.g, L.clearColor.b});
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    if (L.gradient) DrawSky(L, flipY, scene.skyBands);

    // All instances of the frame in one upload; batches point into it.
    if (!scene.instances.empty()) {
        const size_t bytes = scene.instances.size() * sizeof(MeshInstance);
        EnsureBuffer(_instanceVbo, GL_ARRAY_BUFFER, _instanceCapacity, bytes);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scene.instances.data());
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    DrawMeshBatches(scene, BatchPass::Opaque, flipY);
    // A software rasteriser bins the whole frame on this thread and only starts its raster
    // threads at a flush; left to itself it flushed partway into the frame and made this thread
    // wait for them there. The opaque pass hands them its first draws early (see
    // DrawMeshBatches) and the rest of the street here, so those threads fill the picture while
    // this one works out the vertices of the next draws, the glows, effects and interface. A GPU
    // gets no such split: on a tiler a flush in mid-frame can cost a second pass over the tiles.
    if (_flushOpaqueEarly) glFlush();
    DrawMeshBatches(scene, BatchPass::Outline, flipY);
    DrawBlobs(scene);
    DrawMeshBatches(scene, BatchPass::Transparent, flipY);
    DrawParticles(scene);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::WarmUpVariants() {
    // llvmpipe compiles a program's pixel code for each set of states it is drawn with (blending,
    // depth writes, the sampler of the texture) at the first such draw, and building the mip
    // levels of a texture compiles a blit: 40-100 ms each, a dropped frame when the first skinned
    // enemy walks in. One degenerate instance per variant and pass, drawn early in the scene
    // before its clear, makes them while the level starts. Nothing of it reaches the picture.
    Image scratch;
    scratch.width = scratch.height = 4;
    scratch.rgba.assign(4 * 4 * 4, 255);
    scratch.filterLinear = scratch.repeat = true;  // the sampler of a tiled or skin texture
    const GLuint texture = Upload(scratch, 0);
    GLuint instances = 0;
    glGenBuffers(1, &instances);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const MeshInstance one{};
    glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STATIC_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    const Mesh& m = _meshes[static_cast<size_t>(PrimitiveShape::Box)];
    glBindVertexArray(m.vao);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 16));
    for (int pass = 0; pass < 3; ++pass) {
        const bool transparent = pass == 2;
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        for (int v = 0; v < 2; ++v) {  // the grey pair is warmed when first drawn
            Program& p = pass == 1 ? _outline : _mesh[v];
            glUseProgram(p.id);
            glBindTexture(GL_TEXTURE_2D, (v & 1) && pass != 1 ? texture : _whiteTexture);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, 1);
            if (pass == 1) break;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glDeleteBuffers(1, &instances);
    glDeleteTextures(1, &texture);
}

void GlRenderer::DrawMeshBatches(RenderScene& scene, BatchPass pass, bool flipY) {
    // The programs this pass draws with, by _mesh index (textured + 2 * grey).
    const auto variantOf = [pass](const MeshBatch& b) {
        const bool textured = pass != BatchPass::Outline && !b.texture.empty();
        return (textured ? 1 : 0) + (b.grey ? 2 : 0);
    };
    unsigned used = 0;
    for (const MeshBatch& b : scene.batches)
        if (b.pass == pass) used |= 1u << variantOf(b);
    if (!used) return;
    Program* variants[4] = {&_mesh[0], &_mesh[1], &_mesh[2], &_mesh[3]};
    if (pass == BatchPass::Outline) variants[0] = variants[1] = variants[2] = variants[3] = &_outline;
    // The grey pair is linked when a frame first shows it; one that will not build leaves its
    // shapes in colour rather than undrawn.
    for (int v = 2; v < 4; ++v)
        if ((used & (1u << v)) && !EnsureProgram(*variants[v])) variants[v] = variants[v - 2];
    // Every program this pass switches to gets the frame's uniforms once.
    GLuint current = 0;
    for (int v = 0; v < 4; ++v) {
        Program* p = variants[v];
        if (!(used & (1u << v)) || p->id == current) continue;
        glUseProgram(p->id);
        current = p->id;
        SetLightingUniforms(*p, scene);
        glUniform1f(p->U("u_outline"), pass == BatchPass::Outline ? kOutlineWidth : 0.0f);
    }
    if (pass == BatchPass::Transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glCullFace(pass == BatchPass::Outline ? GL_FRONT : GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    int opaqueDraws = 0;

    for (const MeshBatch& b : scene.batches) {
        if (b.pass != pass) continue;
        const Mesh& m = _meshes[static_cast<size_t>(b.shape) + 6 * static_cast<size_t>(b.lod)];
        const bool textured = pass != BatchPass::Outline && !b.texture.empty();
        const GLuint program = variants[variantOf(b)]->id;
        if (program != current) {
            glUseProgram(program);
            current = program;
        }
        // The view matrix mirrors (camera +z becomes GL's -z), which turns outward faces
        // clockwise on screen; a flipped picture or a mirrored object turns them back.
        const int reflections = 1 + (flipY ? 1 : 0) + (b.mirrored ? 1 : 0);
        glFrontFace(reflections % 2 == 1 ? GL_CW : GL_CCW);
        if (Culls(b.shape) || pass == BatchPass::Outline)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glBindTexture(GL_TEXTURE_2D, textured ? TextureFor(b.texture) : _whiteTexture);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
        const size_t base = static_cast<size_t>(b.first) * sizeof(MeshInstance);
        for (GLuint a = 0; a < 6; ++a)
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * 16));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(b.count));
        ++_stats.drawCalls;
        // The first few opaque draws go to the raster threads on their own, so they start filling
        // while this thread bins the rest of the street. One such flush only: each holds a set
        // of the driver's bins in memory while it waits and ends with its threads waiting for
        // each other; a flush every four draws was no faster and held 1-2 MB more.
        if (_flushOpaqueEarly && pass == BatchPass::Opaque && ++opaqueDraws == kOpaqueDrawsBeforeFlush) glFlush();
        if (pass != BatchPass::Outline) _stats.instances += static_cast<int>(b.count);
        _stats.triangles += m.triangles * static_cast<int>(b.count);
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::DrawSky(const SceneLighting& L, bool flipY, const std::vector<glm::vec2>& bands) {
    // The frame's first layer, without the depth test (the caller turns it off): llvmpipe fills
    // such a draw of a flat interpolated colour on its fast path, which costs a fraction of
    // copying a cached picture in or of testing every pixel against the street's depth. Only
    // the bands of rows the street leaves open get it: a street seen against a wall or from
    // inside a hall hides most or all of the sky.
    if (bands.empty()) return;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glUseProgram(_sky.id);
    // The gradient is linear between its ends, so the faded ends make the faded sky.
    const glm::vec3 top = Faded(L.skyTop), bottom = Faded(L.skyBottom);
    glUniform3fv(_sky.U("u_top"), 1, glm::value_ptr(top));
    glUniform3fv(_sky.U("u_bottom"), 1, glm::value_ptr(bottom));
    glUniform1f(_sky.U("u_flipY"), flipY ? 1.0f : 0.0f);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(_skyVao);
    const auto height = static_cast<float>(box[3]);
    const auto row = [&](float y) { return std::clamp((y + 1.0f) * 0.5f * height, 0.0f, height); };
    for (const glm::vec2& band : bands) {
        const int y0 = static_cast<int>(std::floor(row(band.x))), y1 = static_cast<int>(std::ceil(row(band.y)));
        if (y1 <= y0) continue;
        glScissor(box[0], box[1] + y0, box[2], y1 - y0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, _skyVertices);
        ++_stats.drawCalls;
    }
    glScissor(box[0], box[1], box[2], box[3]);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawBlobs(RenderScene& scene) {
    if (scene.blobs.empty()) return;
    const size_t bytes = scene.blobs.size() * sizeof(BlobShadow);
    EnsureBuffer(_blobVbo, GL_ARRAY_BUFFER, _blobCapacity, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scene.blobs.data());
    glUseProgram(_blob.id);
    glUniformMatrix4fv(_blob.U("u_viewProj"), 1, GL_FALSE, glm::value_ptr(scene.viewProj));
    glUniform3fv(_blob.U("u_cameraPos"), 1, glm::value_ptr(scene.cameraPosition));
    glUniform3fv(_blob.U("u_fog"), 1, glm::value_ptr(scene.lighting.fog));
    const glm::vec3 shadow = Faded({0.05f, 0.04f, 0.09f});
    glUniform3fv(_blob.U("u_shadowColor"), 1, glm::value_ptr(shadow));
    glBindVertexArray(_blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, _blobVbo);
    const auto stride = static_cast<GLsizei>(sizeof(BlobShadow));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlobShadow, centre)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BlobShadow, radius)));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(scene.blobs.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++_stats.drawCalls;
    _stats.shadowBlobs += static_cast<int>(scene.blobs.size());
}

void GlRenderer::DrawParticles(RenderScene& scene) {
    const size_t quads = scene.particleVertices.size() / 4;
    if (quads == 0) return;
    glBindVertexArray(_particleVao);
    const size_t bytes = scene.particleVertices.size() * sizeof(ParticleVertex);
    EnsureBuffer(_particleVbo, GL_ARRAY_BUFFER, _particleCapacity, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scene.particleVertices.data());
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    if (quads > _particleIndexQuads) {
        const size_t want = std::max<size_t>(quads, _particleIndexQuads * 2);
        std::vector<uint32_t> idx;
        idx.reserve(want * 6);
        for (uint32_t q = 0; q < want; ++q)
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + i);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _particleEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        _particleIndexQuads = want;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _particleEbo);
    glUseProgram(_particle.id);
    glUniformMatrix4fv(_particle.U("u_viewProj"), 1, GL_FALSE, glm::value_ptr(scene.viewProj));
    glUniform1i(_particle.U("u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _particleAtlas);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (scene.alphaParticleQuads > 0) {
        glUniform4fv(_particle.U("u_fade"), 1, glm::value_ptr(_fade));
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.alphaParticleQuads * 6), GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
    }
    if (scene.additiveParticleQuads > 0) {
        // Light added to a faded picture is faded light: no colour of the fade's own.
        glUniform4f(_particle.U("u_fade"), 0.0f, 0.0f, 0.0f, _fade.a);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(scene.additiveParticleQuads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(scene.alphaParticleQuads) * 6 * 4));
        ++_stats.drawCalls;
    }
    _stats.particles += static_cast<int>(quads);
}

}  // namespace engine
