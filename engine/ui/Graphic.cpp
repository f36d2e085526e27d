/*
 * Builds interface geometry on the CPU and lets other components on the object rework it.
 * BuildMesh clears the mesh, has the graphic fill it, then hands it by reference to one effect
 * after another, so an effect sees the result of those before it. Shadow and Outline rebuild it
 * from shifted copies, while the gradient rewrites vertex colours in place. Component order
 * therefore matters: a gradient after a shadow also recolours the shadow's vertices and counts
 * them in its height.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Indices start at the present vertex count, so quads can be appended to a mesh in use: with 4
// vertices already there, the new ones are 4 5 6 and 6 7 4.
void UiMesh::AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Color& c) {
    const uint32_t i = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{min.x, min.y}, {uvMin.x, uvMin.y}, c});
    vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, c});
    vertices.push_back({{max.x, max.y}, {uvMax.x, uvMax.y}, c});
    vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, c});
    indices.insert(indices.end(), {i, i + 1, i + 2, i + 2, i + 3, i});
}

void Graphic::Reflect(FieldList<Graphic>& f) {
    f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget).Add("material", &Graphic::material);
}

// `count` is checked before values are read, and false means the name was not taken. A three-value
// "color" keeps the current alpha.
bool Graphic::SetAnimatedProperty(std::string_view name, const AnimatedValue& value) {
    if (name == "alpha" && value.count >= 1) {
        color.a = value[0];
        return true;
    }
    if (name == "color" && value.count >= 3) {
        color = {value[0], value[1], value[2], value.count >= 4 ? value[3] : color.a};
        return true;
    }
    return false;
}

void Graphic::BuildMesh(UiMesh& mesh, const Rect& rect) {
    mesh.Clear();
    PopulateMesh(mesh, rect);
    for (const auto& c : gameObject().components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* effect = dynamic_cast<BaseMeshEffect*>(c.get())) effect->ModifyMesh(mesh);
    }
}

// ---------------------------------------------------------------- shadow and outline

void Shadow::Reflect(FieldList<Shadow>& f) {
    f.Add("effectColor", &Shadow::effectColor)
        .Add("effectDistance", &Shadow::effectDistance)
        .Add("useGraphicAlpha", &Shadow::useGraphicAlpha);
}
RUMBLE_REGISTER_COMPONENT(Shadow);

// `out` and `src` must be different meshes, since growing the vector being walked would invalidate
// the loop.
void Shadow::AppendCopy(UiMesh& out, const UiMesh& src, glm::vec2 offset, bool recolour) const {
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (UiMeshVertex v : src.vertices) {
        if (recolour) {
            // A fading graphic takes its copy along: vertex alpha 0.5 with effect alpha 0.5 gives
            // 0.25.
            const float a = useGraphicAlpha ? v.color.a * effectColor.a : effectColor.a;
            v.color = effectColor;
            v.color.a = a;
        }
        v.position += offset;
        out.vertices.push_back(v);
    }
    for (uint32_t i : src.indices) out.indices.push_back(base + i);
}

void Shadow::ModifyMesh(UiMesh& mesh) {
    // The copies go first so that they draw under the original.
    UiMesh out;
    AppendCopy(out, mesh, effectDistance, true);
    AppendCopy(out, mesh, glm::vec2(0.0f), false);
    mesh = std::move(out);
}

void Outline::Reflect(FieldList<Outline>& f) { f.Inherit<Shadow>(); }
RUMBLE_REGISTER_COMPONENT(Outline);

// One quad grows from 4 vertices to 20; the plain copy comes last to stay on top.
void Outline::ModifyMesh(UiMesh& mesh) {
    const glm::vec2 d = effectDistance;
    UiMesh out;
    for (glm::vec2 o : {glm::vec2(d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, d.y), glm::vec2(-d.x, -d.y)})
        AppendCopy(out, mesh, o, true);
    AppendCopy(out, mesh, glm::vec2(0.0f), false);
    mesh = std::move(out);
}

// ---------------------------------------------------------------- gradient

void UIVerticalGradient::Reflect(FieldList<UIVerticalGradient>& f) {
    f.Add("topColor", &UIVerticalGradient::topColor).Add("bottomColor", &UIVerticalGradient::bottomColor);
}
RUMBLE_REGISTER_COMPONENT(UIVerticalGradient);

namespace {
int To8(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void UIVerticalGradient::Apply(UiMesh& mesh, const Color& top, const Color& bottom) {
    if (mesh.vertices.empty()) return;
    float lo = mesh.vertices[0].position.y, hi = lo;
    for (const auto& v : mesh.vertices) {
        lo = std::min(lo, v.position.y);
        hi = std::max(hi, v.position.y);
    }
    const int t8[4] = {To8(top.r), To8(top.g), To8(top.b), To8(top.a)};
    const int b8[4] = {To8(bottom.r), To8(bottom.g), To8(bottom.b), To8(bottom.a)};
    const float span = hi - lo;
    for (auto& v : mesh.vertices) {
        // A mesh without height gets t = 0, the bottom colour, instead of a division by zero.
        const float t = span > 0.0f ? std::clamp((v.position.y - lo) / span, 0.0f, 1.0f) : 0.0f;
        float ch[4];
        // The cast drops the fraction: from 0 to 255 at t = 0.5, 127.5 becomes 127.
        for (int k = 0; k < 4; ++k) ch[k] = static_cast<float>(static_cast<int>(b8[k] + t * (t8[k] - b8[k]))) / 255.0f;
        v.color = {ch[0], ch[1], ch[2], ch[3]};
    }
}

}  // namespace engine::ui
