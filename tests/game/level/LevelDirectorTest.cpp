/*
 * Drives the level manager through whole battles and checks its rules: how oranges are shared, who
 * enters and when, boss music, stars, revivals, crates, duels, vibration and weapons. Saved data
 * and global settings that shape a level are set before Build, which reads them while the level is
 * set up. After that the tests kill enemies or the hero, step frames at 60 per second to let
 * delayed calls run, and read the manager's fields, the trace events and the counted battle ends.
 * Several tests rely on the order in which a wave empties: still enemies, then reinforcements,
 * then bosses.
 */
#include <set>

#include "LevelFixture.h"
#include "engine/core/Random.h"
#include "engine/services/Device.h"
#include "game/core/Config.h"

namespace level_test {
namespace {

class DirectorTest : public LevelTest {};

TEST_F(DirectorTest, LevelOrangesAreSharedOutAndAnEnemyAboveTheCapDropsCappedPickups) {
    GlobalVariables::_mapId = 1;
    GlobalVariables::_level = 2;
    GlobalVariables::maxMapLevel = 24;
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), 2);  // multiplier 2
    Build("Oranges");
    // trunc(2 * 20) + trunc(2 * 20 * 0.05 * 1) + 1 * 10 + 2
    EXPECT_EQ(gm->_levelOrangeCount, 40 + 2 + 10 + 2);
    ASSERT_EQ(gm->_allEnemieCount, 3);
    const auto& still = W(0)._stillEnemies;
    ASSERT_EQ(still.size(), 3u);
    // 54 = 3 * 18: everyone gets 18, spread over 5 pickups of 4 and 3 each.
    for (const auto& e : still) {
        EXPECT_EQ(e->_orangeCount, 18);
        // A share larger than the pickup limit is split over exactly that many pickups. 18 over 5
        // is 3 each with 3 left, and the first three pickups take one more.
        ASSERT_EQ(e->_orangeCounts.size(), static_cast<size_t>(Config::MaximumSpawnOrangeCount));
        EXPECT_EQ(e->_orangeCounts, (std::vector<int>{4, 4, 4, 3, 3}));
    }
}

TEST_F(DirectorTest, FirstEnemiesInOrderGetTheRemainderOfTheShare) {
    GlobalVariables::_level = 1;
    Build("Oranges");  // a design already in the scene plays as its own level, 2
    EXPECT_EQ(gm->_currentLevel, 2);
    EXPECT_EQ(gm->_levelOrangeCount, 22);  // 20 + trunc(20 * 0.05) + 0 + 1
    // 22 over three enemies is 7 each with 1 left, which goes to the first.
    const int expected[] = {8, 7, 7};
    for (size_t i = 0; i < 3; ++i) {
        const auto& e = W(0)._stillEnemies[i];
        EXPECT_EQ(e->_orangeCount, expected[i]) << "enemy " << i;
        int sum = 0;
        for (int v : e->_orangeCounts) sum += v;
        EXPECT_EQ(sum, expected[i]);
        EXPECT_EQ(e->_orangeCounts.size(), 5u);
    }
}

// The number allowed at once, the number already active and the number waiting, followed by the
// smallest and largest number let in over the seeds.
struct CapCase {
    int cap, active, left, minIn, maxIn;
};

TEST_F(DirectorTest, ReinforcementsCountAgainstTheCap) {
    Build("Reinforcements");
    Frames(1);
    const CapCase cases[] = {
        {3, 1, 2, 1, 2},  // room for two
        {3, 3, 4, 1, 1},  // at the cap one more still comes
        {3, 4, 4, 0, 0},  // over the cap nobody
        {3, 0, 1, 1, 1},  // never more than the list holds
    };
    for (const CapCase& c : cases) {
        std::set<int> seen;
        // The number let in is drawn at random, so many seeds are tried and both ends of the range
        // must turn up. With a cap of 3 and one active there is room for two, and both 1 and 2
        // have to be seen.
        for (int seed = 1; seed <= 40; ++seed) {
            engine::Random::InitState(static_cast<uint64_t>(seed));
            W(0)._maxSpawnEnemyCount = c.cap;
            gm->_activeEnemies.assign(W(0)._stillEnemies.begin(), W(0)._stillEnemies.end());
            while (static_cast<int>(gm->_activeEnemies.size()) < c.active) gm->_activeEnemies.push_back(W(0)._stillEnemies[0]);
            gm->_spawnSameTime = false;
            // SpawnEnemy takes those it lets in out of the list it is given. Working on a copy
            // keeps the wave's own list whole for the next seed, and the shrinkage gives the
            // number let in.
            std::vector<engine::Ref<EnemyControl>> list(W(0)._waveEnemies.begin(), W(0)._waveEnemies.begin() + c.left);
            const size_t before = list.size();
            gm->SpawnEnemy(list);
            seen.insert(static_cast<int>(before - list.size()));
        }
        EXPECT_EQ(*seen.begin(), c.minIn) << "cap " << c.cap << " active " << c.active;
        EXPECT_EQ(*seen.rbegin(), c.maxIn) << "cap " << c.cap << " active " << c.active;
    }
}

