#pragma once
// Hides its object waitTime seconds after each showing.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class DelayTimeHide : public engine::Component {
    RUMBLE_COMPONENT(DelayTimeHide)
public:
    float waitTime = 2.5f;
    static void Reflect(engine::FieldList<DelayTimeHide>& f) { f.Add("waitTime", &DelayTimeHide::waitTime); }
    void OnEnable() override;

private:
    engine::Routine HideLater();
};

/// Deactivates its object LifeTime seconds after each activation; deactivating cancels it.
class DeactivateMe : public engine::Component {
    RUMBLE_COMPONENT(DeactivateMe)
public:
    float LifeTime = 1.0f;
    static void Reflect(engine::FieldList<DeactivateMe>& f) { f.Add("LifeTime", &DeactivateMe::LifeTime); }
    void OnEnable() override;
    void OnDisable() override { CancelInvoke("DeactivateMe"); }
};

/// Destroys its object delayTime seconds after it starts.
class DestroyItemDelayTime : public engine::Component {
    RUMBLE_COMPONENT(DestroyItemDelayTime)
public:
    float delayTime = 3.0f;
    static void Reflect(engine::FieldList<DestroyItemDelayTime>& f) { f.Add("delayTime", &DestroyItemDelayTime::delayTime); }
    void Start() override;

private:
    engine::Routine DestroyLater();
};

}  // namespace game
