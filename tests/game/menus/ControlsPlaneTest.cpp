// The controls window: opened from the settings window, it moves and sizes the touch controls
// with a finger or the mouse, rebinds keys and pad buttons by waiting for the next one (a taken
// control is swapped), shows the glyphs of the device last used, resets both, and keeps every
// part on screen and apart from 4:3 to 21:9.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/input/Bindings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchControls.h"
#include "engine/input/TouchLayoutEditor.h"
#include "engine/input/TouchLayoutStore.h"
#include "game/menus/ControlsPlane.h"
#include "game/menus/MenuWindowFixture.h"
#include "game/menus/SettingPlane.h"
#include "game/ui/UIWindowManager.h"
#include "support/LayoutChecks.h"

namespace menu_test {
namespace {

using Device = engine::InputBindings::Device;
using engine::ui::Rect;

class Controls : public MenuWindowTest {
protected:
    void SetUp() override {
        MenuWindowTest::SetUp();
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        dir = testing::TempDir() + "rumble-controls-window-" + std::to_string(::getpid());
        // Clears what an earlier process with the same id may have left, because a stored
        // bindings.json would change the keys the tests expect at the start.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The folder has to exist before this line and the next, as both the bindings and the
        // layout store keep their files in it.
        engine::InputBindings::LoadDefaults(dir);
        engine::TouchLayoutStore::Instance().Open(dir);
        // 1280 x 720 selects the 16:9 layout, the one the drag test later reads back from the
        // store by that name.
        engine::TouchControls::Instance().SetScreenSize(1280, 720);
    }
    void TearDown() override {
        // The bindings, the editor, the store and the touch controls are shared by the whole
        // process. A wait for a key or an open edit left by a failed test would otherwise reach
        // into the next one.
        engine::InputBindings::CancelCapture();
        engine::TouchLayoutEditor::Instance().End();
        MenuWindowTest::TearDown();
        engine::InputBindings::LoadDefaults("");
        engine::TouchLayoutStore::Instance().Close();
        engine::TouchControls::Instance().SetScreenSize(1280, 720);
        engine::FrameLoop::RemoveSubsystem(&engine::InputSystem::Instance());
        // Comes last, after the bindings and the store have been turned away from the folder.
        std::filesystem::remove_all(dir);
    }
    /// The settings window, then its CONTROLS button, as a player would.
    ControlsPlane* Open() {
        // Builds the menus, pushes the settings window and presses its button, with a frame after
        // each step so the window stack can follow. Answers null when a window is not of the
        // expected type, so tests assert the result first.
        Build();
        ui->Push(UIType::SettingPlane);
        Frames(1);
        auto* settings = dynamic_cast<SettingPlane*>(UIWindowManager::GetInstance().GetWindow(UIType::SettingPlane));
        EXPECT_TRUE(settings);
        if (!settings) return nullptr;
        EXPECT_TRUE(Press(settings->controlsBtn.get()));
        Frames(1);
        EXPECT_EQ(ui->GetCurrentUIType(), UIType::ControlsPlane);
        return dynamic_cast<ControlsPlane*>(UIWindowManager::GetInstance().GetWindow(UIType::ControlsPlane));
    }
    ControlsBindingRow& Row(ControlsPlane* w, const char* action) {
        for (auto& r : w->rows)
            if (r && r->actionId == action) return *r;
        // The function must return a reference, so a missing action is recorded as a failure and
        // the first row is handed back to let the test go on. This needs at least one row.
        ADD_FAILURE() << "no row for " << action;
        return *w->rows.front();
    }
    static std::string KeyText(ControlsBindingRow& r) { return r.keyGlyph->glyphTxt->text; }
    static std::string PadText(ControlsBindingRow& r) { return r.padGlyph->glyphTxt->text; }
    // Takes SDL's scancode names, such as "Z" or "Escape". Press and release are both delivered
    // before the single frame, so that frame sees a complete tap and no key stays held for later
    // steps.
    static void KeyPress(const char* name) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_GetScancodeFromName(name);
        engine::Input::HandleEvent(e);
        e.type = SDL_KEYUP;
        engine::Input::HandleEvent(e);
        Frames(1);
    }
    static void PadPress(SDL_GameControllerButton b) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(b);
        engine::Input::HandleEvent(e);
        e.type = SDL_CONTROLLERBUTTONUP;
        engine::Input::HandleEvent(e);
        Frames(1);
    }
    // Works for any component with a RectTransform beside it, and puts all parts into the same
    // screen coordinates so that they can be compared directly.
    static Rect ScreenRect(const engine::Component& c) {
        return c.GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    }
    static bool Overlap(const Rect& a, const Rect& b) { return layout_checks::Overlap(a, b); }
    std::string dir;
};

