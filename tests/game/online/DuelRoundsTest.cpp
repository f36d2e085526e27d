// The duel's rounds as the battle HUD presents them: the banner and its timing, the sounds, the
// round tips, the between-rounds countdown and its model, three rounds always, and the opponent
// kept back until "FIGHT!".
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundMusicManager.h"
#include "game/hud/HudFixture.h"
#include "game/online/MiddleWaitingNewLifePlane.h"
#include "game/online/OnLineRoundPlane.h"
#include "game/online/RoleModelStage.h"
#include "game/online/RoundColorAndImg.h"

namespace hud_test {
namespace {

// Drives the battle HUD through its round changes frame by frame and checks when banners, tips,
// sounds and callbacks come, counting time as frames at 60 per second. Lambdas stand where the
// battle director would be: they note each call, and the online revival also starts the next
// round. One ShowMiddleResutRoundPlane_Online call therefore runs on by itself through tip,
// countdown, revival and banners until the opponent is woken. Tests that use the HUD call
// BuildDuel first, since it fills in the banner and touch pointers.
class DuelHudTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        engine::Audio::Init(engine::AudioMode::Null);
        // The list of played sounds is static and recorded even in Null mode, so it is emptied
        // before each test reads it through SoundsSince.
        engine::Audio::ClearPlayed();
    }

    // A duel HUD with touch controls and the battle's sound player; the director's steps are
    // recorded, and its revival starts the next round as the director's does.
    void BuildDuel() {
        Build(true);
        touch = GameObject::Create("TouchControls");
        hud->touchScreenPlane = touch;
        GameObject::Create("SoundMusicManager")->AddComponent<SoundMusicManager>();
        // The revival is noted before StartNewRound runs. Without that call a round change would
        // stop at the end of the countdown, with no banner and no second wake.
        hud->directorRevivePlayer = [this](bool online) {
            revives.push_back(online);
            if (online) hud->StartNewRound();
        };
        // Frame numbers are kept instead of a count, so a test can subtract the frame of the death
        // and get the delay.
        hud->directorChangeEnemySearchRound = [this] { wakes.push_back(engine::Time::frameCount); };
        hud->directorOnlineModeGameEnd = [this] { ends.push_back(engine::Time::frameCount); };
        banner = hud->onLineRoundPlane.get();
        ASSERT_TRUE(banner);
    }

    // The null check comes first, so an unset reference reads as not showing. activeInHierarchy
    // also demands that the parents are on.
    bool Active(const engine::Ref<engine::Animator>& a) const { return a && a->gameObject().activeInHierarchy(); }

    // Runs `seconds` frame by frame and notes the first frame (seconds after the start) at which
    // each observation holds.
    std::map<std::string, float> Watch(float seconds, const std::map<std::string, std::function<bool()>>& checks) {
        std::map<std::string, float> first;
        const int start = engine::Time::frameCount;
        // Adding 0.5 rounds to the nearest frame: 10 s gives 600.5, cut to 600.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // A check is no longer called once it has held, and a name missing from the result
            // means it never held. The map runs the checks in alphabetical order, not in the order
            // they are written.
            for (const auto& [name, check] : checks)
                if (!first.count(name) && check()) first[name] = static_cast<float>(engine::Time::frameCount - start) / 60.0f;
        }
        return first;
    }

    // The battle sounds played since `fromFrame`, by clip name.
    static std::vector<std::string> SoundsSince(int fromFrame) {
        std::vector<std::string> out;
        for (const auto& p : engine::Audio::Played())
            if (p.frame >= fromFrame) out.push_back(p.name);
        return out;
    }

    GameObject* touch = nullptr;
    OnLineRoundPlane* banner = nullptr;
    // One frame number per wake of the opponent. In the timeline test the first belongs to the
    // opening round and the second to the measured change.
    std::vector<int> wakes;
    std::vector<int> ends;
};

constexpr float kFrame = 1.0f / 60.0f;

