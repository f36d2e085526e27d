// The level designs as the level director uses them: it loads the design of the chosen map and
// level, creates the hero from the hero list and every enemy of the waves, and starts the first
// wave with its pre-placed enemies.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/scene/Prefab.h"
#include "game/arena/Arena.h"
#include "game/core/Config.h"
#include "game/core/DataFunctions.h"
#include "game/core/GlobalVariables.h"
#include "game/fighters/CharacterControl.h"
#include "game/fighters/EnemyControl.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/CamFollow.h"
#include "game/level/GamePlayManager.h"
#include "game/level/LevelDesignScript.h"
#include "support/EngineTest.h"

namespace levels_test {
namespace {

using namespace game;
using engine::GameObject;

class DirectorSetupTest : public EngineTest {
protected:
    engine::LogCapture logs;
    void SetUp() override {
        EngineTest::SetUp();
        GlobalVariables::Reset();
        DataFunctions::DeleteAll();
        engine::Audio::Init(engine::AudioMode::Null);
    }

    /// The battle's director built as the scene file would make it: its hero list set before it wakes.
    GamePlayManager* MakeDirector() {
        auto heroes = engine::Resources::Load<HeroList>("Heroes/HeroList");
        EXPECT_TRUE(heroes);
        engine::Json list = engine::Json::array();
        for (const std::string& h : heroes->heroes) list.push_back(h);
        const engine::Json j = {{"name", "GamePlayManager"},
                                {"components", {{{"type", "GamePlayManager"},
                                                 {"_playerPrefab", heroes->heroes.front()},
                                                 {"_playersPrefabList", list}}}}};
        engine::LoadContext ctx("director");
        auto prefab = engine::Prefab::LoadAsset(j, ctx);
        GameObject* go = engine::Instantiate(*prefab);
        return go ? go->GetComponent<GamePlayManager>() : nullptr;
    }
};

TEST_F(DirectorSetupTest, TheDirectorBuildsEachKindOfLevelFromItsDesign) {
    struct Case {
        int mapId, level, levels, hero;
        bool special;
    };
    const Case cases[] = {
        {0, 1, 5, 0, false},   // the first level of the game
        {0, 5, 5, 1, false},   // the first map's finale with its boss
        {1, 4, 24, 2, true},   // a special-boss level
        {4, 8, 24, 3, true},   // a narrow rooftop arena
        {5, 6, 6, 4, true},    // the last level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.mapId) + " level " + std::to_string(c.level));
        engine::FrameLoop::Reset();
        GlobalVariables::Reset();
        GlobalVariables::_mapId = c.mapId;
        GlobalVariables::_level = c.level;
        GlobalVariables::maxMapLevel = c.levels;
        GlobalVariables::_playerID = c.hero;
        GameObject* camera = GameObject::Create("Main Camera");
        camera->AddComponent<engine::Camera>();
        camera->AddComponent<CamFollow>();
        GamePlayManager* gm = MakeDirector();
        ASSERT_TRUE(gm);
        Frames(2);
        ASSERT_TRUE(gm->_levelDesignScript);
        const LevelDesignScript& d = *gm->_levelDesignScript;
        EXPECT_EQ(d._level, c.level);
        EXPECT_EQ(d._specialBossScene, c.special);
        ASSERT_TRUE(gm->_playerControl);
        EXPECT_EQ(gm->_playerControl->_id, c.hero);
        size_t planned = 0;
        for (const Wave& w : d._waves) planned += w.stillEnemies.size() + w.waweEnemies.size() + w.bossEnemies.size();
        EXPECT_EQ(gm->_allEnemieCount, static_cast<int>(planned));
        // Only the first wave's pre-placed enemies are in play; the rest wait hidden.
        EXPECT_EQ(gm->_activeEnemies.size(), d._waves.front().stillEnemies.size());
        for (const auto& e : gm->_activeEnemies) {
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->gameObject().activeInHierarchy());
            EXPECT_GT(e->_health, 0.0f);
        }
        // The orange pickup is not part of this content; anything else the set-up reports is a fault.
        for (const auto& l : logs.Lines())
            if (l.level == engine::LogLevel::Error && l.text.find("no orange template") == std::string::npos)
                ADD_FAILURE() << l.text;
        logs.Clear();
        if (c.special) {
            EXPECT_LT(gm->_left, 0.0f);
            EXPECT_GT(gm->_right, 0.0f);
            EXPECT_LE(gm->_right - gm->_left, 9.0f);
        }
    }
}

// Every street level ends with a boss, and that boss fights with a boss's health: the boss rows of
// the strength table (a little boss's health, 0.4 more a level), not a street thug's. Played at
// Normal, whose multiplier is not 1, so a missing factor shows.
TEST_F(DirectorSetupTest, EveryStreetLevelEndsWithABossOfBossStrength) {
    const int difficulty = 1;
    const float m = Config::DiffucultyMultiplayers[difficulty];
    int street = 0;
    for (int mapId = 0; mapId < static_cast<int>(Config::MapLevelsOfEachMap.size()); ++mapId) {
        const int levels = Config::MapLevelsOfEachMap[static_cast<size_t>(mapId)];
        for (int level = 1; level <= levels; ++level) {
            SCOPED_TRACE("map " + std::to_string(mapId) + " level " + std::to_string(level));
            engine::FrameLoop::Reset();
            GlobalVariables::Reset();
            DataFunctions::SaveData(DataFunctions::KeyDifficulty(), difficulty);
            GlobalVariables::_mapId = mapId;
            GlobalVariables::_level = level;
            GlobalVariables::maxMapLevel = levels;
            GameObject* camera = GameObject::Create("Main Camera");
            camera->AddComponent<engine::Camera>();
            camera->AddComponent<CamFollow>();
            GamePlayManager* gm = MakeDirector();
            ASSERT_TRUE(gm);
            ASSERT_TRUE(gm->_levelDesignScript);
            const LevelDesignScript& d = *gm->_levelDesignScript;
            if (d._specialBossScene) continue;
            ++street;
            const Wave& last = d._waves.back();
            ASSERT_FALSE(last._bossEnemies.empty()) << "the level ends without a boss";
            const float k = static_cast<float>(level - 1);
            const size_t at = static_cast<size_t>(mapId);
            const float expected = m * (Config::MapEnemyHealth[at] + Config::MapLittleBossEnemyHealth[at]) + 0.4f * m * k;
            for (const auto& boss : last._bossEnemies) {
                ASSERT_TRUE(boss);
                EXPECT_TRUE(boss->_boss) << boss->gameObject().name;
                EXPECT_NEAR(boss->_health, expected, 1e-3f) << boss->gameObject().name;
                const CharacterControl* c = boss->GetComponent<CharacterControl>();
                ASSERT_TRUE(c);
                EXPECT_NEAR(c->_maximumHealth, expected, 1e-3f);
                // Stronger than anyone of the street the level throws at the hero.
                EXPECT_GT(boss->_health, m * Config::MapEnemyHealth[at] + 0.2f * m * k);
            }
            GameObject::Destroy(&gm->gameObject());
            Frames(1);
        }
    }
    EXPECT_EQ(street, 77) << "street levels: every level but the special-boss ones";
}

}  // namespace
}  // namespace levels_test
