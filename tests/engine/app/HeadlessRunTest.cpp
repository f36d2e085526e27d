#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "support/GameRun.h"

namespace {

class HeadlessRunTest : public ::testing::Test {
protected:
    game_run::RunFolder run{"headless"};
    int Run(const std::string& args) { return run.Run(args); }
};

TEST_F(HeadlessRunTest, SameSeedGivesIdenticalTraces) {
    // Each run starts from its own fresh data folder, as two first starts on two phones would.
    const std::string args = "--headless --frames 120 --seed 7";
    ASSERT_EQ(run.RunTraced(args, "a"), 0) << run.Output();
    ASSERT_EQ(run.RunTraced(args, "b"), 0) << run.Output();
    const std::string a = run.Trace("a");
    EXPECT_FALSE(a.empty());
    // Start-up figures are real milliseconds, the one thing two runs cannot share.
    const std::regex wallClock("\"(wall_ms|splash_ms)\":[0-9.e+-]+");
    EXPECT_EQ(std::regex_replace(a, wallClock, "\"$1\":0"), std::regex_replace(run.Trace("b"), wallClock, "\"$1\":0"));
    // Every line carries the frame, the game time and the event name first.
    std::istringstream lines(a);
    std::string line;
    bool sawScene = false;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
        EXPECT_NE(line.find(",\"t\":"), std::string::npos) << line;
        EXPECT_NE(line.find(",\"event\":"), std::string::npos) << line;
        sawScene |= line.find("\"event\":\"scene\"") != std::string::npos;
    }
    EXPECT_TRUE(sawScene);
}

TEST_F(HeadlessRunTest, BadCommandLinesExitWithUsage) {
    const char* bad[] = {"--headless --frames", "--headless --frames ten", "--headless --no-such-flag",
                         "--headless --seed -3", "--headless --scene NoSuchScene", "stray"};
    for (const char* args : bad) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 2);
    }
}

}  // namespace
