// The loading screen built from its real prefab, loading a small scene of the test's own whose
// background load is stretched to stand for a slow or a fast phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalVariables.h"
#include "game/menus/LoadingPlane.h"
#include "game/menus/LoadingScreenArt.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/Device.h"
#include "game/ads/AdManager.h"
#include "game/ads/FakeAdsSdk.h"
#include "support/EngineTest.h"

namespace {

using namespace game;
using ads_test::FakeAdsSdk;
using ads_test::FakeBanner;

// The listener gets its target through `user`, the pointer that was handed to SetListener, so the
// cast holds only while that pointer is a std::vector<std::string>*.
void CollectLine(const std::string& line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

// Time in these tests is counted in frames at 60 a second, both for the length of the stretched
// load and for the time a test lets pass. Start or StartAdManager sets the stage, Seconds moves it
// on, and the readers look at the plane, the active scene and the trace.
class LoadingPlaneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Close();
        GlobalVariables::Reset();
        engine::ui::UiSystem::SetScreenSize(1280, 720);
        engine::Time::timeScale = 1.0f;
        // The scene is empty because only the switch to it matters, but its name has to be
        // registered or the load could not start.
        engine::SceneManager::RegisterScene("LoadTarget", [](engine::Scene&) {});
        // The trace keeps a raw pointer to a member of this fixture, so the listener has to be
        // taken off before the fixture goes away.
        engine::Trace::SetListener(&CollectLine, &trace);
    }
    // Undoes what the tests change in static engine state, which would otherwise reach the next
    // test: the load length set by Start, the installed SDK, the device override and the globals.
    void TearDown() override {
        engine::Trace::SetListener(nullptr, nullptr);
        engine::SceneManager::backgroundLoadFrames = 3;
        engine::AdsSdk::Install(nullptr);
        engine::Device::Reset();
        GlobalVariables::Reset();
        EngineTest::TearDown();
    }

    /// Shows the screen as its callers do and starts loading `scene`, whose load takes `seconds`.
    LoadingPlane* Start(float loadSeconds, const std::string& scene = "LoadTarget") {
        // The cast cuts off the fraction, so 0.5 is added to round to the nearest frame: 1 s gives
        // 60 frames and 8 s gives 480.
        engine::SceneManager::backgroundLoadFrames = static_cast<int>(loadSeconds * 60.0f + 0.5f);
        engine::GameObject* root = engine::Instantiate("UIInterface/LoadingPlane", glm::vec3(0.0f));
        EXPECT_TRUE(root);
        root->SetActive(true);
        plane = root->GetComponent<LoadingPlane>();
        EXPECT_TRUE(plane);
        // Start runs no frames itself, so a test has to call Seconds or Frames before the routine
        // gets anywhere.
        plane->StartCoroutine(plane->LoadScene(scene));
        return plane;
    }
    /// An ad manager whose SDK is up and whose first banner has loaded when `bannerLoaded`
    /// (otherwise its banner load is still out). Returns the SDK's banner view.
    FakeBanner* StartAdManager(bool bannerLoaded) {
        auto sdk = std::make_unique<FakeAdsSdk>();
        // Install takes the ownership, so a plain pointer is kept to steer the fake afterwards. It
        // is good only while this SDK stays installed, which TearDown ends.
        FakeAdsSdk* fake = sdk.get();
        engine::AdsSdk::Install(std::move(sdk));
        engine::Device::Reset();
        engine::Device::SetNetworkOverride(true);
        EXPECT_TRUE(AdManager::Ensure());
        // The extra 0.1 s, 6 frames, makes sure the manager's start delay has run out before the
        // SDK reports that it is up.
        Seconds(AdManager::kStartDelay + 0.1f);
        fake->CompleteInitialization();
        if (bannerLoaded) fake->Answer("banner", true);
        EXPECT_EQ(AdManager::instance->IsBannerLoaded, bannerLoaded);
        return fake->banner.get();
    }
    // Rounds to whole frames like Start does, so 2.6 s becomes 156 frames.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // A missing text reads as an empty string, which fails the comparison instead of crashing the
    // test.
    std::string Reading() const { return plane->loadingValueTxt ? plane->loadingValueTxt->text : ""; }
    float BarWidth() const { return plane->loadingSliderImg->rectTransform()->sizeDelta.x; }
    std::string ActiveScene() const { return engine::SceneManager::GetActiveScene().name(); }
    // Counts lines that contain the piece, so a line holding it twice still counts once.
    int Count(const std::string& piece) const {
        int n = 0;
        for (const auto& l : trace) n += l.find(piece) != std::string::npos ? 1 : 0;
        return n;
    }

