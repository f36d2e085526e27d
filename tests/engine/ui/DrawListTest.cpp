/*
 * Builds small UI scenes and checks the resulting draw list: where vertices land, their colours
 * and texture coordinates, and how quads are joined into commands. Most tests create objects with
 * the UiTest helpers, set component fields and call Build, which regenerates the list and returns
 * it by reference, so results are read before the next Build. Expected positions assume a 1280 by
 * 720 canvas with y pointing down, where a centred element has its middle at (640, 360). Text
 * rules are also checked without a list, through Layout and StripRichText.
 */
#include <algorithm>
#include <set>

#include "UiTestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/UiDrawList.h"

using engine::Color;
using engine::GameObject;
using engine::ImageLibrary;
using engine::UiDrawList;
using namespace engine::ui;

namespace {

class DrawListTest : public UiTest {
protected:
    // Rebuilds the list on each call, so a change to a component shows only in a list built after
    // it.
    static UiDrawList& Build() {
        UiSystem::BuildDrawList();
        return UiDrawList::Current();
    }
    // An empty list gives the reversed range 1e9 to -1e9, so check that there are vertices before
    // trusting the result.
    static std::pair<float, float> XRange(const UiDrawList& list) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : list.vertices) {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        return {lo, hi};
    }
};

TEST_F(DrawListTest, FilledBarAtHalfCoversHalfItsWidth) {
    GameObject* canvas = MakeCanvas("HUD");
    // 400 wide and centred on x = 640, the full bar spans 440 to 840.
    Image* bar = MakeImage("HealthBar", canvas, {400, 20});
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.5f);
    const UiDrawList& list = Build();
    // One quad: four corners shared by two triangles. The unfilled half adds no geometry of its
    // own.
    ASSERT_EQ(list.vertices.size(), 4u);
    ASSERT_EQ(list.indices.size(), 6u);
    auto [lo, hi] = XRange(list);
    EXPECT_FLOAT_EQ(lo, 440.0f);
    EXPECT_FLOAT_EQ(hi, 640.0f);  // half of 440..840
    // The texture is cut with it: the right edge samples the middle of the sprite.
    for (const auto& v : list.vertices) EXPECT_FLOAT_EQ(v.u, v.x == 440.0f ? 0.0f : 0.5f);

    bar->fillOrigin = 1;  // from the right
    // Half of the bar measured from the other end: the right edge stays at 840 and the left one
    // moves to 640.
    std::tie(lo, hi) = XRange(Build());
    EXPECT_FLOAT_EQ(lo, 640.0f);
    EXPECT_FLOAT_EQ(hi, 840.0f);

    // An empty bar gives no quad at all, not one of zero width.
    bar->SetFillAmount(0.0f);
    EXPECT_TRUE(Build().vertices.empty());
    // The setter limits the amount, so 7 is stored as 1.
    bar->SetFillAmount(7.0f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
}

TEST_F(DrawListTest, RadialFillSweepsTheRightShare) {
    GameObject* canvas = MakeCanvas("HUD");
    Image* star = MakeImage("Star", canvas, {100, 100});
    star->type = ImageType::Filled;
    star->fillMethod = FillMethod::Radial360;
    star->fillOrigin = 2;  // top, clockwise: a quarter covers the top-right quadrant
    // Adds up triangle areas, each half the absolute cross product of two edges. The sign is
    // dropped, so winding does not matter, and triangles that overlap are counted twice and push
    // the sum too high.
    auto area = [](const UiDrawList& l) {
        double a = 0;
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            const auto& p = l.vertices[l.indices[i]];
            const auto& q = l.vertices[l.indices[i + 1]];
            const auto& r = l.vertices[l.indices[i + 2]];
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
        }
        return a;
    };
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f}) {  // whole eighths sweep whole triangles
        SCOPED_TRACE(amount);
        star->SetFillAmount(amount);
        // The full square is 100 x 100 = 10000, so an amount of 0.125 must cover 1250.
        EXPECT_NEAR(area(Build()), 10000.0 * amount, 1.0);
    }
    star->SetFillAmount(0.25f);
    for (const auto& v : Build().vertices) {
        // The area alone would not show which quarter was filled, so each vertex is checked for
        // its side. The small margin allows for rounding.
        EXPECT_GE(v.x, 640.0f - 1e-3f);  // right half
        EXPECT_LE(v.y, 360.0f + 1e-3f);  // top half (y down)
    }
}

