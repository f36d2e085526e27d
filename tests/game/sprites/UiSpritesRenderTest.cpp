// The interface sprites as a player sees them, on Mesa under a private Xvfb: the HUD's stars are
// gold star shapes (not boxes), the third half filled; the diamond icon is blue-white; the pause
// button shows two bars; the results window's stars sit gold on their dim slots.
// RUMBLE_RENDER_TEST_SHOTS=<folder> keeps each frame as a PNG for a look by eye.
#include "engine/app/AppLifecycle.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalVariables.h"
#include "game/level/GamePlane.h"
#include "game/level/Settlement.h"
#include "game/ui/UIGameController.h"

namespace {

using engine::GameObject;
using engine::ui::Rect;
using rendertest::Pixels;
using namespace game;

bool IsGold(const glm::vec3& c) { return c.r > 0.8f && c.g > 0.5f && c.b < 0.4f && c.r > c.b + 0.5f; }

class SpriteRender : public rendertest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        GlobalVariables::Reset();
        engine::ui::UiSystem::SetScreenSize(kWidth, kHeight);
    }
    // Nothing but the sky behind the interface, so whatever a sprite leaves clear shows it.
    GamePlane* Hud() {
        rendertest::MakeSideCamera();
        EXPECT_TRUE(engine::Instantiate("UIInterface/Battle/GamePlane", glm::vec3(0.0f)));
        Frames(1);
        GamePlane* hud = GamePlane::instance.get();
        EXPECT_TRUE(hud);
        hud->UpdateShowStar(2.5f);
        Frames(90);  // the fader has faded in and gone
        return hud;
    }
    // The screen box of the element at `path` under `root`.
    static Rect ScreenRect(const engine::Component& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        EXPECT_TRUE(t) << path;
        auto* rt = t ? t->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
        return rt ? rt->GetScreenRect() : Rect{};
    }
    // A point given as fractions of a screen rectangle (0..1 from its top left).
    static glm::vec3 At(const Pixels& p, const Rect& r, float fx, float fy) {
        return p.At(static_cast<int>(r.x + fx * r.width), static_cast<int>(r.y + fy * r.height));
    }
};

TEST_F(SpriteRender, HudStarsAreGoldStarShapesAndTheThirdIsHalfFilled) {
    GamePlane* hud = Hud();
    ASSERT_EQ(hud->starList.size(), 3u);
    const Pixels p = Render();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("star " + std::to_string(i));
        const Rect r = hud->starList[static_cast<size_t>(i)]->rectTransform()->GetScreenRect();
        ASSERT_GT(r.width, 8.0f);
        const glm::vec3 sky = p.At(static_cast<int>(r.x) - 3, static_cast<int>(r.y) - 3);
        ASSERT_FALSE(IsGold(sky)) << glm::to_string(sky);
        // The box's corners and the notch under the star show the sky: a star, not a square.
        for (glm::vec2 f : {glm::vec2(0.06f, 0.06f), glm::vec2(0.94f, 0.06f), glm::vec2(0.06f, 0.94f),
                            glm::vec2(0.94f, 0.94f), glm::vec2(0.5f, 0.96f)}) {
            const glm::vec3 c = At(p, r, f.x, f.y);
            EXPECT_LT(glm::length(c - sky), 0.08f) << f.x << "," << f.y << " " << glm::to_string(c);
        }
        // The upper point is inked and the left half gold on every star.
        EXPECT_GT(glm::length(At(p, r, 0.5f, 0.14f) - sky), 0.2f) << glm::to_string(At(p, r, 0.5f, 0.14f));
        EXPECT_TRUE(IsGold(At(p, r, 0.38f, 0.55f))) << glm::to_string(At(p, r, 0.38f, 0.55f));
        // The right half is gold on the two earned stars; on the half star it is the dark slot.
        const glm::vec3 right = At(p, r, 0.64f, 0.55f);
        if (i < 2) {
            EXPECT_TRUE(IsGold(right)) << glm::to_string(right);
        } else {
            EXPECT_FALSE(IsGold(right)) << glm::to_string(right);
            EXPECT_LT(right.r + right.g + right.b, sky.r + sky.g + sky.b - 0.5f) << glm::to_string(right);
        }
    }
}