TEST_F(Controls, TheSettingsWindowOpensItOnTheLayoutPageAndCloseGoesBack) {
    ControlsPlane* w = Open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->showingKeys());
    EXPECT_TRUE(w->layoutPage->gameObject().activeInHierarchy());
    EXPECT_FALSE(w->keysPage->gameObject().activeInHierarchy());
    EXPECT_TRUE(engine::TouchLayoutEditor::Instance().active()) << "the overlay draws the layout being edited";
    ASSERT_TRUE(Press(w->keysTabBtn.get()));
    EXPECT_TRUE(w->keysPage->gameObject().activeInHierarchy());
    // The editor runs only while the layout page is showing, so changing the page must end it, not
    // just closing the window.
    EXPECT_FALSE(engine::TouchLayoutEditor::Instance().active());
    ASSERT_TRUE(Press(w->closeBtn.get()));
    Frames(1);
    EXPECT_EQ(ui->GetCurrentUIType(), UIType::SettingPlane);
    EXPECT_FALSE(engine::TouchLayoutEditor::Instance().active());
}

TEST_F(Controls, DraggingOnTheScreenMovesAControlAndTheSlidersSizeAndFadeIt) {
    ControlsPlane* w = Open();
    ASSERT_TRUE(w);
    auto& tc = engine::TouchControls::Instance();
    // Read before the drag, since the drag changes the layout this position comes from.
    const glm::vec2 from = tc.PlacedCentre(tc.layout(), 2);  // kick
    const glm::vec2 to{300.0f, 380.0f};
    // The pointer id must stay -1 through down, move and up for them to count as one drag.
    engine::ui::UiInput::PointerDown(-1, from.x, from.y);  // the mouse as a finger
    Frames(1);
    engine::ui::UiInput::PointerMove(-1, (from.x + to.x) / 2, (from.y + to.y) / 2);
    engine::ui::UiInput::PointerMove(-1, to.x, to.y);
    Frames(1);
    engine::ui::UiInput::PointerUp(-1, to.x, to.y);
    Frames(1);
    EXPECT_EQ(engine::TouchLayoutEditor::Instance().selected(), 2);
    // The control's centre ends where the pointer was released, to within half a pixel.
    EXPECT_NEAR(tc.PlacedCentre(tc.layout(), 2).x, to.x, 0.5f);
    EXPECT_NEAR(tc.PlacedCentre(tc.layout(), 2).y, to.y, 0.5f);
    EXPECT_EQ(w->sizeLabelTxt->text, "KICK SIZE");
    // The slider acts on the selected control, so the drag that selected kick has to come first.
    // Slider position 0 stands for the smallest radius, while the opacity slider's value is used
    // as it is.
    w->sizeSlider->SetValue(0.0f);
    w->opacitySlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(tc.layout().places[2].radius, engine::TouchLayout::kMinButtonRadius);
    EXPECT_FLOAT_EQ(tc.layout().opacity, 0.5f) << "used at once";
    EXPECT_TRUE(engine::TouchLayoutEditor::Instance().unsaved()) << "written once the slider rests, not on every move";
    // Thirty frames without a change are enough for the pending layout to be written.
    Frames(30);
    EXPECT_FALSE(engine::TouchLayoutEditor::Instance().unsaved());
    // Kept in the folder: a store opened again sees it.
    engine::TouchLayoutStore::Instance().Open(dir);
    // The store files layouts under the screen's shape, and 1280 x 720 is 16:9.
    EXPECT_FLOAT_EQ(engine::TouchLayoutStore::Instance().Get("16:9").places[2].radius, engine::TouchLayout::kMinButtonRadius);

    ASSERT_TRUE(Press(w->layoutResetBtn.get()));
    // The reset must restore every control as well as the opacity, and the slider must follow it,
    // or its next move would start from a stale value.
    EXPECT_EQ(tc.layout(), engine::TouchLayout::Standard(16.0f / 9.0f));
    EXPECT_FLOAT_EQ(w->opacitySlider->value(), engine::TouchLayout::Standard(16.0f / 9.0f).opacity);
}