TEST_F(DrawListTest, RichTextDrawsTheColouredWordAndNoTags) {
    GameObject* canvas = MakeCanvas("HUD");
    Text* text = MakeRect("Info", canvas, {600, 60})->gameObject().AddComponent<Text>();
    text->fontSize = 30;
    text->text = "Get <color=#ff0000>RED</color> <b>now</b>";
    const UiDrawList& list = Build();
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.commands[0].image, "UI/FontAtlas");
    EXPECT_TRUE(list.commands[0].alphaOnlyImage);
    ASSERT_EQ(list.vertices.size(), 9u * 4u);  // "Get", "RED", "now": nine glyphs, no tag characters
    // Red and green are enough to tell the two colours apart: the text's own and the one from the
    // tag. Bold must not add a third.
    std::set<std::pair<float, float>> colours;
    int red = 0;
    for (const auto& v : list.vertices) {
        colours.insert({v.r, v.g});
        red += v.r == 1.0f && v.g == 0.0f ? 1 : 0;
    }
    EXPECT_EQ(colours.size(), 2u);
    // Three letters of RED with four vertices each.
    EXPECT_EQ(red, 3 * 4);
    // The marked-up line lays out like the plain text it shows (bold aside).
    EXPECT_EQ(StripRichText(text->text), "Get RED now");
    Text* plain = MakeRect("Plain", canvas, {600, 60})->gameObject().AddComponent<Text>();
    plain->fontSize = 30;
    // Stops before the bold word, whose glyphs may have other widths. Both layouts therefore agree
    // on the first six glyphs, and only those are compared.
    plain->text = "Get RED ";
    const auto a = text->Layout({0, 0, 600, 60});
    const auto b = plain->Layout({0, 0, 600, 60});
    ASSERT_EQ(b.size(), 6u);
    for (size_t i = 0; i < b.size(); ++i) EXPECT_FLOAT_EQ(a[i].min.x, b[i].min.x);

    // A new colour or text shows in the next list (layouts are reused only while nothing changed).
    GameObject::Destroy(&plain->gameObject());
    // With the plain label gone, the next list holds the marked-up text alone: nine glyphs and the
    // new exclamation mark.
    Frames(1);
    text->color = {0, 1, 0, 1};
    text->text = "Get <color=#ff0000>RED</color> <b>now</b>!";
    const UiDrawList& again = Build();
    ASSERT_EQ(again.vertices.size(), 10u * 4u);
    // The first vertex belongs to the G of "Get", which carries the text's own colour and not the
    // tag's.
    EXPECT_EQ(again.vertices[0].g, 1.0f);
}

