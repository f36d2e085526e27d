#pragma once
// A top and bottom colour pair for the hit and info texts.
#include "engine/core/Color.h"
#include "engine/scene/Reflection.h"

namespace game {

struct GradientColor {
    engine::Color topColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::Black();

    static void Reflect(engine::FieldList<GradientColor>& f) {
        f.Add("topColor", &GradientColor::topColor).Add("bottomColor", &GradientColor::bottomColor);
    }
};

}  // namespace game
