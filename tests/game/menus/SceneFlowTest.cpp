// The way in and out of every battle: the splash into the menu, the battle HUD's scene buttons
// (results and pause windows) through the loading screen, the touch controls under windows, and
// the hand-over a battle is started with.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/render/Image.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/DataFunctions.h"
#include "game/hud/HudFixture.h"
#include "game/level/BattleHud.h"
#include "game/level/Settlement.h"
#include "game/menus/BattleHandOver.h"
#include "game/menus/LoadingPlane.h"
#include "game/menus/SplashArt.h"
#include "game/menus/SplashScene.h"

namespace {

using namespace game;
using engine::TouchControls;

// A free function because the trace listener is a plain function pointer; the vector to fill
// travels in the user argument. Lines stay raw text here and are searched, not parsed.
void CollectLine(const std::string& line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

// Battle HUD tests that also collect the trace. Each test calls Build itself when it needs a HUD;
// the splash and hand-over tests do without one.
class SceneFlowTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        engine::Trace::SetListener(&CollectLine, &trace);
    }
    void TearDown() override {
        engine::Trace::SetListener(nullptr, nullptr);
        // The touch controls are one shared object, so switching them off and marking them shown
        // here keeps one test's changes out of the next.
        TouchControls::Instance().enabled = false;
        TouchControls::Instance().SetShown(true);
        HudTest::TearDown();
    }
    // The window has to be pushed before its instance is read, and GameResult then fills it in.
    // The result is null, with a failure recorded, when the push made no window.
    Settlement* Result(bool isWin, bool online = false) {
        Stack().Push(UIType::Settlement);
        Settlement* s = Settlement::instance.get();
        EXPECT_TRUE(s);
        if (s) s->GameResult(isWin, 10, 2, 3, online);
        return s;
    }
    // The tests' frame loop has no input system: settle what arrived, as a frame's start does.
    static bool KeyHeld(const char* key) {
        engine::Input::BeginFrame();
        return engine::Input::GetKey(key);
    }
    // A plain text search, so a piece must match the key order and spacing of the traced line
    // exactly.
    bool Traced(const std::string& piece) const {
        for (const auto& l : trace)
            if (l.find(piece) != std::string::npos) return true;
        return false;
    }
    // For "Menu" this gives "event":"load","scene":"Menu","op":"start", the line that marks the
    // beginning of a background load.
    static std::string LoadStart(const std::string& scene) {
        return "\"event\":\"load\",\"scene\":\"" + scene + "\",\"op\":\"start\"";
    }
    std::vector<std::string> trace;
};

