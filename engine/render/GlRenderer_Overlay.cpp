// Screen effects over the 3D view, then the interface on top.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/UiDrawList.h"

namespace engine {

// Lays the flat layers over the 3D view: the vignette ring, then one quad for the tint or flash,
// then the interface's draw list in merged runs. FoldFade only inspects the list and sets _fade,
// which Faded applies to the effect colours here and to the colours of the scene, so it has to run
// before either is drawn. When it returns true, DrawUi must start past the first command, or the
// fade is applied twice. DrawUi uploads the whole list once and leaves blending and the scissor
// test on.
glm::vec4 GlRenderer::VignetteNow() {
    const VignetteSettings& v = Renderer::Effects().vignette;
    if (!v.enabled || v.intensity <= 0.0f) return glm::vec4(0.0f);
    Color c = v.color;
    if (v.pulseSpeed > 0.0f) {
        // Triangle wave 0..1..0 with period 2 / speed.
        const double phase = std::fmod(Time::time * v.pulseSpeed, 2.0);
        // At speed 0.5 and time 3 the phase is 1.5, so the mix is 1 - |1.5 - 1| = 0.5, halfway
        // back to the first colour.
        c = Color::Lerp(v.color, v.colorB, static_cast<float>(1.0 - std::abs(phase - 1.0)));
    }
    return {c.r, c.g, c.b, std::clamp(c.a * v.intensity, 0.0f, 1.0f)};
}

void GlRenderer::DrawScreenEffects() {
    const ScreenEffects& fx = Renderer::Effects();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The alpha factors keep the target's own alpha: these layers change colour only.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    const glm::vec4 vignette = VignetteNow();
    Program& p = _vignetteProgram;  // the ring and the tint's quad
    if (vignette.a > 0.001f) {
        glUseProgram(p.id);
        // Only the colour is faded, not the strength: fading the layer and the picture under it
        // alike gives the same result as fading their finished blend.
        const glm::vec3 c = Faded(glm::vec3(vignette));
        glUniform4f(p.U("u_color"), c.r, c.g, c.b, vignette.a);
        // The view's shape relative to 16:9: 1280 x 720 gives 1, 960 x 720 gives 0.75.
        glUniform1f(p.U("u_aspect"), static_cast<float>(_viewWidth) / static_cast<float>(std::max(1, _viewHeight)) / (16.0f / 9.0f));
        glBindVertexArray(_vignetteVao);
        glDrawElements(GL_TRIANGLES, _vignetteIndices, GL_UNSIGNED_SHORT, nullptr);
        ++_stats.drawCalls;
    }
    Color tint = fx.tint;
    if (fx.flashTime > 0.0f && fx.flashDuration > 0.0f) {
        Color flash = fx.flashColor;
        flash.a *= std::clamp(fx.flashTime / fx.flashDuration, 0.0f, 1.0f);
        // The stronger of the two replaces the other, so at most one quad is blended. A flash with
        // 0.1 of its 0.4 seconds left has a quarter of its alpha; on a tie the tint stays.
        if (flash.a > tint.a) tint = flash;
    }
    if (tint.a <= 0.001f) return;
    glUseProgram(p.id);
    const glm::vec3 c = Faded({tint.r, tint.g, tint.b});
    glUniform4f(p.U("u_color"), c.r, c.g, c.b, std::clamp(tint.a, 0.0f, 1.0f));
    // Uniforms stay with the program, so the ring's ratio would still be set here.
    glUniform1f(p.U("u_aspect"), 1.0f);
    glBindVertexArray(_vignetteVao);
    glDrawArrays(GL_TRIANGLE_STRIP, _overlayFirstVertex, 4);
    ++_stats.drawCalls;
}

bool GlRenderer::FoldFade(const UiDrawList& list) {
    // Reset first, so that every early return leaves colours unchanged instead of keeping an
    // earlier fade.
    _fade = kNoFade;
    if (list.commands.empty()) return false;
    const UiDrawCommand& c = list.commands.front();
    if (!c.image.empty() || c.alphaOnlyImage || !c.material.empty() || c.indexCount != 6 || c.firstIndex != 0 ||
        list.indices.size() < 6)
        return false;
    // A clip without a positive width and height means no clip, as in DrawUi.
    if (c.clipW > 0 && c.clipH > 0 &&
        (c.clipX > 0 || c.clipY > 0 || c.clipX + c.clipW < _viewWidth || c.clipY + c.clipH < _viewHeight))
        return false;
    // The command must be one rectangle over the whole view in one colour: two triangles on its
    // corners that split it along a diagonal (so no pixel is covered twice).
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int k = 0; k < 6; ++k) {
        if (list.indices[k] >= list.vertices.size()) return false;
        const UiVertex& v = list.vertices[list.indices[k]];
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    if (x0 > 0.0f || y0 > 0.0f || x1 < static_cast<float>(_viewWidth) || y1 < static_cast<float>(_viewHeight)) return false;
    const UiVertex& first = list.vertices[list.indices[0]];
    int cornersOf[2] = {0, 0};  // the corners each triangle stands on, one bit each
    for (int k = 0; k < 6; ++k) {
        const UiVertex& v = list.vertices[list.indices[k]];
        if (v.r != first.r || v.g != first.g || v.b != first.b || v.a != first.a) return false;
        if ((v.x != x0 && v.x != x1) || (v.y != y0 && v.y != y1)) return false;
        // Bit 0 is (x0, y0), bit 1 (x1, y0), bit 2 (x0, y1), bit 3 (x1, y1). Triangles 0-1-3 and
        // 0-3-2 give 0b1011 and 0b1101, whose XOR 0b0110 names the two opposite corners left out.
        cornersOf[k / 3] |= 1 << ((v.x == x1 ? 1 : 0) + (v.y == y1 ? 2 : 0));
    }
    // Three corners each, and the two left out opposite each other: the halves of one diagonal.
    const int leftOut = cornersOf[0] ^ cornersOf[1];
    if (std::popcount(static_cast<unsigned>(cornersOf[0])) != 3 || std::popcount(static_cast<unsigned>(cornersOf[1])) != 3 ||
        (leftOut != 0b1001 && leftOut != 0b0110))
        return false;
    const float a = std::clamp(first.a, 0.0f, 1.0f);
    // The colour is stored already multiplied by its strength, as Faded expects: half-strength
    // white becomes (0.5, 0.5, 0.5, 0.5) and turns black into mid grey.
    _fade = {std::clamp(first.r, 0.0f, 1.0f) * a, std::clamp(first.g, 0.0f, 1.0f) * a, std::clamp(first.b, 0.0f, 1.0f) * a,
             1.0f - a};
    return true;
}

void GlRenderer::DrawUi(const UiDrawList& list, size_t fromCommand) {
    if (list.commands.empty() || list.indices.empty() || list.vertices.empty()) return;
    // A bad index would make GL read past the buffer: refuse the list instead.
    const auto vertexCount = static_cast<uint32_t>(list.vertices.size());
    // The whole list is checked, folded commands included, since all of it is uploaded.
    for (uint32_t i : list.indices)
        if (i >= vertexCount) {
            if (!_refusedUiList)
                Log::Error("renderer: interface draw list has index " + std::to_string(i) + " past its " +
                           std::to_string(vertexCount) + " vertices; the interface is not drawn");
            _refusedUiList = true;
            return;
        }
    // Bound before the buffers, because the vertex array records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(_uiVao);
    const size_t vbytes = list.vertices.size() * sizeof(UiVertex);
    EnsureBuffer(_uiVbo, GL_ARRAY_BUFFER, _uiVertexCapacity, vbytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    EnsureBuffer(_uiEbo, GL_ELEMENT_ARRAY_BUFFER, _uiIndexCapacity, ibytes);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));

