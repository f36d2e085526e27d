// The matching screen: the search, the player's side, the opponent drawn from the heroes (never
// the coming-soon entry), the loading figures, the one hand-over to the duel, the label's dots
// and the side backgrounds on wide screens.
#include <set>

#include "engine/core/Trace.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/PlayerControl.h"
#include "game/menus/MainInterface.h"
#include "game/menus/MainUIManager.h"
#include "game/online/MatchingPlane.h"
#include "game/online/RoleModelStage.h"
#include "game/online/SearchingTips.h"
#include "support/EngineTest.h"

namespace {

using engine::GameObject;
using namespace game;

// Runs the matching panel from the search through the reveal and the loading figures to the start
// of the duel. The menu is a hand-built list of heroes, startDuel just notes the frame, and a
// trace listener collects the opponents' names. Tests that match call MenuWithHeroes, then Build,
// then InitMatching, directly or through MatchUntilReveal; the background test needs the panel
// alone. The callback, the listener, the two menu instances and GlobalVariables are static, so
// they are set up and cleared around each test.
class MatchingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GlobalVariables::Reset();
        engine::Trace::SetListener(&MatchingTest::Listen, this);
        MatchingPlane::startDuel = [this] { starts.push_back(engine::Time::frameCount); };
    }
    void TearDown() override {
        // The callback and the listener hold a pointer to this fixture, so both are dropped before
        // it is destroyed.
        MatchingPlane::startDuel = nullptr;
        engine::Trace::SetListener(nullptr, nullptr);
        // These would otherwise still point at this test's menu when the next test runs.
        MainUIManager::instance = nullptr;
        MainInterface::instance = nullptr;
        GlobalVariables::Reset();
        EngineTest::TearDown();
    }
    // Static because the listener is a plain function with a user pointer; SetUp passes the
    // fixture as that pointer and it is cast back here.
    static void Listen(const std::string& line, void* user) {
        auto j = engine::Json::parse(line);
        // Events without a name read as "" and are skipped like those of other kinds.
        if (j.value("event", "") == "match") static_cast<MatchingTest*>(user)->matches.push_back(j["opponent"]);
    }

    // The menu's hero list as the menu manager holds it: the five heroes and the placeholder,
    // each an instance named after its template; the player shows the second one.
    void MenuWithHeroes() {
        GameObject* menu = GameObject::Create("Menu");
        // Switched off before anything is attached, so the managers and heroes start out inactive
        // in the hierarchy and serve as data.
        menu->SetActive(false);
        manager = menu->AddComponent<MainUIManager>();
        MainUIManager::instance = manager;
        interface = menu->AddComponent<MainInterface>();
        MainInterface::instance = interface;
        const char* names[] = {"StreetBrawler", "Kickboxer", "Capoeira", "Wrestler", "StreetDancer", "ComingSoon"};
        // The id equals the place in the list, which lets the tests compare the opponent's id with
        // the index drawn. Entry 5 is the placeholder that must not be drawn.
        for (int id = 0; id < 6; ++id) {
            GameObject* hero = GameObject::Create(std::string(names[id]) + "(Clone)");
            hero->transform().SetParent(&menu->transform(), false);
            auto* pc = hero->AddComponent<PlayerControl>();
            pc->_id = id;
            pc->_name = id == 5 ? "Coming Soon" : std::string("Hero") + std::to_string(id);
            pc->_portrait = "Portrait/Hero" + std::to_string(id);
            manager->charactersList.emplace_back(hero);
        }
        // Entry 1 is the player's hero, hence "Hero1" and "Kickboxer(Clone)" in the checks of the
        // player's side.
        manager->_playerControl = manager->charactersList[1]->GetComponent<PlayerControl>();
    }

    // The panel under a root canvas that keeps the reference height (as wide screens do).
    MatchingPlane* Build(int width = 1280, int height = 720) {
        engine::ui::UiSystem::SetScreenSize(width, height);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        // A value of 1 scales by height alone, so a wider screen gives the canvas more width at
        // the same scale.
        canvas->AddComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight = 1.0f;
        GameObject* go = engine::Instantiate("UIInterface/MatchingPlane", glm::vec3(0.0f));
        // EXPECT and not ASSERT, because gtest's fatal checks cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(go);
        go->transform().SetParent(&canvas->transform(), false);
        Frames(1);
        go->SetActive(true);
        plane = go->GetComponent<MatchingPlane>();
        return plane;
    }

    // Starts a matching and runs until the opponent is revealed; returns the frame of the reveal.
    int MatchUntilReveal() {
        plane->InitMatching();
        // Clears the index left by an earlier matching, which the loop below would otherwise take
        // for a reveal on its first frame.
        plane->matchedHeroIndex = -1;
        // The longest search is 1 s of animation and 4 s of wait, so 6 s leaves one second to
        // spare.
        for (int i = 0; i < 60 * 6; ++i) {
            Frames(1);
            if (plane->matchedHeroIndex >= 0) return engine::Time::frameCount;
        }
        return -1;
    }

    MainUIManager* manager = nullptr;
    MainInterface* interface = nullptr;
    MatchingPlane* plane = nullptr;
    std::vector<int> starts;
    std::vector<std::string> matches;
};

