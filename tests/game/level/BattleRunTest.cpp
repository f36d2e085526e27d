#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/SourcePaths.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The real first level of the first map, the bot on the hero, Easy: it is won, and the same seed
// plays the same battle frame for frame.
TEST(BattleRun, TheAutopilotWinsTheFirstLevelAtEasyAndTheSameSeedRepeatsIt) {
    const fs::path dir = fs::temp_directory_path() / ("rumble-level-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto run = [&](const std::string& name) {
        const std::string cmd = std::string(engine::kBinaryDir) +
                                "/bin/rumble --headless --seed 5 --frames 30000 --scene Level --map 0 --level 1"
                                " --hero 0 --difficulty 0 --autoplay --data-dir " + (dir / (name + "-data")).string() +
                                " --trace " + (dir / (name + ".jsonl")).string() + " >" + (dir / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run("a"), 0) << Slurp(dir / "out.txt");
    ASSERT_EQ(run("b"), 0) << Slurp(dir / "out.txt");
    const std::string a = Slurp(dir / "a.jsonl");
    EXPECT_EQ(a, Slurp(dir / "b.jsonl"));
    EXPECT_NE(a.find("\"event\":\"battle\""), std::string::npos);
    EXPECT_NE(a.find("\"event\":\"wave\",\"index\":0"), std::string::npos);
    EXPECT_NE(a.find("\"event\":\"victory\""), std::string::npos) << "the bot did not win";
    EXPECT_EQ(a.find("\"event\":\"defeat\""), std::string::npos);
    fs::remove_all(dir);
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