    // Null until Start has run, and the helpers above use it unchecked. After the switch to the
    // new scene the tests look only at the scene, the trace and the banner, no longer at the
    // plane.
    LoadingPlane* plane = nullptr;
    std::vector<std::string> trace;
};

// The expected numbers fit a reading that climbs to 90 % over the 5 s minimum: 2.5 s gives 0.5 x
// 0.9 = 45 %, and 4.8 s gives 0.96 x 0.9 = 86.4 %.
TEST_F(LoadingPlaneTest, AOneSecondLoadStillShowsTheScreenForFiveSecondsAndReads45AtHalfTime) {
    Start(1.0f);
    Seconds(0.1f + 2.5f);  // the routine's first wait, then half of the 5 s
    EXPECT_EQ(Reading(), "LOADING...   45%");
    // The text drops the fraction of a percent while the bar keeps it, so the width is given one
    // percent of slack, about 10 units of the full 1020.
    EXPECT_NEAR(BarWidth(), 1020.0f * 0.45f, 1020.0f * 0.01f);
    Seconds(2.3f);
    EXPECT_EQ(ActiveScene(), "Untitled") << "the load was ready long ago, but 5 s have not passed";
    // rfind with position 0 asks whether the text starts with the piece, so the tens digit is
    // fixed and the last digit is left open.
    EXPECT_EQ(Reading().rfind("LOADING...   8", 0), 0u) << Reading();
    // That makes 5.3 s in all, or 5.2 s after the first wait, just past the minimum.
    Seconds(0.4f);
    EXPECT_EQ(ActiveScene(), "LoadTarget");
    EXPECT_EQ(Count("\"event\":\"load\",\"scene\":\"LoadTarget\",\"op\":\"start\""), 1);
    EXPECT_EQ(Count("\"event\":\"load\",\"scene\":\"LoadTarget\",\"op\":\"activate\""), 1);
}

TEST_F(LoadingPlaneTest, ASlowLoadShowsItsRealProgressOnceFiveSecondsHavePassed) {
    Start(8.0f);
    // Three quarters of the load are done, and 0.75 x 0.9 = 0.675 is shown as 67 because the
    // fraction is dropped.
    Seconds(0.1f + 6.0f);
    // 6 s of an 8 s load, no longer scaled down by the minimum time.
    EXPECT_EQ(Reading(), "LOADING...   67%");
    // Now 8.6 s have run, enough for the first wait and the whole 8 s load.
    Seconds(2.5f);
    EXPECT_EQ(ActiveScene(), "LoadTarget");
}

TEST_F(LoadingPlaneTest, TheReadingIsTheWholePercentAndTheBarGrowsByWidth) {
    Start(1.0f);
    struct Case {
        float value;
        const char* text;
    };
    // 0.456 and 0.999 would read 46 and 100 if the percent were rounded. As a float 0.9 lies
    // slightly under its decimal value, so that case makes sure it does not slip to 89.
    const Case cases[] = {{0.456f, "LOADING...   45%"}, {0.0f, "LOADING...   0%"}, {0.999f, "LOADING...   99%"},
                          {0.9f, "LOADING...   90%"},   {1.0f, "LOADING...   100%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No frame runs between this call and the checks, so the loading routine cannot overwrite
        // the value in the meantime.
        plane->SetBulletPosition(c.value);
        EXPECT_EQ(Reading(), c.text);
        EXPECT_NEAR(BarWidth(), 1020.0f * c.value, 0.01f);
    }
}

TEST_F(LoadingPlaneTest, WithoutAnAdManagerTheBackgroundIsWhiteAndNoBannerIsAskedFor) {
    // The manager is a static instance, and one left from elsewhere would turn this into a
    // different case, so the test stops here if there is one.
    ASSERT_FALSE(AdManager::instance);
    Start(1.0f);
    Seconds(0.2f);
    ASSERT_TRUE(plane->loadingBgImg);
    EXPECT_EQ(plane->loadingBgImg->color, engine::Color(1, 1, 1, 1));
    Seconds(5.2f);
    EXPECT_EQ(ActiveScene(), "LoadTarget") << "the 5 s minimum still applies, and then the load goes on";
    EXPECT_EQ(Count("\"event\":\"ad\""), 0) << "no ad manager, no banner asked for";
}

TEST_F(LoadingPlaneTest, ALoadedBannerShowsOnBlackForTheWholeLoadAndIsHiddenBeforeTheSwitch) {
    // The banner has to be loaded before Start, since the background is already checked 0.2 s into
    // the loading.
    FakeBanner* banner = StartAdManager(true);
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->IsVisible()) << "a loaded banner is hidden until a screen shows it";
    Start(1.0f);
    Seconds(0.2f);
    EXPECT_EQ(plane->loadingBgImg->color, engine::Color(0, 0, 0, 1));
    EXPECT_TRUE(banner->IsVisible());
    auto* art = plane->GetComponent<LoadingScreenArt>();
    ASSERT_TRUE(art && art->bannerFrame);
    EXPECT_TRUE(art->bannerFrame->activeSelf()) << "the banner shows without its frame";
    // Together with the 0.2 s above this is 5.4 s, past the first wait and the 5 s minimum, so the
    // switch has happened.
    Seconds(5.2f);
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(ActiveScene(), "LoadTarget");
}

