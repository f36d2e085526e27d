#pragma once
// What the director asks of the battle HUD and of the results window. The HUD (GamePlane) and
// the results window (Settlement) implement these and register themselves while they exist;
// the director tests for presence before every call, so a battle also runs without them
// (headless bots, tests). The registrations are handles: they read as null the moment the
// object behind them goes, whether or not it unregistered.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace game {

class GamePlayManager;

class BattleHud : public engine::Object {
public:
    virtual ~BattleHud() = default;

    /// The HUD of the running battle, or null. Set by the HUD when it starts, cleared when it goes.
    static inline engine::Ref<BattleHud> instance;

    virtual void SetGamePlayManager(GamePlayManager* gm) = 0;
    virtual void UpdateCollectDiamondNum(int diamonds) = 0;
    virtual void UpdateLevelComleteSlider(float percent) = 0;
    virtual void UpdatePlayerHealth(float max, float current) = 0;
    virtual void UpdatePlayerNameAndHeadSprite(const std::string& name, const std::string& sprite) = 0;
    virtual void UpdateShowStar(float stars) = 0;
    /// After `delayTime` the between-rounds screen, whose continue button calls RevivePlayer(false).
    virtual void ShowMiddleResultRoundPlane_Offline(float delayTime) = 0;
    virtual void ShowMiddleResutRoundPlane_Online(bool isWin, float delayTime) = 0;
    virtual void StartNewRound() = 0;
    virtual void ChangeEnemyStatus(float max, float current, const std::string& name, engine::GameObject* enemy,
                                   const std::string& sprite) = 0;
    virtual void RevivePlayer() = 0;
    virtual void ResetPowerUI() = 0;
    virtual void ClearInfoTexts() = 0;
    virtual int selfWinRoundNum() const = 0;
    virtual int enemyWinRoundNum() const = 0;
};

class BattleResults : public engine::Object {
public:
    virtual ~BattleResults() = default;

    /// The results window of the battle scene, or null.
    static inline engine::Ref<BattleResults> instance;

    /// Pushes the results window on the battle's window stack and shows the result.
    virtual void PushAndShow(bool isWin, int diamondNum, int currentLevel, int starNum, bool isOnlineMode) = 0;
};

}  // namespace game
