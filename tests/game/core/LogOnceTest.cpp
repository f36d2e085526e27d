// Faults met again on every read or blow are said once a scene, and again in the next battle.
#include "engine/core/Log.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/DataFunctions.h"
#include "game/fighters/FighterTypes.h"
#include "support/EngineTest.h"

namespace {

using namespace game;

class LogOnceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Close();  // a fresh in-memory store
        engine::SceneManager::RegisterScene("NextBattle", nullptr);
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        EngineTest::TearDown();
    }
    // A stored value out of range read three times, and a fighter's template fault met three times.
    static void MeetEachFaultThrice() {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(DataFunctions::GetIntDataInRange("SS_Rate_Star", 0, 5), 5);
            LogFaultOnce("weapon 'Bat': _weaponAttacks is empty");
        }
    }
};

TEST_F(LogOnceTest, EachFaultIsSaidOnceAScene) {
    engine::PlayerPrefs::SetInt("SS_Rate_Star", 99);
    engine::LogCapture log;
    MeetEachFaultThrice();
    EXPECT_EQ(log.Count("saved progress: 'SS_Rate_Star' holds 99"), 1);
    EXPECT_EQ(log.Count("_weaponAttacks is empty"), 1);

    // The next battle is a new scene: its log names the faults again, once.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("NextBattle"));
    MeetEachFaultThrice();
    EXPECT_EQ(log.Count("saved progress: 'SS_Rate_Star' holds 99"), 2);
    EXPECT_EQ(log.Count("_weaponAttacks is empty"), 2);

    // So does a fresh run in the same process (tests, the soak's restarts).
    engine::FrameLoop::Reset();
    MeetEachFaultThrice();
    EXPECT_EQ(log.Count("_weaponAttacks is empty"), 3);
}

}  // namespace
