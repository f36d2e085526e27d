// The level content made by tools/levels/generate.py: every level design of every map loads and
// makes a playable level, the map records agree with the designs and the game's tables, and every
// street, hero, enemy and duel opponent builds headless.
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "game/arena/Arena.h"
#include "game/core/Config.h"
#include "game/fighters/FighterFixture.h"
#include "game/fighters/RandomMaterials.h"
#include "game/level/LevelDesignScript.h"

namespace levels_test {
namespace {

using namespace game;
using engine::GameObject;

/// The menus' map record as the map list file stores it (the fields that are scene data).
struct MapRecord {
    // -1 matches no position in the list, so a record that keeps this default fails the mapId
    // check for whichever place it holds.
    int mapId = -1;
    std::string mapName, mapSprite_MainInterface, mapSprite_MapchoosePlane;
    int unlockMapPrice = 0, unlockMapNeedStarNum = 0, totalLevelNum = 0;
    bool isHadSpecialScenes = false, isAllSpecialScenes = false, isUnlockedStart = false;
    // Each string pairs a stored key with its member, and the chained Add calls build one list. A
    // new scene-data field needs both the member above and an Add here.
    static void Reflect(engine::FieldList<MapRecord>& f) {
        f.Add("mapId", &MapRecord::mapId).Add("mapName", &MapRecord::mapName);
        f.Add("mapSprite_MainInterface", &MapRecord::mapSprite_MainInterface);
        f.Add("mapSprite_MapchoosePlane", &MapRecord::mapSprite_MapchoosePlane);
        f.Add("unlockMapPrice", &MapRecord::unlockMapPrice).Add("unlockMapNeedStarNum", &MapRecord::unlockMapNeedStarNum);
        f.Add("totalLevelNum", &MapRecord::totalLevelNum).Add("isHadSpecialScenes", &MapRecord::isHadSpecialScenes);
        f.Add("isAllSpecialScenes", &MapRecord::isAllSpecialScenes).Add("isUnlockedStart", &MapRecord::isUnlockedStart);
    }
};
struct MapList {
    std::vector<MapRecord> maps;
    static void Reflect(engine::FieldList<MapList>& f) { f.Add("maps", &MapList::maps); }
};

// mapId counts from 0 while the folders count from 1, and level already counts from 1.
// LevelPath(0, 1) gives "MapLevels/Map1/Level1" and LevelPath(5, 6) gives "MapLevels/Map6/Level6".
std::string LevelPath(int mapId, int level) {
    return "MapLevels/Map" + std::to_string(mapId + 1) + "/Level" + std::to_string(level);
}

/// Levels the map record marks as special-boss levels, as the level choice shows them.
bool MarkedSpecial(const MapRecord& m, int level) {
    // With isHadSpecialScenes alone, levels 4, 8 and 12 are marked and level 6 is not. With
    // isAllSpecialScenes every level is marked, whatever the other flag says.
    return m.isAllSpecialScenes || (m.isHadSpecialScenes && level % 4 == 0);
}

// Counts the mesh renderers on this object and, by recursion, on all its descendants; an object
// with neither gives 0. It serves both the street's size limits and the comparison of a hero with
// its duel opponent.
int Primitives(const engine::Transform& t) {
    int n = static_cast<int>(t.gameObject().GetComponents<engine::MeshRenderer>().size());
    for (const engine::Transform* c : t.children()) n += Primitives(*c);
    return n;
}

class LevelContentTest : public fighters_test::ErrorWatchingTest {
protected:
    // Uses EXPECT because ASSERT cannot leave a function that returns a value. A failed load
    // therefore comes back as null, and each caller has to assert the pointer before reading the
    // list.
    std::shared_ptr<const MapList> Maps() {
        auto maps = engine::Resources::Load<MapList>("Maps/MapList");
        EXPECT_TRUE(maps) << LogText();
        return maps;
    }
    /// Builds a template headless and answers whether it is an enemy a level can use.
    void ExpectEnemy(const std::string& path) {
        // A failed ASSERT here leaves only this helper, so the caller's loop still goes on to the
        // next enemy path and reports every broken template in one run.
        GameObject* go = engine::Instantiate(path, glm::vec3(0.0f, 0.0f, 40.0f));
        ASSERT_TRUE(go) << path << "\n" << LogText();
        EXPECT_TRUE(go->GetComponent<EnemyControl>()) << path;
        EXPECT_TRUE(go->GetComponent<CharacterControl>()) << path;
        EXPECT_EQ(go->layer, engine::LayerMask::NameToLayer("Enemy")) << path;
        ExpectNoErrors(path);
        GameObject::Destroy(go);
        Frames(1);
    }
};

TEST_F(LevelContentTest, MapRecordsMatchTheGameTablesAndUnlockInOrder) {
    auto maps = Maps();
    ASSERT_TRUE(maps);
    // This has to be an ASSERT: the loop indexes the game's table with the same i as the map list,
    // and a shorter table would be read past its end.
    ASSERT_EQ(maps->maps.size(), Config::MapLevelsOfEachMap.size());
    // Three stars for each level of the maps already passed. If the first map had 10 levels, the
    // second could ask for at most 30 stars.
    int maxStarsBefore = 0;
    for (size_t i = 0; i < maps->maps.size(); ++i) {
        const MapRecord& m = maps->maps[i];
        SCOPED_TRACE(m.mapName);
        EXPECT_EQ(m.mapId, static_cast<int>(i));
        EXPECT_FALSE(m.mapName.empty());
        EXPECT_EQ(m.totalLevelNum, Config::MapLevelsOfEachMap[i]);
        // MarkedSpecial joins the two flags with "or", so setting both would make the
        // every-fourth-level rule meaningless.
        EXPECT_FALSE(m.isHadSpecialScenes && m.isAllSpecialScenes) << "one special rule per map";
        EXPECT_EQ(m.mapSprite_MapchoosePlane, "MapPicture/" + std::to_string(i));
        EXPECT_FALSE(m.mapSprite_MainInterface.empty());
        if (i == 0) {
            EXPECT_TRUE(m.isUnlockedStart) << "the first street is open from the start";
            EXPECT_EQ(m.unlockMapNeedStarNum, 0);
        } else {
            // i is at least 1 in this branch, so the index is valid. Price and stars must rise
            // strictly: as the first map needs 0 stars, the second must need at least 1.
            const MapRecord& prev = maps->maps[i - 1];
            EXPECT_FALSE(m.isUnlockedStart);
            EXPECT_GT(m.unlockMapPrice, prev.unlockMapPrice);
            EXPECT_GT(m.unlockMapNeedStarNum, prev.unlockMapNeedStarNum);
            // Reachable by stars alone: the maps before it hold enough of them.
            EXPECT_LE(m.unlockMapNeedStarNum, maxStarsBefore);
        }
        // Added after the checks, so a map's own stars never count towards unlocking it.
        maxStarsBefore += 3 * m.totalLevelNum;
    }
}

TEST_F(LevelContentTest, EveryLevelOfEveryMapIsAPlayableDesign) {
    auto maps = Maps();
    ASSERT_TRUE(maps);
    // Collects the template paths of all waves without duplicates. Each enemy is then built and
    // checked once at the end, however many levels use it.
    std::set<std::string> enemies;
    int levels = 0;
    for (const MapRecord& m : maps->maps) {
        for (int level = 1; level <= m.totalLevelNum; ++level) {
            const std::string path = LevelPath(m.mapId, level);
            SCOPED_TRACE(path);
            GameObject* go = engine::Instantiate(path, glm::vec3(0.0f));
            // A failed ASSERT in this test body ends the whole test, so the remaining levels go
            // unchecked; the EXPECT lines below record a failure and carry on.
            ASSERT_TRUE(go) << LogText();
            ++levels;
            auto* d = go->GetComponent<LevelDesignScript>();
            ASSERT_TRUE(d) << "the root carries the design";
            EXPECT_EQ(d->_level, level);
            // _up is the smaller x and _down the larger. The pre-placed enemies are held between
            // the two further down, ends included.
            EXPECT_LT(d->_up, d->_down);
            EXPECT_EQ(d->_specialBossScene, MarkedSpecial(m, level)) << "the menus mark the same levels";
            if (!d->_specialBossScene) {
                EXPECT_FALSE(d->_specialBossSceneSpecialPZSize);
            }
            EXPECT_GE(d->_dropPercent, 0);
            EXPECT_LE(d->_dropPercent, 100);
            EXPECT_GT(d->_dropCratefreqSecond, 0.0f);
            for (const GiveWeapon& w : d->_giveWeapons) {
                // The weapon is held to the range of an index into Config::WeaponNames, from 1 up
                // to size - 1. The size is cast to int so that the comparison stays signed.
                EXPECT_GE(w._weapon, 1) << "0 hands out nothing";
                EXPECT_LT(w._weapon, static_cast<int>(Config::WeaponNames.size()));
                // A percentage of 0 would make an entry that can never be handed out, so the range
                // is 1 to 100, unlike _dropPercent, where 0 is allowed.
                EXPECT_GT(w._percent, 0);
                EXPECT_LE(w._percent, 100);
            }
            // Has to stop the test when it fails, because the special-boss check below calls
            // back() on this list.
            ASSERT_FALSE(d->_waves.empty());
            // Starting from _startPoint means the first wave's end is compared with the place
            // where the level begins, and each later one with the end before it.
            float lastEnd = d->_startPoint;
            for (size_t w = 0; w < d->_waves.size(); ++w) {
                const Wave& wave = d->_waves[w];
                SCOPED_TRACE("wave " + std::to_string(w));
                EXPECT_FALSE(wave.stillEnemies.empty()) << "a wave without a pre-placed enemy never ends";
                EXPECT_GE(wave._maxSpawnEnemyCount, 1);
                // The camera only scrolls forward; special-boss arenas hold it still.
                if (d->_specialBossScene) {
                    // An end equal to the last one passes here but fails in the other branch: a
                    // start of 0 with ends 0 and 0 suits a special-boss arena, while a street
                    // would need something like 0, then 10, then 20.
                    EXPECT_GE(wave._endPoint, lastEnd);
                } else {
                    EXPECT_GT(wave._endPoint, lastEnd);
                }
                lastEnd = wave._endPoint;
                for (const StillEnemy& s : wave.stillEnemies) {
                    // Asserted before the path is noted, so a reference that does not resolve is
                    // reported with its level and wave from the traces above.
                    ASSERT_TRUE(s._enemy) << s._enemy.path;
                    enemies.insert(s._enemy.path);
                    EXPECT_GE(s._position.x, d->_up);
                    EXPECT_LE(s._position.x, d->_down);
                    if (d->_specialBossScene) {
                        // The limit works out at 3.5 on either side of z = 0, so 3.5 is the edge
                        // and 3.55 fails. Only special-boss levels have their z checked.
                        EXPECT_LE(std::abs(s._position.z), 3.6f - 0.1f);
                    }
                }
                // These two lists are not checked here. A path that does not load shows up when
                // ExpectEnemy builds everything in the set after the loops.
                for (const auto& e : wave.waweEnemies) enemies.insert(e.path);
                for (const auto& e : wave.bossEnemies) enemies.insert(e.path);
            }
            if (d->_specialBossScene) {
                // The level's special boss waits at the end of its last wave.
                bool special = false;
                // One boss with _boss set and _littleBoss clear is enough, and others may stand
                // beside it. An empty list leaves the flag false and fails the check after the
                // loop.
                for (const auto& e : d->_waves.back().bossEnemies) {
                    GameObject* b = engine::Instantiate(e.path, glm::vec3(0.0f, 0.0f, 50.0f));
                    ASSERT_TRUE(b) << e.path;
                    auto* ec = b->GetComponent<EnemyControl>();
                    ASSERT_TRUE(ec) << e.path;
                    special = special || (ec->_boss && !ec->_littleBoss);
                    GameObject::Destroy(b);
                }
                EXPECT_TRUE(special) << "no special boss in the last wave";
            }
            // The street of the map is part of the level.
            EXPECT_TRUE(go->transform().Find("Street")) << "no street";
            // The level is destroyed and a frame run before the log is checked, so an error raised
            // while it goes away is also charged to this path.
            GameObject::Destroy(go);
            Frames(1);
            ExpectNoErrors(path);
        }
    }
    // The loops above followed the map records' own level counts. Summing the game's table
    // separately shows whether the number of levels actually built agrees with it.
    int total = 0;
    for (int n : Config::MapLevelsOfEachMap) total += n;
    EXPECT_EQ(levels, total);
    EXPECT_TRUE(engine::Resources::Exists(LevelPath(0, 1)));
    // The loops stop at the last expected level and cannot notice a surplus one, so the path just
    // past the first map's end is probed directly.
    EXPECT_FALSE(engine::Resources::Exists(LevelPath(0, Config::MapLevelsOfEachMap[0] + 1))) << "a level too many";
    for (const std::string& e : enemies) ExpectEnemy(e);
}

TEST_F(LevelContentTest, LevelsGetHarderAlongEachMap) {
    auto maps = Maps();
    ASSERT_TRUE(maps);
    for (const MapRecord& m : maps->maps) {
        // On these maps every level is marked special, so stepping back one level, as done for
        // "last" below, would only land on another special level.
        if (m.isAllSpecialScenes) continue;
        // Adds up pre-placed, wave and boss enemies over all waves: two waves with 2 + 3 + 0 and 1
        // + 0 + 1 give 7. The level is destroyed before the answer is returned, so the two calls
        // below do not pile levels up in the scene.
        auto count = [&](int level) {
            auto prefab = engine::Resources::Load<engine::Prefab>(LevelPath(m.mapId, level));
            GameObject* go = engine::Instantiate(*prefab);
            auto* d = go->GetComponent<LevelDesignScript>();
            size_t n = 0;
            for (const Wave& w : d->_waves) n += w.stillEnemies.size() + w.waweEnemies.size() + w.bossEnemies.size();
            GameObject::Destroy(go);
            Frames(1);
            return n;
        };
        // A closing special-boss level is left out of the comparison. With the every-fourth rule a
        // map of 12 levels compares level 1 with level 11, while a map of 10 levels keeps level
        // 10.
        const int last = m.totalLevelNum - (MarkedSpecial(m, m.totalLevelNum) ? 1 : 0);
        EXPECT_LT(count(1), count(last)) << m.mapName << ": the last level has more enemies than the first";
    }
}

TEST_F(LevelContentTest, StreetsHaveGroundLightAndAModestPrimitiveCount) {
    // The street names count from 1, like the folders in LevelPath. The bound is written by hand,
    // so a further street is not tested until it is raised.
    for (int map = 1; map <= 6; ++map) {
        const std::string path = "Streets/Map" + std::to_string(map);
        SCOPED_TRACE(path);
        GameObject* go = engine::Instantiate(path, glm::vec3(0.0f));
        ASSERT_TRUE(go) << LogText();
        engine::Transform* ground = go->transform().Find("Ground");
        ASSERT_TRUE(ground);
        EXPECT_EQ(ground->gameObject().layer, engine::LayerMask::NameToLayer("Environment"));
        auto* box = ground->gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(box);
        // The top face is the centre plus half the height: a box centred at y = -0.5 with height 1
        // ends exactly at 0. Only the collider's own numbers enter the sum, not the position of
        // the ground object.
        EXPECT_NEAR(box->center().y + box->size().y / 2, 0.0f, 1e-4f) << "the walking floor is at y = 0";
        // Long enough for the camera beyond the furthest wave end of any level.
        EXPECT_LT(box->center().z - box->size().z / 2, -20.0f);
        // With the line above, the ground must run from below z = -20 to beyond z = 76. The 56 is
        // a literal, not read from the designs, so a wave end placed further out means changing it
        // along with the streets.
        EXPECT_GT(box->center().z + box->size().z / 2, 56.0f + 20.0f);
        EXPECT_TRUE(go->GetComponentInChildren<engine::Light>());
        EXPECT_TRUE(go->GetComponentInChildren<engine::RenderSettings>());
        const int n = Primitives(go->transform());
        EXPECT_GE(n, 80) << "a street needs shop fronts and props";
        EXPECT_LE(n, 400);
        ExpectNoErrors(path);
        GameObject::Destroy(go);
        Frames(1);
    }
}

TEST_F(LevelContentTest, HeroListHasFiveHeroesInIdOrderAndTheComingSoonPlaceholderLast) {
    auto list = engine::Resources::Load<HeroList>("Heroes/HeroList");
    ASSERT_TRUE(list) << LogText();
    // Positions 0 to 4 are the heroes and position 5 is the placeholder. The checks below find the
    // placeholder by its place alone, so one added in the middle would be judged as a hero.
    ASSERT_EQ(list->heroes.size(), 6u);
    std::set<std::string> names;
    std::set<cinsiyet> sexes;
    int unlocked = 0;
    for (size_t i = 0; i < list->heroes.size(); ++i) {
        const std::string& path = list->heroes[i];
        SCOPED_TRACE(path);
        CharacterControl* c = MakeHero(0.0f, path.c_str());
        ASSERT_TRUE(c);
        auto* pc = c->gameObject().GetComponent<PlayerControl>();
        ASSERT_TRUE(pc);
        // A hero's position in the list must be its id, and the same number picks its portrait:
        // position 2 needs _id 2 and "Portrait/Hero2". Reordering the list means changing both in
        // the templates.
        EXPECT_EQ(pc->_id, static_cast<int>(i));
        EXPECT_EQ(pc->_portrait, "Portrait/Hero" + std::to_string(i));
        EXPECT_EQ(c->gameObject().layer, engine::LayerMask::NameToLayer("Player"));
        const bool last = i + 1 == list->heroes.size();
        if (last) {
            EXPECT_EQ(pc->_name, "Coming Soon");
            EXPECT_FALSE(pc->_unlocked);
            EXPECT_EQ(pc->_price, 0);
        } else {
            // insert() answers false in second when the name is already there, so the second of
            // two equal names fails. The placeholder takes no part in this.
            EXPECT_TRUE(names.insert(pc->_name).second) << "names differ";
            EXPECT_GT(pc->_health, 0.0f);
            // A hero that is unlocked from the start may have any price; only a locked one must
            // cost more than 0.
            EXPECT_TRUE(pc->_unlocked || pc->_price > 0) << "a locked hero has a price";
            unlocked += pc->_unlocked ? 1 : 0;
            sexes.insert(c->_cinsiyet);
            // The duel opponent of this hero: named after the hero's template, looking like it.
            const std::string tname = path.substr(path.rfind('/') + 1);
            // The hero's name comes from the last part of its path: "Heroes/Kickboxer" gives
            // "Kickboxer", the built object is "Kickboxer(Clone)", and the opponent is looked up
            // as "OnlineEnemy/Kickboxer". Renaming a hero template means renaming its opponent
            // too.
            EXPECT_EQ(c->gameObject().name, tname + "(Clone)");
            GameObject* opp = engine::Instantiate("OnlineEnemy/" + tname, glm::vec3(0.0f, 0.0f, 30.0f));
            ASSERT_TRUE(opp) << LogText();
            EXPECT_TRUE(opp->GetComponent<EnemyControl>());
            auto* oc = opp->GetComponent<CharacterControl>();
            ASSERT_TRUE(oc);
            EXPECT_EQ(oc->_cinsiyet, c->_cinsiyet);
            // Equal renderer counts stand in for an equal look. A part added to the hero but not
            // to its opponent is caught, while a changed colour is not.
            EXPECT_EQ(Primitives(opp->transform()), Primitives(c->transform()));
            GameObject::Destroy(opp);
        }
        // Lets the hero live for 30 frames so that errors from its per-frame code reach the log
        // before it is checked. The opponent is already destroyed by then.
        Frames(30);
        ExpectNoErrors(path);
        GameObject::Destroy(&c->gameObject());
        Frames(1);
    }
    EXPECT_GE(unlocked, 1);
    EXPECT_LE(unlocked, 2);
    EXPECT_EQ(sexes.size(), 2u) << "both sexes among the heroes";
}

TEST_F(LevelContentTest, EnemyRosterCoversTheKindsAndManners) {
    // The list is written by hand, so a new enemy is not covered until it is added here. A name
    // must not appear twice: its tuning would repeat and the last check, which compares with the
    // roster's size, would fail.
    const std::vector<std::string> roster = {"Hoodlum", "HoodieGirl", "Punk", "PunkGirl", "Biker", "KnifeGirl",
                                             "Bruiser", "GangLeader", "BikerQueen", "Enforcer", "Giant", "Boxer",
                                             "Kingpin", "NeonQueen", "Butcher", "RailKing", "SkyViper", "KingpinPrime",
                                             "GangLieutenant", "BikerLieutenant", "EnforcerLieutenant"};
    // The gang leaders close levels, so they are bosses (with a little boss's strength); their
    // lieutenants guard the special bosses as little bosses that are not bosses.
    const std::set<std::string> leaders = {"GangLeader", "BikerQueen", "Enforcer"};
    int street = 0, little = 0, bosses = 0, weapon = 0, lift = 0, banana = 0, air = 0, variants = 0;
    std::set<cinsiyet> streetSexes;
    std::set<std::string> tunings;
    for (const std::string& name : roster) {
        const std::string path = "Enemies/" + name;
        SCOPED_TRACE(path);
        CharacterControl* c = MakeEnemy(3.0f, 10.0f, path.c_str());
        ASSERT_TRUE(c);
        EnemyControl* e = c->_enemyControl;
        ASSERT_TRUE(e);
        // The fixture switched the brain's random manners off; read the template's own.
        auto prefab = engine::Resources::Load<engine::Prefab>(path);
        GameObject* fresh = engine::Instantiate(*prefab);
        // From here e reads the untouched copy, while c stays the fixture's enemy and still
        // supplies _cinsiyet and the frames run below.
        e = fresh->GetComponent<EnemyControl>();
        if (leaders.count(name)) {
            EXPECT_TRUE(e->_boss && e->_littleBoss);
        } else {
            EXPECT_FALSE(e->_boss && e->_littleBoss);
        }
        // The order matters: the gang leaders have both flags set, so they are counted as little
        // bosses and never reach the boss branch.
        if (e->_littleBoss) ++little;
        else if (e->_boss) ++bosses;
        else {
            ++street;
            streetSexes.insert(c->_cinsiyet);
        }
        weapon += e->_canPickWeapon;
        lift += e->_canLift;
        banana += e->_canPickBanana;
        // Needs both the permission and a frequency above 0, because a template allowed to attack
        // in the air but with frequency 0 should not count as one that does.
        air += e->_canAttackWhilePlayerInAir && e->_jumpAttackFreq > 0;
        auto* skins = fresh->GetComponent<RandomMaterials>();
        // The component is optional, and a single material offers no choice, so only two or more
        // count as a variant. The sprite list is then held to the same length, one head for each
        // material.
        if (skins && skins->_materials.size() >= 2) {
            ++variants;
            EXPECT_EQ(skins->headSprites.size(), skins->_materials.size());
        }
        // Joins five fighting values into one key, so two kinds clash only when all five agree.
        // The slashes keep 1 and 12 apart from 11 and 2, which would otherwise both read "112".
        tunings.insert(std::to_string(e->_attackFreq) + "/" + std::to_string(e->_grabFreq) + "/" +
                       std::to_string(e->_eskivFreq) + "/" + std::to_string(e->_jumpAttackFreq) + "/" +
                       std::to_string(e->_combatRate.x));
        GameObject::Destroy(fresh);
        Frames(20);
        ExpectNoErrors(path);
        GameObject::Destroy(&c->gameObject());
        Frames(1);
    }
    // Each name falls into exactly one of the three groups, and the floors of 6, 6 and 8 add up to
    // 20 of the 21 names, so there is room for only one to change group.
    EXPECT_GE(street, 6);
    EXPECT_GE(little, 6);
    EXPECT_GE(bosses, 3 + 5);
    EXPECT_EQ(streetSexes.size(), 2u);
    EXPECT_GE(weapon, 2);
    EXPECT_GE(lift, 2);
    EXPECT_GE(banana, 2);
    EXPECT_GE(air, 2);
    EXPECT_GE(variants, street) << "every street kind has skin variants";
    EXPECT_EQ(tunings.size(), roster.size()) << "no two kinds fight alike";
}

TEST_F(LevelContentTest, BossesStandOutFromStreetEnemies) {
    // A boss's silhouette is bigger than a thug's: its model is scaled up.
    auto height = [&](const std::string& path) {
        GameObject* go = engine::Instantiate(path, glm::vec3(0.0f));
        // Takes the scale of the "Model" child rather than a measured mesh, so the comparison
        // holds only for models built to a similar base height. The value is copied out before the
        // object is destroyed.
        const float s = go->transform().Find("Model")->localScale().y;
        GameObject::Destroy(go);
        Frames(1);
        return s;
    };
    const float thug = height("Enemies/Hoodlum");
    for (const char* boss : {"Enemies/Giant", "Enemies/Boxer", "Enemies/Kingpin"}) EXPECT_GT(height(boss), thug) << boss;
    EXPECT_GT(height("Enemies/Giant"), height("Enemies/Boxer")) << "the giant is the biggest";
}

/// Runs the generator's check against a resources folder; answers its exit code and what it said.
int RunCheck(const std::string& root, std::string& text) {
    const std::string dir = engine::kSourceDir;
    const std::string out = testing::TempDir() + "level_check.txt";
    // The single quotes keep a path with spaces in one piece for the shell. A quote inside the
    // path would end it early, which is why the test below first asserts that the source path has
    // none.
    std::string cmd = "python3 '" + dir + "/tools/levels/generate.py' --check";
    if (!root.empty()) cmd += " --root '" + root + "'";
    // The order of the redirections matters: standard error follows standard output into the file
    // only because the file redirection comes first.
    cmd += " > '" + out + "' 2>&1";
    // On POSIX this is a wait status rather than the plain exit code, so an exit code of 1 comes
    // back as 256. Callers should only compare it with 0.
    const int rc = std::system(cmd.c_str());
    // The test passes the same string to both runs. Clearing it first means that an output file
    // that cannot be opened leaves it empty instead of showing the previous run's words.
    text.clear();
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return rc;
}

TEST(LevelContent, CommittedFilesMatchTheGenerator) {
    ASSERT_EQ(std::string(engine::kSourceDir).find('\''), std::string::npos) << "source path with a quote";
    std::string text;
    EXPECT_EQ(RunCheck("", text), 0) << "the level content differs from tools/levels/generate.py's output; run the "
                                        "generator and commit what it writes:\n"
                                     << text;
    // The check itself notices missing output (an empty resources folder).
    const std::string empty = testing::TempDir() + "level_check_empty";
    // With -p, a folder left by an earlier run is not an error.
    std::system(("mkdir -p '" + empty + "'").c_str());
    EXPECT_NE(RunCheck(empty, text), 0);
    // A non-zero status alone could also mean that python3 did not start. Looking for one
    // particular missing file shows that the check ran and compared; the message is cut to 400
    // characters because every level may be listed.
    EXPECT_NE(text.find("missing: MapLevels/Map6/Level6.json"), std::string::npos) << text.substr(0, 400);
}

}  // namespace
}  // namespace levels_test
