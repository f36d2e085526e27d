#pragma once
// The HUD's touch-control overlay: the on-screen stick and buttons are drawn and take touches
// exactly while this object is active, so a window over the battle (pause, revival, results,
// loading) hides them and lifts every finger.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class TouchScreenPlane : public engine::Component {
    RUMBLE_COMPONENT(TouchScreenPlane)
public:
    static void Reflect(engine::FieldList<TouchScreenPlane>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
