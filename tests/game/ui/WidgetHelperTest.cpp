// Click wiring, descendant lookup, screen-shape matching, the fader, the gradient and the
// self-timing components.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/DelayTimeHide.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/GameUtility.h"
#include "game/ui/UIAdaptation.h"
#include "game/ui/UIFader.h"
#include "game/ui/UIGradient.h"
#include "support/EngineTest.h"

using engine::GameObject;
using namespace game;

namespace {

// Time in these tests is counted in frames: the checks bracket each deadline with one just before
// it and one just after, so a timer that fires early or late fails.
class WidgetHelperTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Each test starts from a 1280x720 screen, whatever size the one before left; the fader's
        // raycast at (640, 360) relies on this being the centre.
        engine::ui::UiSystem::SetScreenSize(1280, 720);
    }
    static GameObject* Child(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    }
    // The object's name is the root of the click paths such as "Canvas/Next", so renaming it
    // breaks those lookups.
    static GameObject* Canvas() {
        GameObject* c = GameObject::Create("Canvas");
        c->AddComponent<engine::ui::RectTransform>();
        c->AddComponent<engine::ui::Canvas>();
        c->AddComponent<engine::ui::CanvasScaler>();
        return c;
    }
    // Counts 60 frames to the second. Adding a half before the cast rounds to the nearest frame,
    // so a product that falls a hair under a whole number does not lose one: 2.4 s gives 144
    // frames.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

// The order matters: the grandchild is looked up while it is the only match, and the direct child
// of the same name is added afterwards to show that it takes over.
TEST_F(WidgetHelperTest, FindDeepChildPrefersADirectChildAndFindsAGrandchild) {
    GameObject* root = GameObject::Create("MapItem");
    GameObject* frame = Child("Frame", root);
    GameObject* deepMap = Child("Image_Map", Child("Inner", frame));
    deepMap->AddComponent<engine::ui::RectTransform>();
    deepMap->AddComponent<engine::ui::Image>();
    EXPECT_EQ(GameUtility::FindDeepChild(root, "Image_Map"), deepMap);
    EXPECT_EQ(GameUtility::FindDeepChild<engine::ui::Image>(root, "Image_Map"), deepMap->GetComponent<engine::ui::Image>());
    GameObject* direct = Child("Image_Map", root);
    EXPECT_EQ(GameUtility::FindDeepChild(root, "Image_Map"), direct) << "a direct child wins over a deeper one";
    // A name with slashes is followed as a path; the expected object is Inner, the parent of the
    // deeper map.
    EXPECT_EQ(GameUtility::FindDeepChild(root, "Frame/Inner"), &deepMap->transform().parent()->gameObject());
    EXPECT_EQ(GameUtility::FindDeepChild(root, "Missing"), nullptr);
    // Frame exists but carries no Image, so the typed lookup gives null rather than the object's
    // name being enough.
    EXPECT_EQ(GameUtility::FindDeepChild<engine::ui::Image>(root, "Frame"), nullptr);
}

TEST_F(WidgetHelperTest, ScalerMatchesWidthUpTo16By9AndHeightBeyond) {
    // 1280x720 and 1920x1080 are exactly 16:9 and still expect 0; 1560x720 is about 2.17 to 1,
    // past that limit, and expects 1.
    struct Case { int w, h; float match; } cases[] = {{1024, 768, 0.0f}, {1280, 720, 0.0f}, {1920, 1080, 0.0f},
                                                      {1560, 720, 1.0f}, {2340, 1080, 1.0f}};
    for (const Case& c : cases) {
        engine::ui::UiSystem::SetScreenSize(c.w, c.h);
        GameObject* canvas = Canvas();
        auto* scaler = canvas->GetComponent<engine::ui::CanvasScaler>();
        // Starts at a value that is neither expected result, so a pass shows that UIAdaptation
        // wrote the match itself.
        scaler->matchWidthOrHeight = 0.5f;
        canvas->AddComponent<UIAdaptation>();
        Frames(1);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
        EXPECT_EQ(UIAdaptation::defaultManager.get(), canvas->GetComponent<UIAdaptation>());
        // Each canvas is gone before the next is made, so defaultManager is checked against this
        // round's component and reads empty after the last.
        GameObject::Destroy(canvas);
        Frames(1);
    }
    EXPECT_FALSE(UIAdaptation::defaultManager);
}