// A tag disappears only when its name and its value are both understood. Otherwise its characters
// stay in the text, while an opening tag that is never closed is still removed. Bytes outside
// ASCII pass through unchanged.
TEST_F(DrawListTest, MarkupThatIsNotATagIsDrawnAsText) {
    const struct {
        const char* source;
        const char* shown;
    } cases[] = {
        {"<size=40>BIG</size> small", "BIG small"},
        {"<color=yellow>3</color> HIT!", "3 HIT!"},
        {"a < b > c", "a < b > c"},
        {"<color=nocolour>x</color>", "<color=nocolour>x</color>"},  // a close without its open stays too
        {"<size=abc>x", "<size=abc>x"},
        {"unclosed <b>bold", "unclosed bold"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripRichText(c.source), c.shown) << c.source;
}

TEST_F(DrawListTest, TextWrapsAlignsAndFitsItsBox) {
    GameObject* canvas = MakeCanvas("HUD");
    Text* t = MakeRect("Label", canvas, {200, 200})->gameObject().AddComponent<Text>();
    t->fontSize = 20;
    t->text = "one two three four five six seven";
    const Rect box{0, 0, 200, 200};
    // Counts lines by the bottom edges of the glyphs, in steps of 5 units so that small
    // differences within a line merge: 20.4 and 21.9 both give 4. The sample text has no letters
    // that reach below the baseline.
    auto lines = [](const std::vector<TextGlyph>& g) {
        std::set<int> ys;
        for (const auto& x : g) ys.insert(static_cast<int>(std::round(x.max.y / 5)));
        return ys.size();
    };
    auto glyphs = t->Layout(box);
    // The exact number of lines depends on the font's widths; what matters is that the text
    // wrapped and no glyph passes the right edge.
    EXPECT_GE(lines(glyphs), 2u);
    for (const auto& g : glyphs) EXPECT_LE(g.max.x, 200.0f + 1e-3f);

    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    // The same text and box without wrapping stay on one line, however wide it gets.
    EXPECT_EQ(lines(t->Layout(box)), 1u);

    t->alignment = TextAnchor::MiddleCenter;
    t->text = "X";
    glyphs = t->Layout(box);
    ASSERT_EQ(glyphs.size(), 1u);
    // The middle of the ink is only near the middle of the box, because a glyph need not sit
    // centred in its advance width.
    EXPECT_NEAR((glyphs[0].min.x + glyphs[0].max.x) * 0.5f, 100.0f, 3.0f);

    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 8;
    t->resizeTextMaxSize = 300;
    t->text = "WIDE TEXT";
    // This font's baselines are one size apart, so a 30-high box takes size 30 at most...
    t->Layout({0, 0, 400, 30});
    // The size range is 8 to 300 and the width leaves room, so the height of 30 is what decides.
    EXPECT_EQ(t->resolvedFontSize(), 30);
    // ...and a narrow box the largest size whose line still fits its width.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->Layout({0, 0, 150, 200});
    const float widthPerSize = t->preferredWidth() / static_cast<float>(t->fontSize);
    EXPECT_EQ(t->resolvedFontSize(), static_cast<int>(150.0f / widthPerSize));
}

TEST_F(DrawListTest, CanvasesDrawBySortingOrderThenHierarchyWithGroupAlpha) {
    // The front canvas is created first, so creation order alone would give the wrong result.
    GameObject* front = MakeCanvas("Front", 10);
    GameObject* back = MakeCanvas("Back", -1);
    Image* a = MakeImage("A", front);
    a->color = {1, 0, 0, 1};
    Image* b = MakeImage("B", back);
    b->color = {0, 1, 0, 1};
    RectTransform* group = MakeRect("Group", back);
    auto* cg = group->gameObject().AddComponent<CanvasGroup>();
    cg->alpha = 0.5f;
    auto* inner = group->gameObject().AddComponent<CanvasGroup>();
    // Both groups sit on the same object and multiply: 0.5 x 0.5 = 0.25, and with the image's own
    // 0.8 the vertex alpha is 0.2.
    inner->alpha = 0.5f;
    Image* c = MakeImage("C", &group->gameObject());
    c->color = {0, 0, 1, 0.8f};

    const UiDrawList& list = Build();
    // Three images of four vertices each, in drawing order: 0 to 3 are B, 4 to 7 are C and 8 to 11
    // are A.
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].g, 1.0f);   // back canvas first: B
    EXPECT_EQ(list.vertices[4].b, 1.0f);   // then C under its groups
    EXPECT_FLOAT_EQ(list.vertices[4].a, 0.8f * 0.25f);
    EXPECT_EQ(list.vertices[8].r, 1.0f);   // front canvas last
    // Same image, no clip: one command covers all three.
    EXPECT_EQ(list.commands.size(), 1u);
    // Three quads of six indices.
    EXPECT_EQ(list.commands[0].indexCount, 18u);

    group->gameObject().SetActive(false);
    // An inactive group takes C out of the list and leaves A and B.
    EXPECT_EQ(Build().vertices.size(), 8u);
    group->gameObject().SetActive(true);
    cg->alpha = 0.0f;
    // A group alpha of 0 also drops the quad, instead of emitting it fully transparent.
    EXPECT_EQ(Build().vertices.size(), 8u);
}

TEST_F(DrawListTest, RectMaskGivesAScissorAndDropsHiddenChildren) {
    GameObject* canvas = MakeCanvas("HUD");
    // Centred on (640, 360), the 200 x 100 view has its top left corner at (540, 310), the scissor
    // origin expected below.
    RectTransform* view = MakeRect("View", canvas, {200, 100});
    view->gameObject().AddComponent<RectMask2D>();
    MakeImage("Inside", &view->gameObject(), {50, 50});
    // Shifted by 1000, this image spans 1615 to 1665, well past the mask's right edge at 740.
    MakeImage("Outside", &view->gameObject(), {50, 50}, {1000, 0});
    Image* after = MakeImage("After", canvas, {10, 10});
    const UiDrawList& list = Build();
    ASSERT_EQ(list.commands.size(), 2u);  // the clipped run, then the unclipped one
    EXPECT_EQ(list.vertices.size(), 8u);  // the child outside the mask is not drawn
    EXPECT_EQ(list.commands[0].clipX, 540);
    EXPECT_EQ(list.commands[0].clipY, 310);
    EXPECT_EQ(list.commands[0].clipW, 200);
    EXPECT_EQ(list.commands[0].clipH, 100);
    // A width of 0 marks a command without a clip. The change of clip is what splits the run, as
    // all the images here use the same texture.
    EXPECT_EQ(list.commands.back().clipW, 0);
    (void)after;
}

