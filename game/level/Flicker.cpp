/*
 * Shows and hides the GFX objects together by the sign of a sine over game time, raising its rate
 * as the blink goes on.
 */
#include "game/level/Flicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(Flicker);

void Flicker::Reflect(engine::FieldList<Flicker>& f) {
    f.Add("flickerSpeedStart", &Flicker::flickerSpeedStart).Add("flickerSpeedEnd", &Flicker::flickerSpeedEnd);
    f.Add("Duration", &Flicker::Duration).Add("GFX", &Flicker::GFX);
}

void Flicker::Prepare(int running) {
    ReserveCoroutines(running);
    engine::Routine unstarted = FlickerCoroutine(0.0f);  // made suspended, freed unrun
}

engine::Routine Flicker::FlickerCoroutine(float delay) {
    co_await engine::Wait(delay);
    constexpr float kHalfPi = 1.57079632679f;
    float u = 0.0f;
    while (u < 1.0f) {
        // The cosine ease raises the rate slowly at first: at u = 0.5 it has covered about 0.29 of
        // the way, so 15 to 35 gives roughly 20.9.
        float rate = flickerSpeedStart + (flickerSpeedEnd - flickerSpeedStart) * std::clamp(1.0f - std::cos(u * kHalfPi), 0.0f, 1.0f);
        bool show = std::sin(static_cast<float>(engine::Time::time) * rate) < 0.0f;
        for (const auto& g : GFX)
            if (g) g->SetActive(show);
        u += engine::Time::deltaTime / std::max(Duration, 1e-6f);
        // Leaves without another wait, so the owner is hidden in the same frame as the last
        // toggle.
        if (u >= 1.0f) break;
        co_await engine::NextFrame();
    }
    gameObject().SetActive(false);
}

}  // namespace game
