/*
 * Keeps the battle's running tallies: the star rating, the vibration pulses, and the diamonds and
 * healing that pickups bring. A pickup is credited first and then shown or sounded through the HUD
 * and audio objects, which may be absent, so a battle also runs without an interface. Diamonds are
 * counted twice: _collectedOranges holds this battle's haul, while _totalOranges is the player's
 * whole purse, loaded during set-up and saved when the battle ends. The references used here are
 * filled by FindSceneParts, which Awake calls before it builds the level.
 */
#include "game/level/GamePlayManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/services/Device.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/fighters/Weapons.h"
#include "game/level/BattleHud.h"
#include "game/level/CamFollow.h"
#include "game/level/CamShake.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/ColorEffectScript.h"
#include "game/level/LevelDesignScript.h"
#include "game/level/Orange.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(GamePlayManager);

// Registers the fields by name. The counters vibrationPulses, roundsWon and roundsLost and the
// flag _roundOver are left out, being state that arises while a battle runs.
void GamePlayManager::Reflect(engine::FieldList<GamePlayManager>& f) {
    using G = GamePlayManager;
    f.Add("_playerPrefab", &G::_playerPrefab).Add("_playersPrefabList", &G::_playersPrefabList);
    f.Add("_currentLevel", &G::_currentLevel).Add("_currentMapId", &G::_currentMapId).Add("_playerControl", &G::_playerControl);
    f.Add("_activeEnemies", &G::_activeEnemies).Add("_allWeapons", &G::_allWeapons).Add("_availableWeapons", &G::_availableWeapons);
    f.Add("_oranges", &G::_oranges).Add("_currentWaveInd", &G::_currentWaveInd).Add("_gameOver", &G::_gameOver);
    f.Add("_levelCompleted", &G::_levelCompleted).Add("_levelCompletePercent", &G::_levelCompletePercent);
    f.Add("_allEnemieCount", &G::_allEnemieCount).Add("_currentEnemieCount", &G::_currentEnemieCount);
    f.Add("_totalOranges", &G::_totalOranges).Add("_levelOrangeCount", &G::_levelOrangeCount);
    f.Add("_collectedOranges", &G::_collectedOranges).Add("_levelDesignScript", &G::_levelDesignScript);
    f.Add("_camFollow", &G::_camFollow).Add("_camShake", &G::_camShake).Add("_camSlowMotionDelay", &G::_camSlowMotionDelay);
    f.Add("_colorEffectScript", &G::_colorEffectScript);
    f.Add("_giveMeTheMusic", &G::_giveMeTheMusic).Add("_makeNoise", &G::_makeNoise);
    f.Add("_up", &G::_up).Add("_down", &G::_down).Add("_left", &G::_left).Add("_right", &G::_right);
    f.Add("_bossInTheScene", &G::_bossInTheScene).Add("_randomSpawnOffset", &G::_randomSpawnOffset);
    f.Add("_spawnSameTime", &G::_spawnSameTime).Add("_spawnLeft", &G::_spawnLeft);
    f.Add("_clampCharacterPositions", &G::_clampCharacterPositions).Add("_bananaTransform", &G::_bananaTransform);
    f.Add("maxStarNum", &G::maxStarNum).Add("currentStarNum", &G::currentStarNum);
    f.Add("indexShowFreeRevivalTime", &G::indexShowFreeRevivalTime).Add("isOnlineMode", &G::isOnlineMode);
    f.Add("onlineModeEnemyList", &G::onlineModeEnemyList).Add("currentEnemyInfo_OnlineMode", &G::currentEnemyInfo_OnlineMode);
    f.Add("isCanDoVibration", &G::isCanDoVibration).Add("handleDelayTime", &G::handleDelayTime);
}

// Fills just the references that are still empty, so one that was set beforehand wins over the
// search. The two sound players must sit on this same object; the other parts may be anywhere in
// the scene, and a part that is not found stays null, which is why its users test it first.
void GamePlayManager::FindSceneParts() {
    if (!_makeNoise) _makeNoise = GetComponent<MakeNoise>();
    if (!_giveMeTheMusic) _giveMeTheMusic = GetComponent<GiveMeTheMusic>();
    if (!_camFollow) _camFollow = engine::GameObject::FindObjectOfType<CamFollow>();
    if (!_camShake) _camShake = engine::GameObject::FindObjectOfType<CamShake>();
    if (!_camSlowMotionDelay) _camSlowMotionDelay = engine::GameObject::FindObjectOfType<CamSlowMotionDelay>();
    if (!_levelDesignScript) _levelDesignScript = engine::GameObject::FindObjectOfType<LevelDesignScript>();
    if (!_colorEffectScript) _colorEffectScript = engine::GameObject::FindObjectOfType<ColorEffectScript>();
}

// ---------------------------------------------------------------- stars and vibration

