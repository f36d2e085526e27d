// The pause window's CONTROLS entry: it opens the controls window over the pause on the battle's
// stack, the back key and the close button return to the pause, a layout changed there is the
// battle's at once, and the pause window's buttons stay apart at 4:3 and 21:9.
#include <unistd.h>

#include <filesystem>

#include "engine/input/Bindings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/input/TouchLayoutEditor.h"
#include "engine/input/TouchLayoutStore.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/HudFixture.h"
#include "game/menus/ControlsPlane.h"
#include "game/menus/GamePause.h"
#include "game/ui/UIWindowManager.h"
#include "support/LayoutChecks.h"

namespace hud_test {
namespace {

using engine::ui::Rect;

// Sets up a battle whose keys and touch controls are live, then opens the pause and controls
// windows over it with presses and Escape key events. Input, touch controls, layout store and
// layout editor are singletons that outlive a test, so SetUp gives them a known state and TearDown
// puts it back. OpenPause builds the battle and returns its pause window, and ScreenRect measures
// parts of it on the screen.
class PauseControls : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // With the input system in the frame loop, Frames() also processes the key events a test
        // hands in. TearDown has to take it out again.
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        // The process id keeps test processes that run at the same time out of each other's layout
        // files. The directory is emptied first, so no saved layout from an earlier run is read.
        dir = testing::TempDir() + "rumble-pause-controls-" + std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::TouchLayoutStore::Instance().Open(dir);
        engine::InputBindings::LoadDefaults("");
        engine::TouchControls::Instance().enabled = true;
        // The same size that HudTest::SetUp gives the interface, so touch positions and window
        // positions share one scale.
        engine::TouchControls::Instance().SetScreenSize(1280, 720);
    }
    void TearDown() override {
        // The editor is ended first, while the layout store is still open. The directory is
        // deleted last, after the store is closed.
        engine::TouchLayoutEditor::Instance().End();
        HudTest::TearDown();
        engine::TouchLayoutStore::Instance().Close();
        engine::TouchControls::Instance().enabled = false;
        engine::TouchControls::Instance().SetShown(true);
        engine::TouchControls::Instance().SetScreenSize(1280, 720);
        engine::FrameLoop::RemoveSubsystem(&engine::InputSystem::Instance());
        std::filesystem::remove_all(dir);
    }
    // The two frames let the window start and lay itself out. On a missing window this records a
    // failure and returns null, so callers wrap it in ASSERT_TRUE.
    GamePause* OpenPause() {
        Build();
        hud->OnClickPauseBtn();
        Frames(2);
        GameObject* go = Find(WindowPath("GamePause", ""));
        EXPECT_TRUE(go);
        return go ? go->GetComponent<GamePause>() : nullptr;
    }
    // A missing object is reported with its path and gives an empty rectangle, so the remaining
    // parts are still measured.
    static Rect ScreenRect(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_TRUE(go) << path;
        return go ? go->GetComponent<engine::ui::RectTransform>()->GetScreenRect() : Rect{};
    }
    static bool Overlap(const Rect& a, const Rect& b) { return layout_checks::Overlap(a, b); }
    std::string dir;
};

TEST_F(PauseControls, ControlsOpensOverThePauseAndBackReturnsToIt) {
    ASSERT_TRUE(OpenPause());
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/ControlsBtn")));
    Frames(1);
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::ControlsPlane);
    EXPECT_FALSE(engine::TouchControls::Instance().live()) << "no touch reaches the battle under the window";
    ASSERT_TRUE(engine::TouchLayoutEditor::Instance().active());

    // A control moved here is the battle's as soon as it resumes.
    auto& tc = engine::TouchControls::Instance();
    auto& editor = engine::TouchLayoutEditor::Instance();
    // The old centre is read before the drag, because afterwards the layout only knows the new
    // place. Control 1 is the one that answers as the Z key further down.
    const glm::vec2 from = tc.PlacedCentre(tc.layout(), 1), to{700.0f, 420.0f};
    editor.PointerDown(0, from);
    editor.PointerMove(0, to);
    editor.PointerUp(0);

    // Key down and key up are both handed in before the next frame runs, so a short press must
    // register although the key is already up when the frame looks at it.
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    engine::Input::HandleEvent(back);
    back.type = SDL_KEYUP;
    engine::Input::HandleEvent(back);
    Frames(2);
    // One press closes only the top window: the pause below it stays open.
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::GamePause);
    EXPECT_FALSE(editor.active());
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/ResumeBtn")));
    Frames(2);
    ASSERT_TRUE(tc.live());
    tc.FingerDown(4, to.x, to.y);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetKey("Z")) << "punch answers at its new place";
    // The first finger must be lifted before the old place is tried, or Z would still be held by
    // it and the last check would fail.
    tc.FingerUp(4);
    tc.FingerDown(5, from.x, from.y);
    Frames(1);
    EXPECT_FALSE(engine::Input::GetKey("Z")) << "and not at the old one";
    tc.FingerUp(5);
}

TEST_F(PauseControls, TheBackKeyPausesTheBattleAndResumesItOnePressAtATime) {
    Build();
    Frames(2);
    auto pressBack = [] {
        SDL_Event back{};
        back.type = SDL_KEYDOWN;
        back.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        engine::Input::HandleEvent(back);
        back.type = SDL_KEYUP;
        engine::Input::HandleEvent(back);
        // Two frames follow each press, so a press that was handled twice, opening the pause and
        // closing it again, would show up in the checks.
        Frames(2);
    };
    pressBack();
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::GamePause) << "one press opens the pause and does not close it again";
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    pressBack();
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::UnKnown);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);

    // Not while the pause button is out of reach (a results or revival window hides it).
    ASSERT_TRUE(hud->pauseBtn);
    hud->pauseBtn->gameObject().SetActive(false);
    pressBack();
    EXPECT_EQ(Stack().GetCurrentUIType(), UIType::UnKnown);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(PauseControls, ThePauseButtonsStayInsideThePanelAndApartFromFourThirdsToTwentyOneNinths) {
    // 1280 by 960 is 4:3 and 1680 by 720 is 21:9, the narrowest and the widest shape checked.
    for (glm::ivec2 canvas : {glm::ivec2{1280, 960}, glm::ivec2{1680, 720}}) {
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        // Each canvas starts with a reset frame loop, so the input system that SetUp added has to
        // be added again.
        engine::FrameLoop::Reset();
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        // The size is set before OpenPause builds the interface, so the rectangles measured below
        // belong to this canvas.
        engine::ui::UiSystem::SetScreenSize(canvas.x, canvas.y);
        ASSERT_TRUE(OpenPause());
        const Rect panel = ScreenRect(WindowPath("GamePause", "Panel"));
        std::vector<Rect> parts;
        for (const char* p : {"Panel/ControlsBtn", "Panel/VibrationBtn", "Panel/ResumeBtn", "Panel/MenuBtn", "Panel/Music",
                              "Panel/Sound", "Panel/BackBtn"})
            parts.push_back(ScreenRect(WindowPath("GamePause", p)));
        layout_checks::ExpectInsideAndApart(panel, parts);
    }
}

}  // namespace
}  // namespace hud_test