TEST_F(SpriteRender, DiamondIconIsBlueWhiteAndThePauseButtonShowsTwoBars) {
    GamePlane* hud = Hud();
    const Pixels p = Render();
    const Rect gem = ScreenRect(*hud, "Diamonds/Icon");
    const glm::vec3 table = At(p, gem, 0.5f, 0.27f);
    EXPECT_GT(table.b, 0.85f) << glm::to_string(table);
    EXPECT_GT(table.r, 0.7f) << glm::to_string(table);
    const glm::vec3 side = At(p, gem, 0.68f, 0.52f);
    EXPECT_TRUE(rendertest::IsBluish(side)) << glm::to_string(side);

    const Rect icon = ScreenRect(*hud, "PauseBtn/Icon");
    ASSERT_GT(icon.width, 8.0f);
    for (float fx : {0.35f, 0.65f}) {
        const glm::vec3 bar = At(p, icon, fx, 0.5f);
        EXPECT_GT(std::min({bar.r, bar.g, bar.b}), 0.85f) << fx << " " << glm::to_string(bar);
    }
    const glm::vec3 gap = At(p, icon, 0.5f, 0.5f);
    EXPECT_LT(gap.r + gap.g + gap.b, 1.0f) << glm::to_string(gap);
    // The round button around it: dark inside, the sky past its rounded corner.
    const Rect button = ScreenRect(*hud, "PauseBtn");
    const glm::vec3 inside = At(p, button, 0.2f, 0.5f), corner = At(p, button, 0.04f, 0.04f);
    EXPECT_LT(inside.r + inside.g + inside.b, 1.0f) << glm::to_string(inside);
    EXPECT_GT(corner.r + corner.g + corner.b, 1.5f) << glm::to_string(corner);
}

TEST_F(SpriteRender, ResultsWindowStarsSitGoldOnTheirSlots) {
    Hud();
    UIGameController::instance->Push(UIType::Settlement);
    Settlement* s = Settlement::instance.get();
    ASSERT_TRUE(s);
    s->GameResult(true, 25, 1, 2, false);
    Frames(300);
    const Pixels p = Render();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("star " + std::to_string(i));
        const Rect r = ScreenRect(*s, "WinPlane/StarBacks/Back" + std::to_string(i));
        ASSERT_GT(r.width, 20.0f);
        const glm::vec3 middle = At(p, r, 0.5f, 0.55f), upper = At(p, r, 0.5f, 0.2f);
        const glm::vec3 corner = At(p, r, 0.05f, 0.05f), outside = p.At(static_cast<int>(r.x) - 2, static_cast<int>(r.y) - 2);
        EXPECT_LT(glm::length(corner - outside), 0.08f) << glm::to_string(corner) << " " << glm::to_string(outside);
        if (i < 2) {
            EXPECT_TRUE(IsGold(middle)) << glm::to_string(middle);
            EXPECT_TRUE(IsGold(upper)) << glm::to_string(upper);
        } else {
            // An unearned star: the slot darkens what is behind it and shows no gold.
            EXPECT_FALSE(IsGold(middle)) << glm::to_string(middle);
            EXPECT_LT(middle.r + middle.g + middle.b, outside.r + outside.g + outside.b) << glm::to_string(middle);
        }
    }
}

// The sprites' pixels live in their textures only: a context lost in the background takes them,
// and on resume each is drawn again for its upload, so the stars are not blank boxes.
TEST_F(SpriteRender, HudStarsAreDrawnAgainAfterALostContext) {
    engine::AppLifecycle::Reset();
    GamePlane* hud = Hud();
    ASSERT_EQ(hud->starList.size(), 3u);
    const Rect r = hud->starList[0]->rectTransform()->GetScreenRect();
    ASSERT_GT(r.width, 8.0f);
    EXPECT_TRUE(IsGold(At(Render(), r, 0.38f, 0.55f)));
    auto star = engine::ImageLibrary::Find(hud->starList[0]->sprite);
    ASSERT_TRUE(star);
    EXPECT_FALSE(star->HasPixels()) << hud->starList[0]->sprite << ": the texture has it, the CPU copy went";

    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}) rendertest::Push(type);
    engine::Window::PumpEvents();
    SDL_GLContext fresh = nullptr;
    ASSERT_NO_FATAL_FAILURE(rendertest::ReplaceContext(fresh));
    for (Uint32 type : {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND, SDL_RENDER_DEVICE_RESET})
        rendertest::Push(type);
    engine::Window::PumpEvents();

    const Pixels p = Render();
    EXPECT_TRUE(IsGold(At(p, r, 0.38f, 0.55f))) << glm::to_string(At(p, r, 0.38f, 0.55f));
    EXPECT_LT(glm::length(At(p, r, 0.06f, 0.06f) - p.At(static_cast<int>(r.x) - 3, static_cast<int>(r.y) - 3)), 0.08f)
        << "still a star shape, not a box";
    EXPECT_FALSE(star->HasPixels());
    engine::AppLifecycle::Reset();
}

}  // namespace