TEST_F(MatchingTest, OpponentsComeFromTheFiveHeroesNeverTheComingSoonEntry) {
    MenuWithHeroes();
    Build();
    std::set<int> drawn;
    // Enough draws to see all five heroes: if they are equally likely, the chance that one is
    // missing after 40 is about 5 * 0.8^40, or 0.07 %.
    for (int i = 0; i < 40; ++i) {
        const int searchFrom = engine::Time::frameCount;
        const int revealed = MatchUntilReveal();
        ASSERT_GT(revealed, 0) << "no opponent after 6 s";
        EXPECT_TRUE(interface->isMatching) << "the back key must be ignored while matching";
        // The search animation (1 s) and then a wait of 1 to 4 s.
        const float wait = static_cast<float>(revealed - searchFrom) / 60.0f - 1.0f;
        // A reveal 180 frames after the start gives 3 - 1 = 2 s of wait. Two frames of slack at
        // either end allow for steps that finish on a frame boundary.
        EXPECT_GE(wait, 1.0f - 2.0f / 60.0f);
        EXPECT_LE(wait, 4.0f + 2.0f / 60.0f);
        const int k = plane->matchedHeroIndex;
        drawn.insert(k);
        // Cuts the 7 characters of "(Clone)": "Wrestler(Clone)" becomes "Wrestler", the template
        // name the duel is given.
        const std::string templateName = manager->charactersList[static_cast<size_t>(k)]->name.substr(
            0, manager->charactersList[static_cast<size_t>(k)]->name.size() - 7);
        EXPECT_EQ(GlobalVariables::matchingEnmeyInfo_Name, templateName);
        EXPECT_EQ(GlobalVariables::_enemyIdToPlayerId_OnlineMode, k);
        ASSERT_FALSE(matches.empty());
        EXPECT_EQ(matches.back(), templateName);
        EXPECT_EQ(plane->enemyNameTxt->text, "Hero" + std::to_string(k));
        EXPECT_EQ(plane->enemyHeadImg->sprite, "Portrait/Hero" + std::to_string(k));
    }
    // Comparing the whole set proves two things at once: all five heroes turn up and index 5 does
    // not.
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4}));
    // The player's side: the shown hero's picture, name and display model idling.
    EXPECT_TRUE(plane->selfUIMessage->activeSelf());
    EXPECT_EQ(plane->selfNameTxt->text, "Hero1");
    EXPECT_EQ(plane->selfHeadImg->sprite, "Portrait/Hero1");
    auto* stage = plane->selfRoleModelParent->GetComponent<RoleModelStage>();
    ASSERT_TRUE(stage && stage->CurrentModel());
    EXPECT_EQ(stage->CurrentModel()->name, "Kickboxer(Clone)");
    // Forty matchings have run on this panel, so models left behind would show up here as extra
    // children.
    EXPECT_EQ(plane->selfRoleModelParent->transform().childCount(), 1) << "the old models are destroyed";
    auto* anim = stage->CurrentModel()->GetComponentInChildren<engine::Animator>();
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "LoopIdle");
}

