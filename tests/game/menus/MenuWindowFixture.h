#pragma once
// The menu's interface as far as the map choice and settings windows need it: a canvas with the
// three window layers and the menu's window stack, a menu manager (kept inactive, so it does not
// build heroes and weapons) holding six map records, the sound player, and helpers to open the
// real windows, press their buttons and read the trace.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/core/GlobalVariables.h"
#include "game/menus/GlobalTipsListener.h"
#include "game/menus/MainUIManager.h"
#include "game/menus/MapChoosePlane.h"
#include "game/ui/GameUIRoot.h"
#include "game/ui/UIMainController.h"
#include "support/EngineTest.h"

namespace menu_test {

using engine::GameObject;
using namespace game;

/// A map record as the menu scene authors it.
inline MapItemData MapRecord(int id, const char* name, int levels, bool unlockedStart, int price, int stars,
                             bool hadSpecial = false, bool allSpecial = false) {
    MapItemData m;
    m.mapId = id;
    m.mapName = name;
    m.mapSprite_MapchoosePlane = "MapPicture/" + std::to_string(id);
    m.totalLevelNum = levels;
    m.isUnlockedStart = unlockedStart;
    m.unlockMapPrice = price;
    m.unlockMapNeedStarNum = stars;
    m.isHadSpecialScenes = hadSpecial;
    m.isAllSpecialScenes = allSpecial;
    return m;
}

class MenuWindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Close();
        GlobalVariables::Reset();
        engine::Audio::ClearPlayed();
        engine::ui::UiSystem::SetScreenSize(1280, 720);
        engine::Trace::SetListener(&MenuWindowTest::Listen, this);
    }
    void TearDown() override {
        engine::Trace::SetListener(nullptr, nullptr);
        MainUIManager::instance = nullptr;
        GlobalVariables::Reset();
        EngineTest::TearDown();
    }

    /// The six maps of the game: a 5-level first street, four 24-level streets with a special
    /// boss every fourth level, and a 6-level last street that is all bosses.
    static std::vector<MapItemData> GameMaps() {
        return {MapRecord(0, "HARBOR DOCKS", 5, true, 0, 0),
                MapRecord(1, "NEON ALLEY", 24, false, 500, 8, true),
                MapRecord(2, "OLD MARKET", 24, false, 1000, 20, true),
                MapRecord(3, "SUBWAY LINE", 24, false, 2000, 40, true),
                MapRecord(4, "ROOFTOPS", 24, false, 3000, 60, true),
                MapRecord(5, "KINGPIN TOWER", 6, false, 5000, 90, false, true)};
    }

    /// Builds the menu's interface; the manager's records are rebuilt from the saved keys.
    MainUIManager* Build(std::vector<MapItemData> maps = GameMaps()) {
        GameObject* canvas = GameObject::Create("MenuCanvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        for (const char* layer : {"UIRootBack", "UIRootFront", "UIRootHelp"}) {
            GameObject* go = GameObject::Create(layer);
            go->transform().SetParent(&canvas->transform(), false);
            go->AddComponent<engine::ui::RectTransform>()->StretchToParent();
            go->AddComponent<GameUIRoot>();
        }
        ui = GameObject::Create("UIMainController")->AddComponent<UIMainController>();
        GameObject::Create("SoundMusicManager")->AddComponent<SoundMusicManager>();
        GameObject* tipsObj = GameObject::Create("Tips");
        tipsObj->transform().SetParent(&canvas->transform(), false);
        tipsObj->AddComponent<engine::ui::RectTransform>()->StretchToParent();
        tips = tipsObj->AddComponent<GlobalTipsListener>();
        tips->globalTipsPrefab = {"UIInterface/Menu/GlobalTipsItem", engine::Resources::Load<engine::Prefab>("UIInterface/Menu/GlobalTipsItem")};
        GameObject* managerObj = GameObject::Create("MainUIManager");
        managerObj->SetActive(false);
        manager = managerObj->AddComponent<MainUIManager>();
        MainUIManager::instance = manager;
        manager->mapItemDataList = std::move(maps);
        manager->MapLevelData();
        return manager;
    }

    /// What the main interface's play button does: push the window and open it on the
    /// selected map.
    MapChoosePlane* OpenMapChoice() {
        ui->Push(UIType::MapChoosePlane);
        MapChoosePlane* window = MapChoosePlane::instance.get();
        EXPECT_TRUE(window);
        if (window) window->OnOpenMapChoosePlane(manager->CurrentMapItemSelected());
        return window;
    }

    static void SaveStars(int mapId, const std::vector<int>& stars) {
        for (size_t i = 0; i < stars.size(); ++i)
            DataFunctions::SaveData(DataFunctions::KeyMapLevelStars(mapId, static_cast<int>(i) + 1), stars[i]);
    }
    static int Diamonds() { return DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()); }

    static bool Press(engine::ui::Button* button) {
        EXPECT_TRUE(button);
        return button && engine::ui::EventSystem::Click(&button->gameObject());
    }
    /// Menu sounds played so far (click is 0).
    static int MenuSoundsPlayed(int index) {
        int n = 0;
        SoundMusicManager* sound = SoundMusicManager::instance.get();
        if (!sound || index >= static_cast<int>(sound->audioClips_Sound_Main.size())) return 0;
        for (const auto& p : engine::Audio::Played()) n += p.name == sound->audioClips_Sound_Main[static_cast<size_t>(index)]->name;
        return n;
    }
    std::vector<engine::Json> TraceEvents(const std::string& name) const {
        std::vector<engine::Json> out;
        for (const auto& e : trace)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }

    /// The texts of the floating tips shown so far and still up.
    std::vector<std::string> TipsShown() const {
        std::vector<std::string> out;
        for (auto* t : tips->gameObject().GetComponentsInChildren<engine::ui::Text>(true)) out.push_back(t->text);
        return out;
    }

    UIMainController* ui = nullptr;
    GlobalTipsListener* tips = nullptr;
    MainUIManager* manager = nullptr;
    std::vector<engine::Json> trace;

private:
    static void Listen(const std::string& line, void* user) {
        static_cast<MenuWindowTest*>(user)->trace.push_back(engine::Json::parse(line));
    }
};

}  // namespace menu_test
