// The director's set-up: the level design, the hero, the enemies of every wave with their
// strength and oranges, the props' oranges, and the opponent copies of an online duel.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/core/LogOnce.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/EnemyStrength.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/BattleHud.h"
#include "game/level/CamFollow.h"
#include "game/level/CamShake.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/ColorEffectScript.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "game/level/Orange.h"

namespace game {

using engine::GameObject;
using engine::Random;

namespace {
constexpr const char* kOrange = "Orange";

// The stored difficulty is clamped to the table, so a stale or damaged setting still picks a valid
// entry: with four entries, 9 reads the last one and -1 the first.
float DifficultyMultiplier() {
    const int d = DataFunctions::GetIntData(DataFunctions::KeyDifficulty());
    const int last = static_cast<int>(Config::DiffucultyMultiplayers.size()) - 1;
    return Config::DiffucultyMultiplayers[static_cast<size_t>(std::clamp(d, 0, last))];
}
}  // namespace

// Null until SetUpHero has stored _playerControl, so code that needs the fighter has to run after
// it.
CharacterControl* GamePlayManager::HeroFighter() const {
    return _playerControl ? _playerControl->GetComponent<CharacterControl>() : nullptr;
}

bool GamePlayManager::SpecialBossScene() const { return _levelDesignScript && _levelDesignScript->_specialBossScene; }

// Null once the index has run past the last wave, or without a design. The pointer leads into the
// design's own vector, so do not keep it across a change to _waves.
Wave* GamePlayManager::CurrentWave() {
    if (!_levelDesignScript) return nullptr;
    auto& waves = _levelDesignScript->_waves;
    if (_currentWaveInd < 0 || _currentWaveInd >= static_cast<int>(waves.size())) return nullptr;
    return &waves[static_cast<size_t>(_currentWaveInd)];
}

// Builds the battle in a fixed order: scene parts, level number, design, hero, enemies, props. If
// the design or the hero cannot be made it returns early, and Start sees the gap and ends the
// battle as lost.
void GamePlayManager::Awake() {
    currentStarNum = maxStarNum;
    isOnlineMode = GlobalVariables::isOnlineMode;
    engine::Time::targetFrameRate = 60;
    engine::Time::timeScale = 1.0f;
    _gameOver = _levelCompleted = _bossInTheScene = _clampCharacterPositions = false;
    FindSceneParts();
    if (_colorEffectScript) {
        // A scene file cannot point at another object, so a scene's overlay is the effect's own
        // child carrying the pulsing tint.
        if (!_colorEffectScript->_effectVignette)
            if (auto* fx = _colorEffectScript->gameObject().GetComponentInChildren<ImageEffectt>(true))
                _colorEffectScript->_effectVignette = &fx->gameObject();
        if (_colorEffectScript->_effectVignette) _colorEffectScript->_effectVignette->SetActive(false);
        _colorEffectScript->AwakeProc();
    }

    _currentLevel = GlobalVariables::_level;
    if (_currentLevel > GlobalVariables::maxMapLevel) {
        // Random level 1 .. count - 1 (a count of 1 leaves level 1).
        _currentLevel = GlobalVariables::maxMapLevel > 1 ? Random::Range(1, GlobalVariables::maxMapLevel) : 1;
        // Written back because LevelCompLeted builds the key of the saved stars from the global
        // level; without this the stars would go to the number that was asked for, not the level
        // played.
        GlobalVariables::_level = _currentLevel;
    }
    _currentMapId = GlobalVariables::_mapId;
    // Must come before LoadLevelDesign, which puts this number into the resource path.
    if (_currentLevel == 0) _currentLevel = 1;

    LoadLevelDesign();
    if (!_levelDesignScript) return;
    LevelDesignScript& design = *_levelDesignScript;
    _up = design._up;
    _down = design._down;
    // A special boss scene has a fixed arena centred on 0, from -3.6 to 3.6 or from -4.5 to 4.5.
    if (design._specialBossScene) {
        const float half = design._specialBossSceneSpecialPZSize ? 3.6f : 4.5f;
        _left = -half;
        _right = half;
        if (!isOnlineMode && _colorEffectScript) _colorEffectScript->SpecialBossEffect();
    }
    // A duel overrides the design's crate settings. As the percentage is now above 0, Start will
    // set the crate timer going.
    if (isOnlineMode) {
        design._dropPercent = 25;
        design._dropCratefreqSecond = 10.0f;
    }

    // The hero comes before the enemies, because each opponent is handed HeroFighter() while it is
    // being prepared and would otherwise get null.
    SetUpHero();
    if (!_playerControl) return;
    if (isOnlineMode)
        BuildOnlineOpponents();
    else
        BuildWaves();

    // The upper end is excluded, so a prop hides from 0 to MaximumSpawnOrangeCount - 1 oranges,
    // and as many hidden objects are made for it.
    for (BreakableObj* prop : GameObject::FindObjectsOfType<BreakableObj>()) {
        prop->_orangeCount = Random::Range(0, Config::MaximumSpawnOrangeCount);
        AddHiddenOranges(prop->_orangeCount);
    }
    // The range keeps a negative number in the store from becoming a debt. This is the purse that
    // pickups add to and the endings save.
    _totalOranges = DataFunctions::GetIntDataInRange(DataFunctions::KeyOrangeCount(), 0, std::numeric_limits<int>::max());
    if (CharacterControl* hero = HeroFighter()) hero->_dontRun = false;
}

// A design already standing in the scene wins, and its own _level replaces the number chosen in
// Awake. Otherwise the design is instantiated from its resource path.
void GamePlayManager::LoadLevelDesign() {
    if (_levelDesignScript) {
        _currentLevel = _levelDesignScript->_level;
        return;
    }
    // Map ids count from 0 but the folders from 1: map 0, level 3 gives "MapLevels/Map1/Level3".
    const std::string path =
        "MapLevels/Map" + std::to_string(_currentMapId + 1) + "/Level" + std::to_string(_currentLevel);
    GameObject* go = engine::Instantiate(path, glm::vec3(0.0f));
    if (go) _levelDesignScript = go->GetComponent<LevelDesignScript>();
    if (!_levelDesignScript)
        engine::Log::Error("level: '" + path + "' (" + engine::Resources::FilePath(path) +
                           ") gives no LevelDesignScript; the battle cannot start");
}

void GamePlayManager::SetUpHero() {
    const int id = GlobalVariables::_playerID;
    const bool inList = id >= 0 && id < static_cast<int>(_playersPrefabList.size());
    // _playerPrefab steps in just for an id outside the list. An empty entry inside the list
    // counts as no template and ends in the error below.
    const engine::Asset<engine::Prefab>& hero = inList ? _playersPrefabList[static_cast<size_t>(id)] : _playerPrefab;
    if (!hero) {
        engine::Log::Error("level: no hero template for hero " + std::to_string(id) +
                           " (neither _playersPrefabList nor _playerPrefab has one)");
        return;
    }
    GameObject* spawn = GameObject::Find("PlayerSpawnPos");
    const glm::vec3 at = spawn ? spawn->transform().position() : glm::vec3(0.0f);
    GameObject* go = engine::Instantiate(*hero, at, glm::quat(1, 0, 0, 0));
    PlayerControl* pc = go ? go->GetComponent<PlayerControl>() : nullptr;
    CharacterControl* fighter = go ? go->GetComponent<CharacterControl>() : nullptr;
    if (!pc || !fighter) {
        engine::Log::Error("level: hero template '" + hero.path + "' has no PlayerControl/CharacterControl");
        return;
    }
    // Stored only after both components were found, so a non-null _playerControl tells the rest of
    // the class that the hero is complete.
    _playerControl = pc;
    pc->AwakeProc();
    fighter->_gamePlayManager = this;
    // Placed again after AwakeProc, so the hero stands on the spawn point whatever that set-up
    // did, and the camera below starts from there.
    go->transform().SetPosition(at);
    fighter->_stayInStage = true;
    if (_camFollow) {
        _camFollow->SetPosition(go->transform().position());
        _camFollow->_target = go;
        _camFollow->_minLeft = _levelDesignScript->_startPoint;
    }
    // FindSceneParts searched before the design and the hero existed; this second look picks up
    // camera parts that arrived with them.
    if (!_camShake) _camShake = GameObject::FindObjectOfType<CamShake>();
    if (!_camSlowMotionDelay) _camSlowMotionDelay = GameObject::FindObjectOfType<CamSlowMotionDelay>();
    _collectedOranges = 0;
}

// Makes the orange objects in advance and keeps them inactive in _oranges. Without a template the
// battle goes on with no oranges to drop, and the error is logged once per scene instead of once
// per enemy and prop.
void GamePlayManager::AddHiddenOranges(int count) {
    if (count <= 0) return;
    if (!engine::Resources::Exists(kOrange)) {
        LogErrorOncePerScene("level: no orange template", std::string("level: no orange template (") +
                                                              engine::Resources::FilePath(kOrange) +
                                                              "); beaten enemies and props drop no oranges");
        return;
    }
    for (int i = 0; i < count; ++i) {
        GameObject* go = engine::Instantiate(kOrange, glm::vec3(0.0f));
        Orange* o = go ? go->GetComponent<Orange>() : nullptr;
        if (!o) return;
        go->SetActive(false);
        _oranges.emplace_back(o);
    }
}

// Turns the design's template lists into live enemies. Mind the names: stillEnemies, waweEnemies
// and bossEnemies are the templates, while _stillEnemies, _waveEnemies and _bossEnemies hold the
// instances made here.
void GamePlayManager::BuildWaves() {
    LevelDesignScript& design = *_levelDesignScript;
    // Returns null for an empty slot or a template without an EnemyControl; the loops below skip
    // those, so the instance lists hold no nulls and may be shorter than the template lists.
    auto make = [](const engine::Asset<engine::Prefab>& t, const glm::vec3& at) -> EnemyControl* {
        if (!t) return nullptr;
        GameObject* go = engine::Instantiate(*t, at, glm::quat(1, 0, 0, 0));
        EnemyControl* e = go ? go->GetComponent<EnemyControl>() : nullptr;
        if (go && !e) engine::Log::Error("level: enemy template '" + t.path + "' has no EnemyControl");
        return e;
    };
    for (Wave& w : design._waves) {
        w._stillEnemies.clear();
        w._waveEnemies.clear();
        w._bossEnemies.clear();
        // Still enemies have a position in the design; the wave and boss enemies are created at
        // the origin.
        for (const StillEnemy& s : w.stillEnemies)
            if (EnemyControl* e = make(s._enemy, s._position)) w._stillEnemies.emplace_back(e);
        for (const auto& t : w.waweEnemies)
            if (EnemyControl* e = make(t, glm::vec3(0.0f))) w._waveEnemies.emplace_back(e);
        for (const auto& t : w.bossEnemies)
            if (EnemyControl* e = make(t, glm::vec3(0.0f))) w._bossEnemies.emplace_back(e);
    }
    _currentWaveInd = 0;

    // This search has to come before PrepareEnemy, which deactivates the enemies; Start, which
    // runs later, must pass true to find them. Enemies placed directly in the scene are counted as
    // well.
    const std::vector<EnemyControl*> enemies = GameObject::FindObjectsOfType<EnemyControl>();
    const int n = static_cast<int>(enemies.size());
    _allEnemieCount = _currentEnemieCount = n;
    const float m = DifficultyMultiplier();
    const int level = _currentLevel;
    const float share = m * Config::LevelOrangeCount;
    // The level's budget of oranges. With a share of 20, a LevelValuesMultiplyer of 0.25, level 3
    // and map id 1 it is 20 + 10 + 10 + 3 = 43.
    _levelOrangeCount = static_cast<int>(std::trunc(share)) +
                        static_cast<int>(std::trunc(share * Config::LevelValuesMultiplyer * static_cast<float>(level - 1))) +
                        GlobalVariables::_mapId * 10 + GlobalVariables::_level;
    // Shares the budget out without losing the remainder: 43 oranges among 5 enemies give 9, 9, 9,
    // 8, 8. With no enemies the loop does not run, so nothing is divided by zero.
    for (int i = 0; i < n; ++i)
        enemies[static_cast<size_t>(i)]->_orangeCount = _levelOrangeCount / n + (i < _levelOrangeCount % n ? 1 : 0);
    // A second pass, because PrepareEnemy splits up the _orangeCount that the loop above has just
    // set.
    for (EnemyControl* e : enemies) PrepareEnemy(*e, m, level);
}

void GamePlayManager::PrepareEnemy(EnemyControl& enemy, float m, int level) {
    enemy._playerCharacterControl = HeroFighter();
    enemy.AwakeProc();
    if (CharacterControl* c = enemy.GetComponent<CharacterControl>()) c->_gamePlayManager = this;
    enemy.gameObject().SetActive(false);
    ApplyLevelStrength(enemy, _currentMapId, m, level, SpecialBossScene());

    // Crate damage grows with difficulty and level: a multiplier of 1.5 on a base of 10 gives 15,
    // and at level 3 with a LevelValuesMultiplyer of 0.25 it becomes 15 + 7.5 = 22.5. Each enemy
    // writes the same value; a duel does not pass through here and keeps the design's own.
    const float d = m * Config::DropCrateDamage;
    _levelDesignScript->_dropCreateDamage = d + Config::LevelValuesMultiplyer * d * static_cast<float>(level - 1);

    const int c = enemy._orangeCount;
    const int M = Config::MaximumSpawnOrangeCount;
    enemy._orangeCounts.clear();
    // Caps the number of objects, not the value: 12 oranges with a limit of 5 become five pieces
    // worth 3, 3, 2, 2, 2. The entries always add up to the enemy's count, and one hidden orange
    // is made per entry.
    if (c > M) {
        for (int i = 0; i < M; ++i) enemy._orangeCounts.push_back(c / M + (i < c % M ? 1 : 0));
        AddHiddenOranges(M);
    } else {
        // Up to the limit each piece is worth 1. The max keeps a negative count from turning into
        // a huge size_t.
        enemy._orangeCounts.assign(static_cast<size_t>(std::max(0, c)), 1);
        AddHiddenOranges(c);
    }
}

// Makes three inactive copies of the opponent, one per round of the duel. ShowOnlineModeEnemyInfo
// takes the front of the list, and a copy is removed when its round is lost to it, so the next
// round meets a fresh opponent.
void GamePlayManager::BuildOnlineOpponents() {
    const std::string name = GlobalVariables::matchingEnmeyInfo_Name;
    const int source = GlobalVariables::_enemyIdToPlayerId_OnlineMode;
    const PlayerControl* stats = nullptr;
    if (source >= 0 && source < static_cast<int>(_playersPrefabList.size()) && _playersPrefabList[static_cast<size_t>(source)]) {
        const engine::Prefab& p = *_playersPrefabList[static_cast<size_t>(source)];
        // Reads the hero's numbers straight from the template's component data, so no hero has to
        // be spawned for them. The pointer belongs to the template and is used only within this
        // call.
        for (const auto& t : p.root.components)
            if (t.type == &PlayerControl::StaticType()) stats = static_cast<const PlayerControl*>(t.values.get());
    }
    if (!stats) engine::Log::Error("level: duel opponent source hero " + std::to_string(source) + " is not in the hero list");
    for (int j = 1; j <= 3; ++j) {
        GameObject* go = engine::Instantiate("OnlineEnemy/" + name, glm::vec3(0.0f, 0.0f, 2.38f));
        EnemyControl* e = go ? go->GetComponent<EnemyControl>() : nullptr;
        if (!e) {
            engine::Log::Error("level: 'OnlineEnemy/" + name + "' is not an enemy template");
            // Stops at the first failure, since the remaining copies come from the same template
            // and would fail alike.
            if (go) GameObject::Destroy(go);
            return;
        }
        go->name = std::to_string(j) + "_Enemy_" + go->name;
        go->SetActive(false);
        onlineModeEnemyList.emplace_back(e);
        e->AwakeProc();
        e->_playerCharacterControl = HeroFighter();
        if (CharacterControl* c = go->GetComponent<CharacterControl>()) c->_gamePlayManager = this;
        // Without the source hero's numbers the opponent falls back on its own values, so the duel
        // can still be fought.
        if (stats)
            ApplyDuelOpponentStrength(*e, *stats);
        else
            e->SetValues(true);
    }
}

// Runs after Awake has built everything: fills the HUD if there is one, traces the line-up, then
// starts the first wave and the timers.
void GamePlayManager::Start() {
    if (BattleHud* hud = BattleHud::instance) {
        hud->SetGamePlayManager(this);
        hud->UpdateCollectDiamondNum(_collectedOranges);
        hud->UpdateLevelComleteSlider(_levelCompletePercent);
        if (CharacterControl* hero = HeroFighter()) {
            hud->UpdatePlayerHealth(hero->_maximumHealth, hero->_currentHealth);
            hud->UpdatePlayerNameAndHeadSprite(_playerControl->_name, _playerControl->_portrait);
        }
    }
    // Awake could not finish. Reporting a defeat still calls onBattleEnd, so a headless run quits
    // instead of waiting for a battle that never starts.
    if (!_levelDesignScript || !_playerControl) {
        FinishBattle(false);
        return;
    }
    engine::Json enemies = engine::Json::array();
    // The true includes inactive objects; the enemies were switched off during set-up and would be
    // missing from the trace without it.
    for (EnemyControl* e : GameObject::FindObjectsOfType<EnemyControl>(true)) enemies.push_back(e->name());
    engine::Trace::Emit("battle", engine::Json{{"hero", _playerControl->name()}, {"enemies", enemies}});

    SetWave();
    if (_levelDesignScript->_dropPercent > 0) StartCrateTimer();
    // Awake cleared _clampCharacterPositions; it is set after half a second, so characters are not
    // held to the bounds in the first moments.
    Invoke("UnlockLeftRightCalculate", 0.5f, [this] { UnlockLeftRightCalculate(); });
    // Brings in the first opponent copy through the same path that later rounds take after a
    // revival.
    if (isOnlineMode) NewRound_OnlineModeStart();
}

}  // namespace game
