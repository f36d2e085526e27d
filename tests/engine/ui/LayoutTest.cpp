/*
 * Checks how anchors, pivots, transforms and canvas scaling turn into screen rectangles, and how
 * points convert between screen, local and world space. Tests build a few rectangles under a
 * canvas and compare the computed numbers with values worked out by hand. Layout space has y
 * growing upwards from the parent, while screen space has y growing downwards from the top left,
 * so vertical offsets change sign between them. Rectangle queries are often made without building
 * a draw list first, so they have to reflect the current fields.
 */
#include <glm/gtc/quaternion.hpp>

#include "UiTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct LayoutCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Aggregate initialisation in the table depends on the order of these fields.
    Rect screen;  // expected screen rectangle (top-left origin), parent 400 x 200 at the screen centre
};

class LayoutTest : public UiTest {};

// For the bottom-left case the parent's corner is at screen (440, 460). The offset (10, 20) moves
// the pivot to (450, 440), and a height of 50 upwards puts the top at 390. With stretched anchors
// the size is the anchor span plus the size delta: 400 - 20 = 380 by 200 - 40 = 160.
TEST_F(LayoutTest, AnchorsAndPivotsPlaceTheRectangleInItsParent) {
    // The parent covers x 440..840, y 260..460 on the 1280 x 720 screen.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"bottom-left corner, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {450, 390, 100, 50}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {735, 265, 100, 50}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {450, 280, 380, 160}},
        {"stretched horizontally at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {440, 260, 400, 30}},
        {"pivot right moves left", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {100, 50}, {540, 335, 100, 50}},
    };
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* parent = MakeRect("Parent", canvas, {400, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case adds another child to the same parent; siblings do not affect one another, so
        // none is removed.
        RectTransform* rt = MakeRect(c.what, &parent->gameObject());
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        const Rect r = rt->GetScreenRect();
        EXPECT_NEAR(r.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(r.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(r.width, c.screen.width, 1e-3f);
        EXPECT_NEAR(r.height, c.screen.height, 1e-3f);
    }
}

TEST_F(LayoutTest, CornersFollowScaleAndRotationOfTheTransform) {
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("Box", canvas, {100, 50});
    // Scaling works about the pivot, here the centre, so the box grows evenly to 200 x 100 and
    // covers x 540..740 and y 310..410.
    rt->transform().SetLocalScale({2, 2, 1});
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    // Bottom left, top left, top right, bottom right; screen y grows downwards.
    EXPECT_NEAR(c[0].x, 540, 1e-3f);
    EXPECT_NEAR(c[0].y, 410, 1e-3f);
    EXPECT_NEAR(c[2].x, 740, 1e-3f);
    EXPECT_NEAR(c[2].y, 310, 1e-3f);

    rt->transform().SetLocalScale({1, 1, 1});
    rt->transform().SetLocalEulerAngles({0, 0, 90});  // a quarter turn: 100 x 50 stands upright
    // For a rotated box this is the upright rectangle around its corners, so a quarter turn swaps
    // width and height.
    const Rect r = rt->GetScreenRect();
    EXPECT_NEAR(r.width, 50, 1e-3f);
    EXPECT_NEAR(r.height, 100, 1e-3f);
}

TEST_F(LayoutTest, MovingTheTransformMovesTheElementAndSurvivesLayout) {
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* bar = MakeRect("Bar", canvas, {400, 20});
    RectTransform* marker = MakeRect("Marker", &bar->gameObject(), {10, 10});
    UiSystem::BuildDrawList();  // first layout writes the laid-out position to the Transform
    EXPECT_EQ(marker->transform().localPosition(), glm::vec3(0, 0, 0));

    // Writes to the transform directly, bypassing the anchored position. The screen rectangle must
    // follow at once, before the next layout.
    marker->transform().SetLocalPosition({209, 13, 0});
    EXPECT_NEAR(marker->GetScreenRect().center().x, 640 + 209, 1e-3f);
    // The layout has to adopt the moved position rather than overwrite it with the old anchored
    // one.
    UiSystem::BuildDrawList();
    EXPECT_EQ(marker->GetAnchoredPosition(), glm::vec2(209, 13));
    EXPECT_EQ(marker->transform().localPosition(), glm::vec3(209, 13, 0));
    EXPECT_NEAR(marker->GetScreenRect().center().y, 360 - 13, 1e-3f);

    // The opposite direction: a new anchored position wins and is written to the transform by the
    // next layout.
    marker->SetAnchoredPosition({-50, 0});
    UiSystem::BuildDrawList();
    EXPECT_EQ(marker->transform().localPosition(), glm::vec3(-50, 0, 0));
}

struct ScalerCase {
    const char* screen;
    int width, height;
    float match;
    float scale;
    // A zero width means the size is not checked for that case.
    glm::vec2 canvasSize;
};

// Matching width gives 1024 / 1280 = 0.8 and matching height 768 / 720 = 1.0667. Halfway is their
// geometric mean, about 0.924, not the plain average 0.933. The canvas size is the screen size
// divided by the scale, so 1024 / 0.8 = 1280.
TEST_F(LayoutTest, ScalerMatchesWidthOrHeightOnCommonScreens) {
    // The game matches width up to 16:9 and height beyond; both are shown for each shape.
    const ScalerCase cases[] = {
        {"4:3 matching width", 1024, 768, 0.0f, 0.8f, {1280, 960}},
        {"4:3 matching height", 1024, 768, 1.0f, 768.0f / 720.0f, {960, 720}},
        {"16:9 matching width", 1920, 1080, 0.0f, 1.5f, {1280, 720}},
        {"16:9 matching height", 1920, 1080, 1.0f, 1.5f, {1280, 720}},
        {"19.5:9 matching width", 2340, 1080, 0.0f, 2340.0f / 1280.0f, {1280, 590.77f}},
        {"19.5:9 matching height", 2340, 1080, 1.0f, 1.5f, {1560, 720}},
        {"4:3 halfway (log average)", 1024, 768, 0.5f, std::sqrt(0.8f * 768.0f / 720.0f), {0, 0}},
    };
    GameObject* canvasObject = MakeCanvas("Canvas");
    auto* canvas = canvasObject->GetComponent<Canvas>();
    auto* scaler = canvasObject->GetComponent<CanvasScaler>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // The same canvas is reused, so its scale must follow each change of screen size and match
        // value.
        UiSystem::SetScreenSize(c.width, c.height);
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        if (c.canvasSize.x > 0) {
            EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.01f);
            EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.01f);
        }
    }
}

