#pragma once
// The battle director: sets the level up from its design, runs the waves (or the three rounds
// of an online duel), keeps the field's bounds, crates and pickups, follows the star rating
// and ends the level. Implementation by concern:
//   GamePlayManager.cpp          fields, stars, vibration, pickups
//   GamePlayManager_Setup.cpp    set-up: design, hero, enemies and their oranges, duel copies
//   GamePlayManager_Waves.cpp    waves, deaths of enemies, letting enemies in, crates, bounds
//   GamePlayManager_Results.cpp  the hero's death, revivals, victory, defeat, duel rounds
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Resources.h"

namespace engine {
class Camera;
}

namespace game {

class CamFollow;
class CharacterControl;
struct Wave;
class CamShake;
class CamSlowMotionDelay;
class ColorEffectScript;
class EnemyControl;
class GiveMeTheMusic;
class LevelDesignScript;
class MakeNoise;
class Orange;
class PlayerControl;
class Weapons;

class GamePlayManager : public engine::Component {
    RUMBLE_COMPONENT(GamePlayManager)
public:
    engine::Asset<engine::Prefab> _playerPrefab;
    std::vector<engine::Asset<engine::Prefab>> _playersPrefabList;
    int _currentLevel = 0;
    int _currentMapId = 0;
    engine::Ref<PlayerControl> _playerControl;
    std::vector<engine::Ref<EnemyControl>> _activeEnemies;
    std::vector<engine::Ref<Weapons>> _allWeapons;
    std::vector<engine::Ref<Weapons>> _availableWeapons;
    std::vector<engine::Ref<Orange>> _oranges;
    int _currentWaveInd = 0;
    bool _gameOver = false;
    bool _levelCompleted = false;
    float _levelCompletePercent = 0.0f;
    int _allEnemieCount = 0;
    int _currentEnemieCount = 0;
    int _totalOranges = 0;
    int _levelOrangeCount = 0;
    int _collectedOranges = 0;
    engine::Ref<LevelDesignScript> _levelDesignScript;
    engine::Ref<CamFollow> _camFollow;
    engine::Ref<CamShake> _camShake;
    engine::Ref<CamSlowMotionDelay> _camSlowMotionDelay;
    engine::Ref<ColorEffectScript> _colorEffectScript;
    engine::Ref<GiveMeTheMusic> _giveMeTheMusic;
    engine::Ref<MakeNoise> _makeNoise;
    float _up = 0.0f;
    float _down = 0.0f;
    float _left = 0.0f;
    float _right = 0.0f;
    bool _bossInTheScene = false;
    glm::vec2 _randomSpawnOffset{0.0f};
    bool _spawnSameTime = false;
    bool _spawnLeft = false;
    bool _clampCharacterPositions = false;
    std::vector<engine::Ref<engine::GameObject>> _bananaTransform;
    float maxStarNum = 3.0f;
    float currentStarNum = 3.0f;
    int indexShowFreeRevivalTime = 2;
    bool isOnlineMode = false;
    std::vector<engine::Ref<EnemyControl>> onlineModeEnemyList;
    engine::Ref<EnemyControl> currentEnemyInfo_OnlineMode;
    bool isCanDoVibration = true;
    float handleDelayTime = 0.1f;

    static void Reflect(engine::FieldList<GamePlayManager>& f);

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Finds the players on this object and the camera pieces in the scene.
    void FindSceneParts();

    const std::vector<engine::Asset<engine::Prefab>>& PlayersPrefabList() const { return _playersPrefabList; }

    void SetWave();
    void EnemyDie(EnemyControl* enemy);
    void PlayerDie();
    void SpawnEnemy(std::vector<engine::Ref<EnemyControl>>& list);
    glm::vec3 FindEnemySpawnPoint();
    void GiveWeapon(EnemyControl* enemy);
    void DropCrate();
    void BossMusic();
    void CalculateLeftRightBounds();
    /// The z of the points of the view's left and right side planes nearest to `p` (smaller
    /// first): the field's horizontal ends before the wall margin is taken off.
    static glm::vec2 ViewSideBounds(const engine::Camera& cam, const glm::vec3& p);
    void GameOver();
    void LevelCompLeted();
    void RevivePlayer(bool isOnline);
    void NewRound_OnlineModeStart();
    void ShowOnlineModeEnemyInfo();
    void RemoveOnLineModeDeadEnemeyObj(engine::GameObject* opponent);
    void ChangeEnemySearchRound_OnlineMode();
    void OnlineModeGameEnd();
    void GameStarNumChanged(float addOrReduce);
    static float MathRound(float value, int digits);
    void MobileHandleVibration();
    bool GetHandleCanDoVibration() const;
    engine::Routine DelayTimeCallback(float time, std::function<void()> action);
    void PickOrange(Orange* orange);
    void BananaSpawned(engine::GameObject* banana);
    void PickBanana(float percent, engine::GameObject* banana);
    void EnemyPickedBanana(EnemyControl* enemy, float percent, engine::GameObject* banana);
    void UnlockLeftRightCalculate() { _clampCharacterPositions = true; }

    /// Heavy-impact pulses asked of the haptics so far (the phone's vibrator, a pad's rumble).
    int vibrationPulses = 0;

    /// Rounds of the running duel won and lost, counted here for runs without a HUD.
    int roundsWon = 0;
    int roundsLost = 0;

    /// Called once when a battle has ended and its results are out (true: won). Headless bot
    /// runs quit here; the game itself leaves it empty and waits for the results window.
    static inline std::function<void(bool won)> onBattleEnd;

private:
    void DropOranges(EnemyControl& enemy);
    void RemoveBanana(engine::GameObject* banana);
    CharacterControl* HeroFighter() const;
    bool SpecialBossScene() const;
    Wave* CurrentWave();
    void LoadLevelDesign();
    void SetUpHero();
    void BuildWaves();
    void PrepareEnemy(EnemyControl& enemy, float m, int level);
    void AddHiddenOranges(int count);
    void BuildOnlineOpponents();
    void StartCrateTimer();
    void StopCrateTimer();
    void ShowEnemy(EnemyControl& enemy);
    void EndOfPlay();
    void BetweenRoundsWithoutHud(bool online);
    /// The "round" trace event of the round that just ended.
    void TraceRoundEnd(bool heroWon) const;
    /// The running duel round has been decided (set at a death, cleared when the next starts).
    bool _roundOver = false;
    void FinishBattle(bool won);
};

}  // namespace game