TEST_F(DirectorTest, BossesComeAllAtOnceOnlyWhenNothingIsActive) {
    Build("Waves");
    Frames(1);
    ASSERT_EQ(gm->_activeEnemies.size(), 1u);
    EnemyControl* first = W(0)._stillEnemies[0].get();
    Kill(first);
    ASSERT_EQ(gm->_activeEnemies.size(), 1u);  // the reinforcement, not the boss
    EnemyControl* reinforcement = gm->_activeEnemies[0].get();
    EXPECT_FALSE(reinforcement->_boss);
    EXPECT_EQ(W(0)._bossEnemies.size(), 1u);
    EXPECT_FALSE(gm->_bossInTheScene);
    Kill(reinforcement);
    ASSERT_EQ(gm->_activeEnemies.size(), 1u);
    EXPECT_TRUE(gm->_activeEnemies[0]->_boss);
    EXPECT_TRUE(gm->_bossInTheScene);
    // The music does not change at once: the boss's arrival schedules it, and the frames below let
    // it run.
    EXPECT_TRUE(gm->IsInvoking("BossMusic"));
    Frames(100);  // 1.5 s: boss camera and music
    EXPECT_EQ(cam->_distanceToTargetT, cam->_distanceToTargetB);
    EXPECT_EQ(Music(), "Boss");
}

TEST_F(DirectorTest, BossFlagIsClearedOnlyByReinforcements) {
    Build("Waves");
    Frames(1);
    Kill(W(0)._stillEnemies[0].get());
    Kill(gm->_activeEnemies[0].get());
    // Lets the first boss's scheduled music play out, so the IsInvoking check further down cannot
    // pick up that old call.
    Frames(100);
    Kill(gm->_activeEnemies[0].get());  // the first wave's boss
    ASSERT_EQ(gm->_currentWaveInd, 1);
    EXPECT_EQ(Music(), "Game");
    EXPECT_TRUE(gm->_bossInTheScene);  // the new wave has no reinforcements to clear it
    Kill(W(1)._stillEnemies[0].get());
    ASSERT_EQ(gm->_activeEnemies.size(), 1u);
    EXPECT_TRUE(gm->_activeEnemies[0]->_boss);
    // The flag was still set when this boss came in, so its arrival schedules no music.
    EXPECT_FALSE(gm->IsInvoking("BossMusic"));
    // Puts the camera back first, so that the equal distances below must come from the revival and
    // not from the earlier boss. RevivePlayer brings back boss camera and music while the flag is
    // set.
    cam->Reset();
    gm->RevivePlayer(false);
    EXPECT_EQ(cam->_distanceToTargetT, cam->_distanceToTargetB);
    EXPECT_EQ(Music(), "Boss");
}

TEST_F(DirectorTest, WinningSavesTheBestStarsAndAtLeastOne) {
    struct Case {
        int saved;
        float rating;
        int expectSaved, expectTraced;
    } cases[] = {{0, 2.6f, 3, 3}, {3, 1.2f, 3, 1}, {0, 0.3f, 1, 1}, {0, 1.4f, 1, 1}, {2, 2.5f, 3, 3}, {0, 2.49f, 2, 2}};
    GlobalVariables::_mapId = 0;
    GlobalVariables::_level = 2;
    GlobalVariables::maxMapLevel = 5;
    Build("Oranges");
    Frames(1);
    const std::string key = DataFunctions::KeyMapLevelStars(0, 2);
    for (const Case& c : cases) {
        DataFunctions::SaveData(key, c.saved);
        // The same battle is won again for each case, so older events must go or the count of one
        // victory would fail.
        trace.events.clear();
        gm->currentStarNum = c.rating;
        gm->LevelCompLeted();
        EXPECT_EQ(DataFunctions::GetIntData(key), c.expectSaved) << "saved " << c.saved << " rating " << c.rating;
        ASSERT_EQ(trace.Of("victory").size(), 1u);
        EXPECT_EQ(trace.Of("victory")[0]["stars"], c.expectTraced);
    }
}

