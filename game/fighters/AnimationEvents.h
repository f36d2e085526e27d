#pragma once
#include <string>

#include "engine/animation/AnimationTargets.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class CharacterControl;

/// Receives the events that a fighter model's clips fire and hands them to the fighter.
/// Sits on the model, a direct child of the fighter root.
class AnimationEvents : public engine::Component, public engine::AnimationEventReceiver {
    RUMBLE_COMPONENT(AnimationEvents)
public:
    engine::Ref<CharacterControl> _characterControl;

    static void Reflect(engine::FieldList<AnimationEvents>& f);
    void Awake() override;
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

    // Clip events, called by name.
    void PlaySFX(const std::string& name);
    void AddForce(float value);
    void AttackLock();
    void ToIdle();
    void Check4Hit();
    void PickWeapon();
    void ThrowWeapon();
    void GrabHit();
    void GrabReaction();
    void Lifting();
    void Lifted();
    void LiftThrowed();
    void FireGun();
    void Drop();
    void ShowHitEffect(float hitPosition);
    void ShowDefendEffect(float hitPosition);
    void ShowDustEffectLand();
    void ShowDustEffectJump();

    /// Dispatches an event by method name; false for a name this receiver does not know.
    bool Dispatch(const std::string& method, float floatArg, const std::string& stringArg);

private:
    CharacterControl* Fighter();
};

}  // namespace game
