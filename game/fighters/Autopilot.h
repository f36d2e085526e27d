#pragma once
// A bot that plays the hero through the same virtual stick and keys a player uses. It looks at
// the street as a player does (where everyone stands, who is down, who is swinging, how much
// health is left) and never calls into the fighters.
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class CharacterControl;
class EnemyControl;

class Autopilot : public engine::Component {
    RUMBLE_COMPONENT(Autopilot)
public:
    /// Depth (x) difference the bot accepts as "in line" with its target.
    float lineTolerance = 0.3f;
    /// Distance along the street at which it starts swinging.
    float strikeRange = 1.25f;
    /// Frames between two presses of the same attack key (a player's tapping rhythm).
    int tapInterval = 7;
    /// Below this share of health it goes for a banana when one lies in the field.
    float hungryHealth = 0.5f;
    /// Real seconds it looks at a full-screen ad before closing it (a rewarded one: after its countdown).
    float adLookSeconds = 1.0f;

    static void Reflect(engine::FieldList<Autopilot>& f);

    void Update() override;
    void OnDisable() override;

    /// Creates the persistent bot object (once) so it keeps playing across scene switches.
    static Autopilot* Ensure();

private:
    /// Closes a full-screen ad as a player would; true while one covers the game.
    bool DealWithAd();
    void Drive(CharacterControl& hero);
    CharacterControl* PickTarget(const CharacterControl& hero) const;
    void Steer(float leftRight, float upDown);
    void Tap(const char* key);
    void Hold(const char* key, bool down);

    int _frame = 0;
    int _lastTap = -1000;
    int _comboStep = 0;
    bool _guarding = false;
    mutable std::vector<EnemyControl*> _enemies;  ///< scratch of PickTarget, kept for its room
};

}  // namespace game