TEST_F(DirectorTest, TwoFreeRevivalsThenDefeatTwoAndAHalfSecondsLater) {
    Build("Oranges");
    Frames(1);
    for (int death = 1; death <= 2; ++death) {
        gm->PlayerDie();
        EXPECT_FALSE(gm->_gameOver) << "death " << death;
        Frames(200);  // slow motion and the between-rounds screen pass; the battle goes on
        EXPECT_EQ(trace.Of("revive").size(), static_cast<size_t>(death));
    }
    gm->PlayerDie();
    EXPECT_TRUE(gm->_gameOver);
    // The end is due at frame 150, or 2.5 s: frame 149 must still show nothing and frame 151 must
    // show the defeat, with no third revival.
    Frames(149);
    EXPECT_EQ(battleEnds, 0);
    EXPECT_TRUE(trace.Of("defeat").empty());
    Frames(2);
    EXPECT_EQ(battleEnds, 1);
    EXPECT_FALSE(lastWon);
    EXPECT_EQ(trace.Of("defeat").size(), 1u);
    EXPECT_EQ(trace.Of("revive").size(), 2u);
}

TEST_F(DirectorTest, CratesKeepTheirRateAfterRevivals) {
    Build("Crates");
    Frames(1);
    // Every falling crate also carries the design's crate weapon list.
    auto crates = [] {
        int n = 0;
        for (auto* o : engine::GameObject::FindObjectsOfType<BreakableObj>(true)) {
            // Keeps just the objects whose name starts with "Crate", since other breakable objects
            // can stand in the level.
            if (o->name().rfind("Crate", 0) != 0) continue;
            ++n;
            EXPECT_EQ(o->_spawnWeapons, (std::vector<int>{3, 7}));
        }
        return n;
    };
    // Each revival comes half a second after the last start, before a one-second timer can fire.
    // About five crates then fall in the final 5 s. If a revival added a timer instead of
    // restarting it, the count would go well past 6.
    Frames(30);
    gm->RevivePlayer(false);
    Frames(30);
    gm->RevivePlayer(false);
    Frames(30);
    gm->RevivePlayer(false);
    Frames(300);  // 6.5 s in all; restarted timers wait their full second again
    const int n = crates();
    EXPECT_GE(n, 4);
    EXPECT_LE(n, 6);
}

TEST_F(DirectorTest, ADuelPaysFiftyDiamondsPerRoundWon) {
    GlobalVariables::isOnlineMode = true;
    GlobalVariables::matchingEnmeyInfo_Name = "Kickboxer";
    GlobalVariables::_enemyIdToPlayerId_OnlineMode = 1;
    DataFunctions::SaveData(DataFunctions::KeyOrangeCount(), 70);
    Build("Oranges");
    ASSERT_EQ(gm->onlineModeEnemyList.size(), 3u);
    // The fighter's name is built from the id and the matched name set above.
    EXPECT_EQ(gm->onlineModeEnemyList[0]->name(), "1_Enemy_Kickboxer(Clone)");
    Frames(1);
    gm->GameStarNumChanged(-1.0f);
    EXPECT_EQ(gm->currentStarNum, 3.0f);  // no rating in a duel
    // The rounds go win, loss, win, so the battle ends once and pays for two rounds: 70 + 100 =
    // 170. The current enemy is looked up afresh for the last round, and the 200 frames after each
    // death let the round change finish.
    gm->EnemyDie(gm->currentEnemyInfo_OnlineMode.get());
    Frames(200);
    gm->PlayerDie();
    Frames(200);
    gm->EnemyDie(gm->currentEnemyInfo_OnlineMode.get());
    Frames(200);
    EXPECT_EQ(battleEnds, 1);
    EXPECT_TRUE(lastWon);
    EXPECT_EQ(DataFunctions::GetIntData(DataFunctions::KeyOrangeCount()), 70 + 2 * 50);
}

TEST_F(DirectorTest, VibrationFollowsTheSettingAndTheThrottle) {
    Build("Oranges");
    Frames(1);
    // The device's count may already hold pulses from elsewhere, so the test compares the
    // difference.
    const int pulsesBefore = engine::Haptics::PulseCount();
    gm->MobileHandleVibration();
    gm->MobileHandleVibration();  // within 0.1 s: once
    EXPECT_EQ(gm->vibrationPulses, 1);
    // Seven frames are about 0.117 s, just past the 0.1 s throttle.
    Frames(7);
    gm->MobileHandleVibration();
    EXPECT_EQ(gm->vibrationPulses, 2);
    // A stored 1 turns vibration off. The wait that follows rules out the throttle as the reason
    // for the silence.
    DataFunctions::SaveData(DataFunctions::KeyVibration(), 1);
    Frames(7);
    gm->MobileHandleVibration();
    EXPECT_EQ(gm->vibrationPulses, 2);
    EXPECT_EQ(engine::Haptics::PulseCount() - pulsesBefore, 2) << "each pulse reaches the device's haptics";
}

