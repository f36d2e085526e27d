#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/SourcePaths.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The hero on autopilot against two enemies in the Arena: the same seed gives the same trace.
TEST(DuelTrace, ASeededAutopilotBoutRepeatsFrameForFrame) {
    const fs::path dir = fs::temp_directory_path() / ("rumble-duel-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto run = [&](const std::string& name) {
        const std::string cmd = std::string(engine::kBinaryDir) +
                                "/bin/rumble --headless --seed 11 --frames 900 --scene Arena --autoplay"
                                " --arena-enemy Fighters/Enemies/StreetThug@3 --arena-enemy Fighters/Enemies/StreetGirl@-3"
                                " --data-dir " + (dir / (name + "-data")).string() +
                                " --trace " + (dir / (name + ".jsonl")).string() + " >" + (dir / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    };
    ASSERT_EQ(run("a"), 0) << Slurp(dir / "out.txt");
    ASSERT_EQ(run("b"), 0) << Slurp(dir / "out.txt");
    const std::string a = Slurp(dir / "a.jsonl");
    EXPECT_EQ(a, Slurp(dir / "b.jsonl"));
    EXPECT_NE(a.find("\"event\":\"battle\""), std::string::npos);
    EXPECT_NE(a.find("\"event\":\"damage\""), std::string::npos);  // they really fought
    fs::remove_all(dir);
}

}  // namespace