TEST_F(DrawListTest, GradientOutlineAndMaterialReachTheVertices) {
    GameObject* canvas = MakeCanvas("HUD");
    Image* img = MakeImage("Panel", canvas, {100, 100});
    auto* grad = img->gameObject().AddComponent<UIVerticalGradient>();
    grad->topColor = {1, 1, 0, 1};
    grad->bottomColor = {1, 0, 0, 1};
    img->material = "Grey";
    UiDrawList& list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.commands[0].material, "Grey");
    for (const auto& v : list.vertices) EXPECT_FLOAT_EQ(v.g, v.y < 360.0f ? 1.0f : 0.0f);  // top yellow, bottom red

    // 8-bit channels cut to whole numbers: halfway between 0 and 255 is 127.
    UiMesh mesh;
    // A quad from y = 0 to y = 2 and one more vertex at y = 1, exactly halfway. White to black
    // gives 127.5 there, which is cut to 127 and not rounded to 128.
    mesh.AddQuad({0, 0}, {1, 2}, {0, 0}, {1, 1}, Color::White());
    mesh.AddVertex({0, 1}, {0, 0}, Color::White());
    UIVerticalGradient::Apply(mesh, {1, 1, 1, 1}, {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(mesh.vertices.back().color.r, 127.0f / 255.0f);

    // A disabled gradient must leave the vertices alone, so the colours checked below come from
    // the image and the outline only.
    grad->SetEnabled(false);
    auto* outline = img->gameObject().AddComponent<Outline>();
    outline->effectDistance = {2, -2};
    list = Build();
    // Five quads: indices 0 to 15 are the copies, in black at half alpha, and 16 is the first
    // vertex of the image itself. The copies come first so that the image covers them.
    ASSERT_EQ(list.vertices.size(), 20u);  // four shadow copies under the original
    EXPECT_EQ(list.vertices[0].r, 0.0f);
    EXPECT_FLOAT_EQ(list.vertices[0].a, 0.5f);
    EXPECT_EQ(list.vertices[16].r, 1.0f);
    (void)outline;
}

TEST_F(DrawListTest, SlicedImageKeepsItsBorders) {
    auto sprite = ImageLibrary::Get("UI/TestPanel");
    // Fills the library's entry by hand, so no image file is needed: 32 x 32 pixels of four bytes,
    // all opaque white.
    sprite->width = 32;
    sprite->height = 32;
    sprite->rgba.assign(32 * 32 * 4, 255);
    GameObject* canvas = MakeCanvas("HUD");
    Image* img = MakeImage("Panel", canvas, {300, 100});
    img->sprite = "UI/TestPanel";
    img->type = ImageType::Sliced;
    img->sliceBorder = {8, 8, 8, 8};
    const UiDrawList& list = Build();
    // The borders cut the image into a grid of three by three, one quad per cell.
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    EXPECT_EQ(list.commands[0].image, "UI/TestPanel");
    std::set<float> xs;
    for (const auto& v : list.vertices) xs.insert(v.x);
    // 300 wide around 640 gives 490 to 790. The borders keep their 8 units at each end, so the
    // inner cuts fall at 498 and 782 and only the middle column stretches.
    EXPECT_EQ(xs, (std::set<float>{490, 498, 782, 790}));

    img->sprite = "UI/NoSuchSprite";  // unknown: flat colour, logged once
    EXPECT_EQ(Build().commands[0].image, "");
}

}  // namespace

namespace {

TEST_F(DrawListTest, AMissingImageIsReportedOnceAScene) {
    engine::SceneManager::RegisterScene("NextStreet", nullptr);
    // One capture covers both scenes, so the second count includes the first message.
    engine::LogCapture log;
    MakeImage("Poster", MakeCanvas("HUD"), {100, 100})->sprite = "NoSuchPoster";
    // Each Build meets the missing image again, yet only the first one in a scene may log it.
    for (int i = 0; i < 3; ++i) Build();
    EXPECT_EQ(log.Count("no image named 'NoSuchPoster'"), 1);
    // The next scene with the same fault says it again.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("NextStreet"));
    MakeImage("Poster", MakeCanvas("HUD"), {100, 100})->sprite = "NoSuchPoster";
    for (int i = 0; i < 3; ++i) Build();
    // One more message after three more builds: changing the scene makes the report due again,
    // once.
    EXPECT_EQ(log.Count("no image named 'NoSuchPoster'"), 2);
}

}  // namespace