// Entering enemies come in by turns beyond the left and the right end of the field, the first at
// the left, at the hero's depth, as far out as the list's offset range says: reinforcements 2 to 5,
// bosses 7 to 10.
TEST_F(DirectorTest, EnteringEnemiesAlternateSidesAtTheirOffsets) {
    Build("Reinforcements");
    Frames(1);
    gm->_left = -4.0f;
    gm->_right = 6.0f;
    struct OffsetCase {
        glm::vec2 range;
    };
    for (const OffsetCase& c : {OffsetCase{{2.0f, 5.0f}}, OffsetCase{{7.0f, 10.0f}}}) {
        gm->_randomSpawnOffset = c.range;
        gm->_spawnLeft = false;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 40; ++i) {
            // Read before the call, because FindEnemySpawnPoint flips the flag. False means the
            // next enemy comes in at the left and true at the right, so resetting it to false
            // starts on the left.
            const bool rightSide = gm->_spawnLeft;
            const glm::vec3 hero = gm->_playerControl->transform().position();
            const glm::vec3 at = gm->FindEnemySpawnPoint();
            EXPECT_NE(gm->_spawnLeft, rightSide) << "the side switches after every enemy";
            EXPECT_FLOAT_EQ(at.x, hero.x);
            EXPECT_FLOAT_EQ(at.y, hero.y);
            // Distance beyond the end on the side in use: with the left end at -4, a point at z -7
            // is 3 out.
            const float out = rightSide ? at.z - gm->_right : gm->_left - at.z;
            EXPECT_EQ(rightSide, i % 2 == 1) << "left first, then right, by turns";
            lo = std::min(lo, out);
            hi = std::max(hi, out);
        }
        EXPECT_GE(lo, c.range.x);
        EXPECT_LE(hi, c.range.y);
        EXPECT_LT(lo, c.range.x + 1.0f) << "the range is used, not one point";
        EXPECT_GT(hi, c.range.y - 1.0f);
    }
    // Through a real entry: reinforcements at 2 to 5 beyond the ends, the bosses at 7 to 10.
    gm->_spawnLeft = false;
    W(0)._maxSpawnEnemyCount = 10;
    // Loops over a copy, so the wave's list may change while its enemies are killed.
    for (const auto& e : std::vector<engine::Ref<EnemyControl>>(W(0)._stillEnemies)) Kill(e.get());
    ASSERT_FALSE(gm->_activeEnemies.empty()) << "reinforcements were let in";
    for (const auto& e : gm->_activeEnemies) {
        const float z = e->transform().position().z;
        // With ends at -4 and 6 this accepts z from -9 to -6 or from 8 to 11. No frame has run
        // since the entry, so the enemies have not walked in yet.
        const bool inRange = (z <= gm->_left - 2.0f && z >= gm->_left - 5.0f) || (z >= gm->_right + 2.0f && z <= gm->_right + 5.0f);
        EXPECT_TRUE(inRange) << z;
    }
}

}  // namespace
}  // namespace level_test

namespace level_test {
namespace {

// Chances of 100 and 0 take the luck out of the draw. A fighter armed with weapon 1 must keep it
// when weapon 2 is then offered at 100 percent, while an empty hand takes weapon 2.
TEST_F(DirectorTest, HandedWeaponsFollowTheirChanceAndNeverASecondOne) {
    Build("Reinforcements");
    Frames(1);
    struct Case {
        int percent;
        bool armed;
    } cases[] = {{100, true}, {0, false}};
    for (const Case& c : cases) {
        for (const auto& r : W(0)._waveEnemies) {
            CharacterControl* fighter = r->GetComponent<CharacterControl>();
            // Both the hand and the held list are emptied, since the previous case leaves these
            // same fighters armed.
            fighter->_rightHandWeapon = 0;
            fighter->_holdedWeaopons.clear();
            design->_giveWeapons = {{1, c.percent}};
            gm->GiveWeapon(r.get());
            EXPECT_EQ(fighter->_rightHandWeapon != 0, c.armed) << "percent " << c.percent;
            EXPECT_EQ(fighter->_holdedWeaopons.size(), c.armed ? 1u : 0u);
            design->_giveWeapons = {{2, 100}};
            gm->GiveWeapon(r.get());  // already armed (or not): a second draw never adds one to an armed hand
            EXPECT_EQ(fighter->_holdedWeaopons.size(), 1u);
            EXPECT_EQ(fighter->_rightHandWeapon, c.armed ? 1 : 2);
        }
    }
}

}  // namespace
}  // namespace level_test
