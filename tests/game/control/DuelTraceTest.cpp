#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "support/GameRun.h"

namespace {

// The hero on autopilot against two enemies in the Arena: the same seed gives the same trace.
TEST(DuelTrace, ASeededAutopilotBoutRepeatsFrameForFrame) {
    game_run::RunFolder run("duel");
    const std::string args =
        "--headless --seed 11 --frames 900 --scene Arena --autoplay"
        " --arena-enemy Fighters/Enemies/StreetThug@3 --arena-enemy Fighters/Enemies/StreetGirl@-3";
    ASSERT_EQ(run.RunTraced(args, "a"), 0) << run.Output();
    ASSERT_EQ(run.RunTraced(args, "b"), 0) << run.Output();
    const std::string a = run.Trace("a");
    EXPECT_EQ(a, run.Trace("b"));
    EXPECT_NE(a.find("\"event\":\"battle\""), std::string::npos);
    EXPECT_NE(a.find("\"event\":\"damage\""), std::string::npos);  // they really fought
}

// The Arena is a training room: beating everyone in it plays no level, so no level's stars and
// no diamond count are saved (a win there once wrote Map 1 Level 1's stars and a diamond count
// of 0 over the player's own).
TEST(DuelTrace, BeatingTheArenaSavesNoLevelProgress) {
    game_run::RunFolder run("arena");
    const std::string args =
        "--headless --seed 4 --frames 1500 --scene Arena --autoplay --arena-ai off"
        " --arena-enemy Fighters/Enemies/StreetThug@3 --arena-enemy Fighters/Enemies/StreetGirl@-3";
    ASSERT_EQ(run.RunTraced(args, "a"), 0) << run.Output();
    std::istringstream lines(run.Trace("a"));
    int deaths = 0;
    for (std::string line; std::getline(lines, line);) {
        const engine::Json e = engine::Json::parse(line);
        const std::string event = e["event"];
        if (event == "death") ++deaths;
        EXPECT_NE(event, "victory") << line;
        EXPECT_NE(event, "defeat") << line;
        if (event == "save") {
            EXPECT_EQ(e["key"].get<std::string>().rfind("Setting_", 0), 0u) << line;
        }
        if (event == "log") {
            EXPECT_NE(e["level"], "error") << line;
        }
    }
    EXPECT_EQ(deaths, 2) << "the bout was meant to end with both dummies beaten";
}

// A missed grab holds the attack lock until its clip lets go (0.55 s in): a punch tapped during
// the clip is lost, one tapped after it lands. Scripted keys, as a player would press them.
TEST(ArenaInput, AMissedGrabCannotBeCancelledByAStrike) {
    game_run::RunFolder run("missed-grab");
    const int grabAt = 40;
    const std::vector<int> tapsDuring = {grabAt + 4, grabAt + 10, grabAt + 20, grabAt + 28};
    const int tapAfter = grabAt + 60;
    {
        std::ofstream in(run / "input.jsonl");
        auto tap = [&](const char* key, int frame) {
            in << "{\"frame\": " << frame << ", \"key\": \"" << key << "\", \"down\": true}\n";
            in << "{\"frame\": " << frame + 1 << ", \"key\": \"" << key << "\", \"down\": false}\n";
        };
        tap("C", grabAt);  // nobody within reach: the grab closes on air
        for (int f : tapsDuring) tap("Z", f);
        tap("Z", tapAfter);
    }
    const std::string args = "--headless --seed 3 --frames " + std::to_string(tapAfter + 30) +
                             " --scene Arena --arena-ai off --arena-enemy Fighters/Enemies/StreetThug@6 --input " +
                             (run / "input.jsonl").string();
    ASSERT_EQ(run.RunTraced(args, "a"), 0) << run.Output();
    std::istringstream lines(run.Trace("a"));
    std::string hero;
    int missAt = -1;
    std::vector<int> attacks;
    for (std::string line; std::getline(lines, line);) {
        const engine::Json e = engine::Json::parse(line);
        const std::string event = e["event"];
        if (event == "grab_miss" && missAt < 0) {
            hero = e["who"];
            missAt = e["frame"];
        } else if (event == "attack" && !hero.empty() && e["who"] == hero) {
            attacks.push_back(e["frame"]);
        }
    }
    ASSERT_GE(missAt, grabAt) << "the grab did not miss";
    ASSERT_LE(missAt, grabAt + 2);
    for (int f : attacks) EXPECT_GE(f, missAt + 33) << "a strike cut the missed grab short at frame " << f;
    ASSERT_FALSE(attacks.empty()) << "the punch after the clip never came";
    EXPECT_GE(attacks.front(), tapAfter);
    EXPECT_LE(attacks.front(), tapAfter + 2);
}

}  // namespace
