#pragma once
// An arrow that follows the on-screen stick's rotation (plus 45 degrees) and colour.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

class JoystickArrow : public engine::Component {
    RUMBLE_COMPONENT(JoystickArrow)
public:
    engine::Ref<engine::ui::Image> targetImg;
    engine::Ref<engine::ui::Image> arrowImg;

    static void Reflect(engine::FieldList<JoystickArrow>& f) {
        f.Add("targetImg", &JoystickArrow::targetImg).Add("arrowImg", &JoystickArrow::arrowImg);
    }
    void Update() override;
};

}  // namespace game