void GamePlayManager::GameStarNumChanged(float addOrReduce) {
    // A duel does not rate the hero: currentStarNum keeps the maximum that Awake gave it, and
    // OnlineModeGameEnd reports a fixed 1 star.
    if (isOnlineMode) return;
    // With a maximum of 3, going from 2.75 by +0.5 stops at 3. A further gain then changes
    // nothing, and the next line returns before the trace and the HUD are troubled.
    float n = std::clamp(currentStarNum + addOrReduce, 0.0f, maxStarNum);
    if (n == currentStarNum) return;
    currentStarNum = n;
    if (engine::Trace::Enabled()) engine::Trace::Emit("stars", engine::Json{{"value", currentStarNum}});
    if (BattleHud::instance) BattleHud::instance->UpdateShowStar(currentStarNum);
}

float GamePlayManager::MathRound(float value, int digits) {
    float p = std::pow(10.0f, static_cast<float>(digits));
    return std::floor(value * p + 0.5f) / p;
}

// The stored setting works in reverse: 0 means vibration is on, and another value turns it off.
bool GamePlayManager::GetHandleCanDoVibration() const {
    static const std::string key = DataFunctions::KeyVibration();  // asked on every blow
    return DataFunctions::GetIntData(key) == 0;
}

// Gives at most one pulse per handleDelayTime, so a flurry of blows or pickups does not run
// together into one long buzz. A request that comes while the gate is shut is dropped, not queued.
void GamePlayManager::MobileHandleVibration() {
    if (!GetHandleCanDoVibration() || !isCanDoVibration) return;
    isCanDoVibration = false;
    StartCoroutine(DelayTimeCallback(handleDelayTime, [this] { isCanDoVibration = true; }));
    ++vibrationPulses;
    engine::Haptics::HeavyImpact();
}

// The action is taken by value because the coroutine outlives the call that started it; a
// reference to the caller's temporary lambda would dangle by the time the wait is over.
engine::Routine GamePlayManager::DelayTimeCallback(float time, std::function<void()> action) {
    // Real time, so slow motion or a changed timeScale does not stretch the wait.
    co_await engine::WaitRealtime(time);
    action();
}

// ---------------------------------------------------------------- pickups

void GamePlayManager::PickOrange(Orange* orange) {
    if (!orange) return;
    // Leaves the list first, so that a collected orange is no longer among those the director
    // holds.
    _oranges.erase(std::remove_if(_oranges.begin(), _oranges.end(), [orange](const auto& r) { return r.get() == orange; }),
                   _oranges.end());
    if (_playerControl)
        if (engine::Trace::Enabled()) engine::Trace::Emit("pickup", {{"who", _playerControl->name()}, {"item", "Orange"}, {"value", orange->_orangeCount}});
    // Counted wide and clamped: a total near the largest int must not wrap round to a debt.
    _collectedOranges = DataFunctions::ClampDiamonds(static_cast<long long>(_collectedOranges) + orange->_orangeCount);
    // The purse grows in memory here and reaches the store when the battle ends, in GameOver,
    // LevelCompLeted or OnlineModeGameEnd.
    _totalOranges = DataFunctions::ClampDiamonds(static_cast<long long>(_totalOranges) + orange->_orangeCount);
    if (BattleHud::instance) BattleHud::instance->UpdateCollectDiamondNum(_collectedOranges);
    if (_makeNoise) _makeNoise->PlaySFX("Pick");
    MobileHandleVibration();
}

void GamePlayManager::BananaSpawned(engine::GameObject* banana) { _bananaTransform.emplace_back(banana); }

void GamePlayManager::RemoveBanana(engine::GameObject* banana) {
    auto& l = _bananaTransform;
    // Also sweeps out references whose banana has already been destroyed, so the list does not
    // fill up with dead entries.
    l.erase(std::remove_if(l.begin(), l.end(), [banana](const auto& r) { return !r || r.get() == banana; }), l.end());
}

void GamePlayManager::PickBanana(float percent, engine::GameObject* banana) {
    CharacterControl* hero = _playerControl ? _playerControl->GetComponent<CharacterControl>() : nullptr;
    if (hero) {
        // The percentage is of full health, not of what is left: 25 percent for a hero with a
        // maximum of 200 makes 50.
        const float heal = hero->_maximumHealth * percent / 100.0f;
        if (engine::Trace::Enabled()) engine::Trace::Emit("pickup", {{"who", hero->name()}, {"item", "Banana"}, {"value", heal}});
        hero->SetHealth(heal);
        _playerControl->ShowBananaHealthBuffEffect();
    }
    if (SoundMusicManager::instance) SoundMusicManager::instance->PlaySound_InGame(4);
    // Runs even when there was no hero to heal, so the banana does not linger in the list.
    RemoveBanana(banana);
}

// Ignores the percentage it is handed: an enemy's banana is worth a quarter of its maximum health,
// whatever the pickup says.
void GamePlayManager::EnemyPickedBanana(EnemyControl* enemy, float, engine::GameObject* banana) {
    CharacterControl* c = enemy ? enemy->GetComponent<CharacterControl>() : nullptr;
    if (c) {
        const float heal = c->_maximumHealth * 0.25f;
        if (engine::Trace::Enabled()) engine::Trace::Emit("pickup", {{"who", c->name()}, {"item", "Banana"}, {"value", heal}});
        c->SetHealth(heal);
        enemy->ShowBananaHealthBuffEffect();
    }
    if (_makeNoise) _makeNoise->PlaySFX("Pick");
    RemoveBanana(banana);
}

}  // namespace game
