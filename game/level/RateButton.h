#pragma once
// One star of the rate prompt.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class RateButton : public engine::Component {
    RUMBLE_COMPONENT(RateButton)
public:
    int starNum = 1;
    static void Reflect(engine::FieldList<RateButton>& f) { f.Add("starNum", &RateButton::starNum); }
    void Start() override;
    void OnClick();
};

}  // namespace game
