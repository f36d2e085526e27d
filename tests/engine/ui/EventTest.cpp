/*
 * Exercises the UI event path from simulated pointer input to widget callbacks. Each test builds a
 * small canvas tree, sends touch or mouse positions in screen pixels (origin top left, centre at
 * 640, 360), steps frames and then compares what listeners recorded or how widgets moved. The hit
 * test comes first, deciding which object receives a press by sorting order, sibling order and
 * masks. Buttons, sliders, toggles, scroll views and triggers then react to it. Listeners write to
 * vectors owned by the fixture or the test body, so tests clear them between steps to judge each
 * step alone.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Trace.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/render/UiDrawList.h"

using engine::GameObject;
using namespace engine::ui;

namespace {

// Base fixture for the pointer tests. The slider and scroll fixtures derive from it to reuse the
// button and tap helpers.
class EventTest : public UiTest {
protected:
    /// A button with a hit image; counts its clicks into `clicks`.
    static Button* MakeButton(const std::string& name, GameObject* parent, std::vector<std::string>& clicks,
                              glm::vec2 size = {200, 100}, glm::vec2 pos = {0, 0}) {
        // The button needs a graphic on its own object, since the image is what the hit test
        // finds.
        Image* img = MakeImage(name, parent, size, pos);
        auto* b = img->gameObject().AddComponent<Button>();
        // The name is copied because the parameter may be gone when the click comes. The vector is
        // captured by reference, so it has to outlive the button's last click.
        b->AddListener([&clicks, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release fall within one frame, so a click must not depend on a frame passing
    // between them. The frame afterwards lets per-frame work catch up before the checks.
    static void Tap(float x, float y, int id = 0) {
        UiInput::PointerDown(id, x, y);
        UiInput::PointerUp(id, x, y);
        Frames(1);
    }
    std::vector<std::string> clicks;
};

TEST_F(EventTest, TopmostElementTakesTheClick) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    // Created first but sorted above: sorting order beats creation order.
    MakeButton("OnHigh", high, clicks);
    // Both buttons have the default size and position, so they overlap exactly at the screen
    // centre and only ordering can decide the winner.
    MakeButton("OnLow", low, clicks);
    Tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnHigh"}));

    // Within one canvas the later sibling draws on top and takes it.
    clicks.clear();
    // With the higher canvas disabled, only the two overlapping buttons of the low canvas compete
    // for the next tap.
    high->GetComponent<Canvas>()->SetEnabled(false);
    MakeButton("LowSecond", low, clicks);
    Tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"LowSecond"}));

    // A group that lets pointers through hands the click to what lies beneath.
    clicks.clear();
    GameObject* top = GameObject::Find("Low/LowSecond");
    ASSERT_NE(top, nullptr);
    top->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnLow"}));

    // A graphic that is no hit target neither: nothing beneath is pressed through a panel that is.
    clicks.clear();
    // The panel is the last sibling and covers the whole screen, so it receives the tap. It has no
    // click handler, yet the press is not passed on to the buttons behind it.
    Image* panel = MakeImage("Panel", low, {1280, 720});
    Tap(640, 360);
    EXPECT_TRUE(clicks.empty());
    panel->raycastTarget = false;
    Tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnLow"}));
    // The buttons span x 540..740 and y 310..410, so only the panel covers (5, 5). As it is no
    // longer a target, the hit test finds nothing.
    EXPECT_EQ(UiSystem::Raycast({5, 5}), nullptr);
}

TEST_F(EventTest, NestedCanvasWithItsOwnSortingRisesAboveOtherCanvases) {
    GameObject* hud = MakeCanvas("HUD", 0);
    GameObject* windows = MakeCanvas("Windows", 5);
    MakeButton("WindowButton", windows, clicks);
    // The loading screen lives in the HUD but must cover every window.
    RectTransform* loading = MakeRect("Loading", hud, {1280, 720});
    // The nested canvas starts without its own sorting, so at first it keeps the order 0 of its
    // parent and loses to the window canvas at 5.
    auto* own = loading->gameObject().AddComponent<Canvas>();
    MakeButton("LoadingBlocker", &loading->gameObject(), clicks, {1280, 720});
    Tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"WindowButton"}));  // without override it sorts with the HUD
    clicks.clear();
    // Both settings are needed: the flag makes the nested canvas sort by itself, and 10 places it
    // above the window canvas at 5.
    own->overrideSorting = true;
    own->sortingOrder = 10;
    Tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"LoadingBlocker"}));
    UiSystem::BuildDrawList();
    const auto& list = engine::UiDrawList::Current();
    // Two images of four vertices each. Index 4 starts the second quad, whose left edge is 0 for
    // the blocker but would be 540 for the window button.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(list.vertices[4].x, 0.0f);  // the full-screen blocker is drawn last
}

TEST_F(EventTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    GameObject* canvas = MakeCanvas("Canvas");
    // Left spans x 240..440 and Right 840..1040, so the press at 340 and the release at 940 each
    // land inside a different button.
    MakeButton("Left", canvas, clicks, {200, 100}, {-300, 0});
    MakeButton("Right", canvas, clicks, {200, 100}, {300, 0});
    UiInput::PointerDown(0, 340, 360);  // on Left
    UiInput::PointerUp(0, 940, 360);    // released on Right
    Frames(1);
    EXPECT_TRUE(clicks.empty());
    // A child text on the button passes its click up to the button.
    GameObject* left = GameObject::Find("Canvas/Left");
    // The text lies over the centre of the button and is hit first. It has no click handler, so
    // the click has to climb to the parent that has one.
    MakeRect("Label", left, {100, 40})->gameObject().AddComponent<Text>()->text = "Go";
    Tap(340, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Left"}));
}

TEST_F(EventTest, ClickByPathRunsTheButtonOnceAndTracesIt) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* window = &MakeRect("Window", canvas, {600, 400})->gameObject();
    Button* ok = MakeButton("OkButton", window, clicks);
    std::vector<std::string> traced;
    // The callback captures nothing and reaches the vector through the user pointer. That vector
    // is local to this test, so the listener must be removed before the test returns.
    engine::Trace::SetListener(
        [](const std::string& line, void* user) {
            const auto j = engine::Json::parse(line);
            // Other trace events may arrive as well; only button events count here.
            if (j["event"] == "button") static_cast<std::vector<std::string>*>(user)->push_back(j["path"]);
        },
        &traced);
    EXPECT_TRUE(EventSystem::Click("Canvas/Window/OkButton"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"OkButton"}));
    EXPECT_EQ(traced, (std::vector<std::string>{"Canvas/Window/OkButton"}));

    // Not interactable, disabled, under a non-interactable group, inactive or absent: nothing runs.
    const struct {
        const char* what;
        // Each spoil step blocks the button in one way and its mend step undoes exactly that, so
        // every case starts from a working button.
        std::function<void()> spoil, mend;
    } cases[] = {
        {"not interactable", [&] { ok->interactable = false; }, [&] { ok->interactable = true; }},
        {"disabled", [&] { ok->SetEnabled(false); }, [&] { ok->SetEnabled(true); }},
        {"group not interactable", [&] { window->AddComponent<CanvasGroup>()->interactable = false; },
         [&] { GameObject::Destroy(window->GetComponent<CanvasGroup>()); }},
        {"inactive", [&] { window->SetActive(false); }, [&] { window->SetActive(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        c.spoil();
        // The path call and the real tap are both tried, because a blocked button has to refuse
        // either route.
        EXPECT_FALSE(EventSystem::Click(ok->gameObject().Path()));
        Tap(640, 360);
        EXPECT_TRUE(clicks.empty());
        c.mend();
        // Lets the mended state, such as the removal of the group, settle before the next case
        // begins.
        Frames(1);
    }
    EXPECT_FALSE(EventSystem::Click("Canvas/Window/Missing"));
    clicks.clear();
    // The overload taking an object must work again here, which also shows that the last mend
    // restored the button.
    EXPECT_TRUE(EventSystem::Click(&ok->gameObject()));
    EXPECT_EQ(clicks.size(), 1u);
    engine::Trace::SetListener(nullptr, nullptr);
}

TEST_F(EventTest, ButtonTintsWhilePressedAndWhenDisabled) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton("B", canvas, clicks);
    // Without a fade the tint reaches its target within one frame, so exact colour comparisons are
    // possible.
    b->colors.fadeDuration = 0.0f;
    Image* img = b->GetComponent<Image>();
    UiInput::PointerDown(0, 640, 360);
    Frames(1);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(img->tint, b->colors.pressedColor);
    UiInput::PointerUp(0, 640, 360);
    Frames(1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(img->tint, b->colors.normalColor);
    // No pointer is involved: the next frame alone has to notice the flag and change the tint.
    b->interactable = false;
    Frames(1);
    EXPECT_EQ(img->tint, b->colors.disabledColor);
}

// Adds a slider builder and records each value its listener receives, so tests can count
// notifications as well as check the final value.
class SliderTest : public EventTest {
protected:
    /// A 400-wide slider at the screen centre (x 440..840) with fill and handle.
    Slider* MakeSlider(GameObject* canvas) {
        RectTransform* root = MakeRect("Volume", canvas, {400, 40});
        RectTransform* fillArea = MakeRect("FillArea", &root->gameObject());
        fillArea->StretchToParent();
        RectTransform* fill = MakeRect("Fill", &fillArea->gameObject());
        fill->gameObject().AddComponent<Image>();
        // With no size of its own the fill is sized by its anchors alone, so moving anchorMax.x to
        // 0.25 makes it cover a quarter of the area.
        fill->sizeDelta = {0, 0};
        RectTransform* handleArea = MakeRect("HandleArea", &root->gameObject());
        handleArea->StretchToParent();
        RectTransform* handle = MakeRect("Handle", &handleArea->gameObject(), {20, 40});
        handle->gameObject().AddComponent<Image>();
        // The handle stretches vertically with its area and adds no extra height, while its width
        // stays 20.
        handle->anchorMin.y = 0;
        handle->anchorMax.y = 1;
        handle->sizeDelta.y = 0;
        // The root image makes the full 400 x 40 bar a hit target, including the stretch not
        // covered by fill or handle.
        root->gameObject().AddComponent<Image>();
        auto* s = root->gameObject().AddComponent<Slider>();
        s->fillRect = fill;
        s->handleRect = handle;
        s->AddListener([this](float v) { values.push_back(v); });
        return s;
    }
    std::vector<float> values;
};

TEST_F(SliderTest, PressAndDragSetTheValueAndMoveFillAndHandle) {
    GameObject* canvas = MakeCanvas("Canvas");
    Slider* s = MakeSlider(canvas);
    // The bar starts at x 440, so (540 - 440) / 400 gives 0.25.
    UiInput::PointerDown(0, 540, 360);  // a quarter along
    Frames(1);
    EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.25f, 1e-4f);
    UiInput::PointerMove(0, 740, 365);  // drags start at once on a slider
    Frames(1);
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(s->handleRect->GetScreenRect().center().x, 740.0f, 1e-2f);
    UiInput::PointerMove(0, 2000, 365);  // beyond the end: clamped
    UiInput::PointerUp(0, 2000, 365);
    Frames(1);
    EXPECT_EQ(s->value(), 1.0f);
    // The values 0.25, 0.75 and 1 make three calls. The release at the clamped end changes nothing
    // and adds none.
    EXPECT_EQ(values.size(), 3u);

    // Pressing the handle off-centre keeps it under the finger.
    values.clear();
    // At value 1 the handle's centre is at x 840 and it spans 830..850. Taking the press position
    // directly would give 395 / 400 = 0.9875, so the grab offset must be kept.
    UiInput::PointerDown(0, 835, 360);
    Frames(1);
    EXPECT_EQ(s->value(), 1.0f);
    EXPECT_TRUE(values.empty());
    UiInput::PointerUp(0, 835, 360);
    Frames(1);
}

TEST_F(SliderTest, WholeNumbersRoundAndListenersRunOnlyOnChange) {
    GameObject* canvas = MakeCanvas("Canvas");
    Slider* s = MakeSlider(canvas);
    s->minValue = 0;
    s->maxValue = 4;
    s->wholeNumbers = true;
    // Rounds to 2 before storing, so the later 2.2 rounds to the same value and is not reported.
    s->SetValue(2.4f);
    EXPECT_EQ(s->value(), 2.0f);
    s->SetValue(2.2f);  // still 2: no call
    UiInput::PointerDown(0, 440 + 400 * 0.7f, 360);  // 2.8 -> 3
    UiInput::PointerMove(0, 440 + 400 * 0.72f, 360);  // 2.88 -> 3: no call
    UiInput::PointerUp(0, 440 + 400 * 0.72f, 360);
    Frames(1);
    EXPECT_EQ(s->value(), 3.0f);
    EXPECT_EQ(values, (std::vector<float>{2.0f, 3.0f}));
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.75f, 1e-5f);
    // Below the minimum the value is clamped to 0, and this real change is reported. The silent
    // set to 4 that follows must therefore leave 0 as the last recorded value.
    s->SetValue(-3.0f);
    EXPECT_EQ(s->value(), 0.0f);
    s->SetValueWithoutNotify(4.0f);
    EXPECT_EQ(values.back(), 0.0f);

    s->interactable = false;  // a locked slider ignores the finger
    // A tap at the left end would set 0 if the slider reacted, so a value still at 4 proves it was
    // ignored.
    Tap(440, 360);
    EXPECT_EQ(s->value(), 4.0f);
}

// The toggle starts on, so the first flip turns it off. The tap lands on the check mark, a child,
// and has to reach the toggle on its parent.
TEST_F(EventTest, ToggleFlipsAndShowsItsCheckMark) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* bg = MakeImage("Vibration", canvas);
    Image* check = MakeImage("Check", &bg->gameObject(), {50, 50});
    auto* t = bg->gameObject().AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> seen;
    t->AddListener([&](bool on) { seen.push_back(on); });
    Tap(640, 360);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(check->toggleAlpha, 0.0f);
    EXPECT_TRUE(EventSystem::Click(&bg->gameObject()));
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

class ScrollTest : public EventTest {
protected:
    /// A 400 x 100 masked view (x 440..840) over 1000-wide content pinned to its left edge.
    ScrollRect* MakeScroll(GameObject* canvas) {
        RectTransform* view = MakeRect("Maps", canvas, {400, 100});
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask2D>();
        RectTransform* content = MakeRect("Content", &view->gameObject(), {1000, 100});
        // Anchoring and pivoting at the left edge makes the anchored x equal the scroll offset: 0
        // at the start and -(1000 - 400) = -600 at the end.
        content->anchorMin = content->anchorMax = {0, 0.5f};
        content->pivot = {0, 0.5f};
        auto* sr = view->gameObject().AddComponent<ScrollRect>();
        sr->content = content;
        return sr;
    }
};

TEST_F(ScrollTest, DragMovesContentAndCancelsTheButtonUnderTheFinger) {
    GameObject* canvas = MakeCanvas("Canvas");
    ScrollRect* sr = MakeScroll(canvas);
    // Placed inside the content so that it scrolls along, and so that its press competes with the
    // drag of the view.
    Button* map = MakeButton("Map1", &sr->content->gameObject(), clicks, {100, 100}, {150, 0});
    RectTransform* mapRect = map->GetComponent<RectTransform>();
    mapRect->anchorMin = mapRect->anchorMax = {0, 0.5f};  // centre 150 from the content's left: x 590
    EXPECT_EQ(UiSystem::Raycast({590, 360}), &map->gameObject());
    EXPECT_EQ(sr->horizontalNormalizedPosition(), 0.0f);
    UiInput::PointerDown(0, 590, 360);  // on the button
    UiInput::PointerMove(0, 540, 360);
    UiInput::PointerMove(0, 490, 360);  // 100 px to the left
    // The release is still over the button, which moved with the content, so only the drag can
    // have cancelled the click.
    UiInput::PointerUp(0, 490, 360);
    Frames(1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_NEAR(sr->content->GetAnchoredPosition().x, -100.0f, 1e-3f);
    EXPECT_NEAR(sr->horizontalNormalizedPosition(), 100.0f / 600.0f, 1e-4f);
    // A tap without moving still presses it, now at x 440..540; the part scrolled out of the
    // mask (left of 440) takes no taps.
    Tap(470, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Map1"}));
    // A quarter of the 600 range moves the content to -150 and the button's centre to 440. At x
    // 400 the button is masked away, while 445 is inside the view.
    sr->SetHorizontalNormalizedPosition(150.0f / 600.0f);  // the button at x 390..490
    EXPECT_EQ(UiSystem::Raycast({400, 360}), nullptr);
    EXPECT_EQ(UiSystem::Raycast({445, 360}), &map->gameObject());
}

TEST_F(ScrollTest, OverscrollSpringsBackAndNormalizedPositionSetsContent) {
    GameObject* canvas = MakeCanvas("Canvas");
    ScrollRect* sr = MakeScroll(canvas);
    UiInput::PointerDown(0, 500, 360);
    UiInput::PointerMove(0, 700, 360);  // drag right past the left end: rubber band
    Frames(1);
    const float stretched = sr->content->GetAnchoredPosition().x;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 200.0f);
    UiInput::PointerUp(0, 700, 360);
    // Gives the spring enough frames to settle; the check allows half a unit of remaining offset.
    Frames(90);
    EXPECT_NEAR(sr->content->GetAnchoredPosition().x, 0.0f, 0.5f);

    sr->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(sr->content->GetAnchoredPosition().x, -600.0f, 1e-3f);
    sr->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(sr->content->GetAnchoredPosition().x, -300.0f, 1e-3f);

    // A flick keeps gliding after release and slows down.
    UiInput::PointerDown(0, 700, 360);
    // One move per frame gives the view a speed to measure. Five steps of 15 end at x 625, where
    // the release follows, and the content starts at -300, well clear of both ends.
    for (int i = 1; i <= 5; ++i) {
        UiInput::PointerMove(0, 700.0f - 15.0f * static_cast<float>(i), 360);
        Frames(1);
    }
    UiInput::PointerUp(0, 625, 360);
    Frames(1);
    const float released = sr->content->GetAnchoredPosition().x;
    EXPECT_LT(sr->velocity.x, 0.0f);
    Frames(10);
    EXPECT_LT(sr->content->GetAnchoredPosition().x, released);
}

TEST_F(EventTest, EnterAndExitFollowThePointer) {
    GameObject* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("Hover", canvas);
    auto* trigger = img->gameObject().AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger->AddListener(EventTriggerType::PointerEnter, [&](PointerEventData&) { seen.push_back("enter"); });
    trigger->AddListener(EventTriggerType::PointerExit, [&](PointerEventData&) { seen.push_back("exit"); });
    trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) {
        seen.push_back("down " + std::to_string(static_cast<int>(e.position.x)));
    });
    UiInput::MouseMove(640, 360);
    Frames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1));
    // The id -1 stands for the mouse here as in the query above. The pointer is already over the
    // image, so moving to 650 must not report a second enter.
    UiInput::PointerDown(-1, 650, 360);
    UiInput::MouseMove(10, 10);
    Frames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(-1));
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down 650", "exit"}));
}

}  // namespace
