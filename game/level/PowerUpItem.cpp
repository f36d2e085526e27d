// The power-up bar.
#include "game/level/PowerUpItem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/GamePlayManager.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(PowerUpItem);

void PowerUpItem::Reflect(engine::FieldList<PowerUpItem>& f) {
    f.Add("_powerUpInfoText", &PowerUpItem::_powerUpInfoText).Add("_powerUpBar", &PowerUpItem::_powerUpBar);
    f.Add("_dropValue_Power", &PowerUpItem::_dropValue_Power);
}

void PowerUpItem::Start() {
    if (!_gamePlayManager) _gamePlayManager = engine::GameObject::FindObjectOfType<GamePlayManager>();
}

// Gives null when the manager or its player is missing, so callers test the result before they
// touch the hero.
static PlayerControl* Hero(const engine::Ref<GamePlayManager>& gpm) {
    return gpm && gpm->_playerControl ? gpm->_playerControl.get() : nullptr;
}

void PowerUpItem::EndHeroPowerUp() {
    PlayerControl* hero = Hero(_gamePlayManager);
    if (hero && hero->_characterControl) hero->_characterControl->PowerUpEnd();
    if (_powerUpInfoText) _powerUpInfoText->SetActive(false);
}

void PowerUpItem::SetPowerUpBarValue(float value) {
    if (!_powerUpBar) return;
    // The argument is a change, not a new level: a fill of 0.9 plus 0.2 is clamped to 1.0. The
    // clamp also lets the exact comparisons with 1.0 and 0.0 below hit their ends.
    _powerUpBar->SetFillAmount(std::clamp(_powerUpBar->fillAmount() + value, 0.0f, 1.0f));
    PlayerControl* hero = Hero(_gamePlayManager);
    if (!hero) return;
    // A full bar only raises a request flag on the hero, and not while a power-up is already
    // running.
    if (_powerUpBar->fillAmount() == 1.0f && !hero->_poweredUp) hero->_powerUpCharacter = true;
    if (_powerUpBar->fillAmount() == 0.0f && hero->_poweredUp) EndHeroPowerUp();
}

void PowerUpItem::Update() {
    // An empty bar leaves early, so the power-up ends on the step that empties it and not again
    // each frame.
    if (!_powerUpBar || _powerUpBar->fillAmount() <= 0.0f || engine::Time::timeScale <= 0.0f) return;
    // At the default rate of 0.04 a second, a full bar drains in 25 seconds.
    _powerUpBar->SetFillAmount(_powerUpBar->fillAmount() - _dropValue_Power * engine::Time::deltaTime);
    PlayerControl* hero = Hero(_gamePlayManager);
    if (hero && hero->_poweredUp && _powerUpBar->fillAmount() == 0.0f) EndHeroPowerUp();
}

void PowerUpItem::ShowPowerUpUI() {
    if (_powerUpInfoText) _powerUpInfoText->SetActive(true);
}

void PowerUpItem::ResetPowerUI() {
    if (_powerUpInfoText) _powerUpInfoText->SetActive(false);
    if (_powerUpBar) _powerUpBar->SetFillAmount(0.0f);
}

}  // namespace game
