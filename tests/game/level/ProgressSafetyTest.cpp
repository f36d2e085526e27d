// What a battle saves when the disk misbehaves or the numbers run high: the battle always ends,
// stars and diamonds go to the disk together, and nothing wraps round.
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "LevelFixture.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/level/Orange.h"
#include "game/ui/StoreNotice.h"

namespace level_test {
namespace {

namespace fs = std::filesystem;

// Gives each test a store in a real directory, so that a test can lock the database file or close
// and reopen it to see what reached the disk.
class ProgressSafetyTest : public LevelTest {
protected:
    fs::path dir;

    void SetUp() override {
        LevelTest::SetUp();
        // The process id keeps test processes running side by side apart; remove_all clears what
        // an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("rumble-progress-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.string()));
        StoreNotice::Install();
        // The counter is static and outlives a test, so it is zeroed for each one.
        StoreNotice::shown = 0;
    }
    void TearDown() override {
        // Removed first, so a write that fails during the teardown raises no report.
        engine::PlayerPrefs::SetWriteFailureHandler(nullptr);
        LevelTest::TearDown();
        // Closed after the scene is gone but before the directory is deleted, so the database is
        // not removed while still open.
        engine::PlayerPrefs::Close();
        fs::remove_all(dir);
    }
    // Keeps the order in which the saves were reported, which lets a test check the sequence as
    // well as the keys.
    std::vector<std::string> SavedKeys() const {
        std::vector<std::string> keys;
        for (const auto& e : trace.Of("save")) keys.push_back(e["key"].get<std::string>());
        return keys;
    }
};

TEST_F(ProgressSafetyTest, AVictoryTheDiskRefusesStillEndsAndItsStarsAndDiamondsAreSavedTogetherLater) {
    GlobalVariables::_mapId = 0;
    GlobalVariables::_level = 2;
    GlobalVariables::maxMapLevel = 5;
    // Differs from the 65 set below, so reading 40 later would show that the battle's earnings
    // were lost.
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), 40);
    Build("Oranges");
    Frames(1);
    // Set after Build because the director's set-up loads the saved count into this field and
    // would overwrite it.
    gm->_totalOranges = 65;
    gm->currentStarNum = 3.0f;

    // Another program holds the file's write lock: every commit of ours is refused.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "progress.db").string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, and the
    // transaction stays open until the COMMIT further down.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM prefs WHERE key = 'nothing';", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Drops the events of the set-up, including earlier saves, so the checks below see only what
    // LevelCompLeted causes.
    trace.events.clear();
    gm->LevelCompLeted();
    EXPECT_EQ(battleEnds, 1) << "the battle ends although nothing could be written";
    EXPECT_TRUE(lastWon);
    EXPECT_EQ(trace.Of("victory").size(), 1u);
    EXPECT_TRUE(trace.Of("save").empty()) << "nothing is reported saved that is not on disk";
    EXPECT_EQ(StoreNotice::shown, 1) << "the player is told once";
    EXPECT_EQ(logs.Count("cannot save"), 1);
    // The disk has refused the write, so this value and the stars below come from memory.
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()), 65) << "the run goes on with what it earned";
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyMapLevelStars(0, 2)), 3);

    // Ends the transaction and frees the lock; this has to happen before the next save, or that
    // would be refused too.
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    DataFunctions::SaveData(DataFunctions::KeyRateStar(), 0);  // the next save takes what was kept
    // The kept stars and diamonds are reported first, in their original order, followed by the new
    // key.
    EXPECT_EQ(SavedKeys(), (std::vector<std::string>{DataFunctions::KeyMapLevelStars(0, 2), DataFunctions::KeyOrangeCount(),
                                                     DataFunctions::KeyRateStar()}));
    EXPECT_EQ(StoreNotice::shown, 1);
    // Reopening drops the values held in memory, so the last two checks read what is on disk.
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir.string()));
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()), 65);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyMapLevelStars(0, 2)), 3);
}

TEST_F(ProgressSafetyTest, TheNoticeShowsTheReasonForAFewSecondsOverTheScreen) {
    StoreNotice::Show("progress could not be saved (disk full)");
    ASSERT_TRUE(StoreNotice::instance);
    ASSERT_TRUE(StoreNotice::instance->panel);
    EXPECT_TRUE(StoreNotice::instance->panel->activeInHierarchy());
    ASSERT_TRUE(StoreNotice::instance->message);
    // The reason given to Show gets a capital letter, a full stop and the reassuring sentence
    // after it.
    EXPECT_EQ(StoreNotice::instance->message->text,
              "Progress could not be saved (disk full). Your progress is kept and saved again at the next chance.");
    // Counts 60 frames to a second plus 5 to spare: a showSeconds of 4 would run 245 frames.
    Frames(static_cast<int>(StoreNotice::instance->showSeconds * 60) + 5);
    EXPECT_FALSE(StoreNotice::instance->panel->activeInHierarchy());
}

TEST_F(ProgressSafetyTest, DiamondsStopAtTheLargestWholeNumberInsteadOfWrapping) {
    GlobalVariables::_mapId = 0;
    GlobalVariables::_level = 1;
    GlobalVariables::maxMapLevel = 5;
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), INT_MAX - 2);
    Build("Oranges");
    Frames(1);
    ASSERT_EQ(gm->_totalOranges, INT_MAX - 2);
    engine::GameObject* go = engine::GameObject::Create("Orange");
    auto* orange = go->AddComponent<Orange>();
    // The total is 2 short of the limit, so adding 5 would pass it by 3; the sum has to stop at
    // INT_MAX.
    orange->_orangeCount = 5;
    gm->PickOrange(orange);
    EXPECT_EQ(gm->_totalOranges, INT_MAX);
    gm->LevelCompLeted();
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()), INT_MAX);
}

TEST_F(ProgressSafetyTest, ANegativeSavedCountIsReadAsNoneWithItsKeyNamed) {
    GlobalVariables::_playerID = 0;
    Build("Oranges");
    // Taken before the negative count is stored, so it is the hero's health without upgrades.
    const float base = gm->_playerControl->_health;
    DataFunctions::SaveData(DataFunctions::KeyHeroHealthUpgrades(gm->_playerControl->_id), -1000);
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), -50);
    logs.Clear();
    // Reads the upgrade counts again; -1000 has to count as 0, leaving _healthU equal to base.
    gm->_playerControl->SetValues();
    EXPECT_EQ(gm->_playerControl->_healthU, base) << "a negative count must not take health away";
    EXPECT_TRUE(logs.Contains("'" + DataFunctions::KeyHeroHealthUpgrades(gm->_playerControl->_id) + "' holds -1000"));
    // The allowed range starts at 0, so -50 comes back as 0, and the log names the key by its
    // stored text, OC.
    EXPECT_EQ(DataFunctions::GetIntDataInRange(DataFunctions::KeyOrangeCount(), 0, INT_MAX), 0);
    EXPECT_TRUE(logs.Contains("'OC' holds -50"));
}

}  // namespace
}  // namespace level_test
