#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/SourcePaths.h"
#include "support/GameRun.h"

namespace {

// The real first level of the first map, the bot on the hero, Easy: it is won, and the same seed
// plays the same battle frame for frame.
TEST(BattleRun, TheAutopilotWinsTheFirstLevelAtEasyAndTheSameSeedRepeatsIt) {
    game_run::RunFolder run("level");
    const std::string args =
        "--headless --seed 5 --frames 30000 --scene Level --map 0 --level 1 --hero 0 --difficulty 0 --autoplay";
    ASSERT_EQ(run.RunTraced(args, "a"), 0) << run.Output();
    ASSERT_EQ(run.RunTraced(args, "b"), 0) << run.Output();
    const std::string a = run.Trace("a");
    EXPECT_EQ(a, run.Trace("b"));
    EXPECT_NE(a.find("\"event\":\"battle\""), std::string::npos);
    EXPECT_NE(a.find("\"event\":\"wave\",\"index\":0"), std::string::npos);
    EXPECT_NE(a.find("\"event\":\"victory\""), std::string::npos) << "the bot did not win";
    EXPECT_EQ(a.find("\"event\":\"defeat\""), std::string::npos);
}

// The scene's hero list is the game's hero list, entry for entry.
TEST(BattleRun, TheLevelSceneHasTheGamesHeroList) {
    auto read = [](const std::string& rel) {
        std::ifstream in(std::string(engine::kSourceDir) + "/resources/" + rel);
        return nlohmann::json::parse(in);
    };
    const auto heroes = read("Heroes/HeroList.json")["heroes"];
    const auto scene = read("Scenes/Level.json");
    bool found = false;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "GamePlayManager") {
                found = true;
                EXPECT_EQ(c["_playersPrefabList"], heroes);
                EXPECT_EQ(c["_playerPrefab"], heroes[0]);
            }
    EXPECT_TRUE(found);
}

}  // namespace