TEST_F(Controls, ChoosingKickThenPressingZSwapsPunchOntoXAndResetRestores) {
    ControlsPlane* w = Open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Press(w->keysTabBtn.get()));
    // The starting point for the swap: punch has Z and kick has X. Once kick takes Z, punch must
    // receive the X that kick gave up, so neither action is left without a key.
    EXPECT_EQ(KeyText(Row(w, "punch")), "Z");
    EXPECT_EQ(KeyText(Row(w, "kick")), "X");
    EXPECT_EQ(PadText(Row(w, "kick")), "A");
    EXPECT_EQ(KeyText(Row(w, "walkLeft")), "LEFT");
    EXPECT_EQ(PadText(Row(w, "walkUp")), "D-UP");

    ASSERT_TRUE(Press(Row(w, "kick").keyBtn.get()));
    EXPECT_EQ(KeyText(Row(w, "kick")), "PRESS...");
    KeyPress("Z");
    // The waiting slot uses up the press. If it also reached the game's input, choosing a key
    // would trigger the action bound to it.
    EXPECT_FALSE(engine::Input::GetKeyDown("Z")) << "the press chose the key; it did not punch";
    EXPECT_EQ(KeyText(Row(w, "kick")), "Z");
    EXPECT_EQ(KeyText(Row(w, "punch")), "X");
    EXPECT_TRUE(std::filesystem::exists(dir + "/bindings.json"));
    // Loading from the same folder again stands in for a restart, so the key checked next comes
    // from the file and not from memory.
    engine::InputBindings::LoadDefaults(dir);
    EXPECT_EQ(engine::InputBindings::Current().Primary(engine::InputBindings::ActionIndex("kick"), Device::Keyboard),
              SDL_SCANCODE_Z)
        << "read back at the next start";

    // A pad button pressed while a key was asked for goes to the pad column.
    ASSERT_TRUE(Press(Row(w, "jump").keyBtn.get()));
    // The device of the pressed button decides the column, not the slot that was waiting. Jump
    // takes B, grab receives jump's old Y, and jump's key stays SPACE.
    PadPress(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(PadText(Row(w, "jump")), "B");
    EXPECT_EQ(PadText(Row(w, "grab")), "Y");
    EXPECT_EQ(KeyText(Row(w, "jump")), "SPACE");

    // Escape leaves the wait and changes nothing.
    ASSERT_TRUE(Press(Row(w, "guard").keyBtn.get()));
    // Escape is also the key of the pause action. Treating it as a choice would have swapped it
    // with guard's V, so both rows are checked for being unchanged.
    KeyPress("Escape");
    EXPECT_EQ(KeyText(Row(w, "guard")), "V");
    EXPECT_EQ(KeyText(Row(w, "pause")), "ESC");
    EXPECT_EQ(ui->GetCurrentUIType(), UIType::ControlsPlane) << "the escape went to the wait, not to the window";

    // One reset covers keys and pad buttons together, and removes the stored file so that the next
    // start uses the defaults too.
    ASSERT_TRUE(Press(w->keysResetBtn.get()));
    EXPECT_EQ(KeyText(Row(w, "punch")), "Z");
    EXPECT_EQ(KeyText(Row(w, "kick")), "X");
    EXPECT_EQ(PadText(Row(w, "jump")), "Y");
    EXPECT_FALSE(std::filesystem::exists(dir + "/bindings.json"));
}

