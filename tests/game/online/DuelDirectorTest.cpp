// A duel with the battle HUD present: the director, the banner and the between-rounds screen
// together; and a whole duel played headless by the autopilot.
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"
#include "game/level/GamePlane.h"
#include "game/level/LevelFixture.h"
#include "game/online/OnLineRoundPlane.h"
#include "support/GameRun.h"

namespace level_test {
namespace {

class DuelDirectorTest : public LevelTest {
protected:
    void BuildDuelWithHud() {
        engine::ui::UiSystem::SetScreenSize(1280, 720);
        GlobalVariables::isOnlineMode = true;
        GlobalVariables::matchingEnmeyInfo_Name = "Kickboxer";
        GlobalVariables::_enemyIdToPlayerId_OnlineMode = 1;
        engine::Instantiate("UIInterface/Battle/GamePlane", glm::vec3(0.0f));
        ASSERT_TRUE(GamePlane::instance);
        Build("Oranges");
    }
};

// The opponent keeps its short sight through the banners and looks for the hero only once
// "FIGHT!" has played (at once or within 3 s), in every round.
TEST_F(DuelDirectorTest, TheOpponentStartsFightingAtTheEndOfEachFightBannerAndNotBefore) {
    BuildDuelWithHud();
    OnLineRoundPlane* banner = GamePlane::instance->onLineRoundPlane.get();
    ASSERT_TRUE(banner);
    for (int round = 1; round <= 3; ++round) {
        EnemyControl* opponent = nullptr;
        int fightFrom = -1, awakeFrom = -1;
        for (int frame = 0; frame < 60 * 20 && awakeFrom < 0; ++frame) {
            Frames(1);
            EnemyControl* now = gm->currentEnemyInfo_OnlineMode.get();
            if (now != opponent) {
                opponent = now;
                fightFrom = awakeFrom = -1;
            }
            if (!opponent || !opponent->gameObject().activeSelf()) continue;
            if (fightFrom < 0 && banner->isFighting) fightFrom = engine::Time::frameCount;
            if (opponent->_seeDistance == 10.0f) awakeFrom = engine::Time::frameCount;
            if (fightFrom < 0) {
                ASSERT_EQ(opponent->_seeDistance, 4.0f) << "round " << round << ": awake before FIGHT!";
            }
        }
        ASSERT_GE(fightFrom, 0) << "round " << round << ": the fight never started";
        ASSERT_GE(awakeFrom, 0) << "round " << round << ": the opponent never woke";
        EXPECT_LE(awakeFrom - fightFrom, 3 * 60 + 2) << "round " << round;
        EXPECT_EQ(opponent->name(), std::to_string(round) + "_Enemy_Kickboxer(Clone)");
        opponent->gameObject().SetActive(false);
        gm->EnemyDie(opponent);
    }
    Frames(60 * 4);
    EXPECT_EQ(battleEnds, 1);
    EXPECT_TRUE(lastWon);
    EXPECT_EQ(GamePlane::instance->selfWinRoundNum, 3);
    const auto rounds = trace.Of("round");
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[2]["score"], engine::Json::array({3, 0}));
}

// A round is decided once: the hero felled after the opponent (a falling crate) changes nothing.
TEST_F(DuelDirectorTest, ASecondDeathInADecidedRoundIsNotASecondRound) {
    BuildDuelWithHud();
    Frames(60 * 4);
    EnemyControl* opponent = gm->currentEnemyInfo_OnlineMode.get();
    ASSERT_TRUE(opponent);
    gm->EnemyDie(opponent);
    Frames(10);
    gm->PlayerDie();
    gm->EnemyDie(opponent);
    EXPECT_EQ(GamePlane::instance->selfWinRoundNum, 1);
    EXPECT_EQ(GamePlane::instance->enemyWinRoundNum, 0);
    EXPECT_EQ(GamePlane::instance->onlineRoundNum, 2);
    const auto rounds = trace.Of("round");
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0]["n"], 1);
    EXPECT_EQ(rounds[0]["winner"], "hero");
    EXPECT_EQ(rounds[0]["score"], engine::Json::array({1, 0}));
}

// The autopilot plays a whole duel headless: three rounds, whoever wins the first two, and the
// saved diamonds grow by 50 per round won (plus what the hero picked up on the street).
TEST(DuelRun, AHeadlessDuelPaysFiftyDiamondsPerRoundWon) {
    game_run::RunFolder run("duel");
    for (int seed : {3, 8}) {
        const std::string name = "duel" + std::to_string(seed);
        ASSERT_EQ(run.RunTraced("--headless --seed " + std::to_string(seed) + " --frames 40000 --scene Level --online --autoplay", name),
                  0)
            << run.Output();
        std::vector<engine::Json> rounds, ends;
        std::istringstream lines(run.Trace(name));
        for (std::string line; std::getline(lines, line);) {
            const engine::Json e = engine::Json::parse(line);
            const std::string event = e.value("event", "");
            if (event == "round") rounds.push_back(e);
            if ((event == "victory" || event == "defeat") && e.contains("roundsWon")) ends.push_back(e);
        }
        ASSERT_EQ(rounds.size(), 3u) << "seed " << seed;
        ASSERT_EQ(ends.size(), 1u) << "seed " << seed;
        int won = 0;
        for (size_t i = 0; i < rounds.size(); ++i) {
            EXPECT_EQ(rounds[i]["n"], static_cast<int>(i + 1));
            won += rounds[i]["winner"] == "hero";
            EXPECT_EQ(rounds[i]["score"], engine::Json::array({won, static_cast<int>(i + 1) - won}));
        }
        EXPECT_EQ(ends[0]["roundsWon"], won);
        EXPECT_EQ(ends[0]["event"], won >= 2 ? "victory" : "defeat");
        ASSERT_TRUE(engine::PlayerPrefs::Open((run.dir() / (name + "-data")).string()));
        EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()),
                  50 * won + ends[0]["diamonds"].get<int>())
            << "seed " << seed;
        engine::PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace level_test
