// The stick's arrow.
#include "game/level/JoystickArrow.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(JoystickArrow);

void JoystickArrow::Update() {
    if (!targetImg || !arrowImg) return;
    glm::vec3 e = targetImg->transform().localEulerAngles();
    // Computed from the stick's angle, not added to the arrow's own, so it cannot build up: 30
    // gives 75 every frame.
    arrowImg->transform().SetLocalEulerAngles(glm::vec3(e.x, e.y, e.z + 45.0f));
    arrowImg->SetColor(targetImg->color);
}

}  // namespace game