TEST_F(Controls, TheScreenShowsTheGlyphsOfTheDeviceLastUsed) {
    ControlsPlane* w = Open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(Press(w->keysTabBtn.get()));
    // A press on the keyboard makes it the device last used, so the later switch to the pad glyph
    // is a real change.
    KeyPress("H");
    EXPECT_EQ(w->backGlyph->glyphTxt->text, "ESC");
    EXPECT_EQ(w->backGlyph->capImg->sprite, "Sprites/Button");
    PadPress(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    Frames(1);
    EXPECT_EQ(w->backGlyph->glyphTxt->text, "START");
    const engine::Color lit = w->padHeaders[0]->color, dim = w->keyboardHeaders[0]->color;
    // Red plus green minus blue measures how yellow a colour is: (1.0, 0.8, 0.2) gives 1.6, while
    // a grey of 0.6 gives 0.6. The test asks only for a difference, not for exact colours.
    EXPECT_GT(lit.r + lit.g - lit.b, dim.r + dim.g - dim.b) << "the gamepad headings are the lit ones";
    // Face buttons are round and in their own colours.
    ControlsBindingRow& punch = Row(w, "punch");
    EXPECT_EQ(punch.padGlyph->capImg->sprite, "Sprites/RoundButton");
    const Rect face = ScreenRect(*punch.padGlyph);
    // The round sprite needs a square rectangle, or it would be drawn as an oval.
    EXPECT_FLOAT_EQ(face.width, face.height);
    const engine::Color blue = punch.padGlyph->capImg->color, green = Row(w, "kick").padGlyph->capImg->color;
    EXPECT_GT(blue.b, blue.g);
    EXPECT_GT(green.g, green.r);
}

TEST_F(Controls, EveryPartStaysOnScreenAndApartFromFourThirdsToTwentyOneNinths) {
    // The canvas keeps 1280 units across up to 16:9 and 720 units down beyond it.
    struct Shape {
        glm::ivec2 canvas;
        float pixelsPerUnit;  // of the real screen: 1024 x 768, 1280 x 720, 1680 x 720
    };
    // The factor is real pixels over canvas units: 1024 / 1280 = 0.8 for 4:3. There the 15-pixel
    // rule at the end asks for a font size of at least 18.75, while the other two shapes ask for
    // 15.
    const Shape shapes[] = {{{1280, 960}, 0.8f}, {{1280, 720}, 1.0f}, {{1680, 720}, 1.0f}};
    for (const Shape& shape : shapes) {
        const glm::ivec2 canvas = shape.canvas;
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        // Each shape starts from a reset frame loop with the input system added again, and both
        // screen sizes are set before Open builds the window for them.
        engine::FrameLoop::Reset();
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        engine::ui::UiSystem::SetScreenSize(canvas.x, canvas.y);
        engine::TouchControls::Instance().SetScreenSize(canvas.x, canvas.y);
        ControlsPlane* w = Open();
        ASSERT_TRUE(w);
        const Rect screen{0, 0, static_cast<float>(canvas.x), static_cast<float>(canvas.y)};
        // Allows half a unit on each side, so rounding in the layout does not count as leaving the
        // screen.
        auto inside = [&](const Rect& r) {
            return r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.xMax() <= screen.xMax() + 0.5f &&
                   r.yMax() <= screen.yMax() + 0.5f;
        };
        auto& tc = engine::TouchControls::Instance();
        // The tools panel is found as the parent of the size slider, so moving the slider into
        // another container would change what is measured here.
        const Rect tools = ScreenRect(*w->sizeSlider->transform().parent()->gameObject().GetComponent<engine::ui::RectTransform>());
        std::vector<Rect> bar;
        for (auto* b : {w->layoutTabBtn.get(), w->keysTabBtn.get(), w->closeBtn.get()}) bar.push_back(ScreenRect(*b));
        for (const Rect& r : bar) {
            EXPECT_TRUE(inside(r));
            EXPECT_FALSE(Overlap(r, tools)) << "the tools stay under the top bar";
        }
        EXPECT_FALSE(Overlap(bar[0], bar[1]));
        EXPECT_TRUE(inside(tools));
        // The tools never cover a control, standard or not.
        for (int e = 0; e < engine::TouchLayout::kElements; ++e) {
            const glm::vec2 c = tc.PlacedCentre(tc.layout(), e);
            const float r = tc.PlacedRadius(tc.layout(), e);
            EXPECT_TRUE(c.x - r >= 0 && c.y - r >= 0 && c.x + r <= canvas.x && c.y + r <= canvas.y) << e;
            // Clamping the centre to the rectangle gives the point of the tools nearest to the
            // round control. With tools from x = 100 to 300 and a centre level with them at x =
            // 350, the gap is 50 and the radius must be smaller. A centre inside the tools gives 0
            // and fails.
            const float nx = std::clamp(c.x, tools.x, tools.xMax()), ny = std::clamp(c.y, tools.y, tools.yMax());
            EXPECT_GT(glm::distance(c, glm::vec2(nx, ny)), r) << "element " << e << " under the tools";
        }

        ASSERT_TRUE(Press(w->keysTabBtn.get()));
        const Rect panel = ScreenRect(*w->keysResetBtn->transform().parent()->gameObject().GetComponent<engine::ui::RectTransform>());
        EXPECT_TRUE(inside(panel));
        for (const Rect& r : bar) EXPECT_FALSE(Overlap(r, panel)) << "the top bar sits above the page";
        std::vector<Rect> slots;
        for (auto& row : w->rows) {
            // Each row adds its key slot and then its pad slot, so in a failure message part 5 is
            // the pad button of the third row.
            for (auto* b : {row->keyBtn.get(), row->padBtn.get()}) slots.push_back(ScreenRect(*b));
            const Rect label = ScreenRect(*row->labelTxt);
            EXPECT_LE(label.xMax(), ScreenRect(*row->keyBtn).x) << row->actionId << ": the name ends before its key";
        }
        slots.push_back(ScreenRect(*w->keysResetBtn));
        slots.push_back(ScreenRect(*w->backGlyph));
        slots.push_back(ScreenRect(*w->hintTxt));
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_TRUE(slots[i].x >= panel.x && slots[i].xMax() <= panel.xMax() && slots[i].y >= panel.y &&
                        slots[i].yMax() <= panel.yMax())
                << "part " << i << " inside the page";
            // Starting at i + 1 compares each pair once and never a part with itself.
            for (size_t j = i + 1; j < slots.size(); ++j) EXPECT_FALSE(Overlap(slots[i], slots[j])) << i << " and " << j;
        }
        // Every word of both pages at least 15 real pixels high.
        for (auto* t : w->gameObject().GetComponentsInChildren<engine::ui::Text>(true))
            EXPECT_GE(t->fontSize * shape.pixelsPerUnit, 15.0f) << t->gameObject().name << ": " << t->text;
        // The wait and the editor outlive the window, so both are ended before the next shape
        // builds a new one.
        engine::InputBindings::CancelCapture();
        engine::TouchLayoutEditor::Instance().End();
    }
}

}  // namespace
}  // namespace menu_test

