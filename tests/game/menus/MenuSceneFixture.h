/*
 * Gives menu tests a clean start and then a running menu to act on. SetUp empties the saved data
 * and resets the shared state, so a test can write its own saved values next and call Open after
 * that. Open fills the two pointers that the tests and ShowHero work through; before it they are
 * null. Trace lines arrive through a static callback from SetUp onwards and pile up, parsed, in
 * one list that lasts the whole test.
 */
#pragma once
// The real "Menu" scene loaded headless on a chosen store: the menu manager, the main interface
// and the stage as the game builds them, with the trace collected.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/menus/GlobalTipsListener.h"
#include "game/menus/MainInterface.h"
#include "game/menus/MainUIManager.h"
#include "support/EngineTest.h"

namespace menu_scene_test {

using engine::GameObject;
using namespace game;

class MenuSceneTest : public EngineTest {
protected:
    std::vector<engine::Json> events;

    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Close();
        DataFunctions::DeleteAll();
        GlobalVariables::Reset();
        engine::Audio::Init(engine::AudioMode::Null);
        engine::ui::UiSystem::SetScreenSize(1280, 720);
        engine::Trace::SetListener(&MenuSceneTest::Listen, this);
    }
    void TearDown() override {
        // Unhooked first, because the listener holds a raw pointer to this fixture, which is
        // destroyed soon after.
        engine::Trace::SetListener(nullptr, nullptr);
        GlobalVariables::Reset();
        EngineTest::TearDown();
    }
    // Static because the trace takes a plain function pointer; the fixture comes back through the
    // user argument.
    static void Listen(const std::string& line, void* user) {
        static_cast<MenuSceneTest*>(user)->events.push_back(engine::Json::parse(line));
    }
    // Events keep the order they were traced in. A line without an "event" key counts as an empty
    // name, so it matches no named event.
    std::vector<engine::Json> Of(const std::string& event) const {
        std::vector<engine::Json> out;
        for (const auto& e : events)
            if (e.value("event", "") == event) out.push_back(e);
        return out;
    }

    /// Opens the menu scene and lets it start.
    void Open() {
        // A failed ASSERT leaves only Open, not the calling test, which would go on with null
        // pointers.
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Menu"));
        Frames(2);
        ASSERT_TRUE(MainUIManager::instance);
        ASSERT_TRUE(MainInterface::instance);
        manager = MainUIManager::instance.get();
        ui = MainInterface::instance.get();
    }

    static void SetDiamonds(int n) { DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), n); }
    static int Diamonds() { return MainUIManager::CurrentDiamondNum(); }
    // Null counts as not shown, so a test can pass a reference that was not filled.
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& c) {
        return Shown(c.get());
    }
    /// Texts of the floating tips now on screen.
    static std::vector<std::string> Tips() {
        std::vector<std::string> out;
        if (!GlobalTipsListener::instance) return out;
        engine::Transform& t = GlobalTipsListener::instance->transform();
        // Takes at most one text from each direct child and skips children that have none.
        for (int i = 0; i < t.childCount(); ++i)
            if (auto* text = t.GetChild(i)->gameObject().GetComponentInChildren<engine::ui::Text>(true)) out.push_back(text->text);
        return out;
    }
    /// Shows the hero at list position `index`.
    void ShowHero(int index) {
        manager->ChangeSelectedCharacterById(index);
        ASSERT_EQ(manager->_characterInd, index);
    }

    MainUIManager* manager = nullptr;
    MainInterface* ui = nullptr;
};

}  // namespace menu_scene_test
