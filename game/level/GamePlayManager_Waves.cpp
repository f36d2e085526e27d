// The director's waves: starting a wave, an enemy's death, letting reinforcements and bosses in,
// handing weapons to entering enemies, crates from the sky and the field's bounds.
#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/fighters/BreakableObj.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/BattleHud.h"
#include "game/level/CamFollow.h"
#include "game/level/CamSlowMotionDelay.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "game/level/Orange.h"

namespace game {

using engine::GameObject;
using engine::Random;

namespace {
// Drops null references along with e, so a call with nullptr is a pure clean-up; SpawnEnemy uses
// it that way.
void Erase(std::vector<engine::Ref<EnemyControl>>& l, const EnemyControl* e) {
    l.erase(std::remove_if(l.begin(), l.end(), [e](const auto& r) { return !r || r.get() == e; }), l.end());
}
}  // namespace

// The object is activated before it joins _activeEnemies, so its enabling code runs while the list
// does not hold it yet. There is no check for duplicates here.
void GamePlayManager::ShowEnemy(EnemyControl& enemy) {
    enemy.gameObject().SetActive(true);
    _activeEnemies.emplace_back(&enemy);
    engine::Trace::Emit("spawn", engine::Json{{"who", enemy.name()}});
}

// Opens the wave that CurrentWave returns: music first, then the pre-placed enemies, then the
// camera limit. Outside a special boss scene the normal track is left alone while the hero's speed
// multiplier differs from 1, so the music already playing goes on. The music is chosen even if
// there is no wave.
void GamePlayManager::SetWave() {
    const CharacterControl* hero = HeroFighter();
    if (_giveMeTheMusic) {
        if (SpecialBossScene())
            _giveMeTheMusic->PlayMusic("SPBoss");
        else if (!hero || hero->_powerUpSpeedMultiplyer == 1.0f)
            _giveMeTheMusic->PlayMusic("Game");
    }
    Wave* wave = CurrentWave();
    if (!wave) return;
    engine::Trace::Emit("wave", engine::Json{{"index", _currentWaveInd}});
    const auto still = wave->_stillEnemies;  // snapshot: showing an enemy runs its OnEnable
    for (const auto& r : still) {
        EnemyControl* e = r.get();
        if (!e) continue;
        // A shorter sight than the 50 that SpawnEnemy gives to entering enemies.
        if (SpecialBossScene()) e->_seeDistance = 5.0f;
        ShowEnemy(*e);
        GiveWeapon(e);
    }
    if (_camFollow) _camFollow->_maxRight = wave->_endPoint;
}

// Takes one orange from the front of the pool for each value. _orangeCount is set before Spawn, so
// the orange carries its worth from the moment it is thrown.
void GamePlayManager::DropOranges(EnemyControl& enemy) {
    const glm::vec3 at = enemy.transform().position();
    for (int value : enemy._orangeCounts) {
        if (_oranges.empty()) break;  // a short pool loses the rest of the values
        Orange* o = _oranges.front().get();
        _oranges.erase(_oranges.begin());
        if (!o) continue;
        o->_orangeCount = value;
        o->Spawn(at);
    }
}

// Drives the whole battle forward, one death at a time. Online, a death ends the round. Otherwise
// the stages run in order: pre-placed enemies, reinforcements, bosses, next wave, level complete.
// Each stage returns early, so a later one is reached only when the earlier lists are empty.
void GamePlayManager::EnemyDie(EnemyControl* enemy) {
    if (!enemy) return;
    if (isOnlineMode) {
        if (_roundOver) return;  // the hero fell first: this round is decided
        _roundOver = true;
        if (_camFollow) _camFollow->Reset();
        if (_camSlowMotionDelay) _camSlowMotionDelay->StartSlowMotionDelay(1.5f);
        RemoveOnLineModeDeadEnemeyObj(&enemy->gameObject());
        ++roundsWon;
        TraceRoundEnd(true);
        if (BattleHud::instance)
            BattleHud::instance->ShowMiddleResutRoundPlane_Online(true, 2.0f);
        else
            BetweenRoundsWithoutHud(true);
        return;
    }
    DropOranges(*enemy);
    // Progress is the share of enemies beaten: with 12 in all and 9 left after this death, (1 -
    // 9/12) * 100 gives 25. The check on _allEnemieCount avoids a division by zero.
    _currentEnemieCount = std::max(0, _currentEnemieCount - 1);
    if (_allEnemieCount > 0)
        _levelCompletePercent =
            (1.0f - static_cast<float>(_currentEnemieCount) / static_cast<float>(_allEnemieCount)) * 100.0f;
    if (BattleHud::instance) BattleHud::instance->UpdateLevelComleteSlider(_levelCompletePercent);
    Erase(_activeEnemies, enemy);
    Wave* wave = CurrentWave();
    if (!wave) return;
    Erase(wave->_stillEnemies, enemy);
    // Reinforcements wait until the last pre-placed enemy is dead.
    if (!wave->_stillEnemies.empty()) return;
    // Runs again on later deaths while the list still holds anyone, since SpawnEnemy may take only
    // some of them. They enter 2 to 5 units beyond the field's bounds.
    if (!wave->_waveEnemies.empty()) {
        _bossInTheScene = false;
        _spawnSameTime = false;
        _randomSpawnOffset = glm::vec2(2.0f, 5.0f);
        SpawnEnemy(wave->_waveEnemies);
        return;
    }
    _activeEnemies.erase(std::remove_if(_activeEnemies.begin(), _activeEnemies.end(), [](const auto& r) { return !r; }),
                         _activeEnemies.end());
    // With no reinforcements left to call, bosses and the next wave still wait for the last
    // fighter on the field.
    if (!_activeEnemies.empty()) return;
    if (!wave->_bossEnemies.empty()) {
        // The flag is tested before it is set, so a call that finds it already set does not
        // schedule the music again.
        if (!_bossInTheScene) Invoke("BossMusic", 1.5f, [this] { BossMusic(); });
        _bossInTheScene = true;
        _spawnSameTime = true;
        _randomSpawnOffset = glm::vec2(7.0f, 10.0f);
        SpawnEnemy(wave->_bossEnemies);
        return;
    }
    if (_currentWaveInd + 1 < static_cast<int>(_levelDesignScript->_waves.size())) {
        ++_currentWaveInd;
        SetWave();
        return;
    }
    // The flag also stops further crates in DropCrate. Cancelling first leaves a single
    // LevelCompLeted pending, three seconds after the last death.
    _gameOver = true;
    if (_camFollow) _camFollow->Reset();
    if (_camSlowMotionDelay) _camSlowMotionDelay->StartSlowMotionDelay(1.5f);
    CancelInvoke("LevelCompLeted");
    Invoke("LevelCompLeted", 3.0f, [this] { LevelCompLeted(); });
}

// Moves enemies from the caller's list onto the field. The list is the wave's own, taken by
// reference, and its shrinking to empty is what lets EnemyDie go on to the next stage.
void GamePlayManager::SpawnEnemy(std::vector<engine::Ref<EnemyControl>>& list) {
    Erase(list, nullptr);
    int n = 0;
    if (_spawnSameTime) {
        n = static_cast<int>(list.size());
    } else {
        const Wave* wave = CurrentWave();
        const int cap = wave ? wave->_maxSpawnEnemyCount : 0;
        const int active = static_cast<int>(_activeEnemies.size());
        if (active > cap) return;
        const int room = cap - active;
        // The upper end of an integer Range is exclusive, hence room + 1. With a cap of 4 and 2
        // active, room is 2 and one or two enemies enter, never more than the list holds. A room
        // of one or less gives one.
        n = std::min(static_cast<int>(list.size()), room > 1 ? Random::Range(1, room + 1) : 1);
    }
    for (int i = 0; i < n && !list.empty(); ++i) {
        const size_t pick = static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())));
        EnemyControl* e = list[pick].get();
        // The entry leaves the list before the null test, so a dead reference is used up as well;
        // e keeps the pointer for the steps below.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
        if (!e) continue;
        // Placed while still inactive, so the enemy does not appear at its old position first.
        e->transform().SetPosition(FindEnemySpawnPoint());
        e->_seeDistance = 50.0f;
        ShowEnemy(*e);
        if (!e->_boss) GiveWeapon(e);
    }
}

