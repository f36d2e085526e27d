// Window prefabs written in JSON, and clips that animate interface properties.
#include "UiTestSupport.h"
#include "engine/SourcePaths.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/render/UiDrawList.h"

using engine::GameObject;
using namespace engine::ui;

namespace {

// Every test here loads its resources from the test data folder. The base class is set up first
// and torn down last, so the root changes only while the engine test environment is in place.
class UiPrefabTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Resources::SetRoot(std::string(engine::kSourceDir) + "/tests/engine/ui/data");
    }
    void TearDown() override {
        // The cache is emptied along with the change of root, so that nothing loaded from the test
        // data is left in it for a later test.
        engine::Resources::ClearCache();
        engine::Resources::SetRoot(engine::kSourceResources);
        UiTest::TearDown();
    }
    // A missing prefab is recorded as a failure and gives null, so callers assert on the result
    // before they use it.
    static GameObject* Window() {
        auto prefab = engine::Resources::Load<engine::Prefab>("UI/TestWindow");
        EXPECT_TRUE(prefab);
        return prefab ? engine::Instantiate(*prefab) : nullptr;
    }
};

TEST_F(UiPrefabTest, WindowPrefabSetsEveryWidgetField) {
    GameObject* w = Window();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->GetComponent<Canvas>()->sortingOrder, 3);
    EXPECT_EQ(w->GetComponent<CanvasScaler>()->matchWidthOrHeight, 1.0f);
    auto* panel = w->transform().Find("Panel")->gameObject().GetComponent<Image>();
    EXPECT_EQ(panel->type, ImageType::Sliced);
    // The alpha is a hexadecimal byte scaled to the 0 to 1 range: 0xc0 is 192, and 192 / 255 is
    // about 0.753.
    EXPECT_FLOAT_EQ(panel->color.a, 0xc0 / 255.0f);
    auto* title = w->transform().Find("Panel/Title")->gameObject().GetComponent<Text>();
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(title->fontStyle, FontStyle::Bold);
    EXPECT_FALSE(title->raycastTarget);
    EXPECT_EQ(w->transform().Find("Panel/Bar")->gameObject().GetComponent<Image>()->fillAmount(), 0.25f);
    auto* slider = w->transform().Find("Panel/Volume")->gameObject().GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 3.0f);
    ASSERT_TRUE(slider->fillRect);
    EXPECT_EQ(slider->fillRect->gameObject().name, "Fill");
    EXPECT_NEAR(slider->fillRect->anchorMax.x, 0.3f, 1e-5f);  // laid out for its value on creation
    auto* ok = w->transform().Find("Panel/OkButton")->gameObject().GetComponent<Button>();
    EXPECT_EQ(ok->colors.pressedColor, engine::Color(0.5f, 0.5f, 0.5f, 1));

    int clicks = 0;
    ok->AddListener([&] { ++clicks; });
    // The path begins with the name of the instance, which carries "(Clone)" after the prefab's
    // own name.
    EXPECT_TRUE(EventSystem::Click("TestWindow(Clone)/Panel/OkButton"));
    EXPECT_EQ(clicks, 1);

    // The panel stretches over the whole screen less 20 units each side; the window's group
    // halves every alpha, and the title's outline puts dark copies under the orange letters.
    UiSystem::BuildDrawList();
    const auto& list = engine::UiDrawList::Current();
    ASSERT_FALSE(list.vertices.empty());
    EXPECT_FLOAT_EQ(list.vertices[0].x, 20.0f);
    // The panel's own alpha of about 0.753 times the group's 0.5 gives about 0.376.
    EXPECT_FLOAT_EQ(list.vertices[0].a, 0xc0 / 255.0f * 0.5f);
    bool orange = false, dark = false;
    // The whole list is searched, so the test does not depend on where the letters and their
    // outline fall in it. Red must be exactly full, while green, 165 / 255 or about 0.647, is
    // compared with a tolerance.
    for (const auto& v : list.vertices) {
        orange = orange || (v.r == 1.0f && std::abs(v.g - 0xa5 / 255.0f) < 1e-5f);
        dark = dark || (v.r == 0.0f && v.g == 0.0f && v.b == 0.0f);
    }
    EXPECT_TRUE(orange);
    EXPECT_TRUE(dark);
}

TEST_F(UiPrefabTest, ClipsAnimateGroupAlphaColourPositionAndFillWhilePaused) {
    GameObject* w = Window();
    ASSERT_TRUE(w);
    auto* animator = w->AddComponent<engine::Animator>();
    animator->SetController(engine::Resources::LoadOrThrow<engine::AnimatorController>("UI/PopWindow"));
    // With timeScale at zero, scaled time stands still and the clip would never leave its first
    // frame.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    engine::Time::timeScale = 0.0f;  // the pause window opens over a frozen game
    animator->Play("Open");
    Frames(16);  // the first frame starts the state, then 15 frames: a quarter second
    auto* panel = w->transform().Find("Panel")->gameObject().GetComponent<Image>();
    auto* rt = panel->rectTransform();
    // All the values checked here are read at one moment, so each curve has to be part of the same
    // clip and advance together with the others.
    EXPECT_NEAR(w->GetComponent<CanvasGroup>()->alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(panel->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(panel->color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(rt->GetAnchoredPosition().y, -100.0f, 0.1f);
    EXPECT_NEAR(w->transform().Find("Panel/Bar")->gameObject().GetComponent<Image>()->fillAmount(), 0.5f, 1e-3f);
    // These frames bring the total to 45 after the start, or three quarters of a second. By then
    // the alpha and the position have reached their end values and must hold them.
    Frames(30);
    EXPECT_FLOAT_EQ(w->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(rt->GetAnchoredPosition(), glm::vec2(0, 0));
}

}  // namespace