TEST_F(LayoutTest, StretchedPanelCoversTheWholeScreenOnAnyShape) {
    GameObject* canvas = MakeCanvas("Canvas");
    canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
    RectTransform* panel = MakeRect("Panel", canvas);
    panel->StretchToParent();
    // Resized after stretching, so the panel has to follow the screen. The canvas is 1560 x 720
    // units at scale 1.5, which comes back to 2340 x 1080 pixels.
    UiSystem::SetScreenSize(2340, 1080);
    const Rect r = panel->GetScreenRect();
    EXPECT_NEAR(r.x, 0, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.width, 2340, 1e-2f);
    EXPECT_NEAR(r.height, 1080, 1e-2f);
}

TEST_F(LayoutTest, ScreenPointsMapToLocalPointsAndBack) {
    UiSystem::SetScreenSize(1920, 1080);  // scale 1.5
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("Box", canvas, {200, 100}, {100, 50});
    glm::vec2 local;
    // The box's pivot sits at canvas (100, 50) from the centre: screen (960 + 150, 540 - 75).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {1110, 465}, nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    // Fifteen pixels right and thirty up, divided by the scale 1.5, give local (10, 20); the
    // upward move is negative on screen but positive locally.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {1110 + 15, 465 - 30}, nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 20, 1e-3f);
    // Half the width is 100 units or 150 pixels, so 149 from the centre is inside and 151 is
    // outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {1110 + 149, 465}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {1110 + 151, 465}));
}

TEST_F(LayoutTest, WorldPointsProjectThroughTheCamera) {
    GameObject* camObject = GameObject::Create("Camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 90.0f;
    // The camera looks along +z, so from z -10 the world origin lies ten units straight ahead. The
    // returned z is that distance.
    camObject->transform().SetPosition({0, 0, -10});
    // Straight ahead is the screen centre; with a 90 degree view, a point as far up as it is
    // ahead sits on the top edge, and +x is to the right.
    glm::vec3 s = RectTransformUtility::WorldToScreenPoint(cam, {0, 0, 0});
    EXPECT_NEAR(s.x, 640, 1e-3f);
    EXPECT_NEAR(s.y, 360, 1e-3f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
    s = RectTransformUtility::WorldToScreenPoint(cam, {0, 10, 0});
    EXPECT_NEAR(s.y, 0, 1e-3f);
    s = RectTransformUtility::WorldToScreenPoint(cam, {5, 0, 0});
    EXPECT_GT(s.x, 640);
    // This point is ten units behind the camera. Only the negative z tells it apart from a visible
    // one, so callers must check it before using x and y.
    s = RectTransformUtility::WorldToScreenPoint(cam, {0, 0, -20});
    EXPECT_LT(s.z, 0);
}

}  // namespace
