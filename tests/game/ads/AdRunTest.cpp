// Whole runs of the game with --ads: a battle opened directly has its ad manager, a won battle
// shows the interstitial at the end of the results animation, and offline or never-answering
// ads leave the battle to end as before. A bad --ads spec is a usage error naming the item.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

using Json = nlohmann::json;

std::vector<Json> Lines(const std::string& trace) {
    std::vector<Json> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line));
    return out;
}

std::vector<Json> Find(const std::vector<Json>& lines, const std::string& event, const std::string& kind = "",
                       const std::string& op = "") {
    std::vector<Json> out;
    for (const auto& j : lines)
        if (j.value("event", "") == event && (kind.empty() || j.value("kind", "") == kind) && (op.empty() || j.value("op", "") == op))
            out.push_back(j);
    return out;
}

const std::string kBattle =
    "--headless --seed 5 --frames 30000 --scene Level --map 0 --level 1 --hero 0 --difficulty 0 --autoplay";

TEST(AdRun, AWonBattleShowsTheInterstitialAtTheEndOfTheResultsAnimation) {
    game_run::RunFolder run("ads-fill");
    ASSERT_EQ(run.RunTraced(kBattle + " --ads fill=1", "fill"), 0) << run.Output();
    const auto lines = Lines(run.Trace("fill"));
    // The battle was opened directly, and still the manager started the SDK and loaded every kind.
    const auto loads = Find(lines, "ad", "", "load");
    ASSERT_GE(loads.size(), 4u) << run.Trace("fill");
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(loads[i]["unit"], "high");
    EXPECT_EQ(Find(lines, "ad", "interstitial", "loaded").size(), 1u);
    const auto victory = Find(lines, "victory");
    ASSERT_EQ(victory.size(), 1u);
    const auto pushed = Find(lines, "window", "Settlement", "push");
    ASSERT_EQ(pushed.size(), 1u);
    const auto shows = Find(lines, "ad", "interstitial", "show");
    ASSERT_EQ(shows.size(), 1u);
    // Title, burst, one half second per star, the reward block, then two short waits.
    const int stars = victory[0]["stars"];
    const double animation = 0.17 + 1.17 + 0.5 * stars + 0.33 + 0.1 + 0.1;
    const double after = shows[0]["t"].get<double>() - pushed[0]["t"].get<double>();
    EXPECT_NEAR(after, animation, 0.1);
    EXPECT_EQ(run.Output().find("Interstitial ad is not ready yet."), std::string::npos);
}

TEST(AdRun, OfflineTheSameBattleEndsTheSameWithNoAdLoadStarted) {
    game_run::RunFolder run("ads-offline");
    ASSERT_EQ(run.RunTraced(kBattle + " --ads offline", "offline"), 0) << run.Output();
    ASSERT_EQ(run.RunTraced(kBattle + " --ads fill=1", "online"), 0) << run.Output();
    const auto offline = Lines(run.Trace("offline"));
    const auto online = Lines(run.Trace("online"));
    EXPECT_TRUE(Find(offline, "ad").empty()) << "no load, no show";
    EXPECT_NE(run.Trace("offline").find("Interstitial ad is not ready yet."), std::string::npos);
    // Ads draw from their own generator: the battle itself is frame for frame the same.
    const auto a = Find(offline, "victory"), b = Find(online, "victory");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0], b[0]);
}

TEST(AdRun, AnSdkThatNeverAnswersLeavesTheBattleToEnd) {
    game_run::RunFolder run("ads-slow");
    ASSERT_EQ(run.RunTraced(kBattle + " --ads latency=100000", "slow"), 0) << run.Output();
    const auto lines = Lines(run.Trace("slow"));
    EXPECT_EQ(Find(lines, "victory").size(), 1u);
    EXPECT_TRUE(Find(lines, "ad", "", "loaded").empty());
    EXPECT_TRUE(Find(lines, "ad", "", "show").empty());
}

TEST(AdRun, ABadSpecIsAUsageErrorNamingTheItem) {
    game_run::RunFolder run("ads-bad");
    for (const char* spec : {"fill=2", "latency=soon", "rewards=5", "offline=yes"}) {
        EXPECT_EQ(run.Run(std::string("--headless --frames 1 --ads ") + spec), 2) << spec;
        EXPECT_NE(run.Output().find(std::string("--ads: '") + spec + "'"), std::string::npos) << run.Output();
    }
}

}  // namespace