TEST_F(DuelHudTest, ARoundChangeKeepsItsTimeline) {
    BuildDuel();
    hud->StartNewRound();
    // The banners take 3.1 s in all. The extra 0.1 s, six frames, makes sure the first wake is in
    // before the death is timed.
    Seconds(3.2f);  // 0.5 + 0.1 + 1.5 + 0.2 + 0.8 s of banners
    ASSERT_EQ(wakes.size(), 1u);
    ASSERT_TRUE(touch->activeSelf());
    const int died = engine::Time::frameCount;
    hud->ShowMiddleResutRoundPlane_Online(true, 2.0f);
    auto& screen = *hud->middleWaitingNewLifePlane;
    bool roundShown = false;  // the last round's fight banner, faded out, is still up until then
    // The controls are still up from the last round when the death comes, so "touch" also waits
    // for one revival and the second wake. "round" sets a flag that stays set, and "fight" needs
    // it to tell the new banner from the old one.
    const auto t = Watch(10.0f, {
        {"tips", [&] { return Active(banner->roundWinTipAnimator); }},
        {"screen", [&] { return screen.gameObject().activeSelf(); }},
        {"backdrop", [&] { return hud->onLineRoundBlackBG->activeSelf(); }},
        {"round", [&] { return roundShown = roundShown || Active(banner->roundAnimator); }},
        {"fight", [&] { return roundShown && Active(banner->fightAnimator); }},
        {"touch", [&] { return !screen.gameObject().activeSelf() && touch->activeSelf() && !hud->onLineRoundBlackBG->activeSelf() &&
                                 !Active(banner->roundAnimator) && revives.size() == 1 && wakes.size() == 2; }},
    });
    // The screen counts down for 5 s from 1.5 to 6.5. The banners then follow: 6.5 + 0.5 + 0.1 =
    // 7.1 for the round, + 1.5 + 0.2 = 8.8 for the fight, + 0.8 = 9.6 for the end.
    const std::map<std::string, float> expected{{"tips", 0.5f},     {"screen", 1.5f}, {"backdrop", 6.5f},
                                                {"round", 7.1f},    {"fight", 8.8f},  {"touch", 9.6f}};
    for (const auto& [name, at] : expected) {
        ASSERT_TRUE(t.count(name)) << name << " never happened";
        EXPECT_NEAR(t.at(name), at, 1.5f * kFrame) << name;
    }
    EXPECT_FALSE(Active(banner->roundLoseTipAnimator)) << "a won round shows only the win tip";
    EXPECT_NEAR(static_cast<float>(wakes[1] - died) / 60.0f, 9.6f, 1.5f * kFrame) << "the opponent fights from FIGHT!'s end";
    // Sounds of the change: round won, then the second round's banner and the fight call.
    const std::vector<std::string> sounds = SoundsSince(died);
    // The whole list is compared, so an extra or repeated sound fails too. The opening round's
    // sounds fall before the death and are filtered out.
    EXPECT_EQ(sounds, (std::vector<std::string>{"RoundWon", "Round2", "Fight"}));
    EXPECT_EQ(hud->onlineRoundNum, 2);
    // The banner's counter holds the next number to show: it reads 3 while the HUD's own counter
    // says round 2 is running.
    EXPECT_EQ(banner->roundNum, 3);
    EXPECT_TRUE(banner->isFighting);
}

TEST_F(DuelHudTest, TouchControlsStayHiddenFromTheRoundsEndUntilTheFight) {
    BuildDuel();
    hud->StartNewRound();
    Seconds(3.2f);
    hud->ShowMiddleResutRoundPlane_Online(false, 2.0f);
    // The countdown screen comes up at 1.5 s, so the hidden stretch is checked from just after
    // that.
    Seconds(1.6f);
    for (int i = 0; i < 7 * 60; ++i) {  // 1.6 s .. 8.6 s: screen, backdrop, banners
        Frames(1);
        ASSERT_FALSE(touch->activeSelf()) << "shown " << 1.6f + static_cast<float>(i + 1) / 60.0f << " s after the death";
        ASSERT_TRUE(OnLineRoundPlane::FightHeldBack());
    }
    // This reaches 9.7 s after the death, 0.1 s past the moment the fight banner ends and the
    // controls return.
    Seconds(1.1f);
    EXPECT_TRUE(touch->activeSelf());
    EXPECT_FALSE(OnLineRoundPlane::FightHeldBack());
    EXPECT_TRUE(Active(banner->roundLoseTipAnimator) == false && Active(banner->roundWinTipAnimator) == false);
}

