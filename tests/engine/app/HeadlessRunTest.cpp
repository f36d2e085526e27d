#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/SourcePaths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HeadlessRunTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rumble-headless-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run(const std::string& args) {
        const std::string cmd = std::string(engine::kBinaryDir) + "/bin/rumble " + args + " >" +
                                (dir / "out.txt").string() + " 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(HeadlessRunTest, SameSeedGivesIdenticalTraces) {
    // Each run starts from its own fresh data folder, as two first starts on two phones would.
    const std::string common = " --headless --frames 120 --seed 7";
    ASSERT_EQ(Run(common + " --data-dir " + (dir / "data-a").string() + " --trace " + (dir / "a.jsonl").string()), 0)
        << ReadFile(dir / "out.txt");
    ASSERT_EQ(Run(common + " --data-dir " + (dir / "data-b").string() + " --trace " + (dir / "b.jsonl").string()), 0)
        << ReadFile(dir / "out.txt");
    const std::string a = ReadFile(dir / "a.jsonl");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, ReadFile(dir / "b.jsonl"));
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
