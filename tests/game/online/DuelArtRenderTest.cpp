// What the duel's pictures look like: the banner lettering drawn by code, and a display model
// filmed on its own stage for the interface while the main view never shows it (Mesa under a
// private Xvfb for the latter).
#include "engine/render/Image.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/online/DuelArt.h"
#include "game/online/RoleModelStage.h"

namespace {

using engine::GameObject;
using namespace game;

struct Counts {
    int clear = 0, red = 0, light = 0, total = 0;
};
Counts CountPixels(const engine::Image& img) {
    Counts c;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const int r = img.rgba[i], g = img.rgba[i + 1], b = img.rgba[i + 2], a = img.rgba[i + 3];
        ++c.total;
        if (a < 8) {
            ++c.clear;
            continue;
        }
        if (a > 200 && r > g + 80 && r > b + 80) ++c.red;
        if (a > 200 && r > 180 && g > 180 && b > 180) ++c.light;
    }
    return c;
}

TEST(DuelArt, TheBannerWordsAreLetteringOnAClearGround) {
    ASSERT_TRUE(MakeDuelArt("DuelArt/RoundWord"));
    ASSERT_TRUE(MakeDuelArt("DuelArt/Fight"));
    auto round = engine::ImageLibrary::Find("DuelArt/RoundWord");
    auto fight = engine::ImageLibrary::Find("DuelArt/Fight");
    ASSERT_TRUE(round && fight);
    const Counts r = CountPixels(*round), f = CountPixels(*fight);
    // Letters, not a box: much of the picture is clear, the corners are.
    EXPECT_GT(r.clear, r.total / 4);
    EXPECT_EQ(round->rgba[3], 0);
    EXPECT_GT(r.light, r.total / 40) << "the steel shines";
    EXPECT_LT(r.red, r.total / 200) << "ROUND is steel, not red";
    EXPECT_GT(f.red, f.total / 10) << "FIGHT! is red";
    EXPECT_GT(f.clear, f.total / 5);
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(MakeDuelArt("DuelArt/RoundDigit" + std::to_string(d)));
    EXPECT_FALSE(MakeDuelArt("DuelArt/RoundDigit0"));
    EXPECT_FALSE(MakeDuelArt("DuelArt/Elsewhere"));
}

class StageRender : public rendertest::GlTest {};

TEST_F(StageRender, AStageFilmsItsModelAndTheMainViewNeverShowsIt) {
    engine::ui::UiSystem::SetScreenSize(kWidth, kHeight);
    rendertest::MakeSideCamera();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::CanvasScaler>();
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetParent(&canvas->transform(), false);
    holder->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({200.0f, 260.0f});
    auto* image = holder->AddComponent<engine::ui::Image>();
    image->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto* stage = holder->AddComponent<RoleModelStage>();
    Frames(1);
    const rendertest::Pixels empty = Render();

    GameObject* model = engine::Instantiate("UIMatchingHero/StreetBrawler", glm::vec3(0.0f));
    ASSERT_TRUE(model);
    model->transform().SetParent(&holder->transform(), false);
    Frames(2);
    const rendertest::Pixels shown = Render();
    ASSERT_GT(stage->framesRendered(), 0);
    EXPECT_EQ(image->sprite, stage->imageName());
    auto picture = engine::ImageLibrary::Find(stage->imageName());
    ASSERT_TRUE(picture);
    EXPECT_GT(CountPixels(*picture).red, 200) << "the red jacket is in the picture";
    // The picture shows in the holder's box on screen.
    const engine::ui::Rect box = holder->GetComponent<engine::ui::RectTransform>()->GetScreenRect();
    int changed = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x)
            changed += glm::length(shown.At(x, y) - empty.At(x, y)) > 0.1f;
    EXPECT_GT(changed, static_cast<int>(box.width * box.height) / 2);

    // With the picture hidden the frame is the one without a model: the main camera never
    // draws the model or its stage, wherever the interface puts them.
    image->SetEnabled(false);
    Frames(1);
    const rendertest::Pixels hidden = Render();
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differ += glm::length(hidden.At(x, y) - empty.At(x, y)) > 0.02f;
    EXPECT_EQ(differ, 0);
}

}  // namespace