TEST_F(DuelHudTest, TwoWonRoundsStillPlayTheThirdAndTheResultsFollowTheLastDeath) {
    BuildDuel();
    hud->StartNewRound();
    Seconds(3.2f);
    std::vector<std::string> banners;
    for (int round = 1; round <= 3; ++round) {
        const int died = engine::Time::frameCount;
        hud->ShowMiddleResutRoundPlane_Online(true, 2.0f);
        if (round < 3) {
            // A change takes 9.6 s, so after 10 s the next round is running and the next death
            // falls inside it.
            Seconds(10.0f);
            for (const std::string& s : SoundsSince(died))
                if (s.rfind("Round", 0) == 0 && s != "RoundWon") banners.push_back(s);
            continue;
        }
        // After the last death the results come at 1.5 s, just when the countdown screen would
        // open in an earlier round. Watching for 3 s also catches a late screen.
        const auto t = Watch(3.0f, {{"end", [&] { return !ends.empty(); }},
                                    {"screen", [&] { return hud->middleWaitingNewLifePlane->gameObject().activeSelf(); }}});
        ASSERT_TRUE(t.count("end"));
        EXPECT_NEAR(t.at("end"), 1.5f, 1.5f * kFrame) << "the results come 1.5 s after the last death";
        EXPECT_FALSE(t.count("screen")) << "no countdown after the third round";
    }
    EXPECT_EQ(banners, (std::vector<std::string>{"Round2", "Round3"}));
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(hud->selfWinRoundNum, 3);
    EXPECT_EQ(hud->enemyWinRoundNum, 0);
    // Two revivals for three deaths: the third leads to the results and not to a new round.
    EXPECT_EQ(revives, (std::vector<bool>{true, true}));
}

TEST_F(DuelHudTest, BannerSoundsFollowTheRoundNumber) {
    // From the third round on the sound stays the same, so rounds 4 and 7 give 10 as round 3 does.
    for (auto [round, sound] : {std::pair{1, 8}, {2, 9}, {3, 10}, {4, 10}, {7, 10}})
        EXPECT_EQ(OnLineRoundPlane::RoundSound(round), sound) << "round " << round;
}

TEST_F(DuelHudTest, TheBannerDigitShowsTheRoundAndFadesWithTheWord) {
    BuildDuel();
    RoundColorAndImg* digits = nullptr;
    for (int round = 1; round <= 3; ++round) {
        // StartNewRound shows the number it finds here, so each digit can be tested without
        // playing the rounds before it.
        banner->roundNum = round;
        hud->StartNewRound();
        Seconds(0.5f + 0.1f + 0.05f);  // just into the round banner, mid fade-in
        digits = banner->roundAnimator->GetComponent<RoundColorAndImg>();
        ASSERT_TRUE(digits && digits->roundImg && digits->roundNumImg);
        EXPECT_EQ(digits->roundNumImg->sprite, "DuelArt/RoundDigit" + std::to_string(round));
        EXPECT_GT(digits->roundImg->color.a, 0.0f);
        EXPECT_LT(digits->roundImg->color.a, 1.0f);
        EXPECT_EQ(digits->roundNumImg->color, digits->roundImg->color);
        // Together with the 0.65 s above this passes the 3.1 s of banners, so the next round
        // starts after this one has played out.
        Seconds(3.0f);
    }
    digits->UpdateRoundNumImg(3);  // past the three digits: unchanged
    EXPECT_EQ(digits->roundNumImg->sprite, "DuelArt/RoundDigit3");
}

TEST_F(DuelHudTest, TheCountdownNeverShowsZeroAndTheHeroStrikesItsPose) {
    BuildDuel();
    hero->gameObject().name = "StreetBrawler(Clone)";
    for (bool won : {true, false}) {
        auto& screen = *hud->middleWaitingNewLifePlane;
        screen.gameObject().SetActive(true);
        screen.Init(true, won);
        std::set<std::string> numbers;
        const std::regex number("<color=white><size=28>([0-9]+)</size></color>");
        // Five numbers at one second each make 300 frames, with two to spare. The loop ends sooner
        // if the screen closes itself.
        for (int i = 0; i < 5 * 60 + 2 && screen.gameObject().activeSelf(); ++i) {
            std::smatch m;
            const std::string text = screen.bottomTipsTxt->text;
            ASSERT_TRUE(std::regex_search(text, m, number)) << text;
            // The text is read on every pass, the first one before any frame has run, so a "0"
            // shown for a single frame would land in the set and fail the comparison below.
            numbers.insert(m[1]);
            // By the second pass one frame has run since Init, and the model must already be in
            // its pose.
            if (i == 1) {
                auto* stage = screen.selfRoleModelParent_HadBanner->GetComponent<RoleModelStage>();
                ASSERT_TRUE(stage);
                GameObject* model = stage->CurrentModel();
                ASSERT_TRUE(model) << "no display model under the holder";
                EXPECT_EQ(model->name, "StreetBrawler(Clone)");
                auto* anim = model->GetComponentInChildren<engine::Animator>();
                ASSERT_TRUE(anim);
                EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, won ? "RoundWinAnimator" : "RoundLoseAnimator");
            }
            Frames(1);
        }
        EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3", "4", "5"}));
        EXPECT_FALSE(screen.gameObject().activeSelf());
    }
    // Both countdowns, after a win and after a loss, end in exactly one online revival.
    EXPECT_EQ(revives, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace hud_test