TEST_F(SceneFlowTest, TheResultsAndPauseButtonsLoadTheirScenesThroughTheLoadingScreen) {
    struct Case {
        const char* name;
        std::function<void()> open;  // brings the button on screen
        const char* button;
        const char* scene;
    };
    // The waits let each window reach the point where its button can be pressed: 4.5 s for a
    // victory, 3.5 s for a duel, two frames for a defeat. Replay and next level both load "Level",
    // so these rows check the scene and not which level is set. A rematch goes to "Menu", not
    // straight into a new battle.
    const Case cases[] = {
        {"victory: replay", [this] { Result(true), Seconds(4.5f); }, "Settlement/WinPlane/RestartBtn", "Level"},
        {"victory: next level", [this] { Result(true), Seconds(4.5f); }, "Settlement/WinPlane/NextBtn", "Level"},
        {"defeat: replay", [this] { Result(false), Frames(2); }, "Settlement/LosePlane/RestartBtn", "Level"},
        {"results: menu", [this] { Result(false), Frames(2); }, "Settlement/ReturnMainBtn", "Menu"},
        {"duel: rematch", [this] { Result(false, true), Seconds(3.5f); }, "Settlement/OnlinePlane/RematchBtn", "Menu"},
        {"pause: menu", [this] { hud->OnClickPauseBtn(), Frames(1); }, "GamePause/Panel/MenuBtn", "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows load the same scene, so a line left from the row before would make the load
        // check pass without a new load.
        trace.clear();
        Build();
        c.open();
        const std::string button = c.button;
        // Splits at the first slash: "Settlement/WinPlane/RestartBtn" gives the window
        // "Settlement" and the path "WinPlane/RestartBtn" inside it.
        const std::string kind = button.substr(0, button.find('/'));
        ASSERT_TRUE(Press(WindowPath(kind, button.substr(kind.size() + 1))));
        // Long enough for the loading screen to come up, yet far short of the five seconds it
        // stays, so the battle scene is still there to inspect.
        Seconds(0.2f);
        LoadingPlane* loading = hud->loadingPlane.get();
        ASSERT_TRUE(loading);
        EXPECT_TRUE(loading->gameObject().activeInHierarchy());
        // Last among its siblings, the place that is drawn over all the others.
        EXPECT_EQ(loading->transform().GetSiblingIndex(), static_cast<int>(loading->transform().parent()->childCount()) - 1);
        // The time scale is shared by the whole engine, so a changed value left by a window would
        // slow or stop the loading screen too.
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        EXPECT_TRUE(Traced(LoadStart(c.scene))) << "no background load of " << c.scene;
        // One press must ask for exactly one load.
        EXPECT_EQ(hud->loadRequests, 1);
        // The load is still under way here and the next row builds its own HUD, so the frame loop
        // is reset between rows.
        engine::FrameLoop::Reset();
    }
}

TEST_F(SceneFlowTest, ThePauseWindowsMenuButtonEndsInTheMenuAfterTheLoadingScreen) {
    Build();
    hud->OnClickPauseBtn();
    Frames(1);
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/MenuBtn")));
    // The two waits bracket the switch: the old scene is still active 5.0 s after the press and
    // the menu is active by 5.5 s.
    Seconds(5.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Untitled") << "5 s on the loading screen at least";
    Seconds(0.5f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_TRUE(Traced("\"event\":\"load\",\"scene\":\"Menu\",\"op\":\"activate\""));
}

TEST_F(SceneFlowTest, TouchControlsAreHiddenAndDeadUnderEveryWindowOverTheBattle) {
    TouchControls& tc = TouchControls::Instance();
    tc.enabled = true;
    tc.SetScreenSize(1280, 720);
    Build();
    // Screen position of the button that the checks below read as buttons()[0] and that holds the
    // "Z" key.
    const glm::vec2 punch = tc.PlacedCentre(tc.layout(), 1);
    // Must read the button between the finger going down and up. It lifts its finger again, so it
    // leaves nothing pressed, and it uses id 7 to stay apart from finger 3, which the cases hold.
    auto Live = [&] {
        // A thumb on the punch button takes it only while the controls are live.
        tc.FingerDown(7, punch.x, punch.y);
        const bool pressed = tc.buttons()[0].finger == 7;
        tc.FingerUp(7);
        return pressed;
    };
    ASSERT_TRUE(tc.shown()) << "the battle is in play";
    EXPECT_TRUE(Live());

    struct Case {
        const char* window;
        std::function<void()> open;
        std::function<void()> close;  // null: the battle does not resume
    };
    // Pause and revival can be closed and must bring the controls back; results and loading have
    // no way back into the battle, so only the hiding is checked for them.
    const Case cases[] = {
        {"pause", [this] { hud->OnClickPauseBtn(); },
         [this] { ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/ResumeBtn"))); }},
        {"revival", [this] { hud->ShowMiddleResultRoundPlane_Offline(0.0f), Frames(2); },
         [this] { hud->RevivePlayer(); }},
        {"results", [] { BattleResults::instance->PushAndShow(false, 1, 1, 1, false); }, nullptr},
        {"loading", [this] { hud->ShowLoadingPlane(1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // A finger held on a button when the window opens is let go, not left holding the key.
        tc.FingerDown(3, punch.x, punch.y);
        Frames(1);
        EXPECT_TRUE(KeyHeld("Z"));
        c.open();
        Frames(2);
        EXPECT_FALSE(tc.shown());
        EXPECT_FALSE(KeyHeld("Z"));
        // -1 means that no finger owns the button, although finger 3 has not been lifted yet.
        EXPECT_EQ(tc.buttons()[0].finger, -1);
        EXPECT_FALSE(Live());
        // Ends the held touch, so that nothing takes the button again when the controls return and
        // the next case can put finger 3 down afresh.
        tc.FingerUp(3);
        if (!c.close) {
            hud->RevivePlayer();  // set the battle going again for the next case
            continue;
        }
        c.close();
        Frames(1);
        EXPECT_TRUE(tc.shown());
        EXPECT_TRUE(Live());
    }
}

TEST_F(SceneFlowTest, TheSplashHoldsTheMenuAt90PercentUntilItsExitWipeEnds) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Splash"));
    Frames(2);
    EXPECT_TRUE(Traced(LoadStart("Menu")));
    auto* splash = engine::GameObject::FindObjectOfType<SplashScene>();
    ASSERT_TRUE(splash);
    Seconds(1.0f);
    ASSERT_TRUE(splash->asy);
    // A load that may not activate yet stops at 0.9; the last tenth belongs to the activation,
    // which the splash holds back.
    EXPECT_FLOAT_EQ(splash->asy->progress(), 0.9f);
    EXPECT_FALSE(splash->asy->allowSceneActivation);
    EXPECT_TRUE(splash->_animator->GetCurrentAnimatorStateInfo(0).IsName("Intro"));
    // Every picture of the logo is drawn by now (off the main thread, which a test's frames
    // can outrun), each at its full size.
    auto* art = engine::GameObject::FindObjectOfType<SplashArt>();
    ASSERT_TRUE(art);
    art->Finish();
    for (const UiSpriteInfo& s : SplashSpriteList()) {
        auto img = engine::ImageLibrary::Find(s.name);
        ASSERT_TRUE(img) << s.name;
        EXPECT_EQ(img->width, s.width) << s.name;
        EXPECT_EQ(img->height, s.height) << s.name;
    }
    // About 1.3 s in, the exit clip plays while the splash is still the active scene; the 0.4 s
    // after that let it end and the menu take over.
    Seconds(0.3f);
    EXPECT_TRUE(splash->_animator->GetCurrentAnimatorStateInfo(0).IsName("Out")) << "the load was ready: out it goes";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Splash");
    Seconds(0.4f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_TRUE(Traced("\"event\":\"load\",\"scene\":\"Menu\",\"op\":\"activate\""));
    EXPECT_GT(SplashScene::SplashMilliseconds(), 0.0);
    // The whole logo, intro and exit, stays under two seconds.
    auto intro = engine::Resources::Load<engine::AnimationClip>("UIInterface/Animations/Splash/SplashIntro");
    auto out = engine::Resources::Load<engine::AnimationClip>("UIInterface/Animations/Splash/SplashOut");
    ASSERT_TRUE(intro && out);
    EXPECT_LT(intro->length + out->length, 2.0f);
}

// The first hand-over sets every carried value, and the duel then reuses it with a few changes, so
// whatever the duel leaves alone still shows the first values.
TEST_F(SceneFlowTest, TheHandOverWritesTheCarriedStateAndSavesTheChoice) {
    BattleHandOver h;
    h.heroIndex = 2;
    h.heroId = 2;
    h.mapName = "Old Market";
    h.mapId = 2;
    h.mapCount = 6;
    h.levelCount = 24;
    h.level = 9;
    h.ownedWeapons = {"0Bat", "3Mallet"};
    HandOverToBattle(h);
    EXPECT_EQ(GlobalVariables::_playerID, 2);
    EXPECT_FALSE(GlobalVariables::isOnlineMode);
    EXPECT_EQ(GlobalVariables::_mapName, "Old Market");
    EXPECT_EQ(GlobalVariables::_mapId, 2);
    // Map ids start at 0, so six maps give 5 as the highest id.
    EXPECT_EQ(GlobalVariables::maxMapId, 5);
    EXPECT_EQ(GlobalVariables::maxMapLevel, 24);
    EXPECT_EQ(GlobalVariables::_level, 9);
    EXPECT_EQ(GlobalVariables::weaponNameForBreakableList, h.ownedWeapons);
    // The keys are spelled out here, so a renamed key, which would lose players' saved choice,
    // fails the test.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedSTCHid"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Map_Selected_Last_"), 2);

    // A duel keeps the saved map: its battlefield is drawn elsewhere.
    BattleHandOver duel = h;
    duel.online = true;
    // Hero and map both differ from the first hand-over: the saved hero must move from 2 to 1,
    // while map 4 must appear neither in the carried state nor in the store.
    duel.heroIndex = duel.heroId = 1;
    duel.mapId = 4;
    HandOverToBattle(duel);
    EXPECT_TRUE(GlobalVariables::isOnlineMode);
    EXPECT_EQ(GlobalVariables::_mapId, 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedSTCHid"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Map_Selected_Last_"), 2);
}

}  // namespace
