// The menu's settings window: difficulty stepping round with its colours, volume sliders and
// the vibration switch saving at once and announcing the change, close and quit.
#include <gtest/gtest.h>

#include <optional>

#include "engine/app/Application.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/menus/MenuWindowFixture.h"
#include "game/menus/SettingPlane.h"
#include "game/ui/UIWindowManager.h"
#include "support/GameRun.h"

namespace menu_test {
namespace {

// Works the real settings window through its buttons and sliders, then checks both the stored
// values and what the window shows.
class Settings : public MenuWindowTest {
protected:
    // Values saved before this call are what the window first shows. The cast gives null, with a
    // failure recorded, if the window is missing or of another type.
    SettingPlane* Open() {
        Build();
        ui->Push(UIType::SettingPlane);
        Frames(1);  // the window starts and wires its buttons
        auto* w = dynamic_cast<SettingPlane*>(UIWindowManager::GetInstance().GetWindow(UIType::SettingPlane));
        EXPECT_TRUE(w);
        return w;
    }
    /// Counts "On_Setting_State_Changed" from now on.
    void CountSettingEvents() {
        // Meant to be called once per test: a second call would replace the binding that TearDown
        // needs to remove the first one.
        listener = EventCallback<>::Bind(this, [this] { ++settingEvents; });
        EventDispatcher::GetInstance()->GetEventManagerInstance()->AddEventListener(EventStringEnum::OnSettingStateChanged, *listener);
    }
    // The callback captures this fixture, so it is removed before the fixture goes away. Tests
    // that never count events have no listener to remove.
    void TearDown() override {
        if (listener)
            EventDispatcher::GetInstance()->GetEventManagerInstance()->RemoveEventListener(EventStringEnum::OnSettingStateChanged, *listener);
        MenuWindowTest::TearDown();
    }
    // Takes red from the top byte, then green, then blue: 0xff8a1c gives 255, 138 and 28, so about
    // 1.0, 0.541 and 0.110, fully opaque.
    static engine::Color Hex(uint32_t rgb) {
        return {((rgb >> 16) & 255u) / 255.0f, ((rgb >> 8) & 255u) / 255.0f, (rgb & 255u) / 255.0f, 1.0f};
    }
    // The tolerance of 0.01 is about two and a half steps of 255, enough for rounding. Alpha is
    // not compared.
    static void ExpectColour(const engine::Color& got, const engine::Color& want) {
        EXPECT_NEAR(got.r, want.r, 0.01f);
        EXPECT_NEAR(got.g, want.g, 0.01f);
        EXPECT_NEAR(got.b, want.b, 0.01f);
    }
    std::optional<EventCallback<>> listener;
    int settingEvents = 0;
};

TEST_F(Settings, DifficultyStepsRoundBetweenEasyAndInsaneInItsColours) {
    struct Step {
        int from, step;
        int to;
        const char* name;
        uint32_t colour;
    };
    // Four difficulties, 0 to 3. The first two rows wrap at the ends, 0 back to 3 and 3 on to 0;
    // the others step between neighbours.
    const Step steps[] = {
        {0, -1, 3, "INSANE", 0xff3b30}, {3, +1, 0, "EASY", 0x53d769},  {0, +1, 1, "NORMAL", 0xffd23a},
        {1, +1, 2, "HARD", 0xff8a1c},   {2, -1, 1, "NORMAL", 0xffd23a}, {3, -1, 2, "HARD", 0xff8a1c},
    };
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), 0);
    SettingPlane* w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->difficultyTxt->text, "EASY");
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.from << " by " << s.step);
        DataFunctions::SaveData(DataFunctions::KeyDifficulty(), s.from);
        // The window keeps its own index, so a value saved from outside has to be read in before
        // the press, or the step would start from the row before.
        w->UpdateSettingStates();
        // The count of played sounds keeps growing through the loop, so each press is measured
        // against the count just before it.
        const int clicks = MenuSoundsPlayed(0);
        Press(s.step > 0 ? w->difficultyGoNextBtn.get() : w->difficultyGoPreBtn.get());
        EXPECT_EQ(MenuSoundsPlayed(0), clicks + 1);
        // The literal key checks the name under which the difficulty is stored, not just that
        // reading and writing agree.
        EXPECT_EQ(DataFunctions::GetIntData("DIFF"), s.to);
        EXPECT_EQ(w->currentChooseDifficultyIndex, s.to);
        EXPECT_EQ(w->difficultyTxt->text, s.name);
        ExpectColour(w->difficultyTxt->color, Hex(s.colour));
    }
    // An index past the last difficulty gets the last name.
    EXPECT_STREQ(SettingPlane::DifficultyName(7), "INSANE");
}