    const auto setUniforms = [this](Program& p) {
        glUseProgram(p.id);
        glUniform2f(p.U("u_screen"), static_cast<float>(_viewWidth), static_cast<float>(_viewHeight));
        glUniform1i(p.U("u_texture"), 0);
    };
    // Each program holds its own uniforms; the grey one has no id until it is first built.
    for (Program& p : _ui)
        if (p.id) setUniforms(p);
    GLuint current = _ui[UiImage].id;
    glUseProgram(current);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);

    const auto total = static_cast<uint32_t>(list.indices.size());
    _stats.uiCommands += static_cast<int>(std::min(fromCommand, list.commands.size()));
    size_t i = fromCommand;
    while (i < list.commands.size()) {
        const UiDrawCommand& c = list.commands[i];
        // Runs of commands that share image, mode and clip and follow each other in the index
        // buffer go out as one draw.
        uint32_t first = c.firstIndex, count = c.indexCount;
        // Only neighbours merge, so the painting order holds. After indices 0 to 5, a command
        // starting at 6 joins and makes 12; one starting at 18 begins a new run.
        size_t j = i + 1;
        while (j < list.commands.size()) {
            const UiDrawCommand& n = list.commands[j];
            if (n.image != c.image || n.alphaOnlyImage != c.alphaOnlyImage || n.material != c.material || n.clipX != c.clipX ||
                n.clipY != c.clipY || n.clipW != c.clipW || n.clipH != c.clipH || n.firstIndex != first + count)
                break;
            count += n.indexCount;
            ++j;
        }
        // Advanced before the checks below, whose continue would otherwise loop on the same run
        // for ever.
        i = j;
        ++_stats.uiCommands;
        if (count == 0 || first >= total) continue;
        // Keeps the draw inside the uploaded indices; the test above ensures the subtraction
        // cannot wrap.
        count = std::min(count, total - first);
        if (c.clipW > 0 && c.clipH > 0) {
            const int x0 = std::clamp(c.clipX, 0, _viewWidth), y0 = std::clamp(c.clipY, 0, _viewHeight);
            const int x1 = std::clamp(c.clipX + c.clipW, 0, _viewWidth), y1 = std::clamp(c.clipY + c.clipH, 0, _viewHeight);
            if (x1 <= x0 || y1 <= y0) continue;
            // Clips count rows from the top, GL from the bottom: in a 720-high view, rows 10 to 60
            // start at 660 above the view's origin, 50 high.
            glScissor(_viewX + x0, _viewY + (_viewHeight - y1), x1 - x0, y1 - y0);
        } else {
            glScissor(_viewX, _viewY, _viewWidth, _viewHeight);
        }
        // A grey shape with no image samples white; the grey program is linked when first
        // needed, and one that will not build leaves its pictures in colour.
        UiProgram variant = c.alphaOnlyImage       ? UiGlyphs
                            : c.material == "Grey" ? UiGrey
                            : c.image.empty()      ? UiFlat
                                                   : UiImage;
        // Built here rather than up front, so it missed the uniforms set before the loop.
        if (variant == UiGrey && !_ui[UiGrey].id) {
            if (EnsureProgram(_ui[UiGrey]))
                setUniforms(_ui[UiGrey]);
            else
                variant = UiImage;
            current = 0;  // setUniforms, or nothing, made some other program current
        }
        if (_ui[variant].id != current) {
            current = _ui[variant].id;
            glUseProgram(current);
        }
        if (variant != UiFlat) glBindTexture(GL_TEXTURE_2D, TextureFor(c.image));
        // The offset is in bytes: first index 6 is byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(first) * sizeof(uint32_t)));
        ++_stats.drawCalls;
    }
    // Puts the box back to the whole view, so the last clip does not carry over to code that reads
    // it, as DrawSky does.
    glScissor(_viewX, _viewY, _viewWidth, _viewHeight);
}

}  // namespace engine
