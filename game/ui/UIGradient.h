#pragma once
// Vertical colour gradient on a text or image: the top in topColor, the bottom in bottomColor,
// blended per vertex in 8-bit channels.
#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"

namespace game {

class UIGradient : public engine::ui::BaseMeshEffect {
    RUMBLE_COMPONENT(UIGradient)
public:
    engine::Color topColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::Black();

    static void Reflect(engine::FieldList<UIGradient>& f) {
        f.Add("topColor", &UIGradient::topColor).Add("bottomColor", &UIGradient::bottomColor);
    }
    void ModifyMesh(engine::ui::UiMesh& mesh) override { engine::ui::UIVerticalGradient::Apply(mesh, topColor, bottomColor); }
};

}  // namespace game
