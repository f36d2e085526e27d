#pragma once
// The power-up bar: grows with the hero's blows, drains slowly, arms the power-up when full.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class GamePlayManager;

class PowerUpItem : public engine::Component {
    RUMBLE_COMPONENT(PowerUpItem)
public:
    engine::Ref<GamePlayManager> _gamePlayManager;
    engine::Ref<engine::GameObject> _powerUpInfoText;
    engine::Ref<engine::ui::Image> _powerUpBar;
    float _dropValue_Power = 0.04f;

    static void Reflect(engine::FieldList<PowerUpItem>& f);

    void Start() override;
    void Update() override;

    void ResetPowerUI();
    void ShowPowerUpUI();
    void SetPowerUpBarValue(float value);
    float fill() const { return _powerUpBar ? _powerUpBar->fillAmount() : 0.0f; }

private:
    void EndHeroPowerUp();
};

}  // namespace game
