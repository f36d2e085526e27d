#pragma once
// The battle HUD: hero portrait, name and health, the enemy panel, diamonds, level progress,
// stars, power-up bar, hit and info texts, pause buttons and the duel's round block. It owns
// the entry points to the battle's sub-screens. The director and the fighters drive it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/level/BattleHud.h"

namespace game {

class EnemyItemUIInfo;
class GamePlayManager;
class GoNextTipsPlane;
class HitInfoMessageShow;
class LoadingPlane;
class MiddleWaitingNewLifePlane;
class OnLineRoundPlane;
class PowerUpItem;
class UIFader;

/// Plays battle sound `index` when the scene's sound player exists.
void PlayBattleSound(int index);

class GamePlane : public engine::Component {
    RUMBLE_COMPONENT(GamePlane)
public:
    static inline engine::Ref<GamePlane> instance;

    engine::Ref<engine::ui::Text> collectDiamondTxt;
    engine::Ref<engine::ui::Image> levelCompleteImg;
    engine::Ref<engine::ui::Image> playerHealthSliderImg;
    engine::Ref<engine::ui::Image> playerHeadImg;
    engine::Ref<engine::ui::Text> playerNameTxt;
    engine::Ref<engine::ui::Button> pauseBtn;
    engine::Ref<UIFader> _uIfader;
    engine::Ref<engine::GameObject> onLineRoundBlackBG;
    std::string imageGreyShaderMaterial = "Grey";
    engine::Ref<engine::Animator> selfHeadDeadTipAnimator;
    engine::Ref<engine::GameObject> offlineMiddleMessageShow;
    engine::Ref<engine::GameObject> onlineMiddleMessageShow;
    engine::Ref<engine::ui::Text> selfWinRoundNumTxt_OnlineRound;
    engine::Ref<engine::ui::Text> enemyWinRoundNumTxt_OnlineRound;
    engine::Ref<engine::ui::Text> roundNumTxt_OnlineRound;
    engine::Ref<engine::ui::Button> onlinePauseBtn;
    std::vector<engine::Ref<engine::ui::Image>> starList;
    engine::Ref<PowerUpItem> powerUpItem;
    engine::Ref<EnemyItemUIInfo> enemyItemUIInfo;
    engine::Ref<EnemyItemUIInfo> enemyItemUIInfo_Online;
    engine::Ref<engine::GameObject> touchScreenPlane;
    engine::Ref<GoNextTipsPlane> goNextMapTips;
    engine::Ref<OnLineRoundPlane> onLineRoundPlane;
    engine::Ref<MiddleWaitingNewLifePlane> middleWaitingNewLifePlane;
    engine::Ref<LoadingPlane> loadingPlane;
    engine::Ref<engine::GameObject> _currentEnemyObject;
    engine::Ref<HitInfoMessageShow> hitInfoMessagesShow;
    engine::Ref<GamePlayManager> _gamePlayManager;
    float levelCompleteImgWidth = 0.0f;
    bool isOnlineMode = false;
    int onlineRoundNum = 1;
    int selfWinRoundNum = 0;
    int enemyWinRoundNum = 0;

    /// Director steps the HUD's sub-screens hand back to (revive the hero or start the next
    /// round, end the duel, let the opponent fight). The director fills them when it starts;
    /// unset ones are skipped.
    std::function<void(bool isOnline)> directorRevivePlayer;
    std::function<void()> directorOnlineModeGameEnd;
    std::function<void()> directorChangeEnemySearchRound;

    /// Scene loads asked of the loading screen so far, and the last one (1 battle, 0 menu);
    /// the loading screen itself starts only the first.
    int loadRequests = 0;
    int lastLoadingScenes = -1;

    static void Reflect(engine::FieldList<GamePlane>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Init();

    void UpdateCollectDiamondNum(int num);
    void UpdateLevelComleteSlider(float percent);
    void UpdatePlayerHealth(float maxValue, float currentValue);
    void UpdatePlayerNameAndHeadSprite(const std::string& name, const std::string& sprite);
    void ChangeEnemyStatus(float maxValue, float currentValue, const std::string& name, engine::GameObject* enemy,
                           const std::string& head);
    void UpdateShowStar(float starNum);
    void SetPowerUpBarValue(float value);
    void ShowPowerUpUI();
    void ResetPowerUI();
    void ClearInfoTexts();
    void HitTextEffect(int direction);
    void InfoTextEffect(const std::string& text, int direction);
    void TouchScreenPlaneStatus(bool isShow);
    void OnClickPauseBtn();
    void RevivePlayer();
    void ShowLoadingPlane(int loadingScenes);
    void ShowDeadPlayerHeadTips();
    void HideDeadPlayerHeadTips();
    void UpdateRoundNumTxt(bool isUpdateRound);
    void ShowMiddleResultRoundPlane_Offline(float delayTime);
    void ShowMiddleResutRoundPlane_Online(bool isWin, float delayTime);
    void StartNewRound();
    void ShowNextMapTips();
    engine::Routine DelayTimeCallback(float time, std::function<void()> call);
    void LoadScene(const std::string& name);

    /// Hands the HUD to the director: _gamePlayManager and the director steps above.
    void SetGamePlayManager(GamePlayManager* gm);

private:
    void EndHeroPowerUp();
    // What the director sees of the HUD and of the results window (registered while the HUD lives).
    std::unique_ptr<BattleHud> _hudLink;
    std::unique_ptr<BattleResults> _resultsLink;
    void ClearRoundSubScreens();
};

}  // namespace game