TEST_F(MatchingTest, TheFiguresClimbThroughTheirStepsAndTheDuelStartsOnce) {
    MenuWithHeroes();
    Build();
    // The steps and their times vary from run to run, so the limits are tried on several
    // matchings.
    for (int run = 0; run < 12; ++run) {
        starts.clear();
        const int revealed = MatchUntilReveal();
        ASSERT_GT(revealed, 0);
        // Both lists start with the text at the reveal and grow when the text changes, so they
        // hold the sequence of figures and not one entry per frame.
        std::vector<std::string> self{plane->selfLoadingPercentTxt->text}, enemy{plane->enemyLoadingPercentTxt->text};
        int selfFull = -1, enemyFull = -1;
        // Covers the latest full figure at 2.3 s and the 0.2 s it then stands, with half a second
        // left over.
        for (int i = 0; i < 60 * 3; ++i) {
            Frames(1);
            if (plane->selfLoadingPercentTxt->text != self.back()) self.push_back(plane->selfLoadingPercentTxt->text);
            if (plane->enemyLoadingPercentTxt->text != enemy.back()) enemy.push_back(plane->enemyLoadingPercentTxt->text);
            if (selfFull < 0 && self.back() == "100%") selfFull = engine::Time::frameCount;
            if (enemyFull < 0 && enemy.back() == "100%") enemyFull = engine::Time::frameCount;
        }
        ASSERT_GT(selfFull, 0);
        const float t = static_cast<float>(selfFull - revealed) / 60.0f;
        EXPECT_GE(t, 1.3f - 1.5f / 60.0f) << "run " << run;
        EXPECT_LE(t, 2.3f + 1.5f / 60.0f) << "run " << run;
        auto steps = [](const std::vector<std::string>& shown, const MatchingPlane::FigureSteps& s) {
            // Five entries: the opening 0%, three drawn steps and the closing 100%.
            ASSERT_EQ(shown.size(), 5u);
            EXPECT_EQ(shown.front(), "0%");
            for (int i = 0; i < 3; ++i) {
                // stoi stops at the percent sign, so "37%" reads as 37.
                const int v = std::stoi(shown[static_cast<size_t>(i + 1)]);
                EXPECT_GE(v, s.ranges[i][0]);
                EXPECT_LE(v, s.ranges[i][1]);
            }
            EXPECT_EQ(shown.back(), "100%");
        };
        steps(self, MatchingPlane::kSelfSteps);
        steps(enemy, MatchingPlane::kEnemySteps);
        // The load starts when the slower figure has stood at 100 % for its last 0.2 s.
        ASSERT_EQ(starts.size(), 1u);
        // The slower side decides: with one figure full at 2.0 s and the other at 2.3 s, the duel
        // starts at 2.5 s.
        EXPECT_NEAR(static_cast<float>(starts[0] - std::max(selfFull, enemyFull)) / 60.0f, 0.2f, 1.5f / 60.0f);
        EXPECT_TRUE(plane->isLoadingScenes);
        EXPECT_FALSE(plane->selfLoadingPercentTxt->gameObject().activeSelf()) << "the figures go once the load starts";
        // The panel has already handed over by itself, so this extra call must leave the count at
        // one.
        plane->LoadingSuccess();
        EXPECT_EQ(starts.size(), 1u) << "a second LoadingSuccess starts nothing";
    }
}

TEST_F(MatchingTest, TheSearchingLabelCyclesItsDots) {
    MenuWithHeroes();
    Build();
    auto* tips = plane->GetComponentInChildren<SearchingTips>();
    ASSERT_TRUE(tips);
    plane->InitMatching();
    Frames(1);  // the label starts
    // A dot is added every 0.4 s, and the fourth step returns to the bare word, so the cycle lasts
    // 1.6 s.
    const std::vector<std::pair<float, std::string>> expected{
        {0.4f, "SEARCHING."}, {0.8f, "SEARCHING.."}, {1.2f, "SEARCHING..."}, {1.6f, "SEARCHING"}, {2.0f, "SEARCHING."}};
    float now = 0.0f;
    for (const auto& [at, text] : expected) {
        // Adding 0.5 rounds to 24 frames per step. Plain truncation could lose a frame when a
        // float difference falls just short of 0.4.
        Frames(static_cast<int>((at - now) * 60.0f + 0.5f));
        now = at;
        EXPECT_EQ(tips->searchingTxt->text, text) << "at " << at << " s";
    }
}

TEST_F(MatchingTest, SideBackgroundsGrowWithTheScreenWidth) {
    // Each side grows by half the width beyond 1280: (1600 - 1280) / 2 = 160 and (2340 - 1280) / 2
    // = 530.
    for (auto [width, grown] : {std::pair{1600, 160.0f}, {1280, 0.0f}, {2340, 530.0f}}) {
        engine::FrameLoop::Reset();
        Build(width, 720);
        for (auto* bg : {plane->leftBgImg.get(), plane->rightBgImg.get()}) {
            ASSERT_TRUE(bg);
            // At 1600 each side is 640 + 160 = 800 wide, so the two together match the screen's
            // width.
            EXPECT_FLOAT_EQ(bg->rectTransform()->rect().width, 640.0f + grown) << width;
            EXPECT_FLOAT_EQ(bg->rectTransform()->rect().height, 720.0f) << width;
        }
        // Once per panel: showing it again stretches nothing more.
        plane->gameObject().SetActive(false);
        plane->gameObject().SetActive(true);
        EXPECT_FLOAT_EQ(plane->leftBgImg->rectTransform()->rect().width, 640.0f + grown);
    }
}

}  // namespace
