#pragma once
// The battle's interface built from its real prefab (HUD and window stack), a director and a
// hero that stay inactive (no level runs), and helpers to press buttons and pass time.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/GamePlane.h"
#include "game/level/GamePlayManager.h"
#include "game/level/PowerUpItem.h"
#include "game/ads/AdManager.h"
#include "game/ui/UIGameController.h"
#include "support/AdsTestKit.h"
#include "support/EngineTest.h"

namespace hud_test {

using engine::GameObject;
using namespace game;

class HudTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Close();
        GlobalVariables::Reset();
        engine::AdsSdk::Install(nullptr);
        engine::ui::UiSystem::SetScreenSize(1280, 720);
        engine::Time::timeScale = 1.0f;
    }
    void TearDown() override {
        GlobalVariables::Reset();
        engine::Time::timeScale = 1.0f;
        EngineTest::TearDown();
    }

    /// Builds the battle interface; `online` sets the duel flag the HUD reads when it starts.
    GamePlane* Build(bool online = false) {
        GlobalVariables::isOnlineMode = online;
        GameObject* heroObj = GameObject::Create("Hero(Clone)");
        heroObj->SetActive(false);
        hero = heroObj->AddComponent<PlayerControl>();
        hero->_name = "BRAWLER";
        GameObject* dirObj = GameObject::Create("Director");
        dirObj->SetActive(false);
        director = dirObj->AddComponent<GamePlayManager>();
        director->_playerControl = hero;
        root = engine::Instantiate("UIInterface/Battle/GamePlane", glm::vec3(0.0f));
        EXPECT_TRUE(root);
        hud = GamePlane::instance.get();
        EXPECT_TRUE(hud);
        hud->SetGamePlayManager(director);
        hud->directorRevivePlayer = [this](bool online) { revives.push_back(online); };
        hud->powerUpItem->_gamePlayManager = director;
        Frames(1);
        return hud;
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    /// The game's ad manager on a local SDK that answers at once: every kind is loaded on return.
    static AdManager* ReadyAds(float rewardSeconds = 0.5f) {
        ads_test::InstallLocalAds(rewardSeconds);
        AdManager* ads = AdManager::Ensure();
        Seconds(AdManager::kStartDelay + 0.1f);
        return ads;
    }
    static GameObject* Find(const std::string& path) { return GameObject::Find(path); }
    static bool Press(const std::string& path) { return engine::ui::EventSystem::Click(path); }
    static std::string HudPath(const std::string& rest) { return "BattleUI(Clone)/GamePlane/" + rest; }
    static std::string WindowPath(const std::string& kind, const std::string& rest) {
        return "BattleUI(Clone)/UIGameController/UIRootMain/" + kind + "Panel/" + kind + "/" + rest;
    }
    static UIGameController& Stack() { return *UIGameController::instance; }

    GameObject* root = nullptr;
    GamePlane* hud = nullptr;
    PlayerControl* hero = nullptr;
    GamePlayManager* director = nullptr;
    std::vector<bool> revives;
};

}  // namespace hud_test
