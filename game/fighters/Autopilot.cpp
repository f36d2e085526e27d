#include "game/fighters/Autopilot.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/services/LocalAdsSdk.h"
#include "engine/ui/EventSystem.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/GamePlayManager.h"
#include "game/online/MiddleWaitingNewLifePlane.h"
#include "game/online/OnLineRoundPlane.h"

namespace game {

using engine::Input;
using engine::InputSource;

RUMBLE_REGISTER_COMPONENT(Autopilot);

void Autopilot::Reflect(engine::FieldList<Autopilot>& f) {
    f.Add("lineTolerance", &Autopilot::lineTolerance)
        .Add("strikeRange", &Autopilot::strikeRange)
        .Add("tapInterval", &Autopilot::tapInterval)
        .Add("hungryHealth", &Autopilot::hungryHealth)
        .Add("adLookSeconds", &Autopilot::adLookSeconds);
}

Autopilot* Autopilot::Ensure() {
    if (auto* existing = engine::GameObject::FindObjectOfType<Autopilot>(true)) return existing;
    engine::GameObject* go = engine::GameObject::Create("Autopilot");
    engine::GameObject::DontDestroyOnLoad(go);
    return go->AddComponent<Autopilot>();
}

void Autopilot::OnDisable() { Input::ReleaseAll(InputSource::Bot); }

void Autopilot::Steer(float leftRight, float upDown) {
    Input::SetAxis(InputSource::Bot, "Keyboard Left-Right", leftRight);
    Input::SetAxis(InputSource::Bot, "Keyboard Up-Down", upDown);
}

void Autopilot::Tap(const char* key) {
    // Down and up before the next frame: the frame still sees the press.
    Input::SetKey(InputSource::Bot, key, true);
    Input::SetKey(InputSource::Bot, key, false);
    _lastTap = _frame;
}

void Autopilot::Hold(const char* key, bool down) { Input::SetKey(InputSource::Bot, key, down); }

bool Autopilot::DealWithAd() {
    engine::LocalAdsSdk* ads = engine::LocalAdsSdk::Active();
    if (!ads) return false;
    const engine::LocalAdsScreen screen = ads->Screen();
    if (screen.kind == engine::LocalAdsScreen::Kind::None) return false;
    // A player looks at the ad for a moment, and sits a rewarded one out until its reward is earned.
    const bool rewardPending = screen.kind == engine::LocalAdsScreen::Kind::Rewarded && !screen.rewardEarned;
    if (screen.shownSeconds >= adLookSeconds && !rewardPending && !screen.closeButtonPath.empty())
        engine::ui::EventSystem::Click(std::string_view(screen.closeButtonPath));
    return true;
}

void Autopilot::Update() {
    ++_frame;
    if (DealWithAd()) {
        Steer(0.0f, 0.0f);
        if (_guarding) Hold("V", _guarding = false);
        return;
    }
    // Between rounds the screen offers a continue button; a player presses it.
    const std::string offered = MiddleWaitingNewLifePlane::OfferedButtonPath();
    if (!offered.empty()) engine::ui::EventSystem::Click(std::string_view(offered));
    PlayerControl* pc = engine::GameObject::FindObjectOfType<PlayerControl>();
    CharacterControl* hero = pc ? pc->GetComponent<CharacterControl>() : nullptr;
    // A duel's banners and round breaks hold the controls back; a player waits for "FIGHT!".
    if (!hero || hero->_state == AnimStates::DEATH || OnLineRoundPlane::FightHeldBack()) {
        Steer(0.0f, 0.0f);
        if (_guarding) Hold("V", _guarding = false);
        return;
    }
    Drive(*hero);
}

CharacterControl* Autopilot::PickTarget(const CharacterControl& hero) const {
    CharacterControl* best = nullptr;
    float bestDistance = 0.0f;
    engine::GameObject::FindObjectsOfType(_enemies);
    for (EnemyControl* e : _enemies) {
        CharacterControl* c = e->GetComponent<CharacterControl>();
        if (!c || c->_state == AnimStates::DEATH) continue;
        const float d = glm::distance(c->RootPosition(), hero.RootPosition());
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

void Autopilot::Drive(CharacterControl& hero) {
    const glm::vec3 me = hero.RootPosition();
    const bool hurt = hero._maximumHealth > 0.0f && hero._currentHealth < hero._maximumHealth * hungryHealth;

    // A banana is worth the walk when the health bar runs low.
    if (hurt && hero._gamePlayManager && !hero._gamePlayManager->_bananaTransform.empty()) {
        for (const auto& b : hero._gamePlayManager->_bananaTransform) {
            if (!b) continue;
            const glm::vec3 d = b->transform().position() - me;
            Steer(std::abs(d.z) > 0.1f ? (d.z > 0 ? 1.0f : -1.0f) : 0.0f, std::abs(d.x) > 0.1f ? (d.x < 0 ? 1.0f : -1.0f) : 0.0f);
            return;
        }
    }

    CharacterControl* target = PickTarget(hero);
    if (!target) {
        // Nobody in sight: walk on along the street, as a player does to find the next wave.
        if (_guarding) Hold("V", _guarding = false);
        Steer(0.6f, 0.0f);
        return;
    }
    const glm::vec3 d = target->RootPosition() - me;
    // Depth is screen up-down: the street's far side (smaller x) is "up".
    const float upDown = std::abs(d.x) > lineTolerance ? (d.x < 0 ? 1.0f : -1.0f) : 0.0f;
    const float facing = d.z >= 0 ? 1.0f : -1.0f;

    // A blow already on its way is better blocked than traded, when it is close.
    const bool threatened = std::abs(d.z) < 1.6f && std::abs(d.x) < 0.6f && target->_state == AnimStates::ATTACK &&
                            hero._state == AnimStates::IDLE && (_frame % 3 != 0);
    if (threatened != _guarding) Hold("V", _guarding = threatened);
    if (_guarding) {
        Steer(0.0f, 0.0f);
        return;
    }

    if (std::abs(d.z) > strikeRange) {
        Steer(facing, upDown);
        return;
    }
    // In range: turn to face it, line up, then strike in a punch-punch-kick rhythm.
    const bool faced = static_cast<float>(hero._direction) == facing;
    Steer(faced ? 0.0f : facing * 0.5f, upDown);
    if (!faced || upDown != 0.0f) return;
    if (target->_state == AnimStates::KNOCKDOWN || target->_state == AnimStates::KNOCKINGDOWN) return;
    if (_frame - _lastTap < tapInterval) return;
    Tap(_comboStep % 3 == 2 ? "X" : "Z");
    ++_comboStep;
}

}  // namespace game
