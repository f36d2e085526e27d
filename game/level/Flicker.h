#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

/// Blinks a list of objects faster and faster, then hides its own object: broken prop pieces,
/// dead fighters, spent weapons.
class Flicker : public engine::Component {
    RUMBLE_COMPONENT(Flicker)
public:
    float flickerSpeedStart = 15.0f;
    float flickerSpeedEnd = 35.0f;
    float Duration = 1.5f;
    std::vector<engine::Ref<engine::GameObject>> GFX;

    static void Reflect(engine::FieldList<Flicker>& f);
    /// Waits `delay` game seconds, blinks for `Duration`, then hides the owner. Start it on this component.
    engine::Routine FlickerCoroutine(float delay);
    /// Room for `running` flickers at once, and a routine frame of the flicker's size made and
    /// given back, so that the first flicker in a battle (a prop breaking) allocates nothing.
    void Prepare(int running);
};

}  // namespace game
