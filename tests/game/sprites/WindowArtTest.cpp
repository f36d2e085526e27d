// The windows' art driven by the game: the pause window's volume bars fill to the stored volume
// and the vibration button swaps between its lit and dim sprites; the revival countdown shows
// each second as a drawn digit.
#include "engine/render/Image.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/hud/HudFixture.h"
#include "game/menus/GamePause.h"
#include "game/online/MiddleWaitingNewLifePlane.h"
#include "game/ui/UiSprites.h"

namespace hud_test {
namespace {

class WindowArt : public HudTest {
protected:
    GamePause* OpenPause() {
        Build();
        hud->OnClickPauseBtn();
        Frames(2);
        GameObject* go = Find(WindowPath("GamePause", ""));
        EXPECT_TRUE(go);
        return go ? go->GetComponent<GamePause>() : nullptr;
    }
    static float Width(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        EXPECT_TRUE(go) << path;
        return go ? go->GetComponent<engine::ui::RectTransform>()->GetScreenRect().width : -1.0f;
    }
    // A sprite's pixels as the renderer gets them: the game's sprites are drawn for the upload.
    static std::vector<uint8_t> Pixels(const char* name) {
        auto img = engine::ImageLibrary::Find(name);
        if (!img) return {};
        engine::Image copy = *img;
        if (!copy.HasPixels() && copy.fill) copy.fill(copy);
        return copy.rgba;
    }
};

TEST_F(WindowArt, PauseVolumeBarsFillToTheVolumeWhenOpenedAndWhenDragged) {
    engine::PlayerPrefs::SetFloat("Setting_STMusic", 0.5f);
    engine::PlayerPrefs::SetFloat("Setting_STSound", 1.0f);
    GamePause* pause = OpenPause();
    ASSERT_TRUE(pause);
    const float track = Width(WindowPath("GamePause", "Panel/Music"));
    ASSERT_GT(track, 100.0f);
    const std::string music = WindowPath("GamePause", "Panel/Music/Fill"), sound = WindowPath("GamePause", "Panel/Sound/Fill");
    // The fill sits inside the trough's rounded ends: a few pixels short of the track when full.
    EXPECT_NEAR(Width(sound), track - 8.0f, 1.0f);
    EXPECT_NEAR(Width(music), 0.5f * (track - 8.0f), 1.0f);
    for (float v : {0.25f, 0.0f, 0.9f}) {
        pause->musicVolumeBar->SetValue(v);
        Frames(1);
        EXPECT_NEAR(Width(music), v * (track - 8.0f), 1.0f) << v;
    }
    // The fill grows from the track's left end.
    auto* fill = GameObject::Find(music)->GetComponent<engine::ui::RectTransform>();
    auto* bar = GameObject::Find(WindowPath("GamePause", "Panel/Music"))->GetComponent<engine::ui::RectTransform>();
    EXPECT_NEAR(fill->GetScreenRect().x, bar->GetScreenRect().x + 4.0f, 1.0f);
}

TEST_F(WindowArt, VibrationButtonShowsItsLitSpriteWhenOnAndItsDimSpriteWhenOff) {
    engine::PlayerPrefs::SetInt("Setting_Vibration", 0);
    GamePause* pause = OpenPause();
    ASSERT_TRUE(pause && pause->vibrationOnOrOffImg);
    EXPECT_EQ(pause->vibrationOnOrOffImg->sprite, "Sprites/ButtonOn");
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/VibrationBtn")));
    EXPECT_EQ(pause->vibrationOnOrOffImg->sprite, "Sprites/ButtonOff");
    ASSERT_TRUE(Press(WindowPath("GamePause", "Panel/VibrationBtn")));
    EXPECT_EQ(pause->vibrationOnOrOffImg->sprite, "Sprites/ButtonOn");
    // Both are drawn, and they differ: green when on, grey when off.
    auto on = engine::ImageLibrary::Find("Sprites/ButtonOn"), off = engine::ImageLibrary::Find("Sprites/ButtonOff");
    ASSERT_TRUE(on && off && on->width > 0 && off->width > 0);
    const size_t mid = (static_cast<size_t>(on->height / 2) * on->width + on->width / 2) * 4;
    const std::vector<uint8_t> onPixels = Pixels("Sprites/ButtonOn"), offPixels = Pixels("Sprites/ButtonOff");
    ASSERT_GT(onPixels.size(), mid + 2);
    ASSERT_GT(offPixels.size(), mid + 2);
    EXPECT_GT(onPixels[mid + 1], onPixels[mid] + 60);   // green
    EXPECT_LT(std::abs(offPixels[mid] - offPixels[mid + 1]), 30);  // greyish blue
}

TEST_F(WindowArt, RevivalCountdownShowsEachSecondAsItsDigit) {
    Build();
    hud->ShowMiddleResultRoundPlane_Offline(0.0f);
    Seconds(0.1f);
    MiddleWaitingNewLifePlane& screen = *hud->middleWaitingNewLifePlane;
    ASSERT_TRUE(screen.gameObject().activeSelf());
    ASSERT_TRUE(screen.timeNumImg);
    std::vector<std::string> shown;
    for (int s = 0; s < 5; ++s) {
        shown.push_back(screen.timeNumImg->sprite);
        auto img = engine::ImageLibrary::Find(shown.back());
        EXPECT_TRUE(img && img->width > 0) << shown.back() << " is not drawn";
        Seconds(1.0f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Sprites/Digit5", "Sprites/Digit4", "Sprites/Digit3", "Sprites/Digit2",
                                               "Sprites/Digit1"}));
    EXPECT_FALSE(screen.timeNumImg->gameObject().activeSelf()) << "the digit goes once the count is over";
    EXPECT_FALSE(Pixels("Sprites/Digit1").empty());
    EXPECT_NE(Pixels("Sprites/Digit1"), Pixels("Sprites/Digit2"));
}

}  // namespace
}  // namespace hud_test