TEST_F(Settings, VolumeSlidersSaveAtOnceFillTheirBarsAndAnnounceTheChange) {
    DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), 0.7f);
    DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), 1.0f);
    SettingPlane* w = Open();
    ASSERT_TRUE(w && w->musicVolumeBar && w->soundVolumeBar);
    EXPECT_NEAR(w->musicVolumeBar->value(), 0.7f, 1e-5f);
    // The fill is as wide as the value's share of the full width, so 0.7 covers seven tenths of
    // it.
    EXPECT_NEAR(w->musicVolumeImg->rect().width, 0.7f * w->volumeImgWidth, 0.01f);
    EXPECT_NEAR(w->soundVolumeImg->rect().width, w->volumeImgWidth, 0.01f);
    // Counting starts after the window is open, so only the slider changes below are counted.
    CountSettingEvents();

    // No close or confirm follows: the value must be stored, the bar resized and the change
    // announced within this one call.
    w->musicVolumeBar->SetValue(0.25f);
    EXPECT_FLOAT_EQ(DataFunctions::GetFloatData("Setting_STMusic"), 0.25f);
    EXPECT_NEAR(w->musicVolumeImg->rect().width, 0.25f * w->volumeImgWidth, 0.01f);
    EXPECT_EQ(settingEvents, 1);
    w->soundVolumeBar->SetValue(0.0f);
    EXPECT_FLOAT_EQ(DataFunctions::GetFloatData("Setting_STSound"), 0.0f);
    EXPECT_NEAR(w->soundVolumeImg->rect().width, 0.0f, 0.01f);
    EXPECT_EQ(settingEvents, 2);
    // The menu's sound player heard it: its sound voice is silent now.
    EXPECT_FLOAT_EQ(SoundMusicManager::instance->audioSource_Sound.volume, 0.0f);
    // A full fill ends inside the trough's rounded ends.
    w->musicVolumeBar->SetValue(1.0f);
    const float track = w->musicVolumeBar->GetComponent<engine::ui::RectTransform>()->rect().width;
    // Even at full volume the fill stays at least 4 units shorter than the slider.
    EXPECT_LE(w->musicVolumeImg->rect().width + 4.0f, track);
}

TEST_F(Settings, VibrationSwitchSavesItsStateAndShowsIt) {
    SettingPlane* w = Open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVibrationOn);
    EXPECT_EQ(w->vibrationOnOrOffImg->sprite, "MenuSprites/SwitchOn");
    CountSettingEvents();
    Press(w->vibrationBtn.get());
    EXPECT_FALSE(w->isVibrationOn);
    // The stored number runs opposite to the switch: 1 means off and 0 means on. The window opened
    // above with nothing saved by this test, and it came up on.
    EXPECT_EQ(DataFunctions::GetIntData("Setting_Vibration"), 1);
    EXPECT_EQ(w->vibrationOnOrOffImg->sprite, "MenuSprites/SwitchOff");
    Press(w->vibrationBtn.get());
    EXPECT_EQ(DataFunctions::GetIntData("Setting_Vibration"), 0);
    EXPECT_EQ(w->vibrationOnOrOffImg->sprite, "MenuSprites/SwitchOn");
    EXPECT_EQ(settingEvents, 2);
}

TEST_F(Settings, CloseStoresTheShownDifficultyAndPopsTheWindow) {
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), 1);
    SettingPlane* w = Open();
    ASSERT_TRUE(w);
    // Steps from 1 to 2, and the press already saves the 2; only the overwrite below can show that
    // closing writes the window's own index again.
    Press(w->difficultyGoNextBtn.get());
    ASSERT_EQ(w->currentChooseDifficultyIndex, 2);
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), 0);  // changed behind the window's back
    Press(w->closeBtn.get());
    EXPECT_EQ(DataFunctions::GetIntData("DIFF"), 2);
    // UnKnown is what the stack reports once no window is left on it.
    EXPECT_EQ(ui->GetCurrentUIType(), UIType::UnKnown);
    // Popping hides the window but keeps the object, so the pointer still serves after the
    // reopening below.
    EXPECT_FALSE(w->gameObject().activeInHierarchy());

    // Reopened, it shows what is saved.
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), 3);
    // The push alone must refresh the text; no frame runs before the check.
    ui->Push(UIType::SettingPlane);
    EXPECT_EQ(w->difficultyTxt->text, "INSANE");
}

TEST_F(Settings, QuitButtonEndsTheGame) {
    // In a child process: quitting cannot be undone in this one. The child starts the test program
    // afresh, as other threads are running; under a cross build's emulator, which the child could
    // not start again, it is forked as it is.
    GTEST_FLAG_SET(death_test_style, game_run::RunFolder::RunnerName().empty() ? "threadsafe" : "fast");
    // Checks made in the child do not reach this process, so the exit code carries the verdict: 0
    // only if the window opened, the button took the press, the game is quitting and exactly one
    // click sound played.
    EXPECT_EXIT(
        {
            SettingPlane* w = Open();
            const bool pressed = w && Press(w->quitGameBtn.get());
            std::exit(pressed && engine::Application::IsQuitting() && MenuSoundsPlayed(0) == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace menu_test
