#include <gtest/gtest.h>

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

}  // namespace
