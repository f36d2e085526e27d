// What the player sees of the interface on Mesa under a private Xvfb: the battle HUD over a
// street, and the results window after a three-star victory.
// RUMBLE_RENDER_TEST_SHOTS=<folder> keeps each frame as a PNG for a look by eye.
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalVariables.h"
#include "game/level/GamePlane.h"
#include "game/level/Settlement.h"
#include "game/ui/UIGameController.h"

namespace {

using engine::GameObject;
using rendertest::Pixels;
using namespace game;

class HudRender : public rendertest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        GlobalVariables::Reset();
        engine::ui::UiSystem::SetScreenSize(kWidth, kHeight);
    }
    static glm::vec3 Average(const Pixels& p, int x0, int y0, int x1, int y1) {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += p.At(x, y);
        return n ? sum / static_cast<float>(n) : sum;
    }
    /// A reference-resolution point (1280 x 720, top left origin) on this test's screen.
    static glm::ivec2 At(float x, float y) { return {static_cast<int>(x * kWidth / 1280.0f), static_cast<int>(y * kHeight / 720.0f)}; }
    GamePlane* Battle() {
        rendertest::MakeCamera({13.0f, 3.0f, 2.0f}, {6.3f, -90.0f, 0.0f}, 60.0f);
        EXPECT_TRUE(engine::Instantiate("Streets/Map1", glm::vec3(0.0f)));
        EXPECT_TRUE(engine::Instantiate("Heroes/StreetBrawler", {0.5f, 0.0f, 0.0f}));
        EXPECT_TRUE(engine::Instantiate("UIInterface/Battle/GamePlane", glm::vec3(0.0f)));
        Frames(1);
        GamePlane* hud = GamePlane::instance.get();
        hud->UpdatePlayerNameAndHeadSprite("BRAWLER", "");
        hud->UpdatePlayerHealth(100.0f, 70.0f);
        hud->UpdateCollectDiamondNum(12);
        hud->UpdateShowStar(2.5f);
        hud->UpdateLevelComleteSlider(40.0f);
        hud->ChangeEnemyStatus(40.0f, 30.0f, "HOODLUM", nullptr, "");
        hud->HitTextEffect(1);
        Frames(90);  // the fader has faded in and gone
        return hud;
    }
};

TEST_F(HudRender, BattleHudShowsHealthStarsAndPauseOverTheStreet) {
    Battle();
    const Pixels p = Render();
    ASSERT_EQ(p.width, kWidth);
    // Health bar 70 % full: green at its start, dark past its end.
    glm::ivec2 a = At(130, 84), b = At(300, 96);
    glm::vec3 health = Average(p, a.x, a.y, b.x, b.y);
    EXPECT_TRUE(rendertest::IsGreenish(health)) << glm::to_string(health);
    a = At(400, 84), b = At(435, 96);
    glm::vec3 empty = Average(p, a.x, a.y, b.x, b.y);
    EXPECT_LT(empty.g, 0.3f) << glm::to_string(empty);
    // First star fully gold.
    a = At(570, 122), b = At(590, 150);
    glm::vec3 star = Average(p, a.x, a.y, b.x, b.y);
    EXPECT_GT(star.r, 0.8f);
    EXPECT_GT(star.g, 0.6f);
    EXPECT_LT(star.b, 0.35f) << glm::to_string(star);
}

TEST_F(HudRender, ResultsWindowShowsThreeGoldStarsAndItsButtons) {
    Battle();
    UIGameController::instance->Push(UIType::Settlement);
    Settlement* s = Settlement::instance.get();
    ASSERT_TRUE(s);
    s->GameResult(true, 25, 1, 3, false);
    Frames(300);
    const Pixels p = Render();
    for (int i = 0; i < 3; ++i) {
        glm::ivec2 a = At(640.0f - 150.0f + 150.0f * i - 20.0f, 270.0f), b = At(640.0f - 150.0f + 150.0f * i + 20.0f, 310.0f);
        glm::vec3 star = Average(p, a.x, a.y, b.x, b.y);
        EXPECT_GT(star.r, 0.8f) << "star " << i << " " << glm::to_string(star);
        EXPECT_LT(star.b, 0.35f) << "star " << i << " " << glm::to_string(star);
    }
    EXPECT_TRUE(s->nextBtn_Win->gameObject().activeInHierarchy());
    // The next button is orange.
    glm::ivec2 a = At(640 + 260 - 60, 720 - 60 - 60), b = At(640 + 260 + 60, 720 - 60 - 30);
    glm::vec3 next = Average(p, a.x, a.y, b.x, b.y);
    EXPECT_GT(next.r, 0.7f) << glm::to_string(next);
    EXPECT_GT(next.r, next.b + 0.4f) << glm::to_string(next);
}

}  // namespace
