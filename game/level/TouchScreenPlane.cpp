/*
 * Ties the shared touch controls to this component's state: enabling it shows them and disabling
 * it hides them.
 */
#include "game/level/TouchScreenPlane.h"

#include "engine/input/TouchControls.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(TouchScreenPlane);

void TouchScreenPlane::OnEnable() { engine::TouchControls::Instance().SetShown(true); }
void TouchScreenPlane::OnDisable() { engine::TouchControls::Instance().SetShown(false); }

}  // namespace game