TEST_F(WidgetHelperTest, DelayTimeHideHidesTwoAndAHalfSecondsAfterEachShowing) {
    GameObject* tip = GameObject::Create("Tip");
    tip->AddComponent<DelayTimeHide>();
    // The second round shows the tip again after it has hidden itself, which proves the wait
    // restarts on each showing. The checks fall at 2.4 s and 2.6 s.
    for (int showing = 0; showing < 2; ++showing) {
        tip->SetActive(true);
        Seconds(2.4f);
        EXPECT_TRUE(tip->activeSelf()) << "showing " << showing;
        Seconds(0.2f);
        EXPECT_FALSE(tip->activeSelf()) << "showing " << showing;
    }
}

TEST_F(WidgetHelperTest, DeactivateMeIsCancelledByAnEarlierDeactivation) {
    GameObject* fx = GameObject::Create("Effect");
    fx->AddComponent<DeactivateMe>()->LifeTime = 1.0f;
    Seconds(0.5f);
    fx->SetActive(false);
    fx->SetActive(true);
    // Now 1.3 s after the start but only 0.8 s after the second showing: a surviving first
    // schedule would have hidden the object at 1.0 s. The next 0.3 s takes the new one past its
    // own end.
    Seconds(0.8f);
    EXPECT_TRUE(fx->activeSelf()) << "the first schedule must have been cancelled";
    Seconds(0.3f);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(WidgetHelperTest, DestroyItemDelayTimeDestroysAfterThreeSeconds) {
    // The Ref reads as empty once its object is destroyed, so it can be tested afterwards where a
    // raw pointer would dangle.
    engine::Ref<GameObject> fx = GameObject::Create("UpgradeEffect");
    fx->AddComponent<DestroyItemDelayTime>();
    Seconds(2.9f);
    EXPECT_TRUE(fx);
    Seconds(0.2f);
    EXPECT_FALSE(fx);
}

TEST_F(WidgetHelperTest, FadeInEndsTransparentAndInactiveFadeOutEndsOpaqueAndActive) {
    GameObject* canvas = Canvas();
    GameObject* faderObj = Child("Fader", canvas);
    faderObj->AddComponent<engine::ui::RectTransform>()->StretchToParent();
    auto* image = faderObj->AddComponent<engine::ui::Image>();
    auto* fader = faderObj->AddComponent<UIFader>();
    fader->img = image;
    // Lasts 1 s after a 0.3 s delay. The checks fall at 0.25 s (still waiting), 0.85 s (0.55 s
    // into the fade, so about half clear) and 1.45 s (past the end at 1.3 s).
    fader->Fade(UIFader::FADE::FadeIn, 1.0f, 0.3f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "waits its start delay";
    Seconds(0.6f);
    EXPECT_GT(image->color.a, 0.2f);
    EXPECT_LT(image->color.a, 0.8f);
    Seconds(0.6f);
    EXPECT_FALSE(faderObj->activeSelf());
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(engine::ui::UiSystem::Raycast({640, 360}), nullptr) << "an inactive fader catches no touches";

    // The fade in left the object inactive, so this call has to switch it back on before it can
    // run.
    fader->Fade(UIFader::FADE::FadeOut, 0.5f, 0.5f);
    Seconds(1.1f);
    EXPECT_TRUE(faderObj->activeSelf());
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);

    UIFader bare;  // no image: nothing to do
    bare.Fade(UIFader::FADE::FadeIn, 1.0f, 0.0f);
}

TEST_F(WidgetHelperTest, ClickWiringPassesTheValuesBoundAtWiringTime) {
    GameObject* canvas = Canvas();
    auto make = [&](const char* name, float x) {
        GameObject* b = Child(name, canvas);
        b->AddComponent<engine::ui::RectTransform>()->anchoredPosition = {x, 0};
        b->AddComponent<engine::ui::Image>();
        return b->AddComponent<engine::ui::Button>();
    };
    auto* next = make("Next", 200);
    auto* prev = make("Prev", -200);
    auto* plain = make("Plain", 0);
    std::vector<int> steps;
    std::vector<std::string> pairs;
    int plainClicks = 0;
    EventTriggerListener::OnClickAddListener<int>(next, [&](int s) { steps.push_back(s); }, +1);
    EventTriggerListener::OnClickAddListener<int>(prev, [&](int s) { steps.push_back(s); }, -1);
    EventTriggerListener::OnClickAddListener<int, std::string>(plain, [&](int a, std::string b) { pairs.push_back(std::to_string(a) + b); }, 3, "x");
    // A second listener on the same button: one click must fire both, so wiring adds to what is
    // there and does not replace it.
    EventTriggerListener::OnClickAddListener(plain, [&] { ++plainClicks; }, true);
    EventTriggerListener::OnClickAddListener(nullptr, [&] { ++plainClicks; }, true);  // missing button: nothing
    EventTriggerListener::OnToggleValueChangedListener(nullptr, [](bool) {}, true);
    EXPECT_TRUE(engine::ui::EventSystem::Click("Canvas/Next"));
    EXPECT_TRUE(engine::ui::EventSystem::Click("Canvas/Prev"));
    EXPECT_TRUE(engine::ui::EventSystem::Click("Canvas/Plain"));
    EXPECT_EQ(steps, (std::vector<int>{1, -1}));
    EXPECT_EQ(pairs, (std::vector<std::string>{"3x"}));
    EXPECT_EQ(plainClicks, 1);

    // Pointer callbacks of the per-object listener get the object and its pos.
    EventTriggerListener* l = EventTriggerListener::Get(&plain->gameObject());
    // Asking again returns the same listener, so the pos and callback set through one pointer hold
    // for later callers.
    EXPECT_EQ(EventTriggerListener::Get(&plain->gameObject()), l);
    l->pos = 7;
    GameObject* clicked = nullptr;
    int clickedPos = 0;
    l->onClick = [&](GameObject* o, int p) { clicked = o, clickedPos = p; };
    // Clicks Plain a second time, which is why its counts are checked before this point.
    engine::ui::EventSystem::Click("Canvas/Plain");
    EXPECT_EQ(clicked, &plain->gameObject());
    EXPECT_EQ(clickedPos, 7);
}

TEST_F(WidgetHelperTest, GradientColoursTheTopAndBottomOfAGraphic) {
    GameObject* canvas = Canvas();
    GameObject* t = Child("Text", canvas);
    t->AddComponent<engine::ui::RectTransform>()->sizeDelta = {100, 40};
    auto* image = t->AddComponent<engine::ui::Image>();
    auto* g = t->AddComponent<UIGradient>();
    g->topColor = engine::Color(1, 1, 0, 1);
    g->bottomColor = engine::Color(1, 0, 0, 1);
    engine::ui::UiMesh mesh;
    // Builds the mesh directly, with no frame drawn, to read the vertex colours after the gradient
    // has been applied.
    image->BuildMesh(mesh, image->rectTransform()->rect());
    ASSERT_FALSE(mesh.vertices.empty());
    for (const auto& v : mesh.vertices) {
        // The rectangle is centred on its origin, so the sign of y tells top from bottom. Only
        // green differs between the two colours; red stays at 1 throughout.
        const bool top = v.position.y > 0.0f;
        EXPECT_NEAR(v.color.g, top ? 1.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(v.color.r, 1.0f, 1e-3f);
    }
}

}  // namespace
