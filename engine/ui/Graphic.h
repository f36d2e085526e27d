#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationTargets.h"
#include "engine/core/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

/// One vertex of a graphic's geometry in its local interface space (y up, canvas units).
struct UiMeshVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Color color;
};

/// The triangles a graphic builds before mesh effects run and before it is placed on screen.
struct UiMesh {
    std::vector<UiMeshVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Quad from its bottom-left and top-right corners, with the matching texture corners.
    void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Color& c);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    uint32_t AddVertex(glm::vec2 p, glm::vec2 uv, const Color& c) {
        vertices.push_back({p, uv, c});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
};

/// Base of everything the interface draws: a colour, whether pointer hits stop on it, and the
/// geometry it builds for its rectangle. Clips animate "color" (r g b a) and "alpha".
class Graphic : public Component, public AnimatedPropertyReceiver {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    /// "" plain, "Grey" desaturated (the renderer knows the names).
    std::string material;

    static void Reflect(FieldList<Graphic>& f);

    void SetColor(const Color& c) { color = c; }
    void SetAlpha(float a) { color.a = a; }
    void SetMaterial(std::string name) { material = std::move(name); }
    bool SetAnimatedProperty(std::string_view name, const AnimatedValue& value) override;

    /// Builds the geometry for `rect` (the element's local rectangle) with the graphic's colour.
    virtual void PopulateMesh(UiMesh& mesh, const Rect& rect) = 0;
    /// ImageLibrary name of the texture drawn; "" for untextured.
    virtual std::string MainImage() const { return ""; }
    virtual bool AlphaOnlyImage() const { return false; }

    /// Multiplier from a selectable's colour transition (buttons tint their target graphic).
    Color tint = Color::White();
    /// Extra alpha a toggle uses to show or hide its check mark.
    float toggleAlpha = 1.0f;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    /// Runs PopulateMesh and every enabled mesh effect on this object, in component order.
    void BuildMesh(UiMesh& mesh, const Rect& rect);
};

/// A component that reshapes or recolours the geometry of the graphic on its object.
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

/// A copy of the geometry drawn under it, offset by `effectDistance` in `effectColor`.
class Shadow : public BaseMeshEffect {
    RUMBLE_COMPONENT(Shadow)
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;

    static void Reflect(FieldList<Shadow>& f);
    void ModifyMesh(UiMesh& mesh) override;

protected:
    /// Appends `src` to `out` moved by `offset`, in the effect colour when `recolour`.
    void AppendCopy(UiMesh& out, const UiMesh& src, glm::vec2 offset, bool recolour) const;
};

/// Four shadow copies at (+x, +y), (+x, -y), (-x, +y), (-x, -y): readable white text on any street.
class Outline : public Shadow {
    RUMBLE_COMPONENT(Outline)
public:
    static void Reflect(FieldList<Outline>& f);
    void ModifyMesh(UiMesh& mesh) override;
};

/// Vertical colour gradient: each vertex takes bottomColor + t x (topColor - bottomColor) with t
/// its height between the lowest and highest vertex, channel by channel in 8 bits (cut to whole
/// numbers). The colour replaces the vertex colour.
class UIVerticalGradient : public BaseMeshEffect {
    RUMBLE_COMPONENT(UIVerticalGradient)
public:
    Color topColor = Color::White();
    Color bottomColor = Color::Black();

    static void Reflect(FieldList<UIVerticalGradient>& f);
    void ModifyMesh(UiMesh& mesh) override { Apply(mesh, topColor, bottomColor); }
    /// The gradient itself, for game effects that keep their colours elsewhere.
    static void Apply(UiMesh& mesh, const Color& top, const Color& bottom);
};

}  // namespace engine::ui
