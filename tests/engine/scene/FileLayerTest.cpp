// Reading shipped data through SDL's file layer, and where the desktop build looks for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/SourcePaths.h"
#include "engine/scene/Resources.h"

using engine::Resources;
namespace fs = std::filesystem;

namespace {

TEST(FileLayer, ReadsWholeFilesAndRefusesFoldersAndMissingOnes) {
    const fs::path dir = fs::path(testing::TempDir()) / "rumble-file-layer";
    fs::create_directories(dir);
    std::string big(200000, 'x');
    big[123456] = '\0';  // binary data comes back whole
    std::ofstream(dir / "big.bin", std::ios::binary) << big;

    std::string bytes, error;
    ASSERT_TRUE(Resources::ReadFile((dir / "big.bin").string(), bytes, &error)) << error;
    EXPECT_EQ(bytes, big);
    EXPECT_TRUE(Resources::FileExists((dir / "big.bin").string()));
    EXPECT_FALSE(Resources::FileExists(dir.string())) << "a folder is not a file";
    EXPECT_FALSE(Resources::ReadFile(dir.string(), bytes, &error));
    EXPECT_EQ(error, "is a folder, not a file");
    EXPECT_FALSE(Resources::ReadFile((dir / "none.json").string(), bytes, &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    fs::remove_all(dir);
}

// $RUMBLE_RESOURCES, resources/ beside the program, the installed share/ folder, and the source
// tree last, only because this test program runs from its build tree.
TEST(FileLayer, TheDesktopSearchOrderEndsInTheSourceTreeOnlyForBuildTreePrograms) {
    setenv("RUMBLE_RESOURCES", "/somewhere/resources", 1);
    const std::vector<std::string> order = Resources::SearchOrder();
    unsetenv("RUMBLE_RESOURCES");
    ASSERT_EQ(order.size(), engine::kSourceFallback ? 4u : 3u);
    EXPECT_EQ(order[0], "/somewhere/resources");
    const fs::path exe = fs::path(order[1]).parent_path();
    EXPECT_EQ(fs::path(order[1]).filename(), "resources");
    EXPECT_EQ(fs::path(order[2]), (exe / ".." / "share" / "backstreet-rumble" / "resources").lexically_normal());
    if (engine::kSourceFallback) {
        EXPECT_EQ(order[3], engine::kSourceResources);
    }
    EXPECT_EQ(Resources::SearchOrder().size(), order.size() - 1) << "without the variable it is not searched";
    EXPECT_TRUE(Resources::ShippedRootFound());
}

}  // namespace
