// A battle-HUD-like canvas built with the toolkit and drawn by the GL renderer on a private
// Xvfb display: pixel checks against the widgets' colours.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/render/RenderTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using engine::Color;
using engine::GameObject;
using namespace engine::ui;

namespace {

// Pins both anchors to one point, so the size delta is the actual size and the position is
// measured from that anchor to the pivot. Its name hides the rectangle type of the same name,
// which is why the test below spells that type out in full.
RectTransform* Rect(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                    glm::vec2 size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

Image* Img(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size,
           const Color& c) {
    auto* img = Rect(name, parent, anchor, pivot, pos, size)->gameObject().AddComponent<Image>();
    img->color = c;
    return img;
}

Text* Label(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size,
            const char* text, int fontSize) {
    auto* t = Rect(name, parent, anchor, pivot, pos, size)->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->fontStyle = FontStyle::Bold;
    // The outline copies the text at an offset of 2 units, and this supplies the dark pixels
    // counted by the test.
    t->gameObject().AddComponent<Outline>()->effectDistance = {2, -2};
    return t;
}

/// The HUD of a level at 1280 x 720 reference units (drawn on a 640 x 360 window: scale 0.5).
struct Hud {
    Image* healthFill;
    Text* hits;
};

Hud MakeHud() {
    GameObject* canvas = GameObject::Create("HUD");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    const glm::vec2 topLeft{0, 1}, topRight{1, 1}, top{0.5f, 1};
    // Using the corner as both anchor and pivot turns {20, -20} into an inset of 20 units from the
    // left and the top, as y grows upwards in the layout.
    GameObject* panel = &Img("HeroPanel", canvas, topLeft, topLeft, {20, -20}, {520, 140}, {0, 0, 0, 0.55f})->gameObject();
    Img("Portrait", panel, {0, 0.5f}, {0, 0.5f}, {10, 0}, {120, 120}, {0.95f, 0.75f, 0.55f, 1});
    Label("Name", panel, topLeft, topLeft, {150, -10}, {360, 50}, "ROCCO", 36);
    Img("HealthBack", panel, topLeft, topLeft, {150, -70}, {360, 40}, {0.15f, 0.15f, 0.15f, 1});
    // Has the same rectangle as the back and is created after it, so it draws on top and uncovers
    // the dark back where it is not filled.
    Image* fill = Img("HealthFill", panel, topLeft, topLeft, {150, -70}, {360, 40}, {0.15f, 0.85f, 0.25f, 1});
    fill->type = ImageType::Filled;
    fill->SetFillAmount(0.5f);
    for (int i = 0; i < 3; ++i) {
        static const char* names[] = {"Star0", "Star1", "Star2"};
        Image* star = Img(names[i], canvas, top, top, {-90.0f + 90.0f * i, -30}, {70, 70}, {1, 0.8f, 0.1f, 1});
        star->type = ImageType::Filled;
        star->fillMethod = FillMethod::Radial360;
        // Two full stars and one half star, so both complete and partial radial fills go through
        // the renderer.
        star->SetFillAmount(i < 2 ? 1.0f : 0.5f);
    }
    Label("Diamonds", canvas, topRight, topRight, {-160, -30}, {260, 60}, "<color=#8fe3ff>x</color> 25", 44);
    auto* pause = Img("PauseButton", canvas, topRight, topRight, {-20, -20}, {100, 100}, {1, 0.55f, 0.1f, 1});
    pause->gameObject().AddComponent<Button>();
    Text* hits = Label("HitText", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {600, 120},
                       "<color=yellow>3</color> HIT!", 96);
    hits->alignment = TextAnchor::MiddleCenter;
    return {fill, hits};
}

class HudRender : public rendertest::GlTest {};

TEST_F(HudRender, HudDrawsHalfAHealthBarAndAColouredWord) {
    Hud hud = MakeHud();
    // Layout uses the UI screen size while pixels are read from the render target. If the two
    // differed, the fixed sample positions below would miss the widgets.
    ASSERT_EQ(UiSystem::ScreenSize(), glm::ivec2(kWidth, kHeight));
    UiSystem::BuildDrawList();
    const rendertest::Pixels p = Render();

    // Health bar: reference x 170..530 at y 90..130 -> screen x 85..265, y 45..65; half is 175.
    EXPECT_TRUE(rendertest::IsGreenish(p.At(100, 55)));
    // The bar is 180 pixels wide from x 85, so half ends at 85 + 90 = 175. Samples at 170 and 180
    // bracket that edge with five pixels to spare.
    EXPECT_TRUE(rendertest::IsGreenish(p.At(170, 55)));
    EXPECT_FALSE(rendertest::IsGreenish(p.At(180, 55)));
    // Past the fill only the back shows, with a green of 0.15, well under the limit.
    EXPECT_LT(p.At(250, 55).g, 0.3f);

    // The hit text: the "3" is yellow, "HIT!" white, with dark outline pixels around them.
    const ::engine::ui::Rect box = hud.hits->rectTransform()->GetScreenRect();
    int yellow = 0, white = 0, dark = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x) {
            const glm::vec3 c = p.At(x, y);
            // Yellow and white differ only in blue, so that channel separates the number from the
            // word. Blended edge pixels may fall in none of the three groups.
            yellow += c.r > 0.85f && c.g > 0.85f && c.b < 0.3f ? 1 : 0;
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
            dark += c.r + c.g + c.b < 0.15f ? 1 : 0;
        }
    // These are lower bounds, because exact counts depend on glyph shapes and edge smoothing.
    EXPECT_GT(yellow, 40);
    EXPECT_GT(white, 80);
    EXPECT_GT(dark, 40);

    // Changing the fill redraws the bar at its new length.
    hud.healthFill->SetFillAmount(0.25f);
    // The draw list holds geometry from the earlier build, so it must be built again before
    // rendering. A quarter of 180 ends the bar at 85 + 45 = 130, between the samples at 125 and
    // 140.
    UiSystem::BuildDrawList();
    const rendertest::Pixels q = Render();
    EXPECT_TRUE(rendertest::IsGreenish(q.At(125, 55)));
    EXPECT_FALSE(rendertest::IsGreenish(q.At(140, 55)));
}

}  // namespace