// Sides alternate from call to call. With bounds of -6 and 6 and r = 3, one enemy gets z = 9 and
// the next z = -9. Height and x are the hero's, or 0 without a hero.
glm::vec3 GamePlayManager::FindEnemySpawnPoint() {
    const float r = Random::Range(_randomSpawnOffset.x, _randomSpawnOffset.y);
    const float z = _spawnLeft ? _right + r : _left - r;
    _spawnLeft = !_spawnLeft;
    const CharacterControl* hero = HeroFighter();
    const glm::vec3 p = hero ? hero->transform().position() : glm::vec3(0.0f);
    return glm::vec3(p.x, p.y, z);
}

// Rolls twice: first for an entry, all equally likely, then against that entry's percentage. With
// four entries, one at 50 percent is handed out in 12.5 percent of calls. An enemy that already
// holds a weapon is left as it is.
void GamePlayManager::GiveWeapon(EnemyControl* enemy) {
    CharacterControl* c = enemy ? enemy->GetComponent<CharacterControl>() : nullptr;
    if (!c || !_levelDesignScript) return;
    const auto& table = _levelDesignScript->_giveWeapons;
    const bool armed = !c->_holdedWeaopons.empty() || c->_leftHandWeapon != 0 || c->_rightHandWeapon != 0 ||
                       c->_bothtHandWeapon != 0;
    if (armed || table.empty()) return;
    // Inside this class the method hides the struct of the same name, so the type needs its
    // namespace.
    const game::GiveWeapon& entry = table[static_cast<size_t>(Random::Range(0, static_cast<int>(table.size())))];
    // The roll is 0 to 99, so 0 percent never passes and 100 always does.
    if (Random::Range(0, 100) >= entry._percent) return;
    c->_rightHandWeapon = entry._weapon;
    c->AlreadyHasWeapon();
}