// The manager exists here but its banner request is unanswered, which shows that the black
// background depends on a loaded banner and not just on the manager.
TEST_F(LoadingPlaneTest, AnAdManagerWithoutABannerKeepsTheBackgroundWhite) {
    StartAdManager(false);
    Start(1.0f);
    Seconds(0.2f);
    EXPECT_EQ(plane->loadingBgImg->color, engine::Color(1, 1, 1, 1));
    auto* art = plane->GetComponent<LoadingScreenArt>();
    ASSERT_TRUE(art && art->bannerFrame);
    EXPECT_FALSE(art->bannerFrame->activeSelf()) << "an empty banner frame while the banner is still loading";
}

TEST_F(LoadingPlaneTest, ALoadThatCannotStartShowsFullAndStays) {
    Start(1.0f, "NoSuchScene");
    // Long enough for the routine's 0.1 s first wait to end and the failed start to show.
    Seconds(0.4f);
    EXPECT_EQ(Reading(), "LOADING...   100%");
    // Goes beyond the 5 s minimum, so a late switch would be noticed, and the trace must not hold
    // even a start line.
    Seconds(6.0f);
    EXPECT_EQ(ActiveScene(), "Untitled");
    EXPECT_EQ(Count("\"event\":\"load\""), 0);
}

TEST_F(LoadingPlaneTest, TheScreenNamesWhereTheLoadGoesAndCoversTheWholeScreen) {
    // Map and level are set before the screen is shown, as the heading and the picture are taken
    // from them.
    GlobalVariables::_mapId = 1;
    GlobalVariables::_level = 7;
    Start(1.0f, "Level");
    Frames(1);
    auto* heading = engine::GameObject::Find("LoadingPlane(Clone)/Heading");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->GetComponent<engine::ui::Text>()->text, "NEON ALLEY  -  LEVEL 7");
    auto* picture = engine::GameObject::Find("LoadingPlane(Clone)/MapPicture");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetComponent<engine::ui::Image>()->sprite, "MapPicture/1");
    auto* tip = engine::GameObject::Find("LoadingPlane(Clone)/Tip");
    ASSERT_TRUE(tip);
    // Only the prefix is checked, so the wording of the tip is free to change.
    EXPECT_EQ(tip->GetComponent<engine::ui::Text>()->text.rfind("TIP: ", 0), 0u);
    // Child 0 is the background, stretched over the screen and stopping every touch under it.
    auto* bg = plane->loadingBgImg.get();
    ASSERT_TRUE(bg);
    // Compares addresses, so it has to be the very same object and not just one of the same kind.
    EXPECT_EQ(&bg->gameObject(), &plane->transform().GetChild(0)->gameObject());
    EXPECT_TRUE(bg->raycastTarget);
    const auto r = bg->rectTransform()->GetScreenRect();
    // The size comes from the 1280 x 720 screen set in SetUp, with one pixel of slack.
    EXPECT_NEAR(r.width, 1280.0f, 1.0f);
    EXPECT_NEAR(r.height, 720.0f, 1.0f);
    auto* art = plane->GetComponent<LoadingScreenArt>();
    ASSERT_TRUE(art);
    engine::GameObject* frame = art->bannerFrame.get();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->activeSelf()) << "no ad manager, no banner frame";
}

}  // namespace
