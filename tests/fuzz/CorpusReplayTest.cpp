// Replays the committed fuzz corpus (tests/data/fuzz/<target>/) through the fuzz targets: every
// case the fuzzer found interesting, and every crash it ever found, must run through cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/SourcePaths.h"
#include "engine/scene/Resources.h"
#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// Each fuzz target becomes its own test case, so a failure in one does not hide the results of the
// others.
class CorpusReplayTest : public ::testing::TestWithParam<fuzz::TargetInfo> {};

TEST_P(CorpusReplayTest, EveryCaseRunsThroughCleanly) {
    fuzz::InitOnce();
    engine::Resources::SetRoot(engine::kSourceResources);
    const fs::path dir = fs::path(engine::kSourceDir) / "tests/data/fuzz" / GetParam().name;
    // Iterating over a missing folder would throw, so the test stops here and prints the path.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    // The order of directory_iterator is unspecified; sorting makes each replay run the cases in
    // the same order.
    std::sort(files.begin(), files.end());
    // Without this check an empty folder would pass with nothing replayed.
    EXPECT_FALSE(files.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        // Binary mode keeps the bytes exactly as stored, with no translation of line ends.
        std::ifstream in(f, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

// The target's name also names its corpus folder. GoogleTest needs these names to be unique and
// free of characters such as dashes and spaces.
INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplayTest, ::testing::ValuesIn(fuzz::Targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