// Replaces any running timer, so calling it twice does not double the crates. _levelDesignScript
// must be set, and the first attempt comes one full period after the call.
void GamePlayManager::StartCrateTimer() {
    CancelInvoke("DropCrate");
    const float every = _levelDesignScript->_dropCratefreqSecond;
    InvokeRepeating("DropCrate", every, every, [this] { DropCrate(); });
}

void GamePlayManager::StopCrateTimer() { CancelInvoke("DropCrate"); }

void GamePlayManager::DropCrate() {
    // Only this attempt is skipped; the repeating timer keeps running, so crates resume once time
    // moves again.
    if (!_levelDesignScript || _levelDesignScript->_dropPercent <= 0 || _gameOver || engine::Time::timeScale == 0.0f) return;
    if (Random::Range(0, 100) >= _levelDesignScript->_dropPercent) return;
    GameObject* go = engine::Instantiate("Crate", glm::vec3(0.0f));
    BreakableObj* crate = go ? go->GetComponent<BreakableObj>() : nullptr;
    if (!crate) return;
    crate->SetDropBoxSpawnChance();
    const float x = Random::Range(-1.0f, 1.0f);
    const float z = Random::Range(_left, _right);
    go->transform().SetPosition(glm::vec3(x, 6.0f, z));
    go->transform().SetEulerAngles(glm::vec3(45.0f, -20.0f, -15.0f));
    crate->_throwForce = glm::vec2(0.0f);
    crate->_throwAttack._poweredAttack = true;
    crate->_throwAttack._knockDown = false;
    crate->_currentDamage = _levelDesignScript->_dropCreateDamage;
    crate->_spawnWeapons = _levelDesignScript->_dropCrate._weapons;
    crate->_thrower = "Crate";
    engine::LayerMask mask;
    mask.value = engine::LayerMask::GetMask({"Player", "DestroyableObject", "Enemy"});
    // Comes last, after the damage, weapons and attack flags are in place. The coin toss picks the
    // side.
    crate->Throw(Random::Range(0, 2) == 0 ? 1 : -1, mask);
}

void GamePlayManager::BossMusic() {
    if (_camFollow) _camFollow->BossEffect();
    const CharacterControl* hero = HeroFighter();
    if (_giveMeTheMusic && (!hero || hero->_powerUpSpeedMultiplyer == 1.0f)) _giveMeTheMusic->PlayMusic("Boss");
}

// In a special boss scene the bounds keep the values they already have.
void GamePlayManager::Update() {
    if (!SpecialBossScene()) CalculateLeftRightBounds();
}

void GamePlayManager::CalculateLeftRightBounds() {
    const CharacterControl* hero = HeroFighter();
    const engine::Camera* cam = engine::Camera::main();
    if (!hero || !cam) return;
    const glm::vec2 b = ViewSideBounds(*cam, hero->transform().position());
    _left = b.x + hero->_wallCheckDist;
    _right = b.y - hero->_wallCheckDist;
}

glm::vec2 GamePlayManager::ViewSideBounds(const engine::Camera& cam, const glm::vec3& p) {
    // The left and right planes of the view volume both pass through the eye. In the camera's
    // own axes the left one holds the rays x = -w z (w the half width of the picture at depth 1),
    // so its inward normal is (1, 0, w), the right one's (-1, 0, w). The field ends at the point
    // of each plane nearest to the hero: the hero moved back along the plane's normal.
    const float halfH = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // A 60 degree view at 16:9 gives tan(30) * 1.78, about 1.03. The clamp on the angle keeps the
    // tangent finite and above zero.
    const float w = halfH * cam.aspect();
    const glm::vec3 eye = cam.transform().position();
    const glm::quat r = cam.transform().rotation();
    const auto foot = [&](const glm::vec3& local) {
        const glm::vec3 n = glm::normalize(r * local);
        return p - n * glm::dot(p - eye, n);
    };
    const float a = foot(glm::vec3(1.0f, 0.0f, w)).z;
    const float c = foot(glm::vec3(-1.0f, 0.0f, w)).z;
    // Which plane has the smaller z depends on where the camera faces, so the pair is sorted.
    return glm::vec2(std::min(a, c), std::max(a, c));
}

}  // namespace game
