// The whole game headless, as a new player meets it: splash, menu, loading screen, battle,
// results, loading screen, menu, three times over, with the bot shopping between battles.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "support/GameRun.h"

namespace {

using Json = nlohmann::json;

std::vector<Json> Events(const std::string& trace) {
    std::vector<Json> events;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) events.push_back(Json::parse(line));
    return events;
}

class MenuRunTest : public ::testing::Test {
protected:
    void TearDown() override { engine::PlayerPrefs::Close(); }
    game_run::RunFolder run{"menurun"};
};

TEST_F(MenuRunTest, ThreeBattlesFromTheSplashEachReturnToTheMenuAndEveryPurchaseIsPaidAtOnce) {
    // A player with some savings, so that every visit after a battle has something to buy.
    ASSERT_TRUE(engine::PlayerPrefs::Open((run.dir() / "run-data").string()));
    engine::PlayerPrefs::SetInt("OC", 260);
    engine::PlayerPrefs::Close();
    ASSERT_EQ(run.RunTraced("--headless --seed 5 --autoplay --battles 3 --frames 40000", "run"), 0) << run.Output();
    const std::vector<Json> events = Events(run.Trace("run"));

    // The scenes in order: the splash, then the menu around each of the three battles.
    std::vector<std::string> scenes;
    for (const Json& e : events)
        if (e["event"] == "scene") scenes.push_back(e["name"]);
    const std::vector<std::string> expected = {"Splash", "Menu", "Level", "Menu", "Level", "Menu", "Level", "Menu"};
    EXPECT_EQ(scenes, expected);

    // Every switch after the splash's goes through a background load, started, then let in.
    int starts = 0, activates = 0, menuReady = 0;
    std::string lastStart;
    for (const Json& e : events) {
        if (e["event"] == "load") {
            if (e["op"] == "start") ++starts, lastStart = e["scene"];
            if (e["op"] == "activate") {
                ++activates;
                EXPECT_EQ(e["scene"], lastStart);
            }
        }
        if (e["event"] == "menu_ready") {
            ++menuReady;
            EXPECT_GT(e["wall_ms"].get<double>(), 0.0);
            EXPECT_GE(e["wall_ms"].get<double>(), e["splash_ms"].get<double>());
        }
    }
    EXPECT_EQ(starts, 7);
    EXPECT_EQ(activates, 7);
    EXPECT_EQ(menuReady, 1) << "reported once, on the first menu only";

    // At every menu visit the counter shows the saved count; each purchase leaves the saved count
    // lowered by its price at once.
    int visits = 0, purchases = 0, known = -1;
    for (const Json& e : events) {
        if (e["event"] == "autoplay_menu") {
            ++visits;
            EXPECT_EQ(e["shown_diamonds"], e["saved_diamonds"]) << e.dump();
            known = e["saved_diamonds"];
        }
        if (e["event"] == "purchase") {
            ++purchases;
            ASSERT_GE(known, 0) << "a purchase before the menu showed";
            EXPECT_GT(e["price"].get<int>(), 0);
            EXPECT_EQ(e["diamonds"].get<int>(), known - e["price"].get<int>()) << e.dump();
            EXPECT_GE(e["diamonds"].get<int>(), 0);
            known = e["diamonds"];
        }
        if (e["event"] == "scene" && e["name"] == "Level") known = -1;  // the battle pays more
    }
    EXPECT_EQ(visits, 4);
    EXPECT_GE(purchases, 2) << "the savings buy something after each of the first two battles";

    // The store agrees with the last count the menu showed.
    int lastShown = -1;
    for (const Json& e : events)
        if (e["event"] == "autoplay_menu") lastShown = e["saved_diamonds"];
    ASSERT_TRUE(engine::PlayerPrefs::Open((run.dir() / "run-data").string()));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OC"), lastShown);
}

TEST_F(MenuRunTest, BattleFlagsHandOverAsTheMenuWouldAndTheBotStillEndsAtTheResults) {
    ASSERT_EQ(run.RunTraced("--headless --scene Level --map 0 --level 2 --hero 1 --autoplay --frames 20000", "battle"), 0)
        << run.Output();
    const std::vector<Json> events = Events(run.Trace("battle"));
    int levels = 0, menus = 0;
    for (const Json& e : events)
        if (e["event"] == "scene") (e["name"] == "Level" ? levels : menus) += 1;
    EXPECT_EQ(levels, 1);
    EXPECT_EQ(menus, 0) << "a battle opened directly quits at its results";
    ASSERT_TRUE(engine::PlayerPrefs::Open((run.dir() / "battle-data").string()));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedSTCHid"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Map_Selected_Last_"), 0);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("Map_Selected_Last_"));
}

TEST_F(MenuRunTest, WithTheDuelUnlockedTheOnlineBotGoesFromTheMenuThroughMatchingToADuelAndBack) {
    // Six stars unlock the online button; the bot then takes it instead of the play button.
    ASSERT_TRUE(engine::PlayerPrefs::Open((run.dir() / "duel-data").string()));
    engine::PlayerPrefs::SetInt("MAP_LEVEL_Stars_SF_MapLevel_0_1", 3);
    engine::PlayerPrefs::SetInt("MAP_LEVEL_Stars_SF_MapLevel_0_2", 3);
    engine::PlayerPrefs::SetInt("OC", 10);
    engine::PlayerPrefs::Close();
    ASSERT_EQ(run.RunTraced("--headless --seed 4 --autoplay --online --battles 1 --frames 40000", "duel"), 0) << run.Output();
    const std::vector<Json> events = Events(run.Trace("duel"));

    std::vector<std::string> steps;
    int roundsWon = 0, rounds = 0;
    for (const Json& e : events) {
        const std::string event = e["event"];
        if (event == "scene") steps.push_back(e["name"]);
        if (event == "match") steps.push_back("match");
        if (event == "round") ++rounds, roundsWon += e["winner"] == "hero";
    }
    const std::vector<std::string> expected = {"Splash", "Menu", "match", "Level", "Menu"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(rounds, 3) << "a duel always plays its three rounds";
    ASSERT_TRUE(engine::PlayerPrefs::Open((run.dir() / "duel-data").string()));
    EXPECT_GE(engine::PlayerPrefs::GetInt("OC"), 10 + 50 * roundsWon) << "each round won pays 50";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("MAP_LEVEL_Stars_SF_MapLevel_0_3"), 0) << "no level was played";
}

}  // namespace
