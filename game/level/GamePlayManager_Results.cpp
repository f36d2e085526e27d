// The director's endings: the hero's death and free revivals, defeat and victory with the saved
// stars and diamonds, revivals, and the rounds and result of an online duel.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/BattleHud.h"
#include "game/level/CamFollow.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/ColorEffectScript.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"

namespace game {

using engine::GameObject;

void GamePlayManager::PlayerDie() {
    if (isOnlineMode) {
        // A round ends once: a hero felled by a falling crate after the opponent went down
        // must not count a second round.
        if (_roundOver) return;
        _roundOver = true;
        if (_camFollow) _camFollow->Reset();
        if (_camSlowMotionDelay) _camSlowMotionDelay->StartSlowMotionDelay(1.5f);
        RemoveOnLineModeDeadEnemeyObj(currentEnemyInfo_OnlineMode ? &currentEnemyInfo_OnlineMode->gameObject() : nullptr);
        ++roundsLost;
        TraceRoundEnd(false);
        if (BattleHud::instance)
            BattleHud::instance->ShowMiddleResutRoundPlane_Online(false, 2.0f);
        else
            BetweenRoundsWithoutHud(true);
        return;
    }
    if (indexShowFreeRevivalTime > 0) {
        --indexShowFreeRevivalTime;
        if (_camFollow) _camFollow->Reset();
        if (_camSlowMotionDelay) _camSlowMotionDelay->StartSlowMotionDelay(1.5f);
        if (BattleHud::instance)
            BattleHud::instance->ShowMiddleResultRoundPlane_Offline(2.0f);
        else
            BetweenRoundsWithoutHud(false);
        return;
    }
    _gameOver = true;
    if (_camFollow) _camFollow->Reset();
    CancelInvoke("GameOver");
    Invoke("GameOver", 2.5f, [this] { GameOver(); });
}

// Without a HUD nobody presses "continue" on the between-rounds screen: after the screen's own
// 2 s the battle goes on by itself, so a battle without an interface always comes to an end.
void GamePlayManager::BetweenRoundsWithoutHud(bool online) {
    CancelInvoke("ReviveWithoutHud");
    Invoke("ReviveWithoutHud", 2.0f, [this, online] {
        if (online && roundsWon + roundsLost >= 3) {
            OnlineModeGameEnd();
            return;
        }
        RevivePlayer(online);
    });
}

void GamePlayManager::EndOfPlay() {
    if (_colorEffectScript) _colorEffectScript->DisableEffect();
    if (BattleHud::instance) BattleHud::instance->ResetPowerUI();
    StopCrateTimer();
}

void GamePlayManager::FinishBattle(bool won) {
    if (onBattleEnd) onBattleEnd(won);
}

void GamePlayManager::GameOver() {
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), _totalOranges);
    engine::Trace::Emit("defeat", engine::Json{{"diamonds", _collectedOranges}});
    engine::Trace::Flush();
    if (BattleResults::instance) BattleResults::instance->PushAndShow(false, _collectedOranges, _currentLevel, 1, false);
    EndOfPlay();
    FinishBattle(false);
}

void GamePlayManager::LevelCompLeted() {
    int stars = static_cast<int>(MathRound(currentStarNum, 0));
    if (stars < 2) stars = 1;
    const std::string key = DataFunctions::KeyMapLevelStars(GlobalVariables::_mapId, GlobalVariables::_level);
    // Stars and diamonds of one victory are one write: never the stars without the diamonds. A
    // write the disk refuses is kept and retried by the store; the battle ends either way.
    std::vector<std::pair<std::string, int>> saves;
    if (DataFunctions::GetIntData(key) < stars) saves.emplace_back(key, stars);
    saves.emplace_back(DataFunctions::KeyOrangeCount(), _totalOranges);
    DataFunctions::SaveDataTogether(saves);
    _levelCompleted = true;
    engine::Trace::Emit("victory", engine::Json{{"stars", stars}, {"diamonds", _collectedOranges}});
    // The battle's outcome reaches the file at once, for whoever watches the trace while it runs.
    engine::Trace::Flush();
    if (BattleResults::instance) BattleResults::instance->PushAndShow(true, _collectedOranges, _currentLevel, stars, false);
    if (BattleHud::instance) BattleHud::instance->ResetPowerUI();
    if (_colorEffectScript) _colorEffectScript->DisableEffect();
    StopCrateTimer();
    FinishBattle(true);
}

