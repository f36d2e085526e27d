/*
 * Pins the game's balance tables, name lists, enum values and global defaults to literal numbers
 * and strings, so a changed constant fails here before it alters play. Most checks read constants
 * directly and need no setup. The GlobalVariables test works on shared static state and so resets
 * it before use, and the last test feeds JSON through the serializer to check both a good entry
 * and a refused one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/scene/Reflection.h"
#include "game/core/Config.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalVariables.h"

using namespace game;

namespace {

TEST(ConfigTest, TablesHaveOneEntryPerMapAndPerDifficulty) {
    // The array is compared whole, so both the order and the count of maps matter: index 0 has 5
    // levels, indexes 1 to 4 have 24 and index 5 has 6.
    EXPECT_EQ(Config::MapLevelsOfEachMap, (std::array<int, 6>{5, 24, 24, 24, 24, 6}));
    // Pointers to the tables are looped over to avoid copying them, which also requires all nine
    // to have the same type. Their size must match the six maps, because a table is indexed by
    // map.
    for (const auto* table : {&Config::MapEnemyHealth, &Config::MapLittleBossEnemyHealth,
                              &Config::MapSpecialBossEnemyHealth, &Config::enemyPunchPower,
                              &Config::enemyPunchPower_LittleBoss, &Config::enemyPunchPower_Boss, &Config::enemyKickPower,
                              &Config::enemyKickPower_LittleBoss, &Config::enemyKickPower_Boss})
        EXPECT_EQ(table->size(), 6u);
    // These three run in parallel: one difficulty index picks the name, the key prefix and the
    // multiplier. Index 3, for example, gives Insane, "i" and 3.0.
    EXPECT_EQ(Config::Diffuculties.size(), 4u);
    EXPECT_EQ(Config::LevelDiffucultyPrefix.size(), 4u);
    EXPECT_EQ(Config::DiffucultyMultiplayers.size(), 4u);
}

TEST(ConfigTest, BalanceValuesThatPlayDependsOn) {
    EXPECT_EQ(Config::Diffuculties[0], "Easy");
    EXPECT_EQ(Config::Diffuculties[3], "Insane");
    EXPECT_EQ(Config::DiffucultyMultiplayers, (std::array<float, 4>{1.0f, 1.5f, 2.0f, 3.0f}));
    // Easy levels keep the plain key; the others prefix it with their difficulty's letter.
    EXPECT_EQ(Config::LevelDiffucultyPrefix, (std::array<std::string_view, 4>{"", "n", "h", "i"}));

    // The floats are compared exactly. That works because both sides come from the same literal or
    // the same float division, with no rounding steps accumulated in between.
    EXPECT_EQ(Config::MapEnemyHealth[1], 5.5f);
    EXPECT_EQ(Config::MapSpecialBossEnemyHealth[5], 60.0f);
    EXPECT_EQ(Config::enemyPunchPower_Boss[5], 4.5f);
    EXPECT_EQ(Config::enemyKickPower[5], 2.8f);
    EXPECT_EQ(Config::enemyKickPower_Boss[0], 2.6f);

    EXPECT_EQ(Config::FORCE_MULTIPLYER, 13000.0f);
    EXPECT_EQ(Config::MaximumPlayerPunchPower, 19.0f);
    EXPECT_EQ(Config::MaximumPlayerKickPower, 19.0f);
    EXPECT_EQ(Config::MaximumPlayerHealth, 75.0f);
    EXPECT_EQ(Config::MaximumPlayerWeaponTecnique, 30.0f);
    EXPECT_EQ(Config::MaximumPlayerDefenceSkill, 60.0f);
    EXPECT_EQ(Config::LevelValuesMultiplyer, 0.05f);
    EXPECT_EQ(Config::LevelOrangeCount, 20.0f);
    EXPECT_EQ(Config::MaximumSpawnOrangeCount, 5);
    EXPECT_EQ(Config::version, "v 1.4.3");
    EXPECT_EQ(Config::platform, Platform::Android);
    EXPECT_EQ(GameConfig::standard_aspect, 16.0f / 9.0f);
}

TEST(ConfigTest, NamePoolsKeepTheirOrderAndWeaponIdsPrefixTheName) {
    EXPECT_EQ(Config::MaleNames.size(), 13u);
    EXPECT_EQ(Config::FemaleNames.size(), 13u);
    EXPECT_EQ(Config::MaleNames.front(), "Anthony");
    EXPECT_EQ(Config::FemaleNames.back(), "Tiffany");
    ASSERT_EQ(Config::WeaponNames.size(), 12u);
    // The id is written in front of the name without padding, so its length varies: id 4 takes one
    // character and id 10 takes two, as in "10Fireaxe".
    for (size_t id = 0; id < Config::WeaponNames.size(); ++id) {
        const std::string prefix = std::to_string(id);
        EXPECT_EQ(Config::WeaponNames[id].substr(0, prefix.size()), prefix) << Config::WeaponNames[id];
        // The character right after the id must be a capital. This also catches a name in the
        // wrong slot: "10Fireaxe" at id 1 would pass the prefix check with "1", but the next
        // character is '0'. The cast is needed because isupper is undefined for negative char
        // values.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(Config::WeaponNames[id][prefix.size()])))
            << "no separator after the id: " << Config::WeaponNames[id];
    }
    EXPECT_EQ(Config::WeaponNames[10], "10Fireaxe");
}

TEST(ConfigTest, EnumerationsHaveTheirValuesAndNames) {
    // Each row pairs the actual number and name with the expected ones. The numbers are spelled
    // out so that reordering an enum fails here even if its names still convert properly.
    struct Case { int value; int expected; const char* name; const char* expectedName; };
    const Case cases[] = {
        {int(RoleSkill::Unknown), 0, engine::EnumToString(RoleSkill::Unknown), "Unknown"},
        {int(RoleSkill::Health), 1, engine::EnumToString(RoleSkill::Health), "Health"},
        {int(RoleSkill::WeaponPower), 4, engine::EnumToString(RoleSkill::WeaponPower), "WeaponPower"},
        {int(RoleSkill::DefenceSkill), 5, engine::EnumToString(RoleSkill::DefenceSkill), "DefenceSkill"},
        {int(RoleState::CommingSoon), 3, engine::EnumToString(RoleState::CommingSoon), "CommingSoon"},
        {int(WeaponSkill::Damage), 1, engine::EnumToString(WeaponSkill::Damage), "Damage"},
        {int(WeaponSkill::Durability), 2, engine::EnumToString(WeaponSkill::Durability), "Durability"},
        {int(WeaponSkill::SpawnRate), 3, engine::EnumToString(WeaponSkill::SpawnRate), "SpawnRate"},
        {int(WeaponState::Locked), 2, engine::EnumToString(WeaponState::Locked), "Locked"},
        {int(Platform::Android), 0, engine::EnumToString(Platform::Android), "Android"},
        {int(Platform::ios), 1, engine::EnumToString(Platform::ios), "ios"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.expectedName;
        // Both sides are C strings, so STREQ compares the text; EXPECT_EQ would compare the
        // pointers.
        EXPECT_STREQ(c.name, c.expectedName);
    }
    // The rows above cover only some of the values. The sizes catch an enumerator whose name was
    // added to or dropped from the reflected list without this test being updated.
    EXPECT_EQ(std::size(engine::EnumNames<RoleSkill>::values), 6u);
    EXPECT_EQ(std::size(engine::EnumNames<RoleState>::values), 4u);
    EXPECT_EQ(std::size(engine::EnumNames<WeaponSkill>::values), 4u);
    EXPECT_EQ(std::size(engine::EnumNames<WeaponState>::values), 4u);
    EXPECT_EQ(std::size(engine::EnumNames<Platform>::values), 2u);
    // Starts at a value other than the expected one, so the check below fails if parsing reports
    // success without writing the result.
    WeaponState parsed = WeaponState::Unknown;
    EXPECT_TRUE(engine::EnumFromString("Unlocked", parsed));
    EXPECT_EQ(parsed, WeaponState::Unlocked);
}

TEST(GlobalVariablesTest, StartsWithTheValuesAMenuExpectsAndResetRestoresThem) {
    // The variables are static and outlive a single test, so defaults are only certain after a
    // reset. The first half checks those defaults; the second changes five fields and checks that
    // each comes back.
    GlobalVariables::Reset();
    EXPECT_EQ(GlobalVariables::matchingEnmeyInfo_Name, "1SchoolBoy");
    EXPECT_FALSE(GlobalVariables::isOnlineMode);
    EXPECT_TRUE(GlobalVariables::weaponNameForBreakableList.empty());
    GlobalVariables::_level = 7;
    GlobalVariables::isOnlineMode = true;
    GlobalVariables::weaponNameForBreakableList = {"0Bat", "4Wrench"};
    GlobalVariables::matchingEnmeyInfo_Name = "3Biker";
    GlobalVariables::alreadyPlayedTimes = 4;
    GlobalVariables::Reset();
    EXPECT_EQ(GlobalVariables::_level, 0);
    EXPECT_FALSE(GlobalVariables::isOnlineMode);
    EXPECT_TRUE(GlobalVariables::weaponNameForBreakableList.empty());
    EXPECT_EQ(GlobalVariables::matchingEnmeyInfo_Name, "1SchoolBoy");
    EXPECT_EQ(GlobalVariables::alreadyPlayedTimes, 0);
}

TEST(OnlineMapAndLevelTest, ReadsFromDataAndRefusesUnknownFields) {
    // The context is shared by both reads below; the entry itself comes from the inline JSON.
    engine::LoadContext ctx("menu.json");
    OnlineMapAndLevel entry;
    engine::Serializer<OnlineMapAndLevel>::Read(engine::Json::parse(R"({"mapId": 2, "mapLevels": [3, 8, 12]})"), entry,
                                                ctx);
    EXPECT_EQ(entry.mapId, 2);
    EXPECT_EQ(entry.mapLevels, (std::vector<int>{3, 8, 12}));

    // Field names are matched with case: "mapID" is not "mapId", so the read throws instead of
    // leaving mapId unset without a word. A fresh object keeps this attempt apart from the entry
    // checked above.
    OnlineMapAndLevel bad;
    EXPECT_THROW(
        engine::Serializer<OnlineMapAndLevel>::Read(engine::Json::parse(R"({"mapID": 2})"), bad, ctx),
        engine::ResourceError);
}

}  // namespace
