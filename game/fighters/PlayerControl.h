#pragma once
// The hero's controller: catalogue data, upgraded values, invulnerability windows and revive
// reset. Reading the controls every frame (UpdateProc) belongs to the hero-control work.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class CharacterControl;

class PlayerControl : public engine::Component {
    RUMBLE_COMPONENT(PlayerControl)
public:
    std::string _name;
    std::string _portrait;  ///< image name of the hero's head picture
    int _id = 0;
    bool _unlocked = false;
    int _price = 0;
    int _healthUpPrice = 20;
    int _weaponTecUpPrice = 15;
    int _punchUpgradePrice = 30;
    int _kickUpgradePrice = 35;
    int _defenceSkillUpgradePrice = 65;
    float _health = 25.0f;
    float _punchPower = 5.0f;
    float _kickPower = 5.0f;
    float _weaponTecnique = 1.0f;
    int _defenceSkill = 30;
    float _healthU = 0.0f;
    float _weaponTecniqueU = 0.0f;
    float _punchPowerU = 0.0f;
    float _kickPowerU = 0.0f;
    bool _inactive = false;
    bool _powerUpCharacter = false;
    bool _poweredUp = false;
    engine::Ref<CharacterControl> _characterControl;
    std::vector<engine::Ref<engine::GameObject>> healthBuffEffectParticleList;
    glm::vec3 _axis{0.0f};
    float delayTimeForCollectBananaEffect = 3.0f;
    /// Off while something else drives the fighter directly (tests, scripted scenes): the
    /// controls are not read.
    bool inputEnabled = true;

    static void Reflect(engine::FieldList<PlayerControl>& f);

    void AwakeProc();
    void SetValues();
    /// Per-frame input step, called by the fighter after its own step: power-up check, then
    /// combat input, then movement input.
    void UpdateProc();
    /// Reads the axes and action keys and starts at most one fighter action.
    void Combat();
    /// Turns and walks the fighter from the last input (dead zone 0.2 on the scrolling axis).
    void Movemet();
    void MakeInaktive(float delay);
    void CancelInactive();
    /// Shows the banana health-buff effect on the hero for delayTimeForCollectBananaEffect seconds.
    void ShowBananaHealthBuffEffect();
    engine::GameObject* LoadBuffEffectParticle();
    void Reset();
};

/// The pooled "HealthBuffEffect" shared by heroes and enemies: take one from `pool` (or make one
/// under `owner`), show it, and put it back after `seconds`.
void ShowHealthBuffEffect(engine::Component& owner, std::vector<engine::Ref<engine::GameObject>>& pool, float seconds);
engine::GameObject* LoadHealthBuffEffect(engine::GameObject& owner);

}  // namespace game