void GamePlayManager::RevivePlayer(bool isOnline) {
    _gameOver = false;
    if (_playerControl) _playerControl->Reset();
    engine::Trace::Emit("revive", engine::Json{{"online", isOnline}, {"freeLeft", indexShowFreeRevivalTime}});
    if (isOnline) {
        if (CharacterControl* hero = HeroFighter()) {
            if (GameObject* spawn = GameObject::Find("PlayerSpawnPos")) hero->transform().SetPosition(spawn->transform().position());
            hero->_direction = 1;
        }
        NewRound_OnlineModeStart();
    }
    if (BattleHud::instance) {
        BattleHud::instance->RevivePlayer();
        BattleHud::instance->ClearInfoTexts();
    } else {
        // What the HUD's revival does besides its pictures: time back to normal, and two
        // seconds in which the hero cannot be hurt.
        engine::Time::timeScale = 1.0f;
        if (_playerControl) _playerControl->MakeInaktive(2.0f);
    }
    if (_levelDesignScript && _levelDesignScript->_dropPercent > 0) StartCrateTimer();
    if (SpecialBossScene()) {
        if (_giveMeTheMusic) _giveMeTheMusic->PlayMusic("SPBoss");
    } else if (_bossInTheScene) {
        if (_camFollow) _camFollow->BossEffect();
        if (_giveMeTheMusic) _giveMeTheMusic->PlayMusic("Boss");
    } else {
        if (_camFollow) _camFollow->Reset();
        if (_giveMeTheMusic) _giveMeTheMusic->PlayMusic("Game");
    }
}

// ---------------------------------------------------------------- online duel

void GamePlayManager::NewRound_OnlineModeStart() {
    _roundOver = false;
    ShowOnlineModeEnemyInfo();
    if (BattleHud::instance)
        BattleHud::instance->StartNewRound();
    else
        ChangeEnemySearchRound_OnlineMode();  // the round banner would wake the opponent
}

void GamePlayManager::ShowOnlineModeEnemyInfo() {
    if (currentEnemyInfo_OnlineMode) currentEnemyInfo_OnlineMode->gameObject().SetActive(false);
    onlineModeEnemyList.erase(std::remove_if(onlineModeEnemyList.begin(), onlineModeEnemyList.end(),
                                             [](const auto& r) { return !r; }),
                              onlineModeEnemyList.end());
    if (!onlineModeEnemyList.empty()) currentEnemyInfo_OnlineMode = onlineModeEnemyList.front();
    EnemyControl* e = currentEnemyInfo_OnlineMode.get();
    if (!e) return;
    e->gameObject().SetActive(true);
    _activeEnemies.clear();
    _activeEnemies.emplace_back(e);
    engine::Trace::Emit("spawn", engine::Json{{"who", e->name()}});
    if (BattleHud::instance) {
        const CharacterControl* c = e->GetComponent<CharacterControl>();
        BattleHud::instance->ChangeEnemyStatus(e->_health, e->_health, e->_name, &e->gameObject(),
                                               c ? c->headSprite : std::string());
    }
}

void GamePlayManager::RemoveOnLineModeDeadEnemeyObj(GameObject* opponent) {
    auto& l = onlineModeEnemyList;
    l.erase(std::remove_if(l.begin(), l.end(), [opponent](const auto& r) { return !r || &r->gameObject() == opponent; }),
            l.end());
}

void GamePlayManager::TraceRoundEnd(bool heroWon) const {
    engine::Trace::Emit("round", engine::Json{{"n", roundsWon + roundsLost},
                                              {"winner", heroWon ? "hero" : "opponent"},
                                              {"score", engine::Json::array({roundsWon, roundsLost})}});
}

void GamePlayManager::ChangeEnemySearchRound_OnlineMode() {
    const int r = engine::Random::Range(1, 100);
    if (r < 61) {
        if (currentEnemyInfo_OnlineMode) currentEnemyInfo_OnlineMode->_seeDistance = 10.0f;
        return;
    }
    const float wait = static_cast<float>(engine::Random::Range(0, 4));
    StartCoroutine(DelayTimeCallback(wait, [this] {
        if (currentEnemyInfo_OnlineMode) currentEnemyInfo_OnlineMode->_seeDistance = 10.0f;
    }));
}

void GamePlayManager::OnlineModeGameEnd() {
    const int won = BattleHud::instance ? BattleHud::instance->selfWinRoundNum() : roundsWon;
    const int lost = BattleHud::instance ? BattleHud::instance->enemyWinRoundNum() : roundsLost;
    _totalOranges = DataFunctions::ClampDiamonds(static_cast<long long>(_totalOranges) + 50LL * won);
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), _totalOranges);
    const bool isWin = lost < won;
    engine::Trace::Emit(isWin ? "victory" : "defeat",
                        engine::Json{{"stars", 1}, {"diamonds", _collectedOranges}, {"roundsWon", won}, {"roundsLost", lost}});
    engine::Trace::Flush();
    if (BattleResults::instance) BattleResults::instance->PushAndShow(isWin, _collectedOranges, _currentLevel, 1, true);
    EndOfPlay();
    FinishBattle(isWin);
}

}  // namespace game