namespace menu_test {
namespace {

TEST_F(Controls, TheSettingsWindowsControlsEntrySitsInsideItsPanelApartFromTheRest) {
    // The narrowest and the widest canvas are tried, where the panel has the least room across and
    // the least room down.
    for (glm::ivec2 canvas : {glm::ivec2{1280, 960}, glm::ivec2{1680, 720}}) {
        SCOPED_TRACE(testing::Message() << canvas.x << " x " << canvas.y);
        engine::FrameLoop::Reset();
        engine::FrameLoop::AddSubsystem(&engine::InputSystem::Instance());
        engine::ui::UiSystem::SetScreenSize(canvas.x, canvas.y);
        Build();
        ui->Push(UIType::SettingPlane);
        Frames(1);
        auto* s = dynamic_cast<SettingPlane*>(UIWindowManager::GetInstance().GetWindow(UIType::SettingPlane));
        ASSERT_TRUE(s && s->controlsBtn);
        // The panel is taken as the close button's parent, so the button has to stay a direct
        // child of it for this check to mean anything.
        const Rect panel = ScreenRect(*s->closeBtn->transform().parent()->gameObject().GetComponent<engine::ui::RectTransform>());
        std::vector<Rect> parts;
        for (engine::Component* c : std::initializer_list<engine::Component*>{
                 s->controlsBtn.get(), s->quitGameBtn.get(), s->closeBtn.get(), s->vibrationBtn.get(), s->musicVolumeBar.get(),
                 s->soundVolumeBar.get(), s->difficultyGoNextBtn.get(), s->difficultyGoPreBtn.get(), s->difficultyTxt.get()})
            parts.push_back(ScreenRect(*c));
        layout_checks::ExpectInsideAndApart(panel, parts);
    }
}

}  // namespace
}  // namespace menu_test
